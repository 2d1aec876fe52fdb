// Class bindings: overloads, properties, statics, inheritance, placement, objects and values.
#include "engine/lua/Class.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

using namespace engine;

namespace {

// The Pick overloads differ in argument count and type, so a call's result text names the one that
// was chosen. The static s_count belongs to the process and not to a Lua state, so its value
// carries over from one test to the next.
struct Unit : Object {
    explicit Unit(std::string n = "unit") : Object(std::move(n)) {}
    int hp = 10;
    int level() const { return m_level; }
    void set_level(int v) { m_level = v; }
    std::string Pick(int) const { return "int"; }
    std::string Pick(const std::string&) const { return "string"; }
    std::string Pick(int, int) const { return "two"; }
    int Heal(int amount) { return hp += amount; }
    static int s_count;

private:
    // Private, so scripts reach it through the getter and setter pair bound as the property
    // "level", while hp is bound as a plain field.
    int m_level = 1;
};
int Unit::s_count = 0;

// Declares no Pick of its own in C++. The three-number Pick that scripts see on a Hero exists only
// as a lambda in its binding.
struct Hero : Unit {
    explicit Hero(std::string n = "hero") : Unit(std::move(n)) {}
    std::string title = "sir";
};

// Shares nothing with Unit except the Object base, which makes a live instance the right argument
// for testing refusal by class.
struct Other : Object {};

// Does not derive from Object, so scripts hold copies of it. The tests fill it by position, so the
// order of the members matters.
struct ShortData {
    std::string fullName;
    std::string hash;
    std::string debugName;
    uint32_t size = 0;
};

// Two doubles alone would normally need only 8-byte alignment. The 16 makes the userdata's storage
// meet a stricter demand than its members do.
struct alignas(16) Wide {
    double a = 0, b = 0;
};

// The gap between 0 and 2 makes a conversion by position show up: Right would arrive as 1.
enum class Side { Left = 0, Right = 2 };

// Catches LuaError alone, so another exception type escapes and fails the test. The "(no error)"
// text keeps success distinct from an error with an empty message.
std::string ErrorOf(lua::State& s, const std::string& code) {
    try {
        s.DoString(code);
    } catch (const lua::LuaError& e) {
        return e.what();
    }
    return "(no error)";
}

class LuaClassTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Repeating a name in Method adds an overload and does not replace the earlier one. The
        // casts are needed because &Unit::Pick alone names three member functions; the lambdas add
        // a Unit pointer and a bool variant that the C++ class lacks.
        lua::Class<Unit>(s, "Zirvel.Unit")
            .Method("Pick", static_cast<std::string (Unit::*)(int) const>(&Unit::Pick))
            .Method("Pick", static_cast<std::string (Unit::*)(const std::string&) const>(&Unit::Pick))
            .Method("Pick", static_cast<std::string (Unit::*)(int, int) const>(&Unit::Pick))
            .Method("Pick", [](const Unit&, Unit* other) { return std::string(other ? "unit:" + other->name() : "nil"); })
            .Method("Pick", [](Unit&, bool) { return std::string("bool"); })
            .Method("Heal", &Unit::Heal)
            .Method("Fail", [](Unit&) -> int { throw std::runtime_error("heal failed"); })
            .Property("level", &Unit::level, &Unit::set_level)
            .Property("name", [](const Unit& u) { return u.name(); })
            .Field("hp", &Unit::hp)
            .Static("Twice", [](int v) { return v * 2; })
            .StaticField("count", &Unit::s_count)
            .StaticProperty("label", []() { return std::string("units"); });
        // Base<Unit>() lets a Hero reach what only Unit registered, such as Heal, level and the
        // static Twice. The extra Pick joins the inherited overloads under the same name and does
        // not hide them.
        lua::Class<Hero>(s, "Zirvel.Hero")
            .Base<Unit>()
            .Field("title", &Hero::title)
            .Method("Pick", [](Hero&, double, double, double) { return std::string("hero three"); })
            .Static("Make", [](const std::string& n) { return n + "!"; });
        lua::Class<Other>(s, "Other");
        // The dots in the name become nested tables, and Ctor<>() provides a New that takes no
        // arguments, so New(1) is an error.
        lua::Class<ShortData>(s, "Rulmex.BundleSystem.AssetBundleShortData")
            .Ctor<>()
            .Field("fullName", &ShortData::fullName)
            .Field("hash", &ShortData::hash)
            .Field("debugName", &ShortData::debugName)
            .Field("size", &ShortData::size);
        lua::Class<Wide>(s, "Wide").Ctor<double, double>().Field("a", &Wide::a).Field("b", &Wide::b);
        lua::Enum<Side>(s, "Zirvel.Side").Value("Left", Side::Left).Value("Right", Side::Right);
    }

    // Lives longer than a test body's locals: a `Unit u` there is destroyed first, while this
    // state's globals still hold its userdata.
    lua::State s;
};

}  // namespace

