/*
 * Boots the game root on small script bundles packed for each test, then checks the script manager
 * through globals, call results and the recorded log. Fixture tests write all their content first,
 * because booting packs it and runs main.lua. After that they drive frames with the harness and
 * read back what the scripts changed. Two further tests use the file loader alone, on plain
 * folders and built-in resources, with no root started.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/base/GameDebug.h"
#include "core/lua/LuaConst.h"
#include "core/lua/LuaFileUtils.h"
#include "core/lua/LuaManager.h"
#include "core/lua/LuaResLoader.h"
#include "core/root/tests/BootFixture.h"
#include "engine/lua/LuaError.h"
#include "resources/ResourceManager.h"

using engine::lua::Value;
using zirvel::GameZirvel;
using zirvel::LuaManager;

namespace {

// mainRuns counts runs of the chunk and mainCalls counts calls of Main. Both build on an earlier
// value, so a second run in the same state would show as 2. ticks restarts at 0 in Main and then
// grows by one per UpdateBeat.
const char* kMain = R"(
mainRuns = (mainRuns or 0) + 1
function Main()
  mainCalls = (mainCalls or 0) + 1
  ticks = 0
  UpdateBeat:Add(function() ticks = ticks + 1 end)
end
m = {}
function m.none() end
function m.two() return 1, "a" end
function m.fail() error("boom") end
function m.echo(...) return ... end
)";

class LuaManagerTest : public boottest::BootFixture {
protected:
    // Packs the content and then asks for the root, so every script a test needs must be added
    // before this call. The root keeps ownership of the manager. A null result means there is no
    // root or no manager, hence the ASSERT after each call.
    LuaManager* Boot() {
        Pack();
        GameZirvel* root = GameZirvel::game();
        EXPECT_NE(root, nullptr);
        return root ? root->luaManager.get() : nullptr;
    }
    // Reads through the open state, so it can't be used after Close, when lua() is null.
    double Global(LuaManager* lua, const char* name) { return lua->lua()->GetGlobal<double>(name); }
};

TEST_F(LuaManagerTest, CallFunctionByDottedName) {
    Content(kMain);
    LuaManager* lua = Boot();
    ASSERT_NE(lua, nullptr);

    // An unknown name is not an error for the caller: the result is empty and one plain log line
    // names the function, with no warning.
    EXPECT_FALSE(lua->CallFunction("nosuch.fn", {}).has_value());
    EXPECT_EQ(harness.log().Count(engine::LogType::Log, "Lua function nosuch.fn not exists"), 1u);
    EXPECT_EQ(harness.log().Count(engine::LogType::Warning, "nosuch.fn"), 0u);

    // A function that returns nothing also gives an empty result, so the result alone doesn't tell
    // it from a function that doesn't exist.
    EXPECT_FALSE(lua->CallFunction("m.none", {}).has_value());

    auto two = lua->CallFunction("m.two", {});
    ASSERT_TRUE(two.has_value());
    ASSERT_EQ(two->size(), 2u);
    EXPECT_EQ((*two)[0].type(), Value::Type::Number);
    EXPECT_EQ((*two)[0].AsNumber(), 1.0);
    EXPECT_EQ((*two)[1].AsString(), "a");

    // The last argument is nil. The size check asks for at least three results, which leaves open
    // whether a trailing nil is kept.
    auto echo = lua->CallFunction("m.echo", {Value(true), Value(2.5), Value("x"), Value(nullptr)});
    ASSERT_TRUE(echo.has_value());
    ASSERT_GE(echo->size(), 3u);
    EXPECT_TRUE((*echo)[0].AsBool());
    EXPECT_EQ((*echo)[1].AsNumber(), 2.5);
    EXPECT_EQ((*echo)[2].AsString(), "x");

    // A script error must reach the C++ caller as an exception. The message and the traceback are
    // carried separately, so each is checked on its own.
    try {
        lua->CallFunction("m.fail", {});
        ADD_FAILURE() << "no error reached the caller";
    } catch (const engine::lua::LuaError& e) {
        EXPECT_NE(std::string(e.what()).find("boom"), std::string::npos);
        EXPECT_NE(e.traceback().find("stack traceback"), std::string::npos) << e.traceback();
    }
}

TEST_F(LuaManagerTest, MainRunsOnceAndTheLooperTicksTheState) {
    Content(kMain);
    LuaManager* lua = Boot();
    ASSERT_NE(lua, nullptr);
    EXPECT_EQ(Global(lua, "mainRuns"), 1.0);
    EXPECT_EQ(Global(lua, "mainCalls"), 1.0);
    // ticks was set to 0 in Main, so exactly 3 after three steps means one beat per step and none
    // left over from booting.
    harness.Step(3);
    EXPECT_EQ(Global(lua, "ticks"), 3.0);
    // The native libraries are there, the socket ones on first require.
    lua->DoString("assert(require('cjson') and require('cjson.safe') and require('lpeg') and require('struct') and require('pb'))");
    // Looks only at the preload entries, so this check itself doesn't load the socket libraries.
    lua->DoString("assert(package.preload['socket.core'] and package.preload['mime.core'])");
    // String fields that were never set must read as '' in scripts, not as nil.
    lua->DoString("local d = Rulmex.BundleSystem.AssetBundleShortData.New(); d.fullName = 'a.ab'; d.size = 7; "
                  "assert(d.fullName == 'a.ab' and d.size == 7 and d.hash == '' and d.debugName == '')");
    lua->DoString("Zirvel.GameDebug.LogWarningFormat('from script {0} {1}', 3, 'x')");
    EXPECT_TRUE(harness.log().Contains("from script 3 x"));
}

TEST_F(LuaManagerTest, MainBundleIsSearchedBeforeTheRuntimeBundle) {
    Content(kMain);
    // The same module name sits in both bundles with different return values, so the value shows
    // which bundle was searched first.
    content.Lua("Assets/Lua/main/shared.lua", "return 'main'");
    content.Lua("Assets/Lua/runebind/shared.lua", "return 'runebind'");
    content.Lua("Assets/Lua/runebind/onlyrt.lua", "return 'rt'");
    // abcRuns counts how often the file's body runs, which separates a cached require from a fresh
    // run.
    content.Lua("Assets/Lua/main/a/b/c.lua", "abcRuns = (abcRuns or 0) + 1 return 'abc'");
    LuaManager* lua = Boot();
    ASSERT_NE(lua, nullptr);
    EXPECT_EQ(lua->Require<std::string>("shared"), "main");
    EXPECT_EQ(lua->Require<std::string>("onlyrt"), "rt");
    EXPECT_EQ(lua->Require<std::string>("a.b.c"), "abc");
    // DoFile takes a path with slashes where Require takes dots, and it runs the file even though
    // Require has already loaded it: 1 from Require plus 1 here gives 2.
    lua->DoFile("a/b/c.lua");
    EXPECT_EQ(Global(lua, "abcRuns"), 2.0);
    auto& bundles = lua->loader()->searchBundles;
    ASSERT_EQ(bundles.size(), 2u);
    EXPECT_EQ(bundles[0].name, "main");
    EXPECT_EQ(bundles[1].name, "runebind");
    EXPECT_EQ(zirvel::LuaFileUtils::BundleKey("main"), "Assets/Lua/main/main.lua.bytes");
    try {
        lua->DoFile("nothere.lua");
        ADD_FAILURE() << "a missing file ran";
    } catch (const engine::lua::LuaError& e) {
        std::string m = e.what();
        // The error gives both the name asked for and the bundle key that was tried, so a wrong
        // folder can be seen from the message.
        EXPECT_NE(m.find("cannot open nothere.lua: No such file or directory"), std::string::npos) << m;
        EXPECT_NE(m.find("Assets/Lua/main/nothere.lua.bytes"), std::string::npos) << m;
    }
}

// A module that neither script bundle holds is missing, whatever native library of that name
// lies on the C search path; the preloaded native libraries are still there.
TEST_F(LuaManagerTest, ModulesComeOnlyFromTheScriptBundlesAndThePreloadedLibraries) {
    // TryNative puts the folder holding the fake library at the front of package.cpath, so a C
    // searcher would meet it first. It returns four values: the pcall result, the error, whether
    // loadlib is gone, and the number of module searchers.
    Content(kMain + std::string(R"(
function TryNative(dir)
  package.cpath = dir .. "/?.so;" .. package.cpath
  local ok, err = pcall(require, "zznative")
  return ok, err, package.loadlib == nil, #package.loaders
end
function Natives()
  return type(require("cjson").encode), type(require("socket.core").gettime), type(require("struct").pack)
end
)"));
    const std::string dir = harness.persistentPath();
    // The file exists but can't be loaded. If it were tried, the error would speak of the .so file
    // and not just of a module that was not found.
    std::ofstream(dir + "/zznative.so") << "not a library";
    LuaManager* lua = Boot();
    ASSERT_NE(lua, nullptr);
    auto r = lua->CallFunction("TryNative", {Value(dir)});
    ASSERT_TRUE(r && r->size() == 4) << harness.log().Dump();
    EXPECT_FALSE((*r)[0].AsBool());
    const std::string err = (*r)[1].AsString();
    EXPECT_NE(err.find("module 'zznative' not found"), std::string::npos) << err;
    EXPECT_NE(err.find("Assets/Lua/main/zznative.lua.bytes"), std::string::npos) << err;
    // No .so path among the places tried shows that the changed cpath was not searched.
    EXPECT_EQ(err.find(".so"), std::string::npos) << err;
    EXPECT_TRUE((*r)[2].AsBool());
    // Stock Lua 5.1 has four searchers, two of them for C libraries. Here two remain.
    EXPECT_EQ((*r)[3].AsNumber(), 2.0);
    auto natives = lua->CallFunction("Natives", {});
    ASSERT_TRUE(natives && natives->size() == 3) << harness.log().Dump();
    for (const Value& v : *natives) EXPECT_EQ(v.AsString(), "function");
}

TEST_F(LuaManagerTest, MissingMainLuaStopsTheStartAndNamesTheFile) {
    // The prefab is written by hand here because Content would also supply a main script. The main
    // bundle still exists through other.lua, so it is the file lookup that fails, not the bundle.
    content.Json("Resources/Prefabs/GameInDeep.prefab", {{"name", "GameInDeep"}});
    content.Lua("Assets/Lua/main/other.lua", "x = 1");
    Pack();
    GameZirvel* root = GameZirvel::game();
    ASSERT_NE(root, nullptr);
    // The failure doesn't escape from game(): the root is still returned, the exception is logged
    // and the text is kept in scriptStartFailure.
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Exception, "cannot open main.lua: No such file or directory"));
    EXPECT_NE(root->scriptStartFailure.find("cannot open main.lua"), std::string::npos);
    // The immediate start ended there: no game state was made.
    EXPECT_EQ(ChildCount(root, "GameInDeep"), 0);
}

TEST_F(LuaManagerTest, MissingScriptBundleIsReportedAndTheOtherStillRegistered) {
    content.Runtime("");  // no runtime scripts at all
    Content(kMain);
    Pack();
    GameZirvel::game();
    // The expected error says that the runebind bundle does not exist. The same message for main
    // must be absent, as that bundle was packed.
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Error, "lua ab包：runebind不存在，请检查！"));
    EXPECT_FALSE(harness.log().Contains(engine::LogType::Error, "lua ab包：main不存在"));
    ASSERT_TRUE(GameZirvel::game()->luaManager);
    auto& bundles = GameZirvel::game()->luaManager->loader()->searchBundles;
    ASSERT_EQ(bundles.size(), 1u);
    EXPECT_EQ(bundles[0].name, "main");
}

TEST_F(LuaManagerTest, RestartRunsMainAgainOnTheSameLooperAndOldReferencesAreDead) {
    Content(kMain);
    LuaManager* lua = Boot();
    ASSERT_NE(lua, nullptr);
    engine::lua::LuaFunctionRef two = lua->lua()->GetFunction("m.two");
    ASSERT_TRUE(two.alive());
    engine::lua::LuaLooper* looper = lua->loop();
    // Holding the old loader keeps it alive, so the new one can't reuse its address and the later
    // comparison means something.
    auto oldLoader = lua->loader();
    uint64_t oldGeneration = lua->lua()->generation();
    harness.Step(2);

    lua->Restart();
    // The generation number tells two states apart even if the new one were placed at the old
    // address.
    EXPECT_NE(lua->lua()->generation(), oldGeneration);
    EXPECT_EQ(lua->loop(), looper);
    EXPECT_NE(lua->loader(), oldLoader);
    // Restart also empties the old loader's bundle list, so a holder of that loader finds nothing
    // through it.
    EXPECT_TRUE(oldLoader->searchBundles.empty());
    EXPECT_EQ(Global(lua, "mainRuns"), 1.0);  // a fresh state ran main.lua again
    EXPECT_EQ(Global(lua, "mainCalls"), 1.0);
    harness.Step(2);
    // Two steps ran before the restart and two after. The value 2, not 4, shows that the count
    // began again and that the kept looper beats the new state once per step.
    EXPECT_EQ(Global(lua, "ticks"), 2.0);

    // The old state's function is dead: nothing is called, one warning however often it is used.
    EXPECT_FALSE(two.alive());
    // Called twice on purpose, so that the count of one warning below proves that the second use
    // stays silent.
    EXPECT_TRUE(two.Call({}).empty());
    EXPECT_TRUE(two.Call({}).empty());
    EXPECT_EQ(harness.log().Count(engine::LogType::Warning, "used after its script state was closed"), 1u);
    // The lookup cache belongs to the new state: the same name finds the new function.
    auto again = lua->CallFunction("m.two", {});
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->size(), 2u);
}

TEST_F(LuaManagerTest, DisposeOfALoaderThatIsNoLongerCurrentDoesNothing) {
    Content(kMain);
    LuaManager* lua = Boot();
    ASSERT_NE(lua, nullptr);
    // The local pointer keeps the loader alive after Dispose, which lets the test dispose of it a
    // second time.
    std::shared_ptr<zirvel::LuaFileUtils> old = lua->loader();
    old->Dispose();
    EXPECT_EQ(zirvel::LuaFileUtils::Current(), nullptr);
    // There is no current loader at this point, so Instance has to make one, and it becomes the
    // current one.
    std::shared_ptr<zirvel::LuaFileUtils> fresh = zirvel::LuaFileUtils::Instance();
    fresh->AddSearchBundle("x", nullptr);
    // Dispose must check that it acts on the current loader. Without that check this late call
    // would drop the fresh loader and its bundle.
    old->Dispose();
    EXPECT_EQ(zirvel::LuaFileUtils::Current(), fresh);
    EXPECT_EQ(fresh->searchBundles.size(), 1u);
}

TEST(LuaResLoaderTest, SearchPathsAndFindFile) {
    testkit::GameHarness h;
    zirvel::LuaResLoader loader;
    EXPECT_FALSE(loader.beZip);
    std::filesystem::path dir = std::filesystem::path(h.persistentPath()) / "scripts";
    std::filesystem::create_directories(dir / "a");
    std::ofstream(dir / "a" / "b.lua") << "return 'found'";
    std::string pattern = (dir / "?.lua").string();
    // The second argument chooses the end of the list: true puts the pattern first, as the check
    // on front() below shows.
    EXPECT_TRUE(loader.AddSearchPath("/nowhere/?.lua", false));
    EXPECT_TRUE(loader.AddSearchPath(pattern, false));
    // A pattern already in the list is refused, even when it is asked to go first.
    EXPECT_FALSE(loader.AddSearchPath(pattern, true));
    EXPECT_TRUE(loader.AddSearchPath("/first/?.lua", true));
    EXPECT_EQ(loader.searchPaths.front(), "/first/?.lua");

    // An empty name gives an empty string, which is different from the empty optional of a failed
    // search.
    EXPECT_EQ(loader.FindFile(""), std::string());
    // An absolute path skips the search: .lua is added if it is lacking and the path is returned,
    // although this test creates no such file.
    EXPECT_EQ(loader.FindFile("/abs/x"), std::string("/abs/x.lua"));
    EXPECT_EQ(loader.FindFile("/abs/x.lua"), std::string("/abs/x.lua"));
    // The name replaces the question mark in the pattern, with its own .lua dropped first, so
    // a/b.lua and a/b both lead to a/b.lua in the scripts folder.
    EXPECT_EQ(loader.FindFile("a/b.lua"), (dir / "a" / "b.lua").string());
    EXPECT_EQ(loader.FindFile("a/b"), (dir / "a" / "b.lua").string());
    EXPECT_FALSE(loader.FindFile("a/c").has_value());
    EXPECT_EQ(loader.ReadFile("a/b"), std::optional<std::string>("return 'found'"));

    EXPECT_TRUE(loader.RemoveSearchPath(pattern));
    EXPECT_FALSE(loader.RemoveSearchPath(pattern));
    // The file is still on disk, so this also shows that an earlier hit is not remembered after
    // its pattern is removed.
    EXPECT_FALSE(loader.FindFile("a/b").has_value());
}

}  // namespace

namespace {

TEST(LuaResLoaderTest, ReadsTheWritableFolderThenTheBuiltInResources) {
    testkit::GameHarness h;
    testkit::ContentBuilder content;
    content.Lua("Resources/Lua/inres.lua", "return 'resource'");
    // both.lua exists in the resources and, with other text, in the writable folder, so the text
    // read shows which place wins.
    content.Lua("Resources/Lua/both.lua", "return 'resource'");
    ASSERT_TRUE(content.BuildInto(h.packagedPath())) << content.error();
    // Must come before luaResDir is used below, both for creating the folder and for making the
    // loader.
    zirvel::LuaConst::Initialize();
    std::filesystem::create_directories(zirvel::LuaConst::luaResDir);
    std::ofstream(zirvel::LuaConst::luaResDir + "/both.lua") << "return 'writable'";
    zirvel::LuaResLoader loader;
    EXPECT_EQ(loader.ReadFile("both"), std::optional<std::string>("return 'writable'"));
    EXPECT_EQ(loader.ReadFile("inres.lua"), std::optional<std::string>("return 'resource'"));
    EXPECT_EQ(loader.ReadFile("inres"), std::optional<std::string>("return 'resource'"));  // read again after its release
    // On a miss the loader fills this string with the paths it tried, for use in an error message.
    std::string searched;
    EXPECT_FALSE(loader.ReadFile("none", &searched).has_value());
    EXPECT_NE(searched.find(zirvel::LuaConst::luaResDir + "/none.lua"), std::string::npos) << searched;
}

TEST_F(LuaManagerTest, CloseRemovesTheLooperAndTheState) {
    Content(kMain);
    LuaManager* lua = Boot();
    ASSERT_NE(lua, nullptr);
    // Taken before Close, since loop() gives null afterwards. It reads as empty once the looper is
    // destroyed, which is checked after a further step.
    engine::Ref<engine::lua::LuaLooper> looper = lua->loop();
    lua->Close();
    EXPECT_EQ(lua->lua(), nullptr);
    EXPECT_EQ(lua->loop(), nullptr);
    // A call after Close must give an empty result and not touch the missing state.
    EXPECT_FALSE(lua->CallFunction("m.two", {}).has_value());
    harness.Step();
    EXPECT_FALSE(looper);
}

}  // namespace

namespace {

TEST_F(LuaManagerTest, TheGameLogsPropertyAndAssertionsAsScriptsUseThem) {
    Content(kMain);
    LuaManager* lua = Boot();
    ASSERT_NE(lua, nullptr);
    engine::lua::State& s = *lua->lua();
    // A property: reading it gives the flag, not a function that is always true.
    EXPECT_EQ(s.DoString("return type(Zirvel.GameDebug.ForwardToDebug)").front().AsString(), "boolean");
    EXPECT_EQ(s.DoString("return Zirvel.GameDebug.ForwardToDebug").front().AsBool(), zirvel::GameDebug::ForwardToDebug());

    // Each row is run as script text. Up to five format values are accepted and a sixth is
    // rejected even though the condition is true, so the arguments are checked before the
    // condition matters. A boolean value is written as True.
    struct Case {
        const char* call;
        const char* error;  // nullptr: the call passes
    } cases[] = {
        {"Zirvel.GameDebug.Assert(true)", nullptr},
        {"Zirvel.GameDebug.Assert(true, 'never {0}')", nullptr},
        {"Zirvel.GameDebug.Assert(true, 'x {0}', 5)", nullptr},
        {"Zirvel.GameDebug.Assert(true, '{0}{1}{2}{3}{4}', 1, 2, 3, 4, 5)", nullptr},
        {"Zirvel.GameDebug.Assert(false)", "GAME ASSERT FAILED"},
        {"Zirvel.GameDebug.Assert(false, 'plain')", "GAME ASSERT FAILED : plain"},
        {"Zirvel.GameDebug.Assert(false, 'x {0}', 5)", "GAME ASSERT FAILED : x 5"},
        {"Zirvel.GameDebug.Assert(false, '{0}-{1}', 'a', true)", "GAME ASSERT FAILED : a-True"},
        {"Zirvel.GameDebug.Assert(false, '{0}{1}{2}{3}{4}', 1, 2, 3, 4, 5)", "GAME ASSERT FAILED : 12345"},
        {"Zirvel.GameDebug.Assert(true, '{0}', 1, 2, 3, 4, 5, 6)", "invalid arguments to method: Zirvel.GameDebug.Assert"},
        {"Zirvel.GameDebug.Assert('yes')", "invalid arguments to method: Zirvel.GameDebug.Assert"},
        {"Zirvel.GameDebug.Assert()", "invalid arguments to method: Zirvel.GameDebug.Assert"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // pcall turns a failure into return values, so one row can't stop the rest. tostring keeps
        // the second value a string when the call passes and there is no error.
        std::vector<Value> r = s.DoString(std::string("local ok, e = pcall(function() ") + c.call +
                                          " end) return ok, tostring(e)");
        ASSERT_EQ(r.size(), 2u);
        if (!c.error) {
            EXPECT_TRUE(r[0].AsBool()) << r[1].AsString();
        } else {
            EXPECT_FALSE(r[0].AsBool());
            EXPECT_NE(r[1].AsString().find(c.error), std::string::npos) << r[1].AsString();
        }
    }
    // "GAME ASSERT FAILED" alone carries no colon.
    EXPECT_EQ(s.DoString("local ok, e = pcall(Zirvel.GameDebug.Assert, false) return e").front().AsString().find(":"),
              std::string::npos);
}

TEST_F(LuaManagerTest, TheRootNamesTheGameLayersForScripts) {
    Content(kMain);
    LuaManager* lua = Boot();
    ASSERT_NE(lua, nullptr);
    engine::lua::State& s = *lua->lua();
    EXPECT_EQ(s.DoString("return LayerMask.NameToLayer('Player')").front().AsNumber(), 10.0);
    // A mask has one bit per layer: Player is layer 10, so 1 << 10 = 1024. The next check adds 4,
    // the bit of layer 2, to give 1028.
    EXPECT_EQ(s.DoString("return LayerMask.GetMask('Player')").front().AsNumber(), 1024.0);
    EXPECT_EQ(s.DoString("return LayerMask.GetMask('Player', 'IngoreRayCast')").front().AsNumber(), 1028.0);
    EXPECT_EQ(s.DoString("return LayerMask.LayerToName(31)").front().AsString(), "NavMesh");
}

}  // namespace

namespace {

TEST_F(LuaManagerTest, ScriptsReachDataAssetsAndTheMapComponents) {
    // Run returns its table at once and the load callbacks fill it later. Probe is called
    // separately, when both assets are there, and returns one value for each check below.
    Content(R"(
function Main() end
function Run()
    local r = {}
    Zirvel.CoreUtil.LoadAsset("Assets/GameRes/t/info.asset", function(a) r.info = a end)
    Zirvel.CoreUtil.LoadPrefabSync("Assets/GameRes/t/map.prefab", function(go) r.map = go end)
    return r
end
function Probe(r)
    local info = r.info
    local map = r.map:GetComponent("Zirvel.MapLoader2")
    local old = r.map:GetComponent("Zirvel.MapLoader")
    info.includeInBuild = true
    return info.includeInBuild, info:ReportAssets() == nil, info:CheckAssets(),
        map:IsPlayerInDoor(), map.CurrentRoom == nil, map.mapBuildingRoot.gameObject.name,
        map.talkCam == nil, Zirvel.MapLoader.Inst == old
end
)");
    // Starts as false, so the true that Probe reads back must come from the script's own write.
    content.Json("Assets/GameRes/t/info.asset", {{"type", "AssetInfo"}, {"fields", {{"includeInBuild", false}}}});
    // The object carries both map components. The $ref entry ties mapBuildingRoot to the Transform
    // of the child named buildings, whose name Probe reads back.
    content.Json("Assets/GameRes/t/map.prefab",
                 {{"name", "Map"},
                  {"components",
                   {{{"type", "MapLoader"}},
                    {{"type", "MapLoader2"}, {"fields", {{"mapBuildingRoot", {{"$ref", "buildings"}, {"component", "Transform"}}}}}}}},
                  {"children", {{{"name", "buildings"}}}}});
    LuaManager* lua = Boot();
    ASSERT_NE(lua, nullptr);
    auto got = lua->CallFunction("Run", {});
    ASSERT_TRUE(got && got->size() == 1);
    engine::lua::LuaTableRef r = (*got)[0].AsTable();
    // The reference points to the same table the callbacks write to, so the result appears here
    // without calling Run again. Only info is awaited, as the prefab is loaded by the synchronous
    // call.
    ASSERT_TRUE(harness.StepUntil([&] { return !r.Get("info").IsNil(); }, 30)) << harness.log().Dump();
    auto p = lua->CallFunction("Probe", {Value(r)});
    ASSERT_TRUE(p && p->size() == 8) << harness.log().Dump();
    EXPECT_TRUE((*p)[0].AsBool());
    EXPECT_TRUE((*p)[1].AsBool());
    EXPECT_TRUE((*p)[2].AsBool());
    EXPECT_FALSE((*p)[3].AsBool());
    EXPECT_TRUE((*p)[4].AsBool());
    EXPECT_EQ((*p)[5].AsString(), "buildings");
    EXPECT_TRUE((*p)[6].AsBool());
    // The static Inst must be the MapLoader on this object, not its MapLoader2.
    EXPECT_TRUE((*p)[7].AsBool());
}

}  // namespace
