// The script state: chunks, files, modules, dotted calls, errors, references and their release.
#include "engine/lua/Class.h"
#include "engine/lua/State.h"


#include "testkit/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Gives a test a folder of its own and removes it with all its contents at the end of the scope,
// even when an assertion leaves the test early.
class TempDir {
public:
    TempDir() {
        // mkdtemp overwrites the six X characters in place, so the template has to be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/zirvel-lua-XXXXXX";
        m_path = mkdtemp(tmpl);
    }
    ~TempDir() { fs::remove_all(m_path); }
    const fs::path& path() const { return m_path; }
    // rel may name subfolders, which are created first because opening a stream does not create
    // them. The temporary stream closes at the end of its statement, so the file can be read as
    // soon as Write returns.
    void Write(const std::string& rel, const std::string& text) const {
        fs::path p = m_path / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }

private:
    fs::path m_path;
};

// A bare engine object, for tests that only care about identity and lifetime.
struct Probe : Object {};

// True while the script value watched under `key` has not been collected. Collects without
// the state's safe point, which would release queued references first.
bool Watched(lua::State& s, const char* key) {
    lua_gc(s.L(), LUA_GCCOLLECT, 0);
    // The test's script has to create watch with weak values; in an ordinary table the entry
    // itself would keep the value alive and this would stay true.
    return s.DoString(std::string("return watch['") + key + "'] ~= nil")[0].AsBool();
}

}  // namespace

TEST(LuaState, ChunksReturnResultsAndErrorsCarryTraceback) {
    lua::State s;
    auto r = s.DoString("return 1, 'a', nil, true");
    // The nil in the middle counts as a result, so the positions after it do not shift.
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].AsNumber(), 1);
    EXPECT_EQ(r[1].AsString(), "a");
    EXPECT_TRUE(r[2].IsNil());

    try {
        // outer is global, which lets the traceback name it, and the chunk name given here becomes
        // the [string "..."] prefix of the message.
        s.DoString("local function inner() error('boom') end\nfunction outer() inner() end\nouter()", "my chunk");
        FAIL() << "no error";
    } catch (const lua::LuaError& e) {
        EXPECT_EQ(std::string(e.what()), "[string \"my chunk\"]:1: boom");
        EXPECT_NE(e.traceback().find("stack traceback:"), std::string::npos);
        EXPECT_NE(e.traceback().find("in function 'outer'"), std::string::npos) << e.traceback();
        EXPECT_NE(e.traceback().find("inner"), std::string::npos);
    }
    try {
        // This text fails while it is compiled, before any of it runs, and still has to arrive as
        // a LuaError.
        s.DoString("x = = 1");
        FAIL() << "no error";
    } catch (const lua::LuaError& e) {
        EXPECT_NE(std::string(e.what()).find("unexpected symbol"), std::string::npos);
    }
    // Non-text error objects.
    try {
        s.DoString("error({})");
        FAIL();
    } catch (const lua::LuaError& e) {
        // A table without __tostring has no text of its own, so the message names its type. The
        // next case supplies __tostring, and its result is used.
        EXPECT_EQ(std::string(e.what()), "(error object is a table value)");
    }
    try {
        s.DoString("error(setmetatable({}, {__tostring = function() return 'custom' end}))");
        FAIL();
    } catch (const lua::LuaError& e) {
        EXPECT_EQ(std::string(e.what()), "custom");
    }
    // The failed chunks above must not leave their error objects or handlers on the stack.
    EXPECT_EQ(lua_gettop(s.L()), 0);
}