TEST_F(LuaClassTest, OverloadsByCountAndTypes) {
    Unit u;
    Unit friendUnit("pal");
    s.SetGlobal("u", &u);
    s.SetGlobal("pal", &friendUnit);
    // Count decides first for Pick(1, 2). Among the one-argument forms the script type decides:
    // 'a' does not pass as a number, nil passes as a null Unit pointer, and true reaches the bool
    // overload.
    auto r = s.DoString("return u:Pick(1), u:Pick('a'), u:Pick(1, 2), u:Pick(pal), u:Pick(nil), u:Pick(true)");
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[0].AsString(), "int");
    EXPECT_EQ(r[1].AsString(), "string");
    EXPECT_EQ(r[2].AsString(), "two");
    EXPECT_EQ(r[3].AsString(), "unit:pal");
    EXPECT_EQ(r[4].AsString(), "nil");
    EXPECT_EQ(r[5].AsString(), "bool");
}

TEST_F(LuaClassTest, ArgumentErrorTexts) {
    Unit u;
    Other o;
    s.SetGlobal("u", &u);
    s.SetGlobal("o", &o);
    struct Row {
        const char* code;
        const char* message;
    };
    // Surplus arguments are refused like missing ones, as Heal(1, 2) shows. `u.Heal(1)` with a dot
    // puts 1 in the object's place, and `u.Heal(o, 1)` puts an object of another class there. A
    // value of the wrong type assigned to a property gives the method text, while assigning to a
    // property without a setter gives its own.
    const Row rows[] = {
        {"u:Heal()", "invalid arguments to method: Zirvel.Unit.Heal"},
        {"u:Heal('x')", "invalid arguments to method: Zirvel.Unit.Heal"},
        {"u:Heal(1, 2)", "invalid arguments to method: Zirvel.Unit.Heal"},
        {"u.Heal(1)", "invalid arguments to method: Zirvel.Unit.Heal"},
        {"u.Heal(o, 1)", "invalid arguments to method: Zirvel.Unit.Heal"},
        {"u:Pick({})", "invalid arguments to method: Zirvel.Unit.Pick"},
        {"u:Pick(o)", "invalid arguments to method: Zirvel.Unit.Pick"},
        {"Zirvel.Unit.Twice('a')", "invalid arguments to method: Zirvel.Unit.Twice"},
        {"u.level = 'high'", "invalid arguments to method: Zirvel.Unit.level"},
        {"Rulmex.BundleSystem.AssetBundleShortData.New(1)",
         "invalid arguments to ctor method: Rulmex.BundleSystem.AssetBundleShortData.New"},
        {"Wide.New(1)", "invalid arguments to ctor method: Wide.New"},
        {"u.name = 'x'", "property Zirvel.Unit.name is read-only"},
        {"u.nothing = 1", "Zirvel.Unit has no member nothing"},
        {"Zirvel.Unit.label = 'x'", "property Zirvel.Unit.label is read-only"},
    };
    // The rows share one state, so each also relies on the failed call before it leaving the state
    // usable.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        // Errors name the script line that made the call.
        EXPECT_EQ(ErrorOf(s, row.code), std::string("[string \"chunk\"]:1: ") + row.message);
    }
}

