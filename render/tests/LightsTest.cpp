/*
 * Checks how lights register with the shared light manager as their objects are enabled, disabled
 * and destroyed, and how they affect each other. Camera lights take the player layer from active
 * level lights and hand it back when the last of them leaves. Level lights also follow the active
 * scene and the studio toggle, while automatic lights compete for one place per layer. The last
 * test sends indoor and outdoor events to a toggle that fades a camera light.
 */
#include <gtest/gtest.h>

#include "core/base/ZirvelLayerMasks.h"
#include "engine/render/Lighting.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "render/CameraLightToggle.h"
#include "render/Lights.h"
#include "scene/SceneEventCenter.h"
#include "render/tests/RenderFixture.h"

namespace {

using engine::GameObject;
using engine::Light;
using zirvel::CameraLight;
using zirvel::LevelLight;
using zirvel::LightManager;
using zirvel::ZirvelLayer;
using zirvel::ZirvelLayerMasks;
using json = nlohmann::json;

const std::string kDir = "Assets/GameRes/scene/lights/";

// Builds one object with a point light and, if kind is not null, a second component that registers
// it. The active flag belongs to the object and lightOn to the Light component, so a light can be
// off while its object is active.
json LightNode(const char* name, const char* kind, bool active = true, int layer = 0, bool lightOn = true) {
    json components = {{{"type", "Light"}, {"enabled", lightOn}, {"fields", {{"intensity", 2}, {"type", "Point"}}}}};
    if (kind) components.push_back({{"type", kind}});
    return {{"name", name}, {"active", active}, {"layer", layer}, {"components", components}};
}

class LightsTest : public rendertest::RenderFixture {
protected:
    void SetUp() override {
        // The order of the children gives the manager's indexes: sun 0, lamp 1, moon 2. The lamp's
        // object is active but its Light component is off.
        content.Json(kDir + "level.prefab",
                     {{"name", "level"},
                      {"children", {LightNode("sun", "LevelLight"), LightNode("lamp", "LevelLight", true, 0, false),
                                    LightNode("moon", "LevelLight")}}});
        content.Json(kDir + "camlight.prefab", LightNode("camlight", "CameraLight"));
        content.Json(kDir + "studio.prefab", LightNode("studio", "StudioLight"));
        // The children are plain lights on layers 3 and 4; the AutoLight on the parent handles
        // them.
        content.Json(kDir + "auto.prefab", {{"name", "auto"},
                                            {"components", {{{"type", "AutoLight"}}}},
                                            {"children", {LightNode("a", nullptr, true, 3), LightNode("b", nullptr, true, 4)}}});
        // The light starts inactive, so its camera light is not registered until the indoor event
        // switches it on.
        content.Json(kDir + "toggle.prefab",
                     {{"name", "toggle"},
                      {"components", {{{"type", "CameraLightToggle"}, {"fields", {{"IndoorIntensity", 2}, {"tweenDuration", 0.5}}}}}},
                      {"children", {LightNode("light", "CameraLight", false)}}});
        Boot("function Main() end");
        // Has to come before the mask lookup, which depends on the layer names.
        zirvel::InstallZirvelLayerNames();  // the project's layer table
        player = ZirvelLayerMasks::GetMaskLayer(ZirvelLayer::Player);
        ASSERT_NE(player, 0);
    }
    // Both lookups are used without a null test, so the child must exist and have a Light.
    static Light* LightOf(GameObject* root, const char* child) {
        return root->transform()->Find(child)->gameObject()->GetComponent<Light>();
    }
    // Tests one bit of the culling mask. With a zero player mask this would be false for any
    // light, which is why SetUp asserts that the mask is not zero.
    bool LightsPlayer(Light* l) const { return (l->cullingMask & player) != 0; }
    int32_t player = 0;
};

TEST_F(LightsTest, LightsOfATemplateKeepTheirContentValuesAndLevelLightsRegisterWhenCreated) {
    GameObject* level = Place(kDir + "level.prefab");
    Light* sun = LightOf(level, "sun");
    EXPECT_FLOAT_EQ(sun->intensity, 2.0f);
    EXPECT_EQ(sun->type, engine::LightType::Point);
    // All bits set: the light reaches each layer until a camera light takes one away.
    EXPECT_EQ(sun->cullingMask, -1);
    ASSERT_EQ(LightManager::Instance().levelLights().size(), 3u);
    EXPECT_TRUE(LightManager::Instance().levelLights()[0]->defaultActive);
    // A light switched off in the content started inactive.
    EXPECT_FALSE(LightManager::Instance().levelLights()[1]->defaultActive);
    engine::Object::DestroyImmediate(level);
    EXPECT_TRUE(LightManager::Instance().levelLights().empty());
}

TEST_F(LightsTest, CameraLightsTakeThePlayerLayerFromActiveLevelLightsAndGiveBackExactlyWhatTheyTook) {
    GameObject* level = Place(kDir + "level.prefab");
    Light* sun = LightOf(level, "sun");
    Light* moon = LightOf(level, "moon");
    // The moon never lit the player: it must not start lighting it when the camera lights go.
    moon->cullingMask = ZirvelLayerMasks::RemoveLayerMask(-1, ZirvelLayer::Player);
    // Two camera lights, to show that the layer is given back when the last one leaves and not
    // when the first does.
    GameObject* camA = Place(kDir + "camlight.prefab");
    GameObject* camB = Place(kDir + "camlight.prefab");
    EXPECT_FALSE(LightsPlayer(sun));
    // Just lights that really lost the layer are remembered. The lamp counts although its Light is
    // off, because its object is active; the moon had nothing to lose.
    EXPECT_EQ(LightManager::Instance().dirtyLevelLights().size(), 2u) << "sun and lamp; not the moon";
    camA->SetActive(false);
    EXPECT_FALSE(LightsPlayer(sun)) << "one camera light is still registered";
    camB->SetActive(false);
    EXPECT_TRUE(LightsPlayer(sun));
    EXPECT_FALSE(LightsPlayer(moon));
    EXPECT_TRUE(LightManager::Instance().dirtyLevelLights().empty());
}

TEST_F(LightsTest, AnInactiveLevelLightKeepsThePlayerLayerUntilTheRuleRunsAgain) {
    GameObject* level = Place(kDir + "level.prefab");
    Light* sun = LightOf(level, "sun");
    sun->gameObject()->SetActive(false);
    GameObject* cam = Place(kDir + "camlight.prefab");
    EXPECT_TRUE(LightsPlayer(sun));
    // Switching the level light back on does not run the rule, so it lights the player beside the
    // camera light. The rule runs again when the next camera light registers.
    sun->gameObject()->SetActive(true);
    EXPECT_TRUE(LightsPlayer(sun));
    Place(kDir + "camlight.prefab");
    EXPECT_FALSE(LightsPlayer(sun));
    // Destroyed while changed: it leaves the dirty list with its mask as it is.
    engine::Object::DestroyImmediate(level);
    EXPECT_TRUE(LightManager::Instance().dirtyLevelLights().empty());
    (void)cam;
}

TEST_F(LightsTest, LevelLightsFollowTheActiveSceneAndTheStudioToggle) {
    GameObject* level = Place(kDir + "level.prefab");
    GameObject* sun = LightOf(level, "sun")->gameObject();
    GameObject* lamp = level->transform()->Find("lamp")->gameObject();
    ASSERT_EQ(LightManager::Instance().levelLights().size(), 3u);
    engine::Scene other = engine::SceneManager::CreateScene("Other");
    // Called directly, so the real active scene is unchanged. The lights belong to another scene
    // than the one passed in and go off.
    LightManager::Instance().OnActiveSceneChanged(other);
    EXPECT_FALSE(sun->activeSelf());
    // The lamp was recorded as inactive by default, so the manager leaves its object alone.
    EXPECT_TRUE(lamp->activeSelf());
    LightManager::Instance().OnActiveSceneChanged(sun->scene());
    EXPECT_TRUE(sun->activeSelf());

    LightManager::Instance().ToggleLevelLights(false);
    EXPECT_FALSE(sun->activeSelf());
    EXPECT_TRUE(lamp->activeSelf());
    LightManager::Instance().ToggleLevelLights(true);
    EXPECT_TRUE(sun->activeSelf());

    // A light of a scene that is not the active one stays off when the lights come back.
    ASSERT_TRUE(engine::SceneManager::SetActiveScene(other));
    // Both calls are made while the other scene is active. Switching on again must check the scene
    // too, or the sun would light a scene it does not belong to.
    LightManager::Instance().ToggleLevelLights(false);
    LightManager::Instance().ToggleLevelLights(true);
    EXPECT_FALSE(sun->activeSelf());
}

TEST_F(LightsTest, StudioLightsAreRegisteredWhileEnabled) {
    GameObject* studio = Place(kDir + "studio.prefab");
    EXPECT_EQ(LightManager::Instance().studioLights().size(), 1u);
    studio->SetActive(false);
    EXPECT_TRUE(LightManager::Instance().studioLights().empty());
}

TEST_F(LightsTest, AutoLightKeepsOneLightPerLayerAndTheLastEnabledWins) {
    GameObject* first = Place(kDir + "auto.prefab");
    GameObject* second = Place(kDir + "auto.prefab");
    // The second prefab uses the same two layers, so enabling it switches off both lights of the
    // first.
    EXPECT_FALSE(LightOf(first, "a")->enabled());
    EXPECT_FALSE(LightOf(first, "b")->enabled());
    EXPECT_TRUE(LightOf(second, "a")->enabled());
    EXPECT_EQ(zirvel::AutoLight::s_activeLights[3].get(), LightOf(second, "a"));
    second->SetActive(false);
    // The displaced lights are not switched back on, and the layers are free.
    EXPECT_FALSE(LightOf(first, "a")->enabled());
    EXPECT_EQ(zirvel::AutoLight::s_activeLights.count(3), 0u);
}

TEST_F(LightsTest, CameraLightToggleFadesTheLightIndoorsAndSwitchesItOffOutdoors) {
    using zirvel::SceneEventCenter;
    using zirvel::SceneEvents;
    GameObject* toggle = Place(kDir + "toggle.prefab");
    // The component adds its event listeners when it starts, so events sent before this step would
    // be missed.
    harness.Step();
    EXPECT_EQ(SceneEventCenter::Instance()->ListenerCount(SceneEvents::OnInDoor), 1u);
    // The true includes inactive children; the light is still inactive here and would not be found
    // otherwise.
    Light* light = toggle->GetComponentInChildren<Light>(true);
    ASSERT_NE(light, nullptr);
    // Starts the fade from zero, away from the content's intensity of 2, which is also the indoor
    // target.
    light->intensity = 0;
    SceneEventCenter::Instance()->TriggerEvent(SceneEvents::OnInDoor, nullptr);
    // The object is switched on by the event itself, before a step, so the rising intensity can be
    // seen.
    EXPECT_TRUE(light->gameObject()->activeSelf());
    // Six steps land inside the half-second fade, where the value lies strictly between 0 and 2;
    // twenty more finish it.
    harness.Step(6);
    EXPECT_GT(light->intensity, 0.0f);
    EXPECT_LT(light->intensity, 2.0f);
    harness.Step(20);
    EXPECT_FLOAT_EQ(light->intensity, 2.0f);
    EXPECT_EQ(LightManager::Instance().cameraLights().size(), 1u);
    // Leaving mid-fade: the running fade stops where it is and the light goes out at the end.
    SceneEventCenter::Instance()->TriggerEvent(SceneEvents::OnOutDoor, nullptr);
    harness.Step(3);
    // Arrives three steps into the first fade-out. The fade that replaces it must still reach zero
    // and switch the object off.
    SceneEventCenter::Instance()->TriggerEvent(SceneEvents::OnOutDoor, nullptr);
    harness.Step(20);
    EXPECT_FLOAT_EQ(light->intensity, 0.0f);
    EXPECT_FALSE(light->gameObject()->activeSelf());
    // Switching the object off also takes the camera light out of the manager.
    EXPECT_TRUE(LightManager::Instance().cameraLights().empty());
    toggle->GetComponent<zirvel::CameraLightToggle>()->set_enabled(false);
    // A disabled toggle must not stay subscribed, or later events would reach it.
    EXPECT_EQ(SceneEventCenter::Instance()->ListenerCount(SceneEvents::OnInDoor), 0u);
}

}  // namespace
