/*
 * Exercises the calls that scripts and native code make through CoreUtil: releasing callbacks,
 * moving files, loading assets and templates, requests, downloads and game flow. Most tests pack a
 * small game with Boot(), run Lua text through DoString, and read the effect back from Lua globals
 * or from the root's managers. Queued work only shows after harness.Step, so the number of frames
 * between a call and its check is part of what is tested. The MoveFile path table and the
 * DestroyGameObject test never boot, and one test uses a bare script state with no root.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/base/GameSettings.h"
#include "core/bridge/NetworkManager.h"
#include "core/facade/CoreUtil.h"
#include "core/lua/LuaCaller.h"
#include "core/lua/LuaManager.h"
#include "core/root/tests/BootFixture.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture.h"
#include "engine/base/Files.h"
#include "engine/lua/LuaError.h"
#include "engine/lua/State.h"
#include "engine/scene/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/canvas/EventSystem.h"
#include "resources/AssetBundleManager.h"
#include "resources/AsyncHttpDownload.h"
#include "resources/CollectingData.h"
#include "resources/DownloadManager.h"
#include "resources/PrefabPoolManager.h"
#include "testkit/LogCapture.h"
#include "testkit/LoopbackServer.h"

namespace fs = std::filesystem;
using engine::FileUtil;
using zirvel::CoreUtil;
using zirvel::GameZirvel;

namespace {

// Script helpers: `probe` holds every function and table handed to a callback weakly, so that
// Alive() tells how many the registry still keeps.
const char* kMain = R"(
probe = setmetatable({}, { __mode = "k" })
function Watch(v) probe[v] = true return v end
function Alive()
  collectgarbage() collectgarbage()
  local n = 0 for _ in pairs(probe) do n = n + 1 end return n
end
function Main() end
)";

// Nothing is packed or started until a test calls Boot(), so tests that need no root, or need its
// absence, can leave it out.
class CoreUtilTest : public boottest::BootFixture {
protected:
    // Content has to be written before Pack(), and packed before the root is asked for. EXPECT is
    // used here because gtest's ASSERT macros only work in functions returning void; callers
    // therefore assert on the returned pointer before going on.
    GameZirvel* Boot() {
        Content(kMain);
        // LoadDataAsset reaches this file as 'db/items.json', without the Assets/GameRes/ prefix
        // that LoadAsset needs.
        content.Text("Assets/GameRes/db/items.json", R"([{"id": 1}])");
        content.Text("Assets/GameRes/notes/hello.txt", "hello");
        content.Json("Assets/GameRes/p/lamp.prefab", {{"name", "lamp"}});
        // The two sides differ so that a sprite with width and height swapped would be noticed.
        content.Texture("Assets/GameRes/ugui/image/badge.png", 8, 4);
        // A LuaCaller finds this as "ui.Ticker". The count is a global, so a test can read it and
        // see whether it survives a change of script state.
        content.Lua("Assets/Lua/main/ui/Ticker.lua",
                    "local M = {} function M.Update(self) ticks = (ticks or 0) + 1 end return M");
        Pack();
        GameZirvel* root = GameZirvel::game();
        EXPECT_NE(root, nullptr);
        if (root) {
            EXPECT_TRUE(root->luaManager);
        }
        return root;
    }
    // Looks the state up on every call instead of caching it, so after a restart the same
    // expression gives the new state. It needs a root that has booted.
    engine::lua::State& lua() { return *GameZirvel::game()->luaManager->lua(); }
    // A failed call gives -1, which cannot be mistaken for zero functions left.
    int Alive() { return lua().Call<int>("Alive").value_or(-1); }

    std::string Cache() const { return harness.persistentPath() + "/"; }
    // Returns void because of the ASSERT inside. A failure there leaves only this helper; the
    // calling test runs on, marked as failed.
    void Write(const std::string& rel, const std::string& text) {
        std::string p = Cache() + rel;
        fs::create_directories(fs::path(p).parent_path());
        ASSERT_TRUE(FileUtil::WriteText(p, text));
    }
    std::string Read(const std::string& rel) { return FileUtil::ReadText(Cache() + rel).value_or("<none>"); }
};

// For each callback kind, two watched functions are counted before the clear, right after it, and
// one frame later. Immediate kinds go 2, 0, 0 and queued kinds go 2, 2, 0.
TEST_F(CoreUtilTest, CallbackReleaseIsQueuedForUiEventsAndImmediateForTweensAndTimers) {
    ASSERT_TRUE(Boot());
    struct Case {
        const char* kind;
        // True when the clear itself drops the script references, false when they wait for the
        // next frame.
        bool immediate;
        const char* invokeArgs;
    };
    const Case cases[] = {
        {"EventCallback0", false, ""},
        {"EventCallback1", false, "nil"},
        {"GTweenCallback1", true, "nil"},
        {"TimerCallback", true, "1"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        // Lets releases still queued from the boot or the previous case finish, so each case
        // starts counting from zero.
        harness.Step(1);
        ASSERT_EQ(Alive(), 0);
        // The callback goes into the global cb, so the later DoString chunks reach the same
        // object. A script error comes out of DoString as a LuaError and fails the test, which is
        // why calls that must merely do nothing need no EXPECT around them.
        lua().DoString(std::string("cb = GuiKit.") + k.kind +
                       ".New() cb:Add(Watch(function() end)) cb:Add(Watch(function() end))");
        EXPECT_EQ(Alive(), 2);
        lua().DoString("Zirvel.CoreUtil.ClearLuaCallback(cb)");
        EXPECT_EQ(Alive(), k.immediate ? 0 : 2);
        harness.Step(1);
        EXPECT_EQ(Alive(), 0);
        // The functions stay on the callback; only their script references are gone.
        EXPECT_EQ(lua().DoString("return cb.Count").front().AsNumber(), 2.0);
        // Calling the released functions does nothing.
        lua().DoString(std::string("cb:Invoke(") + k.invokeArgs + ")");
    }
    // A nil callback is nothing.
    lua().DoString("Zirvel.CoreUtil.ClearLuaCallback(nil) Zirvel.CoreUtil.ClearLuaDelegate(nil)");
}

// The functions count only when t.duration is 0.25, the length given to GTween.To. A call with no
// tween, or with something else as argument, would raise or leave the count at zero.
TEST_F(CoreUtilTest, TweenersRunATweenCallbackListWithThemselves) {
    ASSERT_TRUE(Boot());
    harness.Step(1);
    // Each kind on its own short tween: both functions of the list hear the tween itself.
    lua().DoString(R"(
      heard = {}
      for _, kind in ipairs({ "OnStart", "OnUpdate", "OnComplete" }) do
        local cb = GuiKit.GTweenCallback1.New()
        heard[kind] = { first = 0, second = 0 }
        cb:Add(function(t) if t.duration == 0.25 then heard[kind].first = heard[kind].first + 1 end end)
        cb:Add(function(t) if t.duration == 0.25 then heard[kind].second = heard[kind].second + 1 end end)
        local tw = GuiKit.GTween.To(0, 1, 0.25)
        tw[kind](tw, cb)
      end
    )");
    // Ten frames have to cover the 0.25 seconds of the tweens, or OnComplete would not have run
    // yet.
    harness.Step(10);
    for (const char* kind : {"OnStart", "OnUpdate", "OnComplete"}) {
        SCOPED_TRACE(kind);
        const std::string at = std::string("heard.") + kind;
        const double first = lua().DoString("return " + at + ".first").front().AsNumber();
        EXPECT_GE(first, 1.0);
        // How often OnUpdate runs depends on the frame length, so only equality between the two
        // functions is required. OnStart and OnComplete are held to exactly one call below.
        EXPECT_EQ(lua().DoString("return " + at + ".second").front().AsNumber(), first);
    }
    EXPECT_EQ(lua().DoString("return heard.OnStart.first").front().AsNumber(), 1.0);
    EXPECT_EQ(lua().DoString("return heard.OnComplete.first").front().AsNumber(), 1.0);
}

// A tween of 100 seconds is sure to be still running after the few frames stepped here, so a count
// that stops growing can only come from the clear and not from the tween's end.
TEST_F(CoreUtilTest, ClearLuaCallbackStopsARunningTweensScriptFunctionsAtOnce) {
    ASSERT_TRUE(Boot());
    harness.Step(1);
    // Starts after the boot, so the zero counts at the end cover only what the tween and the clear
    // log.
    testkit::LogCapture log;
    lua().DoString(R"(
      a, b = 0, 0
      cb = GuiKit.GTweenCallback1.New()
      cb:Add(Watch(function(t) a = a + 1 last = t.value.x end))
      cb:Add(Watch(function(t) b = b + 1 end))
      tw = GuiKit.GTween.To(0, 10, 100):OnUpdate(cb)
    )");
    harness.Step(3);
    const double before = lua().DoString("return a").front().AsNumber();
    EXPECT_GE(before, 1.0);
    EXPECT_EQ(lua().DoString("return b").front().AsNumber(), before);
    EXPECT_GT(lua().DoString("return last").front().AsNumber(), 0.0);
    EXPECT_EQ(Alive(), 2);

    lua().DoString("Zirvel.CoreUtil.ClearLuaCallback(cb)");
    EXPECT_EQ(Alive(), 0);
    // Read just before the next frames, to show afterwards that the tween kept moving while a and
    // b stood still.
    const double valueAtClear = lua().DoString("return tw.value.x").front().AsNumber();
    harness.Step(3);
    // The tween goes on; its released functions are not called and nothing complains.
    EXPECT_GT(lua().DoString("return tw.value.x").front().AsNumber(), valueAtClear);
    EXPECT_EQ(lua().DoString("return a").front().AsNumber(), before);
    EXPECT_EQ(lua().DoString("return b").front().AsNumber(), before);
    EXPECT_EQ(log.Count(engine::LogType::Error), 0u) << log.Dump();
    EXPECT_EQ(log.Count(engine::LogType::Warning), 0u) << log.Dump();
    EXPECT_EQ(log.Count(engine::LogType::Exception), 0u) << log.Dump();
}

// Both the function and the table passed as self are watched, so the count is 2 until the queued
// release runs. A release that forgot the table would leave 1.
TEST_F(CoreUtilTest, ClearLuaDelegateQueuesTheFunctionAndItsSelfTable) {
    ASSERT_TRUE(Boot());
    harness.Step(1);
    lua().DoString("d = LuaDelegate.New(Watch(function(self) self.n = 1 end), Watch({}))");
    EXPECT_EQ(Alive(), 2);
    lua().DoString("Zirvel.CoreUtil.ClearLuaDelegate(d)");
    EXPECT_EQ(Alive(), 2);
    harness.Step(1);
    EXPECT_EQ(Alive(), 0);
    // Calling a released delegate does nothing.
    lua().DoString("d:Call()");
}

// Relative targets are taken from the cache folder, and absolute ones are accepted only inside it.
// Refused or failed moves leave both files as they were. No root is needed, since only CoreUtil
// and the file system take part.
TEST_F(CoreUtilTest, MoveFileResolvesUnderTheCacheAndReplacesTheDestination) {
    const std::string outside = (fs::path(harness.persistentPath()).parent_path() / "outside").string();
    fs::create_directories(outside);
    std::error_code ec;
    // The link lies inside the cache but leads out of it, so comparing path text alone would
    // accept "link/x.ab". It is refused only if links are resolved.
    fs::create_directory_symlink(outside, Cache() + "link", ec);
    ASSERT_FALSE(ec) << ec.message();

    struct Case {
        const char* name;
        const char* from;
        std::string to;
        bool ok;
        // For refused targets this names b.ab, which must still hold "old".
        const char* destAfter;  // relative to the cache folder
        const char* destText;
    };
    const Case cases[] = {
        {"plain", "a.ab", "b.ab", true, "b.ab", "new"},
        {"folder made, old replaced", "a.ab", "sub/b.ab", true, "sub/b.ab", "new"},
        {"absolute inside", "a.ab", Cache() + "deep/c.ab", true, "deep/c.ab", "new"},
        {"missing source keeps the old destination", "none.ab", "b.ab", false, "b.ab", "old"},
        {"dotdot out", "a.ab", "../escape.ab", false, "b.ab", "old"},
        {"absolute out", "a.ab", outside + "/x.ab", false, "b.ab", "old"},
        {"through a link out", "a.ab", "link/x.ab", false, "b.ab", "old"},
        {"dotdot that stays inside", "a.ab", "sub/../b.ab", true, "b.ab", "new"},
    };
    // Files are rebuilt for each case, as a successful case uses up a.ab and may overwrite b.ab.
    // Removing "deep" means that the move to deep/c.ab has to create the folder itself.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        fs::remove_all(Cache() + "sub");
        fs::remove_all(Cache() + "deep");
        Write("a.ab", "new");
        Write("b.ab", "old");
        Write("sub/b.ab", "old");
        EXPECT_EQ(CoreUtil::MoveFile(k.from, k.to), k.ok) << CoreUtil::moveError();
        EXPECT_EQ(Read(k.destAfter), k.destText);
        // The source disappears exactly when the move succeeds. In the missing-source case a.ab is
        // not involved and so is still there, which fits !k.ok as well.
        EXPECT_EQ(FileUtil::FileExists(Cache() + "a.ab"), !k.ok);
        // The last case succeeds after several failures, so this also shows that a success clears
        // the earlier error text.
        EXPECT_EQ(k.ok, CoreUtil::moveError().empty());
    }
    EXPECT_FALSE(FileUtil::Exists(outside + "/x.ab"));
    EXPECT_FALSE(FileUtil::Exists(fs::path(harness.persistentPath()).parent_path().string() + "/escape.ab"));
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Error, "refused destination outside the persistent folder"));
    // This folder is a sibling of the persistent folder, not part of it, so it is removed here by
    // the test.
    fs::remove_all(outside);
}

// The native call reports failure by return value, while the script binding turns it into a
// LuaError that names the missing file. The old destination is kept, and a later valid move works
// in the same state.
TEST_F(CoreUtilTest, MoveFileFailureReachesTheScript) {
    ASSERT_TRUE(Boot());
    Write("b.ab", "old");
    try {
        lua().DoString("Zirvel.CoreUtil.MoveFile('none.ab', 'b.ab')");
        ADD_FAILURE() << "the script heard nothing";
    } catch (const engine::lua::LuaError& e) {
        EXPECT_NE(std::string(e.what()).find("none.ab"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Read("b.ab"), "old");
    Write("a.ab", "moved");
    lua().DoString("Zirvel.CoreUtil.MoveFile('a.ab', 'sub/b.ab')");
    EXPECT_EQ(Read("sub/b.ab"), "moved");
}

// While the application is not playing, game() gives null, so every call here runs without a root.
// The bindings are registered on a separate state, because there is no LuaManager to supply one.
TEST_F(CoreUtilTest, LoadAssetWithoutARootCallsBackWithNothingAtOnce) {
    engine::Application::set_isPlaying(false);
    ASSERT_EQ(GameZirvel::game(), nullptr);
    engine::lua::State state;
    zirvel::LuaManager::RegisterBindings(state);
    // No frame is stepped between this call and the checks, so the callback must run inside
    // LoadAsset itself. Starting got at 'unset' tells a callback with nil from one that never
    // came.
    state.DoString("called = 0 got = 'unset' "
                   "Zirvel.CoreUtil.LoadAsset('Assets/GameRes/db/items.json', function(a) called = called + 1 got = a end)");
    EXPECT_EQ(state.GetGlobal<int>("called"), 1);
    EXPECT_TRUE(state.DoString("return got == nil").front().AsBool());
    EXPECT_EQ(state.DoString("return Zirvel.CoreUtil.LoadDataAsset('db/items.json')").front().AsString(), "");
    EXPECT_FALSE(state.DoString("return Zirvel.CoreUtil.IsEditor()").front().AsBool());
    EXPECT_TRUE(state.DoString("return Zirvel.CoreUtil.GetUIEventSystem() == nil").front().AsBool());
    // Operations that need the root do nothing.
    state.DoString("Zirvel.CoreUtil.UnloadAsset('x') Zirvel.CoreUtil.DoLuaString('y = 1') Zirvel.CoreUtil.FreeMemory() "
                   "Zirvel.CoreUtil.StartUncompress('a', 'b', 'c', nil)");
    // An absent global reads as 0, so this shows that the chunk 'y = 1' was not run.
    EXPECT_EQ(state.GetGlobal<int>("y"), 0);
    // The playing flag is static, so it is put back for whatever runs next.
    engine::Application::set_isPlaying(true);
}

// Follows one text asset from an asynchronous load through its reference count to its release,
// then covers missing assets, wrong types and sprites.
TEST_F(CoreUtilTest, AssetsThroughTheRoot) {
    GameZirvel* root = Boot();
    ASSERT_TRUE(root);
    lua().DoString("got = nil Zirvel.CoreUtil.LoadAsset('Assets/GameRes/notes/hello.txt', function(a) got = a.text end)");
    ASSERT_TRUE(harness.StepUntil([&] { return lua().GetGlobal<std::string>("got") == "hello"; }, 30));
    const zirvel::ResourceManager::LoadInfo* info = root->resManager->FindLoadInfo("Assets/GameRes/notes/hello.txt");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->refCount, 1);
    lua().DoString("Zirvel.CoreUtil.UnloadAsset('Assets/GameRes/notes/hello.txt')");
    // Looked up again because the entry may be gone after the unload, which would leave the
    // earlier pointer dangling.
    info = root->resManager->FindLoadInfo("Assets/GameRes/notes/hello.txt");
    EXPECT_TRUE(info == nullptr || info->refCount == 0);

    EXPECT_EQ(lua().DoString("return Zirvel.CoreUtil.LoadDataAsset('db/items.json')").front().AsString(),
              R"([{"id": 1}])");
    EXPECT_EQ(lua().DoString("return Zirvel.CoreUtil.LoadDataAsset('db/none.json')").front().AsString(), "");
    // A missing asset calls back with nothing.
    lua().DoString("miss = 'unset' Zirvel.CoreUtil.LoadAsset('Assets/GameRes/none.txt', function(a) miss = a end)");
    ASSERT_TRUE(harness.StepUntil([&] { return lua().DoString("return miss == nil").front().AsBool(); }, 30));
    EXPECT_EQ(CoreUtil::LoadAssetSync<engine::TextAsset>("Assets/GameRes/notes/hello.txt")->text(), "hello");
    // Asking for the wrong type throws when the asset is the return value. The callback form below
    // reports the same mismatch as one call with null.
    EXPECT_THROW(CoreUtil::LoadAssetSync<engine::Texture2D>("Assets/GameRes/notes/hello.txt"), std::bad_cast);
    int calls = 0;
    CoreUtil::LoadAssetSync<engine::Texture2D>("Assets/GameRes/notes/hello.txt",
                                              std::function<void(engine::Texture2D*)>([&](engine::Texture2D* t) {
                                                  ++calls;
                                                  EXPECT_EQ(t, nullptr);
                                              }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(lua().DoString("return #Zirvel.CoreUtil.GetStringArray(3)").front().AsNumber(), 3.0);

    // A sprite over the whole texture, pivot at its corner; nothing for a missing texture.
    const std::string image = CoreUtil::GetGameImagePath() + "badge.png";
    // The rectangle must span the 8 by 4 texture written in Boot(), starting at 0, 0.
    engine::Sprite* sprite = CoreUtil::GetImagePathToSprite(image);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->rect().x, 0.0f);
    EXPECT_EQ(sprite->rect().y, 0.0f);
    EXPECT_EQ(sprite->rect().width, 8.0f);
    EXPECT_EQ(sprite->rect().height, 4.0f);
    EXPECT_EQ(sprite->pivot().x, 0.0f);
    EXPECT_EQ(sprite->pivot().y, 0.0f);
    EXPECT_TRUE(lua().DoString("return Zirvel.CoreUtil.GetImagePathToSprite('" + CoreUtil::GetGameImagePath() +
                               "none.png') == nil")
                    .front()
                    .AsBool());
    EXPECT_EQ(CoreUtil::GetBundleCacheDir(), Cache());
}

// The parked count shows where an instance goes: UnloadPrefab raises it to 1, the next LoadPrefab
// takes it back to 0 even without a callback, and UnloadPrefabImmediate destroys the instance and
// leaves it at 0.
TEST_F(CoreUtilTest, TemplatesThroughThePool) {
    ASSERT_TRUE(Boot());
    const std::string path = "Assets/GameRes/p/lamp.prefab";
    zirvel::PrefabPoolManager* pool = zirvel::PrefabPoolManager::Instance();
    ASSERT_NE(pool, nullptr);
    lua().DoString("lamp = nil Zirvel.CoreUtil.LoadPrefab('" + path + "', function(go) lamp = go end, 0)");
    ASSERT_TRUE(harness.StepUntil([&] { return lua().DoString("return lamp ~= nil").front().AsBool(); }, 30));
    EXPECT_EQ(lua().DoString("return lamp.name").front().AsString(), "lamp(Clone)");
    lua().DoString("Zirvel.CoreUtil.UnloadPrefab(lamp)");
    EXPECT_EQ(pool->ParkedCount(path), 1u);
    // Without a callback the parked instance is still taken.
    lua().DoString("Zirvel.CoreUtil.LoadPrefab('" + path + "', nil, 0)");
    EXPECT_EQ(pool->ParkedCount(path), 0u);
    // The synchronous form wants a callback.
    lua().DoString("Zirvel.CoreUtil.LoadPrefabSync('" + path + "', nil)");
    EXPECT_EQ(harness.log().Count("load prefab fail: callback is null"), 1u);
    lua().DoString("again = nil Zirvel.CoreUtil.LoadPrefabSync('" + path + "', function(go) again = go end)");
    EXPECT_EQ(lua().DoString("return again.name").front().AsString(), "lamp(Clone)");
    // The Ref turns false once the object is destroyed, so it can be tested after the unload,
    // where a raw pointer could not.
    engine::Ref<engine::GameObject> again(lua().GetGlobal<engine::GameObject*>("again"));
    ASSERT_TRUE(again);
    lua().DoString("Zirvel.CoreUtil.UnloadPrefabImmediate(again)");
    harness.Step(1);
    EXPECT_FALSE(again);
    EXPECT_EQ(pool->ParkedCount(path), 0u);
}

// First sends with no network component, where the callback must stay silent, then adds one and
// follows a real request over loopback. A body of 'a=1' must arrive as a POST with field a.
TEST_F(CoreUtilTest, SendRequestAnswersTheScriptWithCodeAndText) {
    GameZirvel* root = Boot();
    ASSERT_TRUE(root);
    // Without the HTTP component (simple mode) a request goes nowhere.
    ASSERT_FALSE(root->netManager);
    lua().DoString("code = 0 Zirvel.CoreUtil.SendRequest('http://127.0.0.1:1/none', nil, function(c, t) code = c end)");
    harness.Step(3);
    EXPECT_EQ(lua().GetGlobal<int>("code"), 0);

    // Outlives the test's engine, so that it stops after the engine has closed its connections.
    static testkit::LoopbackServer server;
    // The server is static and keeps its requests, so running the test again in one process would
    // otherwise find more than one.
    server.ClearRequests();
    server.Body("/hello", "hi there");
    root->netManager = root->gameObject()->AddComponent<zirvel::NetworkManager>();
    // The code starts at 0 because the wait below takes any other value as the sign that the
    // answer has arrived.
    lua().DoString("code, text = 0, '' Zirvel.CoreUtil.SendRequest('" + server.Url("/hello") +
                   "', 'a=1', function(c, t) code, text = c, t end)");
    // The answer comes in real time, so frames wait for it a little.
    ASSERT_TRUE(harness.WaitUntil(
        [&] {
            return lua().GetGlobal<int>("code") != 0;
        }));
    EXPECT_EQ(lua().GetGlobal<int>("code"), 200);
    EXPECT_EQ(lua().GetGlobal<std::string>("text"), "hi there");
    auto requests = server.requestsTo("/hello");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].Field("a"), "1");
}

// During play the object lives until the frame ends; outside play it is gone as soon as the call
// returns.
TEST_F(CoreUtilTest, DestroyGameObjectWaitsForTheFrameEndOnlyDuringPlay) {
    for (bool playing : {true, false}) {
        SCOPED_TRACE(playing);
        engine::Application::set_isPlaying(playing);
        engine::Ref<engine::GameObject> go(engine::GameObject::Create("doomed"));
        CoreUtil::DestroyGameObject(go.get());
        EXPECT_EQ(static_cast<bool>(go), playing);
        // Play is switched on again before stepping, so the frame runs as usual in both rounds.
        engine::Application::set_isPlaying(true);
        harness.Step(1);
        EXPECT_FALSE(go);
    }
    CoreUtil::DestroyGameObject(nullptr);
}

// The manager's events are raised by hand, so no transfer is needed to see what the script
// functions receive. No frame is stepped in this test.
TEST_F(CoreUtilTest, DownloadHandlersHearKeysAndByteCounts) {
    GameZirvel* root = Boot();
    ASSERT_TRUE(root);
    root->downloadManager = root->gameObject()->AddComponent<zirvel::DownloadManager>();
    lua().DoString("heard = {} "
                   "Zirvel.CoreUtil.RegisterDownloadCallbacks("
                   "  function(k) heard[#heard + 1] = 'ok ' .. k end,"
                   "  function(k) heard[#heard + 1] = 'fail ' .. k end,"
                   "  function(k, got, total) heard[#heard + 1] = 'progress ' .. k .. ' ' .. got .. '/' .. total end)");
    zirvel::HttpDownLoad download("http://127.0.0.1/a", "sub/a.ab", "a.ab", root->downloadManager.get());
    // With 5 of 10 bytes the progress function must see "5/10", in that order.
    download.fileLength = 5;
    download.totalLength = 10;
    root->downloadManager->OnDownloadProgress(download);
    root->downloadManager->OnDownloadFail(download);
    root->downloadManager->OnDownloadSuccess(download);
    EXPECT_EQ(lua().DoString("return table.concat(heard, ', ')").front().AsString(),
              "progress sub/a.ab 5/10, fail sub/a.ab, ok sub/a.ab");
    // Targets: relative ones as given, rooted ones inside the cache made relative, others refused.
    root->downloadManager->_downloadFiles.clear();
    lua().DoString("Zirvel.CoreUtil.DownloadFile('http://127.0.0.1:1/x', 'sub/x.ab', 'x.ab')");
    CoreUtil::DownloadFile("http://127.0.0.1:1/y", Cache() + "deep/y.ab", "y.ab");
    CoreUtil::DownloadFile("http://127.0.0.1:1/z", "/etc/z.ab", "z.ab");
    // Three downloads were asked for, but the one under /etc is refused and only logged. The
    // absolute path inside the cache is stored as "deep/y.ab", without the cache prefix.
    ASSERT_EQ(root->downloadManager->_downloadFiles.size(), 2u);
    EXPECT_EQ(root->downloadManager->_downloadFiles[0]->key, "sub/x.ab");
    EXPECT_EQ(root->downloadManager->_downloadFiles[1]->key, "deep/y.ab");
    EXPECT_EQ(harness.log().Count(engine::LogType::Error, "DownloadFile: refused path outside the cache folder: /etc/z.ab"),
              1u);
    root->downloadManager->_downloadFiles.clear();
    // An absent function is skipped.
    lua().DoString("Zirvel.CoreUtil.RegisterDownloadCallbacks(nil, function(k) heard[#heard + 1] = 'f2' end, nil)");
    root->downloadManager->OnDownloadSuccess(download);
    root->downloadManager->OnDownloadProgress(download);
    root->downloadManager->OnDownloadFail(download);
    // Registering replaces all three functions: the list had 3 entries and only the failure adds
    // one. If the old success and progress functions were still in place, it would hold 6.
    EXPECT_EQ(lua().DoString("return #heard").front().AsNumber(), 4.0);
}

// Stopping and starting act at once, while a restart waits for a later frame.
TEST_F(CoreUtilTest, GameFlowReachesTheRoot) {
    GameZirvel* root = Boot();
    ASSERT_TRUE(root);
    ASSERT_EQ(ChildCount(root, "GamePlay"), 1);
    lua().DoString("Zirvel.CoreUtil.StopGamePlay()");
    EXPECT_EQ(ChildCount(root, "GamePlay"), 0);
    // Starting twice must still leave a single GamePlay child.
    lua().DoString("Zirvel.CoreUtil.StartGamePlay() Zirvel.CoreUtil.StartGamePlay()");
    EXPECT_EQ(ChildCount(root, "GamePlay"), 1);
    EXPECT_TRUE(lua().DoString("return Zirvel.CoreUtil.OpenUrl('') == nil").front().AsBool());
    EXPECT_EQ(harness.log().Count("OpenWeb 空地址"), 1u);
    lua().DoString("Zirvel.CoreUtil.DoLuaString('chunk = 7')");
    EXPECT_EQ(lua().GetGlobal<int>("chunk"), 7);
    // The restart comes a frame later and builds a fresh script state.
    lua().DoString("Zirvel.CoreUtil.RestartGame()");
    // The old state is still in use right after the call, so the script that asked for the restart
    // can finish. Two frames later the global is absent and reads as 0.
    EXPECT_EQ(lua().GetGlobal<int>("chunk"), 7);
    harness.Step(2);
    EXPECT_EQ(lua().GetGlobal<int>("chunk"), 0);
}

// The lookup gives nil until an EventSystem component sits below the root at UI/EventSystem. The
// instance id and the threshold of 17 then prove that the script got that very component.
TEST_F(CoreUtilTest, GetUIEventSystemIsTheRootsEventSystem) {
    GameZirvel* root = Boot();
    ASSERT_TRUE(root);
    EXPECT_TRUE(lua().DoString("return Zirvel.CoreUtil.GetUIEventSystem() == nil").front().AsBool());
    engine::GameObject* ui = engine::GameObject::Create("UI");
    ui->transform()->SetParent(root->transform(), false);
    engine::GameObject* holder = engine::GameObject::Create("EventSystem");
    holder->transform()->SetParent(ui->transform(), false);
    auto* system = holder->AddComponent<engine::ui::EventSystem>();
    system->set_pixelDragThreshold(17);
    lua().DoString("es = Zirvel.CoreUtil.GetUIEventSystem()");
    EXPECT_EQ(lua().DoString("return es:GetInstanceID()").front().AsNumber(), system->GetInstanceID());
    EXPECT_EQ(lua().DoString("return es.pixelDragThreshold").front().AsNumber(), 17.0);
    EXPECT_FALSE(lua().DoString("return es:IsPointerOverGameObject()").front().AsBool());
}

// An ordinary setting is returned, an absent one is nil, and the bundle key reads as an empty text
// with one warning. That warning carries the setting's name but not its value.
TEST_F(CoreUtilTest, ScriptsReadSettingsButNotTheBundleKey) {
    ASSERT_TRUE(Boot());
    zirvel::GameSettings& settings = zirvel::GameSettings::Current();
    settings.SetOverride("ASSETBUNDLE_KEY", "k3y-0f-the-bundles");
    settings.SetOverride("serverUrl", "http://127.0.0.1:9");
    testkit::LogCapture log;
    EXPECT_EQ(lua().DoString("return Zirvel.GameSettings.GetString('serverUrl')").front().AsString(),
              "http://127.0.0.1:9");
    EXPECT_TRUE(lua().DoString("return Zirvel.GameSettings.GetString('absent') == nil").front().AsBool());
    EXPECT_EQ(lua().DoString("return Zirvel.GameSettings.GetString('ASSETBUNDLE_KEY')").front().AsString(), "");
    EXPECT_EQ(log.Count(engine::LogType::Warning, "ASSETBUNDLE_KEY"), 1u) << log.Dump();
    EXPECT_EQ(log.Dump().find("k3y-0f-the-bundles"), std::string::npos) << log.Dump();
    // The settings object is shared, so overrides left in it could reach later tests.
    settings.ClearOverrides();
}

// Covers folders, versions and update lists as they are before any update was downloaded, so the
// update list is empty and completing an update gives false.
TEST_F(CoreUtilTest, HotUpdateOperationsForwardToTheResourceManager) {
    ASSERT_TRUE(Boot());
    EXPECT_EQ(CoreUtil::GetPackageDir(), Cache() + "pack/");
    EXPECT_TRUE(lua().DoString("return Zirvel.CoreUtil.LoadLocalDepFile()").front().AsBool());
    EXPECT_EQ(lua().DoString("return Zirvel.CoreUtil.GetResourceVersion()").front().AsString(),
              zirvel::AssetBundleManager::version.ToString());
    EXPECT_EQ(lua().DoString("return Zirvel.CoreUtil.GetLocalResourceVersion()").front().AsString(),
              zirvel::AssetBundleManager::local_version.ToString());
    // Before a downloaded index was read there is nothing to update.
    EXPECT_EQ(lua().DoString("return #Zirvel.CoreUtil.GetUpdateFileList()").front().AsNumber(), 0.0);
    EXPECT_FALSE(lua().DoString("return Zirvel.CoreUtil.CompleteHotUpdate('dep.all')").front().AsBool());

    lua().DoString("pack = Zirvel.CoreUtil.StartDownloadPack('http://127.0.0.1:1', 'p.zip', 'abc', 10, 'dl', "
                   "function(text) end)");
    // The script global holds an engine object; the cast shows that it is the downloader, whose
    // fields must match the arguments in the right places.
    auto* download = dynamic_cast<zirvel::AsyncHttpDownload*>(lua().GetGlobal<engine::Object*>("pack"));
    ASSERT_NE(download, nullptr);
    EXPECT_EQ(download->m_downUrl, "http://127.0.0.1:1");
    EXPECT_EQ(download->m_downFileName, "p.zip");
    EXPECT_EQ(download->m_downDir, "dl");
    EXPECT_EQ(download->m_downFileSize, 10);
    EXPECT_TRUE(download->m_luaCallback.alive());
    // Removed before any frame is stepped, so the downloader gets no update in this test.
    engine::Object::DestroyImmediate(download->gameObject());
}

// Loading and then releasing an asset leaves its bundle loaded without a user. The script call
// must keep it for both values of the flag; the sweep at the end proves that the bundle really was
// unused, as otherwise the loop would show nothing.
TEST_F(CoreUtilTest, UnloadUnusedBundleLeavesUnusedBundlesLoaded) {
    GameZirvel* root = Boot();
    ASSERT_TRUE(root);
    zirvel::AssetBundleManager* bundles = root->resManager->assetBundleManager();
    ASSERT_NE(bundles, nullptr);
    const size_t before = bundles->loadedBundleCount();
    ASSERT_NE(CoreUtil::LoadAssetSync<engine::TextAsset>("Assets/GameRes/notes/hello.txt"), nullptr);
    CoreUtil::UnloadAsset("Assets/GameRes/notes/hello.txt");
    const size_t unused = bundles->loadedBundleCount();
    ASSERT_GT(unused, before);
    for (const char* force : {"true", "false"}) {
        lua().DoString(std::string("Zirvel.CoreUtil.UnloadUnusedBundle(") + force + ")");
        EXPECT_EQ(bundles->loadedBundleCount(), unused) << force;
    }
    // The manager's own sweep would have taken it.
    bundles->UnloadUnusedBundle(true);
    EXPECT_EQ(bundles->loadedBundleCount(), before);
}

// Repair removes cached bundles and package files but leaves other files in the persistent folder,
// such as keep.txt.
TEST_F(CoreUtilTest, RepairHotUpdateAndTheLevelIdReachTheirManagers) {
    GameZirvel* root = Boot();
    ASSERT_TRUE(root);
    using AT = zirvel::ResourceManager::AssetType;
    const std::string cachedBundle = zirvel::ResourceManager::BundleCacheDir(AT::ABS) + "x.ab";
    const std::string packFile = CoreUtil::GetPackageDir() + "p.sign";
    for (const std::string& p : {cachedBundle, packFile}) {
        fs::create_directories(fs::path(p).parent_path());
        ASSERT_TRUE(FileUtil::WriteText(p, "stale"));
    }
    Write("keep.txt", "keep");
    // Blanking the static version first makes the reading of the index visible: afterwards it must
    // equal the local version and differ from a default one.
    zirvel::AssetBundleManager::version = zirvel::ResVersion{};
    lua().DoString("Zirvel.CoreUtil.RepairHotUpdate()");
    EXPECT_FALSE(FileUtil::Exists(cachedBundle));
    EXPECT_FALSE(FileUtil::Exists(packFile));
    EXPECT_EQ(Read("keep.txt"), "keep");
    // The index was read again: the versions are the packaged ones.
    EXPECT_EQ(zirvel::AssetBundleManager::version.ToString(), zirvel::AssetBundleManager::local_version.ToString());
    EXPECT_NE(zirvel::AssetBundleManager::version.ToString(), zirvel::ResVersion{}.ToString());

    // Simple mode has no telemetry component: nothing happens; with one, it hears the level.
    lua().DoString("Zirvel.CoreUtil.SetCollectorLevelid(5)");
    root->dataCollector = root->gameObject()->AddComponent<zirvel::CollectingData>();
    lua().DoString("Zirvel.CoreUtil.SetCollectorLevelid(12)");
    EXPECT_EQ(root->dataCollector->levelId, 12);
}

TEST_F(CoreUtilTest, ExitGameAsksTheApplicationToQuit) {
    ASSERT_TRUE(Boot());
    EXPECT_FALSE(engine::Application::quitRequested());
    lua().DoString("Zirvel.CoreUtil.ExitGame()");
    EXPECT_TRUE(engine::Application::quitRequested());
}

// The root and its download component outlive the restart, but the script functions they hold
// belong to the closed state. Such functions must be skipped with one warning, not one per frame
// or call.
TEST_F(CoreUtilTest, AfterARestartOldComponentsAndDownloadHandlersDoNothingAndLogOnce) {
    GameZirvel* root = Boot();
    ASSERT_TRUE(root && root->downloadManager == nullptr);
    // The immediate start has no download component; give the root one as the full start does.
    root->downloadManager = root->gameObject()->AddComponent<zirvel::DownloadManager>();
    lua().DoString("heard = 0 "
                   "Zirvel.CoreUtil.RegisterDownloadCallbacks(function(k) heard = heard + 1 end, nil, nil)");
    zirvel::HttpDownLoad download("http://127.0.0.1/x", "x.ab", "x.ab", root->downloadManager.get());
    root->downloadManager->OnDownloadSuccess(download);
    EXPECT_EQ(lua().GetGlobal<int>("heard"), 1);

    engine::GameObject* go = engine::GameObject::Create("ticker");
    // Kept inactive while the component is added and filled in, so that luaPath and needUpdate are
    // already set when it becomes active.
    go->SetActive(false);
    auto* caller = go->AddComponent<zirvel::LuaCaller>();
    caller->luaPath = "ui.Ticker";
    caller->needUpdate = true;
    go->SetActive(true);
    harness.Step(2);
    EXPECT_EQ(lua().GetGlobal<int>("ticks"), 2);

    root->Restart();
    harness.Step(5);
    EXPECT_EQ(lua().GetGlobal<int>("ticks"), 0);  // the new state never heard of the old table
    // Several frames ran since the restart, so a single warning shows that the caller does not
    // complain on each update.
    EXPECT_EQ(harness.log().Count(engine::LogType::Warning, "LuaCaller ui.Ticker on ticker"), 1u);
    root->downloadManager->OnDownloadSuccess(download);
    root->downloadManager->OnDownloadSuccess(download);
    EXPECT_EQ(lua().GetGlobal<int>("heard"), 0);
    EXPECT_EQ(harness.log().Count(engine::LogType::Warning, "used after its script state was closed"), 1u);
    EXPECT_EQ(harness.log().Count(engine::LogType::Exception), 0u);
}

// Covers the span between a queued release and its execution: the functions still work in the
// frame of the clear and are silent after the next step.
TEST_F(CoreUtilTest, ReleasedUiEventFunctionsAnswerUntilTheNextReleaseStep) {
    ASSERT_TRUE(Boot());
    struct Case {
        const char* make;    // makes `cb` holding two functions that add to `hits`
        const char* clear;   // releases them
        const char* invoke;  // calls them
    } cases[] = {
        {"cb = GuiKit.EventCallback0.New() cb:Add(function() hits = hits + 1 end) cb:Add(function() hits = hits + 10 end)",
         "Zirvel.CoreUtil.ClearLuaCallback(cb)", "cb:Invoke()"},
        {"cb = GuiKit.EventCallback1.New() cb:Add(function() hits = hits + 1 end) cb:Add(function() hits = hits + 10 end)",
         "Zirvel.CoreUtil.ClearLuaCallback(cb)", "cb:Invoke(nil)"},
        {"cb = LuaDelegate.New(function(self) hits = hits + self.n end, {n = 11})", "Zirvel.CoreUtil.ClearLuaDelegate(cb)",
         "cb:Call()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.make);
        harness.Step(1);
        lua().DoString(std::string("hits = 0 ") + c.make + " " + c.clear);
        // Later in the same frame the functions still answer.
        lua().DoString(c.invoke);
        // The two functions add 1 and 10, so 11 needs both to run once, and a wrong sum tells
        // which one was missing. After the step a function still answering would push the total
        // above 11.
        EXPECT_EQ(lua().DoString("return hits").front().AsNumber(), 11.0);
        harness.Step(1);
        // After the looper's release step they are gone.
        lua().DoString(c.invoke);
        EXPECT_EQ(lua().DoString("return hits").front().AsNumber(), 11.0);
    }
    EXPECT_EQ(harness.log().Count(engine::LogType::Exception), 0u);
}

}  // namespace