TEST_F(LuaClassTest, PropertiesFieldsAndStatics) {
    Unit u;
    s.SetGlobal("u", &u);
    // Set here because the static keeps whatever an earlier test left in it. The script adds 1,
    // which gives the 4 expected below.
    Unit::s_count = 3;
    auto r = s.DoString(R"(
        u.level = 5
        u.hp = u.hp + 1
        Zirvel.Unit.count = Zirvel.Unit.count + 1
        return u.level, u.hp, u.name, Zirvel.Unit.Twice(21), Zirvel.Unit.count, Zirvel.Unit.label, u.nothing
    )");
    ASSERT_EQ(r.size(), 7u);
    // These three read the C++ side: the script's writes must have reached the object and the
    // static themselves, not copies.
    EXPECT_EQ(u.level(), 5);
    EXPECT_EQ(u.hp, 11);
    EXPECT_EQ(Unit::s_count, 4);
    EXPECT_EQ(r[0].AsNumber(), 5);
    EXPECT_EQ(r[1].AsNumber(), 11);
    EXPECT_EQ(r[2].AsString(), "unit");
    EXPECT_EQ(r[3].AsNumber(), 42);
    EXPECT_EQ(r[4].AsNumber(), 4);
    EXPECT_EQ(r[5].AsString(), "units");
    // Reading an unknown member gives nil, whereas assigning to one raises "has no member".
    EXPECT_TRUE(r[6].IsNil());
    // Members are reachable through the class table too.
    EXPECT_EQ(s.DoString("return Zirvel.Unit.Heal(u, 1)")[0].AsNumber(), 12);
    // Scripts may add their own functions to a class table.
    EXPECT_EQ(s.DoString("function Zirvel.Unit.Extra() return 7 end return Zirvel.Unit.Extra()")[0].AsNumber(), 7);
}

TEST_F(LuaClassTest, InheritanceAndIsA) {
    Hero h;
    Unit u;
    s.SetGlobal("h", &h);
    s.SetGlobal("u", &u);
    // Heal(5) raises hp from 10 to 15 and returns it. Zirvel.Hero.Twice and Zirvel.Hero.count are
    // registered on Unit alone, so both are found through the base class.
    auto r = s.DoString(R"(
        h.level = 3
        return h:Heal(5), h.level, h.title, h:Pick(1), h:Pick(1, 2, 3), u:Pick(h), Zirvel.Hero.Twice(4),
               Zirvel.Hero.Make('x'), Zirvel.Hero.count
    )");
    ASSERT_EQ(r.size(), 9u);
    EXPECT_EQ(r[0].AsNumber(), 15);
    EXPECT_EQ(r[1].AsNumber(), 3);
    EXPECT_EQ(r[2].AsString(), "sir");
    EXPECT_EQ(r[3].AsString(), "int");         // base overloads stay with the derived name
    EXPECT_EQ(r[4].AsString(), "hero three");  // added by the derived class
    EXPECT_EQ(r[5].AsString(), "unit:hero");   // a Hero passes where a Unit is wanted
    EXPECT_EQ(r[6].AsNumber(), 8);
    EXPECT_EQ(r[7].AsString(), "x!");
    // Compared with the variable and not a literal, since the value depends on which tests ran
    // before in this process.
    EXPECT_EQ(r[8].AsNumber(), Unit::s_count);
    // A Unit is not a Hero.
    EXPECT_EQ(ErrorOf(s, "Zirvel.Hero.Pick(u, 1, 2, 3)"), "[string \"chunk\"]:1: invalid arguments to method: Zirvel.Hero.Pick");
    // A member of the derived class read on a plain Unit is just an unknown member: nil, not an
    // error.
    EXPECT_EQ(ErrorOf(s, "return u.title"), "(no error)");
    EXPECT_TRUE(s.DoString("return u.title").empty() || s.DoString("return u.title")[0].IsNil());
    // A Hero pushed as a Unit (or a const one) is still seen as that Hero.
    s.SetGlobal("asUnit", static_cast<Unit*>(&h));
    // title is registered on Hero alone, so reading it through asUnit shows that the object's real
    // class decides its members, not the pointer type it was pushed with.
    s.SetGlobal("asConst", static_cast<const Unit*>(&h));
    EXPECT_TRUE(s.DoString("return asUnit == h and asConst == h and asUnit.title == 'sir'")[0].AsBool());
}

