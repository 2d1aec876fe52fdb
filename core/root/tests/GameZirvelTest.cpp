/*
 * Checks the root's life cycle: creation on request, the frame clock, engine resets, duplicates,
 * destruction and the UI event system lookup. Each test builds its own harness and packs no
 * content, so the root comes up through the immediate start without game scripts or state
 * templates. Where a console recorder is used, it must outlive the harness, because the root still
 * reaches the console while being destroyed.
 */
#include <gtest/gtest.h>

#include "core/base/GameDebug.h"
#include "core/console/Console.h"
#include "core/console/tests/ConsoleRecorder.h"
#include "core/root/GameZirvel.h"
#include "engine/scene/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Screen.h"
#include "engine/ui/canvas/EventSystem.h"
#include "resources/AssetBundleManager.h"
#include "resources/ResourceManager.h"
#include "testkit/GameHarness.h"

using engine::GameObject;
using zirvel::GameZirvel;

namespace {

// game() checks for play before it creates anything, so neither an object nor a root in the active
// scene may be left behind.
TEST(GameZirvelTest, OutsidePlayNothingIsCreated) {
    testkit::GameHarness h;
    engine::Application::set_isPlaying(false);
    EXPECT_EQ(GameZirvel::game(), nullptr);
    EXPECT_EQ(GameObject::Find("GameZirvel"), nullptr);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().rootCount(), 0);
}

TEST(GameZirvelTest, FirstRequestDuringPlayCreatesTheRoot) {
    testkit::GameHarness h;
    GameZirvel* root = GameZirvel::game();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->gameObject()->name(), "GameZirvel");
    EXPECT_EQ(GameZirvel::game(), root);
    EXPECT_EQ(root->gameObject()->scene(), engine::SceneManager::persistentScene());
    EXPECT_EQ(engine::Screen::sleepTimeout(), 60);
    EXPECT_EQ(engine::Application::targetFrameRate(), 30);
    // The immediate start creates the resource manager with its bundle manager on the root.
    ASSERT_NE(root->resManager, nullptr);
    // The bundle manager has to be the component on the root's own object, not one living
    // elsewhere.
    EXPECT_EQ(root->resManager->assetBundleManager(), root->gameObject()->GetComponent<zirvel::AssetBundleManager>());
    EXPECT_NE(root->resManager->assetBundleManager(), nullptr);
    EXPECT_FALSE(root->useBundlesInEditor);
    // Only one root object however often it is asked for.
    EXPECT_EQ(GameObject::Find("GameZirvel"), root->gameObject());
}

TEST(GameZirvelTest, FrameTimeIsZeroUntilTheFirstFrameThenGrows) {
    testkit::GameHarness h;
    GameZirvel::game();
    // Waking the root starts its stopwatch but does not advance the time; Update does that, once
    // per frame.
    EXPECT_EQ(GameZirvel::frameTime, 0.0);
    h.Step();
    double first = GameZirvel::frameTime;
    EXPECT_GT(first, 0.0);
    h.Step(3);
    EXPECT_GT(GameZirvel::frameTime, first);
}

// The reset handler empties the root reference and the frame time, so the next request builds a
// new root instead of returning the dead one.
TEST(GameZirvelTest, EngineResetClearsTheRootAndTheFrameTime) {
    testkit::GameHarness h;
    GameZirvel::game();
    h.Step();
    h.Restart();
    EXPECT_EQ(GameZirvel::frameTime, 0.0);
    GameZirvel* fresh = GameZirvel::game();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->alive());
}

TEST(GameZirvelTest, SecondRootRemovesItselfAndLeavesTheLogRunning) {
    // Declared first: the harness's shutdown destroys the root, which shuts the console down.
    coretest::ConsoleRecorder console;
    testkit::GameHarness h;
    // The debug flag is shared by the whole process, so its value is saved here and put back at
    // the end for later tests.
    bool debugBuild = zirvel::GameDebug::isDebugBuild();
    zirvel::Console::Init(&console);
    zirvel::GameDebug::set_isDebugBuild(false);
    zirvel::GameDebug::Init(".", "game");

    GameZirvel* root = GameZirvel::game();
    GameObject* other = GameObject::Create("boot scene root");
    engine::Ref<GameObject> otherRef = other;
    // Awake runs inside this call, finds the registered root and only schedules the removal, which
    // is why the object still exists on the next line.
    other->AddComponent<GameZirvel>();
    EXPECT_TRUE(otherRef);  // removed at the end of the frame
    h.Step();
    EXPECT_FALSE(otherRef);
    EXPECT_EQ(GameZirvel::game(), root);
    // The duplicate's OnDestroy returns before the shutdown calls, as it is not the registered
    // root.
    EXPECT_EQ(console.shutdowns, 0);

    console.lines.clear();
    zirvel::GameDebug::LogError("still heard");
    EXPECT_EQ(console.lines.size(), 1u);
    zirvel::GameDebug::set_isDebugBuild(debugBuild);
}

TEST(GameZirvelTest, DestroyingTheRootShutsDownConsoleAndLog) {
    // Declared first: the harness's shutdown destroys the root, which shuts the console down.
    coretest::ConsoleRecorder console;
    testkit::GameHarness h;
    bool debugBuild = zirvel::GameDebug::isDebugBuild();
    zirvel::Console::Init(&console);
    zirvel::GameDebug::set_isDebugBuild(false);
    zirvel::GameDebug::Init(".", "game");

    GameZirvel* root = GameZirvel::game();
    // OnDestroy runs within this call, so the shutdown can be checked without stepping a frame.
    engine::Object::DestroyImmediate(root->gameObject());
    EXPECT_EQ(console.shutdowns, 1);
    console.lines.clear();
    zirvel::GameDebug::LogError("unheard");
    EXPECT_TRUE(console.lines.empty());
    // The engine's log still receives the line; only the way to the console is closed.
    EXPECT_EQ(h.log().Count(engine::LogType::Error, "unheard"), 1u);
    zirvel::GameDebug::set_isDebugBuild(debugBuild);
}

}  // namespace

namespace {

// The search goes through the root's children in order and down into each of them, so an event
// system two levels deep is found.
TEST(GameZirvelTest, UIEventSystemIsTheFirstAmongTheChildrenAndIsKept) {
    testkit::GameHarness h;
    GameZirvel* root = GameZirvel::game();
    ASSERT_NE(root, nullptr);
    // A failed search is not remembered: the same call succeeds below once an event system exists.
    EXPECT_EQ(root->UIEventSystem(), nullptr);

    GameObject* ui = GameObject::Create("UI");
    ui->transform()->SetParent(root->transform(), false);
    GameObject* deep = GameObject::Create("EventSystem");
    deep->transform()->SetParent(ui->transform(), false);
    deep->SetActive(false);  // inactive ones count too
    auto* first = deep->AddComponent<engine::ui::EventSystem>();
    EXPECT_EQ(root->UIEventSystem(), first);

    GameObject* later = GameObject::Create("EventSystem2");
    later->transform()->SetParent(root->transform(), false);
    later->AddComponent<engine::ui::EventSystem>();
    EXPECT_EQ(root->UIEventSystem(), first);  // kept once found
}

}  // namespace