TEST(LuaState, FilesAndModulesComeFromTheReader) {
    TempDir dir;
    // The counter shows how often the file really ran, which its return value alone would not
    // tell.
    dir.Write("main.lua", "mainRan = (mainRan or 0) + 1 return 'main'");
    dir.Write("app/battle/BattleScript.lua", "return { name = 'battle', file = debug.getinfo(1, 'S').source }");
    dir.Write("broken.lua", "return = 1");
    lua::State s;
    s.SetReader(lua::State::FolderReader(dir.path()));
    EXPECT_EQ(s.DoFile("main.lua")[0].AsString(), "main");
    // The name works with or without the extension. DoFile runs the file each time, so the counter
    // read below is 2.
    EXPECT_EQ(s.DoFile("main")[0].AsString(), "main");
    EXPECT_EQ(s.GetGlobal<int>("mainRan"), 2);

    // The dots of a module name become folder separators: app.battle.BattleScript is read from
    // app/battle/BattleScript.lua.
    auto battle = s.Require<lua::LuaTableRef>("app.battle.BattleScript");
    ASSERT_TRUE(battle);
    EXPECT_EQ(battle.GetAs<std::string>("name"), "battle");
    // Lua marks the source of a chunk that came from a file with "@". The rest is the path
    // relative to the reader's folder, so it does not depend on where that folder lies.
    EXPECT_EQ(battle.GetAs<std::string>("file"), "@app/battle/BattleScript.lua");
    // The module table is kept by require.
    EXPECT_TRUE(battle.SameValue(s.Require<lua::LuaTableRef>("app.battle.BattleScript")));

    try {
        s.DoFile("nothere.lua");
        FAIL();
    } catch (const lua::LuaError& e) {
        // The message carries the requested name and then the full path the reader tried.
        EXPECT_EQ(std::string(e.what()),
                  "cannot open nothere.lua: No such file or directory\n\tno file '" + (dir.path() / "nothere.lua").string() + "'");
    }
    try {
        s.Require<lua::LuaTableRef>("no.such.module");
        FAIL();
    } catch (const lua::LuaError& e) {
        std::string m = e.what();
        EXPECT_NE(m.find("module 'no.such.module' not found"), std::string::npos) << m;
        EXPECT_NE(m.find((dir.path() / "no/such/module.lua").string()), std::string::npos) << m;
    }
    try {
        s.Require<lua::LuaTableRef>("broken");
        FAIL();
    } catch (const lua::LuaError& e) {
        // Here the file exists but does not compile, which has to be reported differently from a
        // module that was not found.
        EXPECT_NE(std::string(e.what()).find("error loading module 'broken'"), std::string::npos) << e.what();
    }
}

TEST(LuaState, CallFunctionResultsAndMisses) {
    testkit::LogCapture log;
    lua::State s;
    s.DoString(R"(
        calls = 0
        uilogic = { OnShowUI = function(a, b) calls = calls + 1 return a, b end }
        function nothing() calls = calls + 1 end
        function pair() return 1, 'a' end
    )");
    // A missing function is an empty result and not an exception; the log line checked next is the
    // only other sign of it, at the plain Log level.
    EXPECT_FALSE(s.CallFunction("nosuch.fn", {lua::Value(1)}).has_value());
    const testkit::LogLine* miss = log.Find("Lua function nosuch.fn not exists");
    ASSERT_NE(miss, nullptr);
    EXPECT_EQ(miss->type, LogType::Log);

    // A function that runs but returns nothing also gives an empty optional, just like a miss. The
    // calls counter read further down shows that it did run.
    EXPECT_FALSE(s.CallFunction("nothing", {}).has_value());
    auto two = s.CallFunction("pair", {});
    ASSERT_TRUE(two.has_value());
    ASSERT_EQ(two->size(), 2u);
    EXPECT_EQ((*two)[0], lua::Value(1.0));
    EXPECT_EQ((*two)[1], lua::Value("a"));
    // 3000000000 is above 2147483647, the largest signed 32-bit integer, so it would not survive a
    // conversion to int on the way in or out.
    auto echoed = s.CallFunction("uilogic.OnShowUI", {lua::Value("x"), lua::Value(3000000000.0)});
    ASSERT_TRUE(echoed.has_value());
    EXPECT_EQ((*echoed)[1].AsNumber(), 3000000000.0);
    // nothing and OnShowUI each count one call; pair does not count.
    EXPECT_EQ(s.GetGlobal<int>("calls"), 2);

    // Typed calls.
    auto typed = s.Call<std::tuple<double, std::string>>("pair");
    // The results fill the tuple in order, 1 as the double and 'a' as the string.
    ASSERT_TRUE(typed.has_value());
    EXPECT_EQ(std::get<0>(*typed), 1.0);
    EXPECT_EQ(std::get<1>(*typed), "a");
    EXPECT_FALSE(s.Call<double>("missing.one").has_value());
    // Without a result type, Call tells whether the function was there, so it can separate the two
    // cases that look alike through CallFunction.
    EXPECT_TRUE(s.Call("nothing"));
    EXPECT_FALSE(s.Call("missing"));

    // Paths through things that are not tables, or not functions at the end.
    s.DoString("num = 5 tbl = { inner = 3 }");
    // Each of these paths breaks at another place: a number where a table is needed, a number at
    // the end, a path that goes on past it, and an empty name.
    EXPECT_FALSE(s.CallFunction("num.fn", {}).has_value());
    EXPECT_FALSE(s.CallFunction("tbl.inner", {}).has_value());
    EXPECT_FALSE(s.CallFunction("tbl.inner.deeper", {}).has_value());
    EXPECT_FALSE(s.CallFunction("", {}).has_value());
    EXPECT_EQ(lua_gettop(s.L()), 0);
}

