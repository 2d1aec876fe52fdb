// Conversions between C++ values and script values, in both directions.
#include "engine/lua/Class.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

using namespace engine;

namespace {

// Derives from Object, so it is pushed by identity: the script sees this very object, not a copy.
struct Item : Object {
    explicit Item(std::string n) : Object(std::move(n)) {}
};

// The values are neither consecutive nor all small, so a conversion by position or through a
// narrow integer would give the wrong one.
enum class Mood { Calm = 1, Angry = 7, Huge = 1 << 30 };

// One row of the table test. The conversion type is fixed inside `run`, which lets rows for
// different types share one vector.
struct Case {
    const char* name;
    std::function<void(lua::State&)> run;
};

// C++ -> script: `value` is pushed as the global x and `check` must hold; script -> C++: the
// value of `literal` converts back equal to `value`.
template <class T>
Case Both(const char* name, T value, const char* literal, const char* check) {
    // Captures by copy because the case runs long after Both has returned; the char pointers stay
    // valid since they point at string literals. The ASSERT macros need a function returning void
    // and leave only this lambda when they fail.
    return {name, [=](lua::State& s) {
                s.SetGlobal("x", value);
                // The check is script code, so it judges the pushed value as a script sees it,
                // before the way back is tried.
                auto ok = s.DoString(std::string("return ") + check);
                ASSERT_EQ(ok.size(), 1u);
                EXPECT_TRUE(ok[0].AsBool()) << "push check failed: " << check;
                s.DoString(std::string("y = ") + literal);
                lua_State* L = s.L();
                lua_getglobal(L, "y");
                // Is must hold before Get, which converts without being asked whether the type
                // fits.
                ASSERT_TRUE(lua::Stack<T>::Is(L, -1)) << "literal does not convert: " << literal;
                T back = lua::Stack<T>::Get(L, -1);
                lua_pop(L, 1);
                EXPECT_TRUE(back == value) << "literal converts to another value: " << literal;
                // The value was popped above, so anything left on the stack would have been left
                // there by a conversion.
                EXPECT_EQ(lua_gettop(L), 0);
            }};
}

// A script value that must not convert to T.
template <class T>
Case Rejects(const char* name, const char* literal) {
    // Asks only Is. Get is not called on a value that does not fit.
    return {name, [=](lua::State& s) {
                s.DoString(std::string("y = ") + literal);
                lua_State* L = s.L();
                lua_getglobal(L, "y");
                EXPECT_FALSE(lua::Stack<T>::Is(L, -1)) << literal;
                lua_pop(L, 1);
            }};
}

}  // namespace

