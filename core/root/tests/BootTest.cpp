/*
 * Checks both ways the root boots, and what restart, state switching, pool clearing and low-memory
 * warnings do afterwards. Each test packs content first, because the scripts and state templates
 * are read from it during the boot. Tests of the stepwise boot wake a prepared root and count
 * harness frames; the others call GameZirvel::game(), which returns with the immediate start
 * complete. Results are read from the log, the root's children and its manager references.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/EventManager.h"
#include "core/bridge/NetworkManager.h"
#include "core/console/Console.h"
#include "core/lua/LuaManager.h"
#include "core/root/tests/BootFixture.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/base/Time.h"
#include "engine/scene/Application.h"
#include "resources/DownloadManager.h"
#include "resources/ResourceManager.h"
#include "scene/LevelManager.h"
#include "scene/LoadingScene2.h"
#include "story/AudioManager.h"
#include "story/TimelineManager.h"

using zirvel::GameZirvel;

namespace {

// Asks for the root while the root's own immediate start instantiates the state holding it.
class BootProbe : public engine::Behaviour {
    ZIRVEL_TYPE(BootProbe, engine::Behaviour)
public:
    void Awake() override {
        // Runs while the outer game() call is still inside AddComponent, so it shows what a nested
        // request gets.
        seen = GameZirvel::game();
        ++awakes;
    }
    // Static, so the values outlive a test; the test using them resets both first.
    static inline GameZirvel* seen = nullptr;
    static inline int awakes = 0;
};

// The global it sets is the proof that Main ran, not merely that the file was loaded.
const char* kMain = "function Main() mainRan = true end";

// Each entry is the fixed text before the elapsed time. The order matters: the expected frame
// vectors below refer to these positions, so position 3 is the network step and position 6 the
// download step.
const std::vector<std::string> kStepLines = {
    "1. ConfigVar initialized: ", "2. GameDebug initialized ", "3. ResourceManager initialized ",
    "4. NetworkManager initialized ", "5. LevelManager initialized ", "6. LuaManager initialized ",
    "18. DownloadManager initialized ", "19. LuaManager start ", "------------------> Game init total time: ",
};

class BootTest : public boottest::BootFixture {
protected:
    // The frame (0 = inside the wake-up) in which each step line appeared, -1 when never.
    std::vector<int> StepFrames(bool simple, int frames) {
        Content(kMain);
        Pack();
        std::vector<int> at(kStepLines.size(), -1);
        // Only the first frame in which a line is seen gets recorded, since the log keeps its
        // lines and later scans find them again.
        auto scan = [&](int frame) {
            for (size_t i = 0; i < kStepLines.size(); ++i) {
                if (at[i] < 0 && harness.log().Count(engine::LogType::Warning, kStepLines[i]) > 0) at[i] = frame;
            }
        };
        root = BootSceneRoot(simple);
        // Catches anything logged during the wake-up itself; the coroutine pauses before its first
        // step line, so nothing is expected at 0.
        scan(0);
        for (int f = 1; f <= frames; ++f) {
            harness.Step();
            scan(f);
        }
        return at;
    }
    GameZirvel* root = nullptr;
};

// Eight step lines take frames 1 to 8, and the total line follows in frame 9, the same frame in
// which StartGame runs.
TEST_F(BootTest, NormalModeRunsOneStepPerFrame) {
    std::vector<int> at = StepFrames(false, 12);
    EXPECT_EQ(at, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // The fixture's root has no UIContentScaler; that is logged once and the boot goes on.
    EXPECT_EQ(harness.log().Count(engine::LogType::Error, "UIContentScaler not exist"), 1u);
    EXPECT_NE(root->resManager, nullptr);
    EXPECT_TRUE(root->netManager);
    EXPECT_TRUE(root->downloadManager);
    EXPECT_TRUE(root->levelManager);
    EXPECT_TRUE(root->timelineManager);
    EXPECT_TRUE(root->luaManager);
    EXPECT_EQ(ChildCount(root, "GameInDeep"), 1);
    EXPECT_EQ(ChildCount(root, "GamePlay"), 0);  // the scripts start it
    EXPECT_TRUE(root->scriptStartFailure.empty());
}

TEST_F(BootTest, SimpleModeSkipsTheHttpAndDownloadSteps) {
    std::vector<int> at = StepFrames(true, 10);
    // The two skipped steps stay at -1 and use up no frame, so the level step moves from frame 5
    // to 4, the script start from 8 to 6 and the total from 9 to 7.
    EXPECT_EQ(at, (std::vector<int>{1, 2, 3, -1, 4, 5, -1, 6, 7}));
    EXPECT_FALSE(root->netManager);
    EXPECT_FALSE(root->downloadManager);
    EXPECT_EQ(ChildCount(root, "GameInDeep"), 1);
}

TEST_F(BootTest, ManagersAppearInTheirStepsFrame) {
    Content(kMain);
    Pack();
    root = BootSceneRoot(false);
    EXPECT_EQ(root->resManager, nullptr);
    // Frame 3 creates the resource manager; the network manager is due in frame 4.
    harness.Step(3);
    EXPECT_NE(root->resManager, nullptr);
    EXPECT_FALSE(root->netManager);
    // Now at frame 5, where the level manager appears; the Lua manager follows in frame 6.
    harness.Step(2);
    EXPECT_TRUE(root->levelManager);
    EXPECT_FALSE(root->luaManager);
    harness.Step();
    ASSERT_TRUE(root->luaManager);
    EXPECT_FALSE(root->luaManager->lua()->GetGlobal<bool>("mainRan"));  // the state exists, no script ran
    // Frame 7 is the download step and frame 8 runs the scripts.
    harness.Step(2);
    EXPECT_TRUE(root->luaManager->lua()->GetGlobal<bool>("mainRan"));
    EXPECT_EQ(ChildCount(root, "GameInDeep"), 0);  // the finish is a frame later
    harness.Step();
    EXPECT_EQ(ChildCount(root, "GameInDeep"), 1);
}

TEST_F(BootTest, ScriptFailureEndsTheStartRoutine) {
    Content("function Main() error('main failed') end");
    Pack();
    root = BootSceneRoot(false);
    // A good boot needs nine frames, so after twelve the absent lines mean the routine ended, not
    // that it is still on its way.
    harness.Step(12);
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Exception, "main failed"));
    EXPECT_NE(root->scriptStartFailure.find("main failed"), std::string::npos);
    EXPECT_FALSE(harness.log().Contains("19. LuaManager start"));
    EXPECT_FALSE(harness.log().Contains("Game init total time"));
    EXPECT_EQ(ChildCount(root, "GameInDeep"), 0);
}

// A restart while the boot level loads: the load whose records the restart released ends as
// failed, the restart's boot level loads afresh, and console lines waiting for the load run.
TEST_F(BootTest, ARestartWhileTheBootLevelLoadsLoadsItAfresh) {
    // Again lets the restart be requested from inside a running script.
    Content("function Main() end\nfunction Again() Zirvel.CoreUtil.RestartGame() end");
    content.Json("Assets/Game/Scenes/town.scene", {{"roots", nlohmann::json::array({{{"name", "TownRoot"}}})}});
    Pack();
    engine::GameObject* go = engine::GameObject::Create("GameZirvel");
    // Inactive while it is set up, because bootLevel has to be in place before the root wakes.
    go->SetActive(false);
    root = go->AddComponent<zirvel::GameZirvel>();
    root->bootLevel = zirvel::LevelInfo{"town"};
    go->SetActive(true);
    zirvel::Console::Init(nullptr);
    int markers = 0;
    zirvel::Console::AddCommand("marker", [&markers](const std::vector<std::string>&) { ++markers; }, "counts");
    ASSERT_TRUE(harness.StepUntil([&] { return root->levelManager && root->levelManager->IsLoadingLevel(); }, 30));
    // waitload holds back the commands queued behind it until the level load ends, so marker shows
    // when the wait is over.
    zirvel::Console::EnqueueCommand("waitload");
    zirvel::Console::EnqueueCommand("marker");
    zirvel::Console::ConsoleUpdate();
    root->luaManager->CallFunction("Again", {});
    // The console is pumped by hand in each frame, and the frame limit keeps a wait that never
    // ends from hanging the test.
    for (int frame = 0; frame < 200 && markers == 0; ++frame) {
        harness.Step();
        zirvel::Console::ConsoleUpdate();
    }
    EXPECT_EQ(markers, 1) << harness.log().Dump();
    EXPECT_TRUE(root->levelManager->IsCurrentLevelLoaded());
    EXPECT_NE(engine::GameObject::Find("TownRoot"), nullptr);
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Warning, "level town failed to load: its resources were released"))
        << harness.log().Dump();
}

// No frame is stepped here: everything checked must already exist when game() returns.
TEST_F(BootTest, LazilyCreatedRootBootsAtOnce) {
    Content(kMain);
    Pack();
    GameZirvel* lazy = GameZirvel::game();
    ASSERT_NE(lazy, nullptr);
    EXPECT_NE(lazy->resManager, nullptr);
    EXPECT_TRUE(lazy->levelManager);
    ASSERT_TRUE(lazy->timelineManager);
    EXPECT_TRUE(lazy->timelineManager->playable);
    EXPECT_EQ(ChildCount(lazy, "TimelineDirector"), 1);
    EXPECT_TRUE(lazy->luaManager);
    EXPECT_FALSE(lazy->netManager);
    EXPECT_FALSE(lazy->downloadManager);
    // An empty reference on the root would not rule out a component on the object, so the object
    // itself is asked as well.
    EXPECT_EQ(lazy->gameObject()->GetComponent<zirvel::NetworkManager>(), nullptr);
    EXPECT_EQ(lazy->gameObject()->GetComponent<zirvel::DownloadManager>(), nullptr);
    EXPECT_EQ(ChildCount(lazy, "GameInDeep"), 1);
    EXPECT_EQ(ChildCount(lazy, "GamePlay"), 1);
    // No step lines: the immediate start logs nothing of its own.
    EXPECT_FALSE(harness.log().Contains("initialized"));
}

TEST_F(BootTest, RequestDuringTheImmediateStartGetsTheSameRoot) {
    engine::TypeRegistry& r = engine::TypeRegistry::Get();
    // The type registry can still hold the type from an earlier run in the same process, so it is
    // registered only when absent.
    if (!r.Of<BootProbe>()) r.Register<BootProbe>();
    BootProbe::seen = nullptr;
    BootProbe::awakes = 0;
    // The standard templates are left out so that GameInDeep can carry the probe. GamePlay then
    // has no template, and starting it does nothing.
    Content(kMain, false);
    content.Json("Resources/Prefabs/GameInDeep.prefab",
                 {{"name", "GameInDeep"}, {"components", nlohmann::json::array({{{"type", "BootProbe"}}})}});
    Pack();
    GameZirvel* lazy = GameZirvel::game();
    EXPECT_EQ(BootProbe::awakes, 1);
    EXPECT_EQ(BootProbe::seen, lazy);
    int roots = 0;
    // The root was moved to the persistent scene when it woke, so a second root would be found
    // there too.
    for (engine::GameObject* go : engine::SceneManager::persistentScene().GetRootGameObjects()) {
        roots += go->GetComponent<GameZirvel>() ? 1 : 0;
    }
    EXPECT_EQ(roots, 1);
}

TEST_F(BootTest, StartingAStateTwiceLeavesOneInstance) {
    Content(kMain);
    Pack();
    GameZirvel* lazy = GameZirvel::game();
    lazy->StartGameState("GamePlay");
    lazy->StartGameState("GamePlay");
    // The immediate start had already made one, so this is the third start of the same state, each
    // having replaced the one before.
    EXPECT_EQ(ChildCount(lazy, "GamePlay"), 1);
    lazy->StopGameState("GamePlay");
    EXPECT_EQ(ChildCount(lazy, "GamePlay"), 0);  // at once, not at the end of the frame
    lazy->StartGameState("NoSuchState");
    EXPECT_EQ(ChildCount(lazy, "NoSuchState"), 0);
}

TEST_F(BootTest, RestartKeepsManagersAndGamePlayAndReplacesGameInDeep) {
    Content("starts = 0\nfunction Main() starts = starts + 1 end");
    Pack();
    GameZirvel* lazy = GameZirvel::game();
    auto* res = lazy->resManager.get();
    auto* level = lazy->levelManager.get();
    auto* lua = lazy->luaManager.get();
    auto* timeline = lazy->timelineManager.get();
    // These references turn empty when their object dies, which tells a replaced instance from one
    // that survived under the same name.
    engine::Ref<engine::GameObject> inDeep = Child(lazy, "GameInDeep");
    engine::Ref<engine::GameObject> play = Child(lazy, "GamePlay");
    ASSERT_TRUE(inDeep);
    ASSERT_TRUE(play);
    uint64_t generation = lua->lua()->generation();
    engine::Ref<zirvel::LoadingScene2> screen = engine::GameObject::Create("Loading")->AddComponent<zirvel::LoadingScene2>();
    EXPECT_TRUE(zirvel::LoadingScene2::IsLoadingActive());

    lazy->Restart();
    EXPECT_EQ(lua->lua()->generation(), generation);  // one frame later
    harness.Step();
    EXPECT_NE(lua->lua()->generation(), generation);
    EXPECT_EQ(lazy->resManager.get(), res);
    EXPECT_EQ(lazy->levelManager.get(), level);
    EXPECT_EQ(lazy->luaManager.get(), lua);
    EXPECT_EQ(lazy->timelineManager.get(), timeline);
    EXPECT_TRUE(play);
    EXPECT_EQ(Child(lazy, "GamePlay"), play.get());
    EXPECT_FALSE(inDeep);
    EXPECT_EQ(ChildCount(lazy, "GameInDeep"), 1);
    // The script ran again in a fresh Lua state: had the old globals survived without a reset, the
    // new state could not be told apart by generation alone, while 1 fits a single Main in it.
    EXPECT_EQ(lua->lua()->GetGlobal<double>("starts"), 1.0);
    EXPECT_FALSE(screen);  // the loading screen went with the restart
    EXPECT_EQ(zirvel::LoadingScene2::GetInstance(), nullptr);
}

// The count is cumulative. At 10 s, 10 - 0 is not above 30, so nothing is logged; at 45 s, 45 - 0
// is, giving 1; at 60 s only 15 s have passed since then; at 80 s it is 35 s, giving 2.
TEST_F(BootTest, LowMemoryWarningsAreThrottled) {
    Content(kMain);
    Pack();
    GameZirvel* lazy = GameZirvel::game();
    harness.set_frameTime(0.25);
    const std::vector<std::pair<double, size_t>> cases = {{10, 0}, {45, 1}, {60, 1}, {80, 2}};
    for (auto [at, expected] : cases) {
        // Stepping also runs the root's Start, which subscribes to the low-memory event.
        ASSERT_TRUE(harness.StepUntil([&] { return engine::Time::timeAsDouble() >= at; }, 1000));
        engine::Application::RaiseLowMemory();
        EXPECT_EQ(harness.log().Count(engine::LogType::Error, "低内存警告"), expected) << "at " << at;
    }
    EXPECT_GE(lazy->lowMemoryTime, 80.0f);
}

TEST_F(BootTest, ClearingPoolsMakesNoAudioService) {
    Content(kMain);
    Pack();
    GameZirvel* lazy = GameZirvel::game();
    // Forced clearing would stop the sound of a running audio service, but here there is none, and
    // asking must not create it.
    lazy->ClearReusablePools(true, true);
    EXPECT_EQ(lazy->gameObject()->GetComponent<zirvel::AudioManager>(), nullptr);
    EXPECT_FALSE(harness.log().Contains("AudioManager initialized"));
}

TEST_F(BootTest, EventManagerIsMadeOnceUnderTheRoot) {
    Content(kMain);
    Pack();
    GameZirvel* lazy = GameZirvel::game();
    zirvel::EventManager* events = lazy->eventManager();
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(events->gameObject()->name(), "EventManager");
    EXPECT_EQ(events->transform()->parent(), lazy->transform());
    // The second request returns the kept component, so no second child appears.
    EXPECT_EQ(lazy->eventManager(), events);
    EXPECT_EQ(ChildCount(lazy, "EventManager"), 1);
}

}  // namespace