TEST(LuaState, ErrorsInCalledFunctionsReachTheCaller) {
    lua::State s;
    s.DoString("m = {} function m.Fail(x) error('bad ' .. x) end");
    try {
        // Unlike a missing function, an error inside a function that was found is thrown to the
        // C++ caller.
        s.CallFunction("m.Fail", {lua::Value("input")});
        FAIL();
    } catch (const lua::LuaError& e) {
        EXPECT_EQ(std::string(e.what()), "[string \"chunk\"]:1: bad input");
        EXPECT_NE(e.traceback().find("[string \"chunk\"]:1: in function"), std::string::npos) << e.traceback();
    }
    // The error path has to restore the stack as well, or each failed call would leave slots
    // behind.
    EXPECT_EQ(lua_gettop(s.L()), 0);
    // The state goes on working.
    EXPECT_EQ(s.DoString("return 2")[0].AsNumber(), 2);
}

TEST(LuaState, DottedLookupFollowsReplacedModules) {
    testkit::LogCapture log;
    lua::State s;
    s.DoString("a = { b = { c = function() return 1 end } }");
    EXPECT_EQ(*s.Call<int>("a.b.c"), 1);
    // The repeated call gives any remembered lookup a chance to be used before the function, its
    // table and the root table are replaced in turn below. Each replacement returns a new number,
    // so a stale lookup would show as an old one.
    EXPECT_EQ(*s.Call<int>("a.b.c"), 1);
    s.DoString("a.b.c = function() return 2 end");
    EXPECT_EQ(*s.Call<int>("a.b.c"), 2);
    s.DoString("a.b = { c = function() return 3 end }");
    EXPECT_EQ(*s.Call<int>("a.b.c"), 3);
    s.DoString("a = { b = { c = function() return 4 end } }");
    EXPECT_EQ(*s.Call<int>("a.b.c"), 4);
    s.DoString("package.loaded.mod = nil a = nil");
    // With a gone the name is a miss, and the later calls show that the path works again once the
    // tables are back.
    EXPECT_FALSE(s.Call<int>("a.b.c").has_value());
    EXPECT_EQ(log.Count("Lua function a.b.c not exists"), 1u);
    s.DoString("a = { b = 7 }");
    EXPECT_FALSE(s.Call<int>("a.b.c").has_value());
    s.DoString("a = { b = { c = function() return 5 end } }");
    EXPECT_EQ(*s.Call<int>("a.b.c"), 5);
    // Modules built on metatables resolve through them.
    s.DoString("base = { f = function() return 6 end } derived = setmetatable({}, { __index = base })");
    // derived has no f of its own, so the lookup has to honour __index and finds the one in base.
    EXPECT_EQ(*s.Call<int>("derived.f"), 6);
    // A failing __index is a miss, not a crash.
    s.DoString("trap = setmetatable({}, { __index = function() error('no') end })");
    EXPECT_FALSE(s.Call<int>("trap.f").has_value());
    // Single names are globals.
    s.DoString("function top() return 8 end");
    EXPECT_EQ(*s.Call<int>("top"), 8);
    // Function references taken by name are the function of that moment.
    auto f = s.GetFunction("a.b.c");
    s.DoString("a.b.c = function() return 9 end");
    // f still refers to the function that returned 5 when it was fetched, while the call by name
    // finds the new one.
    EXPECT_EQ(f.Invoke<int>(), 5);
    EXPECT_EQ(*s.Call<int>("a.b.c"), 9);
}

