/*
 * Drives LevelManager inside a running test game: loading a level from built content, recovering
 * from a load that fails, marking part-map scenes, and stacking lighting records. Loading spans
 * several frames, so the tests request a level and then step the harness until the state changes.
 * The part-map names and the lighting stack are reached through static members, not through the
 * fixture's levels pointer.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/root/GameZirvel.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "scene/LevelManager.h"
#include "testkit/ContentBuilder.h"
#include "testkit/GameHarness.h"

using zirvel::LevelManager;
using zirvel::LevelState;
using zirvel::LightingRecordData;

namespace {

class LevelManagerTest : public ::testing::Test {
protected:
    // Each test gets a game with a trivial main script and one scene, town, holding a single root
    // object. The content has to be in the harness's packaged path before a level is requested. A
    // failed ASSERT here keeps the test body from running, so the bodies can use levels without
    // checking it.
    void SetUp() override {
        content.Lua("Assets/Lua/main/main.lua", "function Main() end");
        content.Json("Assets/Game/Scenes/town.scene", {{"roots", nlohmann::json::array({{{"name", "TownRoot"}}})}});
        ASSERT_TRUE(content.BuildInto(harness.packagedPath())) << content.error();
        levels = zirvel::GameZirvel::game()->levelManager.get();
        ASSERT_NE(levels, nullptr);
    }
    testkit::GameHarness harness;
    testkit::ContentBuilder content;
    LevelManager* levels = nullptr;
};

// While town is loading, a second request for it returns false but its callback joins the first
// one. A request for another level also returns false, and its callback is dropped with a warning.
// That is why calls ends as 1, 2 without the 3.
TEST_F(LevelManagerTest, FirstLevelLoadsAndCombinesCallbacksWhileLoading) {
    EXPECT_FALSE(levels->IsLoadingLevel());
    EXPECT_FALSE(levels->IsCurrentLevelLoaded());
    EXPECT_EQ(levels->CurrentLevel(), nullptr);
    std::vector<int> calls;
    EXPECT_TRUE(levels->LoadLevel("town", {}, [&] { calls.push_back(1); }));
    ASSERT_NE(levels->CurrentLevel(), nullptr);
    EXPECT_EQ(levels->CurrentLevel()->mainScenePath, "Assets/Game/Scenes/town.scene");
    EXPECT_TRUE(levels->IsLoadingLevel());
    EXPECT_FALSE(levels->LoadLevel("town", {}, [&] { calls.push_back(2); }));
    EXPECT_FALSE(levels->LoadLevel("other", {}, [&] { calls.push_back(3); }));
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Warning, "failed to load level other, current is loading: town"));

    ASSERT_TRUE(harness.StepUntil([&] { return levels->IsCurrentLevelLoaded(); }, 100));
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().path(), "Assets/Game/Scenes/town.scene");
    EXPECT_NE(engine::GameObject::Find("TownRoot"), nullptr);
    EXPECT_TRUE(harness.log().Contains("场景跳转"));
    // Further frames after the load would show a callback that fires again.
    harness.Step(3);
    EXPECT_EQ(calls.size(), 2u);  // once
}

// A level whose scene no bundle holds ends as failed; the next request starts afresh.
TEST_F(LevelManagerTest, ALevelThatCannotLoadEndsAndTheNextRequestStarts) {
    bool called = false;
    EXPECT_TRUE(levels->LoadLevel("nowhere", {}, [&] { called = true; }));
    // Waits for loading to end, since IsCurrentLevelLoaded does not become true for a level that
    // failed.
    ASSERT_TRUE(harness.StepUntil([&] { return !levels->IsLoadingLevel(); }, 100)) << harness.log().Dump();
    EXPECT_FALSE(called);
    EXPECT_EQ(levels->CurrentLevel(), nullptr);
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Warning, "level nowhere failed to load")) << harness.log().Dump();
    EXPECT_TRUE(levels->LoadLevel("town"));
    ASSERT_TRUE(harness.StepUntil([&] { return levels->IsCurrentLevelLoaded(); }, 100)) << harness.log().Dump();
}

TEST_F(LevelManagerTest, PartMapNamesMarkSpaceScenes) {
    LevelManager::AddPartMapScene("town");
    EXPECT_TRUE(LevelManager::IsForGameScene("town"));
    EXPECT_TRUE(levels->LoadLevel("town"));
    // The mark is taken over as the level is requested: it can be read here before a single frame
    // has run, so a name has to be added before LoadLevel.
    EXPECT_TRUE(levels->CurrentLevel()->isSpaceScene);
    LevelManager::ResetPartMapScene();
    EXPECT_FALSE(LevelManager::IsForGameScene("town"));
}

// One record is active and the superseded ones wait in modifiedLightings, oldest first. Pushing a,
// b, c leaves c active over {a, b}. Popping a leaves {b}, popping c brings b back, and popping b
// leaves nothing active. Records are told apart by address, so they must outlive their time in the
// stack.
TEST_F(LevelManagerTest, LightingStack) {
    LightingRecordData a, b, c;
    LevelManager::PushLightingRecord(&a);
    LevelManager::PushLightingRecord(&a);  // already active: nothing
    EXPECT_EQ(LevelManager::renderSettingsApplied, 1);
    LevelManager::PushLightingRecord(&b);
    LevelManager::PushLightingRecord(&c);
    EXPECT_EQ(LevelManager::activeLightingRecord, &c);
    EXPECT_EQ(LevelManager::modifiedLightings, (std::vector<LightingRecordData*>{&a, &b}));

    LevelManager::PopLightingRecord(&a);  // superseded: only taken out of the list
    EXPECT_EQ(LevelManager::activeLightingRecord, &c);
    EXPECT_EQ(LevelManager::modifiedLightings, (std::vector<LightingRecordData*>{&b}));
    // Taken after a was removed from the waiting list, so the final count covers just what
    // follows.
    int applied = LevelManager::renderSettingsApplied;
    LevelManager::PopLightingRecord(&a);  // in neither place: ignored
    EXPECT_EQ(LevelManager::renderSettingsApplied, applied);

    LevelManager::PopLightingRecord(&c);  // the last superseded one comes back
    EXPECT_EQ(LevelManager::activeLightingRecord, &b);
    EXPECT_TRUE(LevelManager::modifiedLightings.empty());
    LevelManager::PopLightingRecord(&b);
    EXPECT_EQ(LevelManager::activeLightingRecord, nullptr);
    // Two applications: one when b replaces c and one when b goes and no record is left.
    EXPECT_EQ(LevelManager::renderSettingsApplied, applied + 2);
}

}  // namespace
