// The "struct" library: round trips across formats, sizes, alignment and format errors.
#include "engine/lua/NativeLibs.h"
#include "engine/lua/State.h"
#include "engine/lua/tests/TestSupport.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class StructLibTest : public ::testing::Test {
protected:
    void SetUp() override { lua::NativeLibs::OpenAll(s, false); }

    // The placeholder makes a script that wrongly succeeds print "(no error)" in the failure
    // output rather than a blank. Exceptions other than LuaError are not caught here.
    std::string Error(const std::string& code) {
        std::string e = ErrorOrEmpty([&] { s.DoString(code); });
        return e.empty() ? "(no error)" : e;
    }

    lua::State s;
};

}  // namespace

TEST_F(StructLibTest, RoundTripsAndExactBytes) {
    struct Row {
        const char* format;
        const char* values;  // script expression list
        // Values holding a zero byte need the explicit length, since building from a plain literal
        // stops at the first NUL.
        std::string bytes;   // expected packed bytes
    };
    // Rows without an order mark expect little-endian bytes. For "!2 b h b i8", b is at 0, h at 2,
    // b at 4, and i8, its alignment capped at 2, at 6: 14 bytes with two of padding.
    const Row rows[] = {
        {"<i4", "-5", std::string("\xfb\xff\xff\xff", 4)},
        {">i4", "-5", std::string("\xff\xff\xff\xfb", 4)},
        {">I2", "0x1234", "\x12\x34"},
        {"<bBhH", "-1, 255, -2, 65535", std::string("\xff\xff\xfe\xff\xff\xff", 6)},
        {"<I3", "0x123456", "\x56\x34\x12"},
        {">I3", "0x123456", "\x12\x34\x56"},
        {"<lLjJT", "-3000000000, 3000000000, 2^53, 1, 7",
         std::string("\x00\xa2\x2f\x4d\xff\xff\xff\xff", 8) + std::string("\x00\x5e\xd0\xb2\x00\x00\x00\x00", 8) +
             std::string("\x00\x00\x00\x00\x00\x00\x20\x00", 8) + std::string("\x01\0\0\0\0\0\0\0", 8) +
             std::string("\x07\0\0\0\0\0\0\0", 8)},
        {"<i16", "-2", std::string("\xfe") + std::string(15, '\xff')},
        {">i10", "258", std::string(8, '\0') + "\x01\x02"},
        {"<fd", "1.5, -2.25", std::string("\x00\x00\xc0\x3f", 4) + std::string("\x00\x00\x00\x00\x00\x00\x02\xc0", 8)},
        {">d", "1.0", std::string("\x3f\xf0\x00\x00\x00\x00\x00\x00", 8)},
        {"s", "'hello'", std::string("hello\0", 6)},
        {"c5", "'abcde'", "abcde"},
        {"c3", "'a\\0b'", std::string("a\0b", 3)},
        {"bxb", "1, 2", std::string("\x01\x00\x02", 3)},
        {"!4 b i4", "1, 2", std::string("\x01\0\0\0\x02\0\0\0", 8)},
        {"!2 b h b i8", "1, 2, 3, 4", std::string("\x01\0\x02\0\x03\0\x04\0\0\0\0\0\0\0", 14)},
        {"! b d", "1, 0", std::string("\x01", 1) + std::string(15, '\0')},
        {" < i2 > i2 ", "1, 1", std::string("\x01\x00\x00\x01", 4)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.format);
        // The values are pasted in twice, once as arguments and once as a table, so the script
        // itself evaluates the expected numbers. The format sits in single quotes and must not
        // contain one.
        std::string code = std::string("local f = '") + row.format + "' local packed = struct.pack(f, " + row.values +
                           ") local back = { struct.unpack(f, packed) } return packed, back, #back, { " + row.values + " }";
        auto r = s.DoString(code);
        ASSERT_EQ(r.size(), 4u);
        EXPECT_EQ(r[0].AsString(), row.bytes);
        lua::LuaTableRef back = r[1].AsTable();
        lua::LuaTableRef want = r[3].AsTable();
        int n = static_cast<int>(r[2].AsNumber());
        // The values, then the position after the data.
        back.Push(s.L());
        want.Push(s.L());
        size_t nw = lua_objlen(s.L(), -1);
        // unpack returns one value more than it was asked for: "<i4" gives the number and then
        // position 5, so n is 2.
        ASSERT_EQ(static_cast<size_t>(n), nw + 1);
        for (size_t i = 1; i <= nw; ++i) {
            // The same index reads two tables: here -2 is `back`, and once its value is pushed, -2
            // is `want`.
            lua_rawgeti(s.L(), -2, static_cast<int>(i));
            lua_rawgeti(s.L(), -2, static_cast<int>(i));
            EXPECT_TRUE(lua_equal(s.L(), -1, -2)) << "value " << i;
            lua_pop(s.L(), 2);
        }
        // Each pass popped its two values, so -2 is `back` again and entry n is the position.
        lua_rawgeti(s.L(), -2, n);
        EXPECT_EQ(lua_tonumber(s.L(), -1), static_cast<double>(row.bytes.size() + 1));
        // Drops the position and both tables, leaving the stack level for the next row.
        lua_pop(s.L(), 3);
    }
}