TEST(LuaState, ReferencesCallAndReadTables) {
    lua::State s;
    auto r = s.DoString("local t = { n = 2, sub = { 1 } } function t:Scale(x) return self.n * x end return t, function(a, b) return b, a end");
    lua::LuaTableRef t = r[0].AsTable();
    lua::LuaFunctionRef swap = r[1].AsFunction();
    ASSERT_TRUE(t);
    ASSERT_TRUE(swap);
    EXPECT_EQ(t.type(), LUA_TTABLE);
    auto res = swap.Call({lua::Value(1), lua::Value("b")});
    ASSERT_EQ(res.size(), 2u);
    EXPECT_EQ(res[0].AsString(), "b");
    EXPECT_EQ(res[1].AsNumber(), 1);
    // The script function swaps its arguments, so (5, "x") comes back as ("x", 5) and the tuple
    // types are in that order.
    auto typed = swap.Invoke<std::tuple<std::string, int>>(5, "x");
    EXPECT_EQ(std::get<0>(typed), "x");
    EXPECT_EQ(std::get<1>(typed), 5);
    EXPECT_EQ(t.GetAs<int>("n"), 2);
    t.Set("n", lua::Value(5));
    EXPECT_EQ(t.Get("n").AsNumber(), 5);
    // The final true passes the table itself as self. Scale then computes 5 * 3 = 15 with the n
    // set just above; the old n of 2 would give 6.
    auto scaled = t.CallMember("Scale", {lua::Value(3)}, true);
    ASSERT_EQ(scaled.size(), 1u);
    EXPECT_EQ(scaled[0].AsNumber(), 15);
    // A missing member gives an empty list and does not throw.
    EXPECT_TRUE(t.CallMember("Missing", {}, true).empty());
    EXPECT_EQ(lua_gettop(s.L()), 0);
}

TEST(LuaState, ReferencesDieWithTheirStateAndLogOnce) {
    testkit::LogCapture log;
    // The references are declared outside the inner scope so that they outlive the state they come
    // from.
    lua::LuaFunctionRef f;
    lua::LuaTableRef t;
    lua::LuaFunctionRef copy;
    uint64_t generation = 0;
    {
        lua::State s;
        generation = s.generation();
        s.DoString("called = 0 function f() called = called + 1 return 1 end t = {}");
        f = s.GetFunction("f");
        copy = f;
        t = s.GetGlobal<lua::LuaTableRef>("t");
        EXPECT_EQ(f.Invoke<int>(), 1);
        EXPECT_EQ(f.generation(), generation);
    }
    EXPECT_FALSE(f.alive());
    EXPECT_FALSE(t.alive());
    EXPECT_TRUE(f.Call({}).empty());
    // With no state to call, Invoke falls back to a default value, which is 0 for int.
    EXPECT_EQ(f.Invoke<int>(), 0);
    // copy shares its origin with f, so this third use of the dead function adds no further log
    // line. The table has a message of its own, counted separately.
    copy.Call({});
    t.Set("x", lua::Value(1));
    EXPECT_EQ(log.Count("script function used after its script state was closed"), 1u);
    EXPECT_EQ(log.Count("script table used after its script state was closed"), 1u);

    lua::State next;
    // Every check of a reference against a state needs this number to differ, even if the new
    // state were to get the old one's address.
    EXPECT_NE(next.generation(), generation);
    // A reference of another state pushes nothing into this one.
    EXPECT_FALSE(f.Push(next.L()));
    lua_pop(next.L(), 1);
}

TEST(LuaState, ReleaseWaitsForASafePoint) {
    lua::State s;
    // The weak values of watch let the test see when the function is collected without keeping it
    // alive.
    s.DoString("watch = setmetatable({}, { __mode = 'v' }) held = function() end watch.f = held");
    // The unique_ptr lets the test choose the moment at which the reference is destroyed.
    auto held = std::make_unique<lua::LuaFunctionRef>(s.GetFunction("held"));
    s.DoString("held = nil");
    // The global is already nil, so only the C++ reference still keeps the function alive.
    EXPECT_TRUE(Watched(s, "f"));
    // Dropped inside a script call: the registry slot is released at the next safe point only.
    s.SetGlobal("drop", std::function<void()>([&] { held.reset(); }));
    s.DoString("drop()");
    // The end of the script call does not release the slot by itself: one entry is still queued,
    // and the function survives a full collection.
    EXPECT_EQ(s.core()->releaseQueue.size(), 1u);
    EXPECT_TRUE(Watched(s, "f"));
    s.ReleaseQueued();
    EXPECT_TRUE(s.core()->releaseQueue.empty());
    EXPECT_FALSE(Watched(s, "f"));

    // Dispose outside a call releases at once; inside a call it is queued.
    s.DoString("kept = {} watch.t = kept");
    auto t = s.GetGlobal<lua::LuaTableRef>("t");
    auto kept = s.GetGlobal<lua::LuaTableRef>("kept");
    // The copy is kept to show that Dispose on one reference also ends the others, and that a
    // leftover copy does not keep the table alive.
    auto copy = kept;
    s.DoString("kept = nil");
    kept.Dispose();
    EXPECT_TRUE(kept.empty());
    EXPECT_FALSE(copy.alive());  // copies share the slot
    EXPECT_FALSE(Watched(s, "t"));
}