TEST(LuaConvert, TableOfCases) {
    // The numbers sit at limits: 3000000000 exceeds a signed 32-bit integer, and 2^53 is printed
    // in full because doubles stop holding every integer beyond it. The zeros text gives its
    // length, 4, since a plain literal would end at the first zero. \228\184\141 is decimal for
    // the bytes e4 b8 8d, three of the nine in that text. 3000000000 % 7 is 4, so that map has the
    // keys 10 and 4; its check reads only 10, and the comparison on the way back covers the other.
    const std::vector<Case> cases = {
        Both<std::optional<int>>("nil as an empty optional", std::nullopt, "nil", "x == nil"),
        Both<std::optional<int>>("optional with a value", 5, "5", "x == 5"),
        Both<bool>("boolean", true, "true", "x == true"),
        Both<int>("negative int", -12, "-12", "x == -12"),
        Both<int64_t>("integer beyond 2^31", 3000000000ll, "3000000000", "x == 3000000000"),
        Both<int64_t>("negative beyond 2^31", -3000000000ll, "-3000000000", "x == -3000000000"),
        Both<int64_t>("2^53 exact", 9007199254740992ll, "9007199254740992",
                      "x == 2^53 and string.format('%.0f', x) == '9007199254740992'"),
        Both<uint32_t>("largest uint32", 4294967295u, "4294967295", "x == 4294967295"),
        Both<uint64_t>("uint64 below 2^53", 9007199254740991ull, "9007199254740991", "x == 2^53 - 1"),
        Both<double>("double", 0.1, "0.1", "x == 0.1"),
        Both<float>("float", 0.5f, "0.5", "x == 0.5"),
        Both<std::string>("UTF-8 text", std::string("\xe4\xb8\x8d\xe5\xad\x98\xe5\x9c\xa8"), "'\\228\\184\\141\\229\\173\\152\\229\\156\\168'",
                          "#x == 9 and x == '\\228\\184\\141\\229\\173\\152\\229\\156\\168'"),
        Both<std::string>("embedded zeros", std::string("a\0b\0", 4), "'a\\0b\\0'", "#x == 4 and x:byte(2) == 0"),
        Both<std::string>("empty text", std::string(), "''", "x == ''"),
        Both<Mood>("enum", Mood::Angry, "7", "x == 7"),
        Both<Mood>("large enum", Mood::Huge, "2^30", "x == 2^30"),
        Both<std::vector<int>>("array", std::vector<int>{3, 1, 2}, "{3, 1, 2}", "#x == 3 and x[1] == 3 and x[3] == 2"),
        Both<std::vector<int>>("empty array", std::vector<int>{}, "{}", "type(x) == 'table' and next(x) == nil"),
        Both<std::list<std::string>>("list", std::list<std::string>{"a", "b"}, "{'a', 'b'}", "x[1] == 'a' and x[2] == 'b'"),
        Both<std::array<double, 3>>("fixed array", std::array<double, 3>{1.5, 2, 3}, "{1.5, 2, 3}", "#x == 3 and x[1] == 1.5"),
        Both<std::vector<std::vector<int>>>("nested arrays", std::vector<std::vector<int>>{{1}, {}, {2, 3}},
                                            "{{1}, {}, {2, 3}}", "#x == 3 and x[3][2] == 3 and #x[2] == 0"),
        Both<std::map<std::string, int>>("map", std::map<std::string, int>{{"a", 1}, {"b", 2}}, "{a = 1, b = 2}",
                                         "x.a == 1 and x.b == 2"),
        Both<std::unordered_map<int, std::string>>("map with number keys",
                                                   std::unordered_map<int, std::string>{{10, "ten"}, {3000000000 % 7, "r"}},
                                                   "{[10] = 'ten', [3000000000 % 7] = 'r'}", "x[10] == 'ten'"),
        Both<std::map<std::string, std::vector<std::string>>>(
            "map of arrays", std::map<std::string, std::vector<std::string>>{{"k", {"v1", "v2"}}}, "{k = {'v1', 'v2'}}",
            "x.k[2] == 'v2'"),
        // (One pair: a script table gives its pairs in no fixed order.)
        Both<OrderedMap<std::string, int>>("ordered map", OrderedMap<std::string, int>{{"z", 1}}, "{z = 1}",
                                           "x.z == 1 and next(x, 'z') == nil"),
        // Before the runtime scripts have started, math values are plain tables.
        Both<Vector3>("vector as a plain table", Vector3(1.5f, -2, 3), "{x = 1.5, y = -2, z = 3}",
                      "x.x == 1.5 and x.y == -2 and x.z == 3 and getmetatable(x) == nil"),
        Both<Color>("colour as a plain table", Color(0.5f, 0.25f, 1, 0), "{r = 0.5, g = 0.25, b = 1, a = 0}",
                    "x.r == 0.5 and x.a == 0"),
        Both<std::vector<Quaternion>>("array of rotations", std::vector<Quaternion>{Quaternion::identity},
                                      "{{x = 0, y = 0, z = 0, w = 1}}", "x[1].w == 1"),
        Rejects<Vector3>("vector with a missing component", "{x = 1, y = 2}"),
        Rejects<int>("text is no number", "'12'"),
        Rejects<std::string>("number is no text", "12"),
        Rejects<bool>("nil is no boolean", "nil"),
        Rejects<std::vector<int>>("array with a text", "{1, 'a'}"),
        Rejects<std::map<std::string, int>>("map with a number key", "{[1] = 1}"),
        Rejects<std::array<int, 2>>("fixed array of another length", "{1, 2, 3}"),
    };
    // Each case gets a fresh state, so the globals x and y of one cannot hide a failure in the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lua::State s;
        c.run(s);
    }
}

TEST(LuaConvert, NumbersOutOfRangeHaveDefinedResults) {
    // Fractions are cut toward zero, so -2.9 gives -2 below and not -3.
    EXPECT_EQ(lua::detail::NumberTo<int32_t>(2.9), 2);
    EXPECT_EQ(lua::detail::NumberTo<int32_t>(-2.9), -2);
    // Casting an out-of-range double to an integer is undefined in C++, so the conversion has to
    // clamp to the nearest limit first.
    EXPECT_EQ(lua::detail::NumberTo<int64_t>(1e300), INT64_MAX);
    EXPECT_EQ(lua::detail::NumberTo<int64_t>(-1e300), INT64_MIN);
    // 0.0 / 0.0 is NaN, which has no nearest integer; the defined answer is 0.
    EXPECT_EQ(lua::detail::NumberTo<int32_t>(0.0 / 0.0), 0);
    EXPECT_EQ(lua::detail::NumberTo<uint32_t>(-1.0), 4294967295u);  // modulo 2^32, as C++ narrows
    // This literal is the double 2^64, one more than the largest uint64, so it clamps.
    EXPECT_EQ(lua::detail::NumberTo<uint64_t>(1.8446744073709552e19), UINT64_MAX);
    // Fits uint64 but lies above INT64_MAX, about 9.22e18, so a detour through a signed integer
    // would spoil it.
    EXPECT_EQ(lua::detail::NumberTo<uint64_t>(1e19), 10000000000000000000ull);
    // Floats do not clamp to their largest finite value: too large a number becomes infinity.
    EXPECT_EQ(lua::detail::NumberTo<float>(1e300), std::numeric_limits<float>::infinity());
}

