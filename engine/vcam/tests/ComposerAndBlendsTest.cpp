#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Instantiate.h"
#include "engine/base/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/vcam/VcamTypes.h"
#include "engine/vcam/VirtualCamera.h"
#include "testkit/ContentBuilder.h"
#include "testkit/GameHarness.h"

using namespace engine;
using json = nlohmann::json;

namespace {

const std::string kDir = "Assets/GameRes/cam/";

// The tangent of half the horizontal field of view for a vertical one and an aspect.
double HalfTan(double vfov, double aspect) { return std::tan(vfov * 0.5 * Mathf::Deg2Rad) * aspect; }

// The angle off the view's middle that shows at a fraction of the screen (0..1 across).
double Angle(double fraction, double halfTan) { return std::atan((2 * fraction - 1) * halfTan) * Mathf::Rad2Deg; }

class ComposerAndBlendsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRenderTypes();
        RegisterVcamTypes();
        testkit::HarnessOptions o;
        o.frameTime = 0.25;
        harness = std::make_unique<testkit::GameHarness>(o);
        content.Runtime("");
    }
    void TearDown() override { harness.reset(); }

    GameObject* Load(const json& rig, const json& blender = nullptr) {
        if (!blender.is_null()) content.Json(kDir + "blends.asset", {{"type", "CinemachineBlenderSettings"}, {"fields", blender}});
        content.Json(kDir + "rig.prefab", rig);
        content.Group(kDir + "cam", {kDir + "**"});
        if (!content.Build()) {
            ADD_FAILURE() << content.error();
            return nullptr;
        }
        bundle = AssetBundle::LoadFromFile(content.BundlePath(kDir + "cam"));
        root = bundle ? Instantiate(bundle->LoadAsset<GameObject>(kDir + "rig.prefab")) : nullptr;
        return root;
    }
    GameObject* Child(const char* name) { return root->transform()->Find(name)->gameObject(); }

    std::unique_ptr<testkit::GameHarness> harness;
    testkit::ContentBuilder content;
    AssetBundle* bundle = nullptr;
    GameObject* root = nullptr;
};

// A composer at the origin looking at a target 10 ahead; the camera's picture is twice as wide
// as high, the lens 60 degrees high.
json Framing(json composer) {
    json fields = {{"m_Aim", "Composer"}, {"m_LookAt", {{"$ref", "target"}}}, {"m_Lens", {{"FieldOfView", 60}}}};
    fields.update(composer);
    return {{"name", "rig"},
            {"children",
             {{{"name", "cam"}, {"components", {{{"type", "Camera"}}, {{"type", "CinemachineBrain"}}}}},
              {{"name", "target"}, {"transform", {{"position", {0, 0, 10}}}}},
              {{"name", "framer"}, {"components", {{{"type", "CinemachineVirtualCamera"}, {"fields", fields}}}}}}}};
}

TEST_F(ComposerAndBlendsTest, TheScreenPointHoldsForTheCamerasOwnAspect) {
    ASSERT_NE(Load(Framing({{"m_ScreenX", 0.75}, {"m_ScreenY", 0.25}})), nullptr);
    auto* camera = Child("cam")->GetComponent<Camera>();
    Transform* target = Child("target")->transform();
    struct Case {
        float aspect;
    };
    for (const Case& c : {Case{2.0f}, Case{1.0f}, Case{16.0f / 9.0f}}) {
        camera->set_aspect(c.aspect);
        Child("framer")->SetActive(false);  // no history: straight onto the point
        Child("framer")->SetActive(true);
        harness->Step(1);
        // The right quarter across; a quarter down from the top (viewport y grows upwards).
        const Vector3 v = camera->WorldToViewportPoint(target->position());
        EXPECT_NEAR(v.x, 0.75f, 1e-3) << c.aspect;
        EXPECT_NEAR(v.y, 0.75f, 1e-3) << c.aspect;
    }
}