TEST(LuaState, StackProviderAnswersTheScriptTraceback) {
    testkit::LogCapture log;
    lua::State s;
    // The warning is logged from C++ code that a script has called, so a script stack exists at
    // that moment.
    s.SetGlobal("say", std::function<void(std::string)>([](std::string m) { Debug::LogWarning(m); }));
    s.DoString("function speaker()\n  say('from script')\nend\nspeaker()", "talk");
    const testkit::LogLine* line = log.Find("from script");
    ASSERT_NE(line, nullptr);
    EXPECT_NE(line->stack.find("stack traceback:"), std::string::npos);
    EXPECT_NE(line->stack.find("[string \"talk\"]:2: in function 'speaker'"), std::string::npos) << line->stack;
    Debug::LogWarning("from C++");
    ASSERT_NE(log.Find("from C++"), nullptr);
    // With no script running there is no traceback to attach, so the stack stays empty.
    EXPECT_EQ(log.Find("from C++")->stack, "");
}

TEST(LuaState, CallsFromInsideCoroutinesRunOnTheRunningThread) {
    lua::State s;
    lua::LuaFunctionRef cb;
    // keep stores the script function in C++, and fire calls it later from whichever coroutine
    // happens to be running.
    s.SetGlobal("keep", std::function<void(lua::LuaFunctionRef)>([&](lua::LuaFunctionRef f) { cb = f; }));
    s.SetGlobal("fire", std::function<int()>([&] { return cb.Invoke<int>(10); }));
    auto r = s.DoString(R"(
        keep(function(v) return v + 1 end)
        local co = coroutine.create(function()
            local a = fire()
            local b = coroutine.yield(a)
            return b + fire()
        end)
        local ok1, first = coroutine.resume(co)
        local ok2, second = coroutine.resume(co, 100)
        return ok1, first, ok2, second
    )");
    ASSERT_EQ(r.size(), 4u);
    EXPECT_TRUE(r[0].AsBool());
    // The first resume runs until the yield and hands out fire's result, 10 + 1 = 11.
    EXPECT_EQ(r[1].AsNumber(), 11);
    EXPECT_TRUE(r[2].AsBool());
    // The second resume passes in 100 as b, and another fire adds 11, making 111. The coroutine
    // could yield and resume normally after a call through C++.
    EXPECT_EQ(r[3].AsNumber(), 111);
}

TEST(LuaState, CloseIsRefusedDuringACall) {
    testkit::LogCapture log;
    lua::State s;
    s.SetGlobal("closeNow", std::function<void()>([&] { s.Close(); }));
    // closeNow runs inside this DoString, so Close has to refuse; otherwise the call would return
    // into a closed state.
    s.DoString("closeNow()");
    EXPECT_TRUE(s.IsOpen());
    EXPECT_EQ(log.Count("a script state cannot be closed while a script call runs"), 1u);
    // The same call succeeds once no script is running, so the refusal leaves no lasting mark.
    s.Close();
    EXPECT_FALSE(s.IsOpen());
    // After closing, chunks and calls give empty results and do not throw.
    EXPECT_TRUE(s.DoString("return 1").empty());
    EXPECT_FALSE(s.CallFunction("x", {}).has_value());
}

TEST(LuaState, ObjectsSurviveTheirStateSafely) {
    lua::State s;
    lua::Class<Probe>(s, "Probe");
    Probe p;
    s.SetGlobal("p", &p);
    auto v = s.DoString("return p")[0];
    EXPECT_EQ(v.AsObject(), &p);
    s.Close();
    // The boxes released their handles; the object is untouched.
    EXPECT_TRUE(p.alive());
    // The value was taken from the script before the close and still yields the same pointer, so
    // it does not need the state to find its object.
    EXPECT_EQ(v.AsObject(), &p);
}
