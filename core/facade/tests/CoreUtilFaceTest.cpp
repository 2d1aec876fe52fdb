/*
 * Checks how scripts turn face values into a text code and back, and how a value maps to a slider
 * index. Expressions run in the booted game's Lua state, and results are compared as text. Three
 * values make five characters: each value becomes thousandths in 10 bits, the 30 bits are cut into
 * 6-bit digits, high bits first, and a digit is written as the character that many places after
 * "<". The encoder is strict about range and count, the decoder about length only, so their tests
 * differ in what must be logged.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/lua/LuaManager.h"
#include "core/root/tests/BootFixture.h"
#include "engine/lua/State.h"
#include "testkit/LogCapture.h"

using zirvel::GameZirvel;

namespace {

// Script helpers for the face values: `rep(v, n)` makes a list, `join(t)` shows one.
const char* kMain = R"(
CU = Zirvel.CoreUtil
function rep(v, n) local t = {} for i = 1, n do t[i] = v end return t end
function join(t)
  if t == nil then return "nil" end
  local p = {} for i = 1, #t do p[i] = string.format("%.4f", t[i]) end return table.concat(p, ",")
end
function setcode(c) code = c end
function Main() end
)";

// SetUp stops the test if the game did not start, so lua() can dereference it freely. Globals set
// by one chunk stay readable for later ones in the same test.
class CoreUtilFaceTest : public boottest::BootFixture {
protected:
    void SetUp() override {
        Content(kMain);
        Pack();
        ASSERT_NE(GameZirvel::game(), nullptr);
        harness.Step(1);
    }
    engine::lua::State& lua() { return *GameZirvel::game()->luaManager->lua(); }
    // Numbers come back through std::to_string with six decimals, so expected values must be
    // doubles as well: 565.0 gives "565.000000", the integer 565 would give "565". A chunk that
    // returns nothing is told apart from one that returns nil.
    std::string Str(const std::string& code) {
        auto r = lua().DoString("return " + code);
        if (r.empty()) return "<none>";
        if (r.front().IsNil()) return "nil";
        if (r.front().type() == engine::lua::Value::Type::Number) return std::to_string(r.front().AsNumber());
        return r.front().AsString();
    }
};

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST_F(CoreUtilFaceTest, EncodesWholeFacesAndTheFormatsExamples) {
    testkit::LogCapture log;
    // 0.5 is 500, or 0111110100 in 10 bits. Three of them cut into sixes give 31, 17, 61, 7, 52,
    // which is "[MyCp"; 339 values make 113 such groups and 565 characters.
    EXPECT_EQ(Str("CU.EncodeFaceData(rep(0.5, 339))"), Repeat("[MyCp", 113));
    EXPECT_EQ(Str("#CU.EncodeFaceData(rep(0.5, 339))"), std::to_string(565.0));
    // Digit 32 is written as "6", never as a backslash.
    EXPECT_EQ(Str("CU.EncodeFaceData({0.008, 0, 0})"), "<6<<<");
    // The upper end: 1000 is 1111101000, giving the digits 62, 35, 58, 15, 40.
    EXPECT_EQ(Str("CU.EncodeFaceData({1, 1, 1})"), "z_vKd");
    // Any multiple of three packs the same way; none is an empty code.
    EXPECT_EQ(Str("CU.EncodeFaceData({0.5, 0.5, 0.5, 0.008, 0, 0})"), "[MyCp<6<<<");
    EXPECT_EQ(Str("CU.EncodeFaceData({})"), "");
    EXPECT_EQ(log.Count(engine::LogType::Error), 0u) << log.Dump();
}

TEST_F(CoreUtilFaceTest, RoundTripKeepsEachValueToTheNearestThousandthWithHalvesToEven) {
    // 0.0125 and 0.0005 are exact halves after the single-precision product: they go down to
    // the even neighbour, 0.0135 goes up.
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"{0.0125, 0.0135, 0.0005}", "0.0120,0.0140,0.0000"},
        {"{1, 0, 0.5}", "1.0000,0.0000,0.5000"},
        {"{0.1234, 0.9996, 0.33333}", "0.1230,1.0000,0.3330"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Str(std::string("join(CU.DecodeFaceData(CU.EncodeFaceData(") + c.in + ")))"), c.out);
    }
    // A whole face of varied values comes back within half a step everywhere.
    lua().DoString(R"(
      local t = {} for i = 1, 339 do t[i] = ((i * 37) % 1001) / 1000 + 0.0003 * (i % 2) end
      t[339] = 1
      local back = CU.DecodeFaceData(CU.EncodeFaceData(t))
      worst = 0 count = #back
      for i = 1, 339 do worst = math.max(worst, math.abs(back[i] - t[i])) end
    )");
    // The chunk left count and worst as globals. Its values stay in range: i * 37 % 1001 first
    // reaches 1000 at i = 514, past the 339 used, so the added 0.0003 cannot carry a value above
    // 1.
    EXPECT_EQ(Str("count"), std::to_string(339.0));
    EXPECT_LE(lua().DoString("return worst").front().AsNumber(), 0.0005 + 1e-6);
}

TEST_F(CoreUtilFaceTest, EncoderRefusesBadValuesAndCountsWithOneLogLine) {
    struct Case {
        const char* values;
        const char* logged;  // empty: nothing logged
    };
    // Positions in the log count from 0, so the fifth value is reported as 4. NaN needs its own
    // case, since it compares false with either bound.
    const Case cases[] = {
        {"{0.5, 0.5, 0.5, 0.5, 1.0001, 0.5}", "捏脸数据不合法: 4 -- 1.0001"},
        {"{-0.25, 0.5, 0.5}", "捏脸数据不合法: 0 -- -0.25"},
        {"{0.5, 0/0, 0.5}", "捏脸数据不合法: 1 -- NaN"},
        {"{0.5, 0.5, 0.5, 0.5}", "捏脸数据不合法: 数量应该是3的倍数 -- 现在是4"},
        {"nil", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        // A fresh capture per case keeps the counts below to this case's lines.
        testkit::LogCapture log;
        EXPECT_EQ(Str(std::string("CU.EncodeFaceData(") + c.values + ")"), "nil");
        if (*c.logged) {
            EXPECT_EQ(log.Count(engine::LogType::Error, c.logged), 1u) << log.Dump();
            EXPECT_EQ(log.Count(engine::LogType::Error), 1u) << log.Dump();
        } else {
            // For nil the log must stay empty of every kind of line, not only of errors.
            EXPECT_TRUE(log.lines().empty()) << log.Dump();
        }
    }
}

TEST_F(CoreUtilFaceTest, DecoderChecksOnlyTheLengthAndReadsEveryCharacterModulo64) {
    struct Case {
        std::string code;
        const char* values;
        const char* logged;
    };
    // 565 characters, the length of a full face; one less and one more are the nearest wrong
    // lengths.
    const std::string whole = Repeat("[MyCp", 113);
    // Worked example for the spaces: 32 - 60 = -28, which is 36 modulo 64, or 100100. Five of
    // these regroup into 585, 146 and 292.
    const Case cases[] = {
        {"[MyCp", "0.5000,0.5000,0.5000", ""},
        // The backslash reads as digit 32, like its stand-in.
        {"<\\<<<", "0.0080,0.0000,0.0000", ""},
        {"<6<<<", "0.0080,0.0000,0.0000", ""},
        // Outside "<" to "{": modulo 64, up to 1.023.
        {"{{{{{", "1.0230,1.0230,1.0230", ""},
        {"     ", "0.5850,0.1460,0.2920", ""},
        // One UTF-16 unit each: U+4E2D counts as digit 49, U+1F600 as two units (1 and 4).
        {"\xe4\xb8\xad<<<<", "0.7840,0.0000,0.0000", ""},
        {"\xf0\x9f\x98\x80<<<", "0.0170,0.0000,0.0000", ""},
        // Found past the first eight bytes as well.
        {"[MyCp[MyCp\xe4\xb8\xad<<<<", "0.5000,0.5000,0.5000,0.5000,0.5000,0.5000,0.7840,0.0000,0.0000", ""},
        {whole.substr(0, 564), "nil", "捏脸Code不符合格式: 长度应该是5的倍数 -- 现在是564"},
        {whole + "<", "nil", "捏脸Code不符合格式: 长度应该是5的倍数 -- 现在是566"},
        // Lengths count UTF-16 units, not bytes.
        {"\xe4\xb8\xad<<<", "nil", "捏脸Code不符合格式: 长度应该是5的倍数 -- 现在是4"},
        {"", "nil", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.substr(0, 12));
        testkit::LogCapture log;
        // Passed as an argument, not pasted into the source, so that a backslash reaches the
        // decoder unchanged by Lua's escapes.
        lua().Call<void>("setcode", c.code);
        EXPECT_EQ(Str("join(CU.DecodeFaceData(code))"), c.values);
        if (*c.logged) {
            EXPECT_EQ(log.Count(engine::LogType::Error, c.logged), 1u) << log.Dump();
        } else {
            EXPECT_EQ(log.Count(engine::LogType::Error), 0u) << log.Dump();
        }
    }
    testkit::LogCapture log;
    EXPECT_EQ(Str("CU.DecodeFaceData(nil)"), "nil");
    EXPECT_EQ(Str("#CU.DecodeFaceData(CU.EncodeFaceData(rep(0.25, 339)))"), std::to_string(339.0));
    EXPECT_TRUE(log.lines().empty()) << log.Dump();
}

TEST_F(CoreUtilFaceTest, KneadConversionsRoundInSinglePrecisionAndStayInRange) {
    struct Case {
        const char* value;
        int index;
    };
    // The indices fit (value - 0.5) * 200, rounded with halves to even and held to -100..100:
    // 0.5625 gives 12.5 and so 12, 0.6875 gives 37.5 and so 38, 1.023 gives 104.6 and so 100. NaN
    // lands on the middle, 0.
    const Case cases[] = {
        {"0", -100}, {"0.5", 0},    {"1", 100},     {"0.505", 1}, {"0.495", -1}, {"0.5625", 12},
        {"0.6875", 38}, {"0.4375", -12}, {"0.3125", -38}, {"0.25", -50}, {"0.0025", -100}, {"1.023", 100},
        {"-3", -100}, {"0/0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Str(std::string("CU.KneadValueToIndex(") + c.value + ")"), std::to_string(double(c.index)));
    }
    // The way back is index / 200 + 0.5, so -50 gives 0.25.
    EXPECT_EQ(Str("CU.KneadIndexToValue(-50)"), std::to_string(0.25));
    EXPECT_EQ(Str("CU.KneadIndexToValue(-100)"), std::to_string(0.0));
    EXPECT_EQ(Str("CU.KneadIndexToValue(100)"), std::to_string(1.0));
    EXPECT_EQ(Str("CU.KneadIndexToValue(0)"), std::to_string(0.5));
}

TEST_F(CoreUtilFaceTest, ScriptsSeeTheFaceTableEnumerations) {
    // Scripts see these names as plain numbers, so a shift in the numbering of one of the four
    // shows here.
    EXPECT_EQ(Str("Zirvel.KneadFace.AdjustType.FaceSize"), std::to_string(1.0));
    EXPECT_EQ(Str("Zirvel.KneadFace.AdjustType.EyeballPos"), std::to_string(22.0));
    EXPECT_EQ(Str("Zirvel.KneadFace.AdjustType.Count"), std::to_string(42.0));
    EXPECT_EQ(Str("Zirvel.KneadFace.HeadPartType.Face"), std::to_string(5.0));
}

}  // namespace