TEST_F(ComposerAndBlendsTest, DeadZoneHoldsSoftZoneDampsAndItsEdgeIsAHardLimit) {
    // Horizontal: dead zone 0.4..0.6, soft zone 0.2..0.8, one second of damping. Vertical the same
    // on its own axis, tested with the target straight ahead across.
    ASSERT_NE(Load(Framing({{"m_DeadZoneWidth", 0.2},
                            {"m_SoftZoneWidth", 0.6},
                            {"m_DeadZoneHeight", 0.2},
                            {"m_SoftZoneHeight", 0.6},
                            {"m_HorizontalDamping", 1},
                            {"m_VerticalDamping", 1}})),
              nullptr);
    auto* camera = Child("cam")->GetComponent<Camera>();
    camera->set_aspect(2.0f);
    Transform* target = Child("target")->transform();
    const double ht = HalfTan(60, 2);
    const double vt = HalfTan(60, 1);
    const double covered = 1.0 - std::exp(-4.60517 * 0.25);
    harness->Step(1);
    EXPECT_NEAR(camera->WorldToViewportPoint(target->position()).x, 0.5, 1e-3);
    auto yaw = [&] {
        const Vector3 f = Child("cam")->transform()->forward();
        return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
    };
    auto place = [&](double fraction) {  // puts the target at a fraction across, seen from the origin
        const double a = (yaw() + Angle(fraction, ht)) * Mathf::Deg2Rad;
        target->set_position({static_cast<float>(10 * std::sin(a)), 0, static_cast<float>(10 * std::cos(a))});
        return a * Mathf::Rad2Deg;
    };

    // Inside the dead zone: the camera stays.
    place(0.58);
    harness->Step(1);
    EXPECT_NEAR(yaw(), 0.0, 1e-3);
    EXPECT_NEAR(camera->WorldToViewportPoint(target->position()).x, 0.58, 1e-3);

    // In the soft zone: damped towards the dead zone's edge.
    double at = place(0.7);
    double before = yaw();
    harness->Step(1);
    const double goal = at - Angle(0.6, ht);
    EXPECT_NEAR(yaw(), before + (goal - before) * covered, 1e-2);
    const double x = camera->WorldToViewportPoint(target->position()).x;
    EXPECT_GT(x, 0.6);
    EXPECT_LT(x, 0.7);

    // Beyond the soft zone: held at its edge whatever the damping.
    Child("framer")->GetComponent<CinemachineVirtualCamera>()->m_HorizontalDamping = 100;
    at = place(0.97);
    harness->Step(1);
    EXPECT_NEAR(camera->WorldToViewportPoint(target->position()).x, 0.8, 1e-3);
    EXPECT_NEAR(yaw(), at - Angle(0.8, ht), 1e-2);
    // And on the left.
    place(0.02);
    harness->Step(1);
    EXPECT_NEAR(camera->WorldToViewportPoint(target->position()).x, 0.2, 1e-3);

    // Vertical: a target that drops below the soft zone's bottom edge (screen y 0.8, viewport 0.2).
    Child("framer")->GetComponent<CinemachineVirtualCamera>()->m_VerticalDamping = 100;
    const Vector3 f = Child("cam")->transform()->forward();
    const float down = static_cast<float>(std::tan(Angle(0.95, vt) * Mathf::Deg2Rad) * 10);
    target->set_position(Vector3(f.x, 0, f.z).normalized() * 10.0f + Vector3(0, -down, 0));
    harness->Step(1);
    const Vector3 v = camera->WorldToViewportPoint(target->position());
    EXPECT_NEAR(v.y, 0.2, 2e-3);
}

TEST_F(ComposerAndBlendsTest, CustomBlendsPerPairBeforeTheDefault) {
    auto cam = [](const char* name, int priority, bool active) {
        return json{{"name", name},
                    {"active", active},
                    {"transform", {{"position", {priority, 0, 0}}}},
                    {"components", {{{"type", "CinemachineVirtualCamera"}, {"fields", {{"m_Priority", priority}}}}}}};
    };
    json rig = {{"name", "rig"},
                {"children",
                 {{{"name", "cam"},
                   {"components",
                    {{{"type", "Camera"}},
                     {{"type", "CinemachineBrain"},
                      {"fields",
                       {{"m_DefaultBlend", {{"m_Style", "Linear"}, {"m_Time", 0.5}}},
                        {"m_CustomBlends", {{"$asset", kDir + "blends.asset"}}}}}}}}},
                  cam("a", 10, true),
                  cam("b", 20, false),
                  cam("c", 30, false)}}};
    auto blend = [](const char* from, const char* to, const char* style, double time) {
        return json{{"m_From", from}, {"m_To", to}, {"m_Blend", {{"m_Style", style}, {"m_Time", time}}}};
    };
    json blender = {{"m_CustomBlends",
                     {blend("b", "**ANY CAMERA**", "Linear", 4), blend("**ANY CAMERA**", "c", "Cut", 0),
                      blend("a", "b", "Linear", 1), blend("a", "b", "Cut", 0)}}};
    ASSERT_NE(Load(rig, blender), nullptr);
    auto* brain = Child("cam")->GetComponent<CinemachineBrain>();
    harness->Step(1);
    struct Case {
        const char* activate;
        const char* deactivate;
        const char* live;
        bool blending;
        float weight;
        float time;
    };
    // a -> b: the first exact pair (1 s); b -> c: any camera to c (a cut) before b to any camera;
    // c -> b: nothing names the pair, the default (0.5 s); b -> a: b to any camera (4 s).
    for (const Case& c : {Case{"b", nullptr, "b", true, 0.25f, 1.0f}, Case{"c", nullptr, "c", false, 1.0f, 0.0f},
                          Case{nullptr, "c", "b", true, 0.5f, 0.5f}, Case{nullptr, "b", "a", true, 0.0625f, 4.0f}}) {
        if (c.activate) Child(c.activate)->SetActive(true);
        if (c.deactivate) Child(c.deactivate)->SetActive(false);
        harness->Step(1);
        EXPECT_EQ(brain->ActiveVirtualCamera()->gameObject()->name(), c.live);
        EXPECT_EQ(brain->IsBlending(), c.blending) << c.live;
        EXPECT_NEAR(brain->BlendWeight(), c.weight, 1e-5) << c.live;
        EXPECT_FLOAT_EQ(brain->ActiveBlend().m_Time, c.time) << c.live;
    }
    // Without settings the default blend serves every pair.
    brain->m_CustomBlends = nullptr;
    Child("b")->SetActive(true);
    harness->Step(1);
    EXPECT_FLOAT_EQ(brain->ActiveBlend().m_Time, 0.5f);
}

}  // namespace