TEST_F(StructLibTest, SizesOffsetsAndCountedStrings) {
    // data is 7 bytes: a two-byte length 3, "xyz", then -7. c0 takes its length from the I2 before
    // it, so the string ends at 5 and nextPos is 6. The last unpack is not cut to one value, which
    // makes eight results.
    auto r = s.DoString(R"(
        local data = struct.pack('<I2', 3) .. 'xyz' .. struct.pack('<i2', -7)
        local str, nextPos = struct.unpack('<I2c0', data)
        local tail = struct.unpack('<i2', data, nextPos)
        return struct.size('!4 b i4'), struct.size('<i3 c7 x d'), str, nextPos, tail,
               select('#', struct.unpack('<I2c0', data)), struct.unpack('s', 'ab\0cd\0', 4)
    )");
    ASSERT_EQ(r.size(), 8u);
    EXPECT_EQ(r[0].AsNumber(), 8);
    // 3 + 7 + 1 + 8 bytes; without "!" nothing is padded.
    EXPECT_EQ(r[1].AsNumber(), 19);
    EXPECT_EQ(r[2].AsString(), "xyz");
    EXPECT_EQ(r[3].AsNumber(), 6);
    EXPECT_EQ(r[4].AsNumber(), -7);
    EXPECT_EQ(r[5].AsNumber(), 2);  // the length is not returned
    EXPECT_EQ(r[6].AsString(), "cd");
    // Reading starts at 4, "cd" takes 4 and 5, its terminator 6, so the next position is 7.
    EXPECT_EQ(r[7].AsNumber(), 7);
}

TEST_F(StructLibTest, BadFormatsAndDataAreScriptErrors) {
    struct Row {
        const char* code;
        const char* message;
    };
    // In the "too large" rows, two sizes of 2^63 add up to 2^64, and 2^64 - 1 leaves no room for
    // an aligned double; both must be refused rather than wrap to a small size.
    const Row rows[] = {
        {"struct.pack('z', 1)", "bad argument #1 to 'pack' (invalid format option 'z')"},
        {"struct.size('i4 ?')", "bad argument #1 to 'size' (invalid format option '?')"},
        {"struct.unpack('<i4', 'ab')", "bad argument #2 to 'unpack' (data string too short)"},
        {"struct.unpack('<i2', 'abcd', 4)", "bad argument #2 to 'unpack' (data string too short)"},
        {"struct.unpack('<i2', 'abcd', 0)", "bad argument #3 to 'unpack' (offset must be 1 or greater)"},
        {"struct.size('s')", "bad argument #1 to 'size' (variable-length format)"},
        {"struct.size('c0')", "bad argument #1 to 'size' (variable-length format)"},
        {"struct.pack('!3 i4', 1)", "alignment 3 is not a power of 2"},
        {"struct.pack('i33', 1)", "integral size 33 is out of the limits 0 to 32"},
        {"struct.pack('i0', 'x')", "bad argument #2 to 'pack' (number expected, got string)"},
        {"struct.size('c9223372036854775808 c9223372036854775808')", "bad argument #1 to 'size' (format result too large)"},
        {"struct.size('c18446744073709551615 !8 d')", "bad argument #1 to 'size' (format result too large)"},
        {"struct.unpack('c0', 'abc')", "format 'c0' needs a previous size"},
        {"struct.unpack('s', 'abc')", "unfinished string in data"},
        {"struct.pack('c4', 'ab')", "bad argument #2 to 'pack' (string too short)"},
        {"struct.pack('i4', 'x')", "bad argument #2 to 'pack' (number expected, got string)"},
        {"struct.unpack('<I1c0', '\\5ab')", "bad argument #2 to 'unpack' (data string too short)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        // The prefix is a whole statement and its trailing space parts it from the row's call,
        // which then runs as a second statement.
        std::string e = Error(std::string("local t = struct ") + row.code);
        // A substring match, so text around the message, such as a script position, does not
        // matter.
        EXPECT_NE(e.find(row.message), std::string::npos) << e;
    }
}

// Odd corners of the format: integers of no bytes, sizes that are no power of two under an
// alignment, letters `size` does not know, integers wider than eight bytes.
TEST_F(StructLibTest, FormatCorners) {
    // The script compares the rows itself and raises an error naming the first mismatch. The i3
    // rows pin the padding: under "!4" it gets two pad bytes at offset 0 and also two at offset 1,
    // so "b i3" takes 1 + 2 + 3 = 6 bytes.
    auto r = s.DoString(R"(
        local rows = {
          { struct.size('q'), 0 },
          { struct.size('i4 q'), 4 },
          { struct.size('i0 I0'), 0 },
          { struct.pack('<i0 I0 b', 5, 6, 7), '\7' },
          { select('#', struct.unpack('<i0 I0', '')), 3 },
          { (struct.unpack('<i0', '')), 0 },
          { struct.pack('!4 i3', 1), '\0\0\1\0\0' },
          { struct.pack('!4 b i3', 1, 2), '\1\0\0\2\0\0' },
          { struct.size('!4 b i3'), 6 },
          { select(2, struct.unpack('!4 b i3', '\1\0\0\2\0\0')), 2 },
          { struct.pack('!8 b i3 b', 1, 2, 3), '\1\0\0\2\0\0\3' },
          { struct.pack('>i16', -2), ('\255'):rep(15) .. '\254' },
          { struct.pack('<i9', -1), ('\255'):rep(9) },
          { struct.pack('<I12', 2^40), '\0\0\0\0\0\1' .. ('\0'):rep(6) },
          { (struct.unpack('>i16', ('\255'):rep(15) .. '\254')), -2 },
          { (struct.unpack('<i12', ('\255'):rep(12))), -1 },
        }
        for i, row in ipairs(rows) do
          if row[1] ~= row[2] then
            error('row ' .. i .. ': got ' .. string.format('%q', tostring(row[1])) .. ', want ' .. string.format('%q', tostring(row[2])))
          end
        end
        return #rows
    )");
    ASSERT_EQ(r.size(), 1u);
    // Update this count whenever a row is added or removed.
    EXPECT_EQ(r[0].AsNumber(), 16);
}
