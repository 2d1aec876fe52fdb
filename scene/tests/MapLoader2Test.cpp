/*
 * Checks MapLoader2 from four sides: the indoor flag driven by door events, registration as the
 * level manager's current map, placement of actors and camera in a battle room, and the camera
 * shake. Most tests build their object tree by hand under a bare harness, while the registration
 * test packs a scene and loads it as a level. The harness comes first in each test because game
 * objects are created in the engine it runs.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "actor/Actor.h"
#include "core/root/GameZirvel.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/gui/GTweener.h"
#include "scene/LevelManager.h"
#include "scene/MapLoader2.h"
#include "scene/SceneEventCenter.h"
#include "testkit/ContentBuilder.h"
#include "testkit/GameHarness.h"

using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using zirvel::MapLoader2;

namespace {

// The position is set after parenting and in world space, so a parent's own position does not
// shift it. A null parent makes a root object.
GameObject* Child(const char* name, GameObject* parent, Vector3 at = {}) {
    GameObject* go = GameObject::Create(name, parent ? parent->transform() : nullptr);
    go->transform()->set_position(at);
    return go;
}

// The flag changes only through events that arrive while the component is enabled. Disabling stops
// the listening but keeps the last value, so the exit sent meanwhile is missed and has to be sent
// again after enabling.
TEST(MapLoader2Test, IndoorFollowsTheAreaEventsWithOneHandlerEach) {
    testkit::GameHarness h;
    auto* map = Child("map", nullptr)->AddComponent<MapLoader2>();
    auto* area = Child("area", nullptr)->AddComponent<zirvel::MapEventArea>();
    zirvel::SceneEventCenter* events = zirvel::SceneEventCenter::Instance();
    EXPECT_FALSE(map->IsPlayerInDoor());
    events->TriggerEvent(zirvel::SceneEvents::OnInDoor, area);
    EXPECT_TRUE(map->IsPlayerInDoor());
    map->set_enabled(false);
    EXPECT_TRUE(map->IsPlayerInDoor());  // not reset on disabling
    events->TriggerEvent(zirvel::SceneEvents::OnOutDoor, area);
    EXPECT_TRUE(map->IsPlayerInDoor());  // not listening while disabled
    map->set_enabled(true);
    // A count of one after disabling and enabling shows that the old handler was taken out;
    // otherwise there would be two and each event would be handled twice.
    EXPECT_EQ(events->ListenerCount(zirvel::SceneEvents::OnInDoor), 1u);
    EXPECT_EQ(events->ListenerCount(zirvel::SceneEvents::OnOutDoor), 1u);
    events->TriggerEvent(zirvel::SceneEvents::OnOutDoor, area);
    EXPECT_FALSE(map->IsPlayerInDoor());
}

// The parameter says whether the level's name is marked as a part-map scene before it is loaded.
class MapRegistrationTest : public ::testing::TestWithParam<bool> {};

TEST_P(MapRegistrationTest, TheMapOfALevelSceneBecomesTheCurrentMap) {
    bool partMap = GetParam();
    testkit::GameHarness harness;
    testkit::ContentBuilder content;
    content.Lua("Assets/Lua/main/main.lua", "function Main() end");
    // The map component comes from the scene data by its type name, so it registers itself in the
    // course of loading, without a call from the test.
    content.Json("Assets/Game/Scenes/town.scene",
                 {{"roots", nlohmann::json::array({{{"name", "Map"}, {"components", {{{"type", "MapLoader2"}}}}}})}});
    ASSERT_TRUE(content.BuildInto(harness.packagedPath())) << content.error();
    zirvel::LevelManager* levels = zirvel::GameZirvel::game()->levelManager.get();
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels->CurrentMap(), nullptr);
    // Has to come before LoadLevel, which reads the mark when the level is requested.
    if (partMap) zirvel::LevelManager::AddPartMapScene("town");
    ASSERT_TRUE(levels->LoadLevel("town"));
    ASSERT_TRUE(harness.StepUntil([&] { return levels->IsCurrentLevelLoaded(); }, 100));
    GameObject* map = GameObject::Find("Map");
    ASSERT_NE(map, nullptr);
    if (partMap) {
        // The map object exists in the loaded scene, as checked above, yet a part map must not
        // take the place of the current map.
        EXPECT_EQ(levels->CurrentMap(), nullptr);
    } else {
        EXPECT_EQ(levels->CurrentMap(), map->GetComponent<MapLoader2>());
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, MapRegistrationTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "partMapLevel" : "levelScene"; });

// Runs placement first without a room and then with a template holding five numbered points per
// side. The number of actors on a side decides which points are used: a lone enemy gets point 1,
// two players get 2 and 3, two enemies get 4 and 5.
TEST(MapLoader2Test, BattlePlacementStandsActorsOnNumberedPoints) {
    testkit::GameHarness h;
    GameObject* templ = Child("BattleRoomTemplate", nullptr);
    GameObject* stage = Child("stage", templ);
    for (int k = 1; k <= 5; ++k) {
        Child(("playerRoot_" + std::to_string(k)).c_str(), stage, {static_cast<float>(k), 0, -5});
        // Every enemy point sits under a "deep" object of its own, so the search has to go below
        // the direct children of the stage.
        Child(("enemyRoot_" + std::to_string(k)).c_str(), Child("deep", stage), {static_cast<float>(k), 0, 5});
    }
    Child("cam_far", templ, {0, 10, 0});
    Child("cam_near", templ, {0, 3, 0});
    // The template is inactive, yet the room made for the battle must come out active.
    templ->SetActive(false);

    auto* map = Child("map", nullptr)->AddComponent<MapLoader2>();
    auto actorFor = [](const char* name) { return Child(name, nullptr, {100, 0, 100})->AddComponent<zirvel::Actor>(); };
    // With no battleRoom set, the call logs an error and leaves the current room null instead of
    // placing anyone.
    map->SetPlayerToBattlePos(std::vector<zirvel::Actor*>{actorFor("lost")}, {});
    EXPECT_TRUE(h.log().Contains(engine::LogType::Error, "battle: no battle room can be loaded "));
    EXPECT_EQ(map->CurrentRoom(), nullptr);

    map->battleRoom = templ;
    auto* cam = Child("talkCam", nullptr)->AddComponent<engine::Camera>();
    // Starts inactive so that the later check proves placement switched the camera on.
    cam->gameObject()->SetActive(false);
    map->talkCam = cam;
    zirvel::Actor* a1 = actorFor("a1");
    zirvel::Actor* a2 = actorFor("a2");
    zirvel::Actor* e1 = actorFor("e1");
    map->SetPlayerToBattlePos({a1, a2}, {e1});
    Transform* room = map->CurrentRoom();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->parent(), map->transform());
    EXPECT_TRUE(room->gameObject()->activeSelf());
    EXPECT_EQ(map->GetBattleRoom(), room);  // made once
    EXPECT_EQ(a1->transform()->parent()->name(), "playerRoot_2");  // two attackers: 2 and 3
    EXPECT_EQ(a2->transform()->parent()->name(), "playerRoot_3");
    EXPECT_EQ(e1->transform()->parent()->name(), "enemyRoot_1");
    // The actor was created at (100, 0, 100), so standing at (1, 0, 5), the place of enemyRoot_1,
    // shows that it moved to its point and was not merely given a new parent.
    EXPECT_EQ(e1->transform()->position(), (Vector3{1, 0, 5}));
    EXPECT_EQ(map->CurrentCam(), cam);
    EXPECT_TRUE(cam->gameObject()->activeSelf());
    EXPECT_EQ(cam->transform()->parent()->name(), "cam_near");  // the last "cam_" child keeps it
    EXPECT_EQ(cam->transform()->position(), (Vector3{0, 3, 0}));

    zirvel::Actor* f1 = actorFor("f1");
    zirvel::Actor* f2 = actorFor("f2");
    // One side may be empty, and a further placement works in the room that already exists.
    map->SetPlayerToBattlePos({}, {f1, f2});
    EXPECT_EQ(f1->transform()->parent()->name(), "enemyRoot_4");
    EXPECT_EQ(f2->transform()->parent()->name(), "enemyRoot_5");
}

}  // namespace

namespace {

// The shake is a tween on the camera's local position. It may stray by at most the strength, 0.5,
// in x and y, leaves z alone, and has to finish exactly at rest.
TEST(MapLoader2Test, CameraShakeMovesTheCurrentCameraAroundItsRestAndLeavesItThere) {
    testkit::GameHarness h;
    auto* map = Child("map", nullptr)->AddComponent<MapLoader2>();
    // Without a current camera there is nothing to shake and no tween is returned.
    EXPECT_EQ(map->PlayCameraShakeScreen(0.5f, 0.3f), nullptr);

    // The rig stands at x = 10, so local and world positions differ and a shake that mixed up the
    // two would break the bounds below.
    auto* cam = Child("cam", Child("rig", nullptr, {10, 0, 0}))->AddComponent<engine::Camera>();
    const Vector3 rest{1, 2, 3};
    cam->transform()->set_localPosition(rest);
    map->set_CurrentCam(cam);
    engine::gui::GTweenerRef first = map->PlayCameraShakeScreen(0.5f, 0.3f);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->target().object(), cam->transform());
    bool moved = false;
    for (int i = 0; i < 4; ++i) {
        h.Step(1);
        const Vector3 p = cam->transform()->localPosition();
        // Collected over four frames, since a single frame may happen to land on the rest
        // position.
        moved = moved || p != rest;
        EXPECT_LE(std::abs(p.x - rest.x), 0.5f + 1e-5f);
        EXPECT_LE(std::abs(p.y - rest.y), 0.5f + 1e-5f);
        EXPECT_EQ(p.z, rest.z);
    }
    EXPECT_TRUE(moved);
    ASSERT_TRUE(first && first->running());

    // A second shake while the first runs starts from the rest position, not from the offset.
    engine::gui::GTweenerRef second = map->PlayCameraShakeScreen(0.5f, 0.3f);
    ASSERT_TRUE(second);
    // The new shake must end the old one, or two tweens would write the same position. A ref that
    // has become empty counts as ended too.
    EXPECT_FALSE(first && first->running());
    EXPECT_EQ(second->startValue().vec3(), rest);
    EXPECT_TRUE(h.StepUntil([&] { return !second || second->completed(); }, 60));
    EXPECT_EQ(cam->transform()->localPosition(), rest);
}

}  // namespace