TEST(LuaConvert, ArraysOfObjectsKeepIdentity) {
    lua::State s;
    lua::Class<Item>(s, "Zirvel.Item");
    Item a("a"), b("b");
    // a appears twice on purpose: elements 1 and 3 must be the same userdata in the script, also
    // the same as one pushed separately.
    std::vector<Item*> items{&a, &b, &a};
    s.SetGlobal("items", items);
    s.SetGlobal("first", &a);
    auto r = s.DoString("return items[1] == first, items[3] == items[1], items[2] ~= items[1], #items");
    ASSERT_EQ(r.size(), 4u);
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_TRUE(r[1].AsBool());
    EXPECT_TRUE(r[2].AsBool());
    EXPECT_EQ(r[3].AsNumber(), 3);
    auto back = s.GetGlobal<std::vector<Item*>>("items");
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0], &a);
    EXPECT_EQ(back[1], &b);
    // The same script table converts to owning references as well as to raw pointers, and still
    // leads to the original object.
    auto refs = s.GetGlobal<std::vector<Ref<Item>>>("items");
    EXPECT_EQ(refs[2].get(), &a);
}

TEST(LuaConvert, DynamicValuesRoundTrip) {
    lua::State s;
    lua::Class<Item>(s, "Zirvel.Item");
    Item obj("o");
    // The nil in fourth place leaves a hole in the script table. The object must still be at index
    // 5, so elements keep their positions. The table's length is not checked, because Lua does not
    // define one clear length for a table with holes.
    std::vector<lua::Value> arr{lua::Value(1), lua::Value("two"), lua::Value(true), lua::Value(), lua::Value(&obj)};
    s.SetGlobal("v", lua::Value(arr));
    // The last three results start in the script and not in C++, which covers a large number, a
    // table and a function coming out as dynamic values.
    auto r = s.DoString("return v[1], v[2], v[3], v[4], v[5], type(v), 3000000000, {}, print");
    ASSERT_EQ(r.size(), 9u);
    EXPECT_EQ(r[0], lua::Value(1));
    EXPECT_EQ(r[1], lua::Value("two"));
    EXPECT_EQ(r[2], lua::Value(true));
    EXPECT_TRUE(r[3].IsNil());
    EXPECT_EQ(r[4].AsObject(), &obj);
    EXPECT_EQ(r[4].AsObject<Item>(), &obj);
    EXPECT_EQ(r[5].AsString(), "table");
    EXPECT_EQ(r[6].AsNumber(), 3000000000.0);
    EXPECT_EQ(r[7].type(), lua::Value::Type::Table);
    EXPECT_EQ(r[8].type(), lua::Value::Type::Function);
}

TEST(LuaConvert, IdentityHoldsAcrossManyObjectsAndCollections) {
    lua::State s;
    lua::Class<Item>(s, "Zirvel.Item");
    // Owns the objects for the whole test, so a changed identity can only come from the script
    // side and never from a destroyed object.
    std::vector<std::unique_ptr<Item>> items;
    for (int i = 0; i < 300; ++i) items.push_back(std::make_unique<Item>("i" + std::to_string(i)));
    s.DoString("held = {}");
    auto hold = s.GetGlobal<lua::LuaTableRef>("held");
    // Holds every second object, 150 in all. The odd ones get no lasting reference and may be
    // collected.
    for (int i = 0; i < 300; i += 2) {
        lua::Stack<Item*>::Push(s.L(), items[static_cast<size_t>(i)].get());
        // The key is text, so the script must look up held['4'] and not held[4]. FromStack leaves
        // the userdata on the stack, hence the pop after it.
        hold.Set(std::to_string(i), lua::Value::FromStack(s.L(), -1));
        lua_pop(s.L(), 1);
    }
    s.Collect();
    // Objects the script still holds come back as the same userdata, whatever was pushed
    // and collected in between.
    for (int i = 0; i < 300; ++i) {
        // Overwriting x drops the last reference to an odd object's userdata, so the Collect of a
        // later round can take it while new ones are being made.
        s.SetGlobal("x", items[static_cast<size_t>(i)].get());
        s.Collect();
    }
    for (int i = 0; i < 300; i += 2) {
        s.SetGlobal("x", items[static_cast<size_t>(i)].get());
        // rawequal compares the userdata themselves, so a second userdata for the same object
        // would fail even if == called the two equal.
        EXPECT_TRUE(s.DoString("return rawequal(x, held['" + std::to_string(i) + "'])")[0].AsBool()) << i;
    }
}
