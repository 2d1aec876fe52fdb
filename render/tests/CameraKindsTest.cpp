/*
 * Checks how level, space, story and render-texture cameras act on each other through
 * CameraManager, and how one camera copies another's field of view. The fixture packs four prefabs
 * of the same layout into a bundle, and the tests place instances and read their active state,
 * tags and volumes. The level name the manager sees comes from the fixture's own field, so a test
 * changes that field and then asks for a refresh. The field-of-view test builds its objects by
 * hand instead.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/root/GameTypes.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/Instantiate.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcessing.h"
#include "engine/scene/GameObject.h"
#include "render/CameraManager.h"
#include "render/CameraSync.h"
#include "render/RenderManager.h"
#include "story/StoryCamera.h"
#include "testkit/ContentBuilder.h"
#include "testkit/GameHarness.h"

using namespace engine;
using zirvel::CameraManager;

namespace {

const std::string kDir = "Assets/GameRes/cams/";

class CameraKindsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the content is loaded, because the prefabs name their components by type.
        zirvel::RegisterGameTypes();
        content.Runtime("");
        content.Json(kDir + "look.ppprofile", {{"settings", nlohmann::json::array()}});
        // The prefabs differ only in name, kind, the kind's fields and whether the volume starts
        // enabled. Each one asks for MSAA, which lets a test see that it was turned off after
        // loading.
        auto cam = [](const char* name, const char* kind, nlohmann::json fields, bool volumeOn) {
            return nlohmann::json{{"name", name},
                                  {"components",
                                   {{{"type", "Camera"}, {"fields", {{"allowMSAA", true}}}},
                                    {{"type", "PostProcessVolume"},
                                     {"enabled", volumeOn},
                                     {"fields", {{"sharedProfile", {{"$asset", kDir + "look.ppprofile"}}}}}},
                                    {{"type", kind}, {"fields", fields}}}}};
        };
        content.Json(kDir + "level.prefab", cam("level", "LevelCamera", nlohmann::json::object(), true));
        content.Json(kDir + "space.prefab", cam("space", "LevelCamera", {{"spaceName", "home"}}, false));
        content.Json(kDir + "story.prefab", cam("story", "StoryCamera", nlohmann::json::object(), true));
        content.Json(kDir + "rt.prefab", cam("rt", "RTCamera", nlohmann::json::object(), true));
        content.Group(kDir + "cams", {kDir + "**"});
        ASSERT_TRUE(content.Build()) << content.error();
        bundle = AssetBundle::LoadFromFile(content.BundlePath(kDir + "cams"));
        ASSERT_NE(bundle, nullptr);
        // The hook is static and captures this fixture, so TearDown has to clear it before the
        // fixture is destroyed.
        CameraManager::currentLevelName = [this]() { return level; };
    }
    void TearDown() override { CameraManager::currentLevelName = nullptr; }
    GameObject* Place(const std::string& name) { return Instantiate(bundle->LoadAsset<GameObject>(kDir + name + ".prefab")); }

    testkit::GameHarness harness;
    testkit::ContentBuilder content;
    AssetBundle* bundle = nullptr;
    // Empty stands for no current level.
    std::optional<std::string> level;
};

TEST_F(CameraKindsTest, StoryCamerasHideTheLevelCamerasOfTheActiveSceneUntilTheyGo) {
    GameObject* levelCam = Place("level");
    EXPECT_TRUE(levelCam->activeSelf());
    EXPECT_EQ(levelCam->tag(), "MainCamera");
    // The prefab says true, so false shows that the camera's setup overrode it.
    EXPECT_FALSE(levelCam->GetComponent<Camera>()->allowMSAA());
    GameObject* story = Place("story");
    EXPECT_EQ(story->tag(), "MainCamera");
    EXPECT_FALSE(levelCam->activeSelf());
    story->SetActive(false);
    EXPECT_TRUE(levelCam->activeSelf());
    story->SetActive(true);
    EXPECT_FALSE(levelCam->activeSelf());
    // Destroyed at once, so the level camera's return can be checked without stepping a frame.
    Object::DestroyImmediate(story);
    EXPECT_TRUE(levelCam->activeSelf());
    // The script switch holds until the next registration.
    CameraManager::Instance()->ToggleLevelCameras(false);
    EXPECT_FALSE(levelCam->activeSelf());
    // Placing this camera is the registration that ends the switch. It also shows that, unlike a
    // story camera, an RT camera leaves the level camera visible.
    GameObject* rt = Place("rt");
    EXPECT_TRUE(levelCam->activeSelf());
    EXPECT_EQ(CameraManager::Instance()->CamerasOf("RTCamera")->size(), 1u);
    Object::DestroyImmediate(rt);
    EXPECT_TRUE(CameraManager::Instance()->CamerasOf("RTCamera")->empty());
}

TEST_F(CameraKindsTest, ASpaceCameraShowsOnlyWhileTheCurrentLevelBearsItsName) {
    GameObject* space = Place("space");
    // Level cameras are switched off here and after each round, so a camera found active was shown
    // by the refresh and not left over from before.
    CameraManager::Instance()->ToggleLevelCameras(false);
    for (auto [name, shown] : {std::pair<std::optional<std::string>, bool>{std::nullopt, false},
                               {std::string("town"), false}, {std::string("home"), true}}) {
        // No level and "town" must both keep the camera hidden; only "home", the prefab's
        // spaceName, shows it.
        level = name;
        CameraManager::Instance()->RefreshCameraState(true);
        EXPECT_EQ(space->activeSelf(), shown) << (name ? *name : "no level");
        CameraManager::Instance()->ToggleLevelCameras(false);
    }
}

TEST_F(CameraKindsTest, VolumesThatStartedOffStayOffAtEveryQuality) {
    GameObject* on = Place("level");
    GameObject* off = Place("space");
    // The true round is the one that would catch a volume being enabled although it started off;
    // the second false shows that the other volume can be turned off again.
    for (bool post : {false, true, false}) {
        zirvel::RenderManager::s_bPostprocess = post;
        CameraManager::Instance()->RefreshPostProcessOfAllCameras();
        EXPECT_EQ(on->GetComponent<PostProcessVolume>()->enabled(), post);
        EXPECT_FALSE(off->GetComponent<PostProcessVolume>()->enabled());
    }
}

TEST_F(CameraKindsTest, ASyncedCameraTakesTheFieldOfViewOfItsSourceBeforeItRenders) {
    GameObject* source = GameObject::Create("source");
    source->AddComponent<Camera>()->set_fieldOfView(35.0f);
    GameObject* copy = GameObject::Create("copy");
    auto* cam = copy->AddComponent<Camera>();
    copy->AddComponent<zirvel::CameraSync>()->SyncCamera = source->GetComponent<Camera>();
    // One frame is enough for the copy, with no call to the sync component itself.
    harness.Step();
    EXPECT_EQ(cam->fieldOfView(), 35.0f);
}

}  // namespace