TEST_F(LuaClassTest, ModulePlacement) {
    auto r = s.DoString(R"(
        return type(Zirvel), type(Zirvel.Unit), type(Rulmex.BundleSystem.AssetBundleShortData), Other ~= nil,
               Zirvel.Side.Right, Zirvel.Side.Left
    )");
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[0].AsString(), "table");
    EXPECT_EQ(r[1].AsString(), "table");
    EXPECT_EQ(r[2].AsString(), "table");
    EXPECT_TRUE(r[3].AsBool());
    EXPECT_EQ(r[4].AsNumber(), 2);
    EXPECT_EQ(r[5].AsNumber(), 0);
}

TEST_F(LuaClassTest, ValueClassesAreCopies) {
    // 4294967295 is the largest uint32, so a detour through a signed 32-bit integer would change
    // the size.
    ShortData d{"a/b.ab", "h1", "dbg", 4294967295u};
    s.SetGlobal("d", d);
    auto r = s.DoString(R"(
        local n = Rulmex.BundleSystem.AssetBundleShortData.New()
        n.fullName = 'x.ab'
        n.size = 3000000000
        d.hash = 'changed'
        return d.fullName, d.size, n, d
    )");
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].AsString(), "a/b.ab");
    EXPECT_EQ(r[1].AsNumber(), 4294967295.0);
    // SetGlobal copied d, so the script's change to hash must be looked for in the userdata, which
    // is fetched from the global below.
    EXPECT_EQ(d.hash, "h1");  // the script changed its own copy
    lua_State* L = s.L();
    lua_getglobal(L, "d");
    ASSERT_TRUE(lua::Stack<ShortData>::Is(L, -1));
    EXPECT_EQ(lua::Stack<ShortData>::Get(L, -1).hash, "changed");
    lua_pop(L, 1);
    // Arrays of values convert both ways.
    s.SetGlobal("list", std::vector<ShortData>{d, d});
    // Writes into the second element's own userdata. Both elements started as copies of d, so the
    // first must still read "dbg" after the conversion back.
    auto back = s.DoString("list[2].debugName = 'second' return list")[0];
    ASSERT_EQ(back.type(), lua::Value::Type::Table);
    back.AsTable().Push(L);
    auto list = lua::Stack<std::vector<ShortData>>::Get(L, -1);
    lua_pop(L, 1);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].debugName, "second");
    EXPECT_EQ(list[0].debugName, "dbg");
    // Over-aligned values keep their alignment.
    auto w = s.DoString("local w = Wide.New(1.5, 2.5) return w.a + w.b, w");
    EXPECT_EQ(w[0].AsNumber(), 4.0);
    w[1].AsRef().Push(L);
    // Get yields a reference into the userdata itself. With a copy, the address check below would
    // test only a local variable.
    Wide& wide = lua::Stack<Wide>::Get(L, -1);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&wide) % 16, 0u);
    lua_pop(L, 1);
}

TEST_F(LuaClassTest, DestroyedObjects) {
    // Allocated with new because DestroyImmediate ends its life. After that call the test no
    // longer uses the raw pointer, only the Ref and the script's globals.
    auto* u = new Unit("doomed");
    s.SetGlobal("u", u);
    s.SetGlobal("again", u);
    // rawequal skips any __eq metamethod, so this proves that pushing one object twice gives one
    // userdata.
    EXPECT_TRUE(s.DoString("return rawequal(u, again)")[0].AsBool());
    Ref<Unit> gone(u);
    Object::DestroyImmediate(u);
    // The script still holds the userdata; the object is gone.
    EXPECT_EQ(ErrorOf(s, "return u.hp"),
              "[string \"chunk\"]:1: attempt to use a destroyed object of class Zirvel.Unit (member 'hp')");
    // The message names the member and no argument: looking up Heal on the stale userdata already
    // fails, before any call.
    EXPECT_EQ(ErrorOf(s, "u:Heal(1)"),
              "[string \"chunk\"]:1: attempt to use a destroyed object of class Zirvel.Unit (member 'Heal')");
    EXPECT_EQ(ErrorOf(s, "u.level = 1"),
              "[string \"chunk\"]:1: attempt to use a destroyed object of class Zirvel.Unit (member 'level')");
    // Passing a stale userdata as an argument is refused, naming the member and the argument;
    // nil still passes as null.
    Unit alive("alive");
    s.SetGlobal("alive", &alive);
    // The local keeps this from being a tail call, which could replace the chunk's frame and lose
    // the line that the message starts with.
    EXPECT_EQ(ErrorOf(s, "local r = alive:Pick(u) return r"),
              "[string \"chunk\"]:1: attempt to use a destroyed object of class Zirvel.Unit (argument 1 of Zirvel.Unit.Pick)");
    EXPECT_EQ(s.DoString("return alive:Pick(nil)")[0].AsString(), "nil");
    // Pushing a destroyed object gives nil.
    s.SetGlobal("gone", gone);
    EXPECT_TRUE(s.DoString("return gone == nil")[0].AsBool());
    // A deferred destroy leaves the object usable until the end of the frame.
    auto* later = new Unit("later");
    s.SetGlobal("later", later);
    Object::Destroy(later);
    EXPECT_EQ(s.DoString("return later.hp")[0].AsNumber(), 10);
    // Carries out the queued destroy, as the end of a frame would. Until then the script read hp
    // as usual.
    Object::FlushPendingDestroys(0.0);
    EXPECT_NE(ErrorOf(s, "return later.hp"), "(no error)");
}

TEST_F(LuaClassTest, CppExceptionsBecomeScriptErrors) {
    Unit u;
    s.SetGlobal("u", &u);
    // pcall calls the function itself, so the object is passed by hand. The error value is the
    // exception's text alone, without the chunk position that argument errors carry.
    auto r = s.DoString("local ok, err = pcall(u.Fail, u) return ok, err");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_FALSE(r[0].AsBool());
    EXPECT_EQ(r[1].AsString(), "heal failed");
}

TEST_F(LuaClassTest, CallablesBothWays) {
    int calls = 0;
    // Captures calls by reference, while the state keeps the callable beyond this test body, so it
    // must not be called once the body has ended.
    std::function<int(int, const std::string&)> add = [&](int a, const std::string& b) {
        ++calls;
        return a + static_cast<int>(b.size());
    };
    s.SetGlobal("add", add);
    EXPECT_EQ(s.DoString("return add(2, 'abc')")[0].AsNumber(), 5);
    EXPECT_EQ(calls, 1);
    // A bare callable has no member name to report, so the text says only "delegate".
    EXPECT_EQ(ErrorOf(s, "add('x', 1)"), "[string \"chunk\"]:1: invalid arguments to delegate");

    s.DoString("function twice(v) return v * 2 end");
    auto f = s.GetGlobal<std::function<double(double)>>("twice");
    ASSERT_TRUE(f);
    EXPECT_EQ(f(4.5), 9.0);
    // A callable made from a script function goes back as that function.
    s.SetGlobal("back", f);
    EXPECT_TRUE(s.DoString("return rawequal(back, twice)")[0].AsBool());
    // AsLuaDelegate tells a callable that wraps a script function from one made purely in C++, for
    // which it gives null.
    ASSERT_NE(lua::AsLuaDelegate(f), nullptr);
    EXPECT_EQ(lua::AsLuaDelegate(add), nullptr);

    // A bound member taking a callable.
    lua::Class<Unit>(s, "Zirvel.Unit").Method("Each", [](Unit& u, const std::function<void(int)>& cb) {
        // With hp at 10 the callback receives 10, 11 and 12, which the script adds up to 33.
        for (int i = 0; i < 3; ++i) cb(u.hp + i);
    });
    Unit u;
    s.SetGlobal("u", &u);
    EXPECT_EQ(s.DoString("local sum = 0 u:Each(function(v) sum = sum + v end) return sum")[0].AsNumber(), 33);
}

TEST_F(LuaClassTest, EnumsConvertAsNumbers) {
    // Opening a registered class again adds to it; the members bound in SetUp stay. The enum comes
    // in as a number and its result goes out as one: Left is 0, so the script gets 2 for Right.
    lua::Class<Unit>(s, "Zirvel.Unit").Method("Flip", [](Unit&, Side side) {
        return side == Side::Left ? Side::Right : Side::Left;
    });
    Unit u;
    s.SetGlobal("u", &u);
    EXPECT_EQ(s.DoString("return u:Flip(Zirvel.Side.Left)")[0].AsNumber(), 2);
}
