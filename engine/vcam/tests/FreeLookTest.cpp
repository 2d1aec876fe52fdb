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
#include "engine/vcam/FreeLook.h"
#include "engine/vcam/VcamTypes.h"
#include "engine/vcam/VirtualCamera.h"
#include "testkit/ContentBuilder.h"
#include "testkit/GameHarness.h"

using namespace engine;
using json = nlohmann::json;

namespace {

const std::string kDir = "Assets/GameRes/cam/";

void ExpectNear(Vector3 got, Vector3 want, const char* what, float eps = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, eps) << what;
    EXPECT_NEAR(got.y, want.y, eps) << what;
    EXPECT_NEAR(got.z, want.z, eps) << what;
}

// A rig with a brain camera, a target at (0, 0, 10) and a free-look camera orbiting it on rings
// (top 6 high, radius 2), (middle 2 high, radius 4), (bottom 0 high, radius 2), without damping
// and without input names unless the test sets them.
class FreeLookTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRenderTypes();
        RegisterVcamTypes();
        testkit::HarnessOptions o;
        o.frameTime = 0.25;
        harness = std::make_unique<testkit::GameHarness>(o);
        content.Runtime("");
        look = {{"m_Priority", 10},
                {"m_Follow", {{"$ref", "target"}}},
                {"m_LookAt", {{"$ref", "target"}}},
                {"m_Lens", {{"FieldOfView", 50}}},
                {"m_BindingMode", "WorldSpace"},
                {"m_SplineCurvature", 0},
                {"m_XDamping", 0},
                {"m_YDamping", 0},
                {"m_ZDamping", 0},
                {"m_XAxis", {{"Value", 0}, {"m_InputAxisName", ""}}},
                {"m_YAxis", {{"Value", 0.5}, {"m_InputAxisName", ""}, {"m_MinValue", 0}, {"m_MaxValue", 1}, {"m_Wrap", false}}},
                {"m_Orbits",
                 {{{"m_Height", 6}, {"m_Radius", 2}}, {{"m_Height", 2}, {"m_Radius", 4}}, {{"m_Height", 0}, {"m_Radius", 2}}}}};
    }
    void TearDown() override { harness.reset(); }

    GameObject* Load() {
        json rig = {{"name", "rig"},
                    {"children",
                     {{{"name", "cam"}, {"components", {{{"type", "Camera"}}, {{"type", "CinemachineBrain"}, {"fields", {{"m_DefaultBlend", {{"m_Style", "Cut"}}}}}}}}},
                      {{"name", "target"}, {"transform", {{"position", {0, 0, 10}}}}},
                      {{"name", "orbit"}, {"components", {{{"type", "CinemachineFreeLook"}, {"fields", look}}}}}}}};
        content.Json(kDir + "rig.prefab", rig);
        content.Group(kDir + "cam", {kDir + "**"});
        if (!content.Build()) {
            ADD_FAILURE() << content.error();
            return nullptr;
        }
        bundle = AssetBundle::LoadFromFile(content.BundlePath(kDir + "cam"));
        GameObject* root = bundle ? Instantiate(bundle->LoadAsset<GameObject>(kDir + "rig.prefab")) : nullptr;
        if (root) {
            cam = root->transform()->Find("cam");
            target = root->transform()->Find("target");
            free = root->transform()->Find("orbit")->gameObject()->GetComponent<CinemachineFreeLook>();
        }
        return root;
    }

    std::unique_ptr<testkit::GameHarness> harness;
    testkit::ContentBuilder content;
    json look;
    AssetBundle* bundle = nullptr;
    Transform* cam = nullptr;
    Transform* target = nullptr;
    CinemachineFreeLook* free = nullptr;
};

TEST_F(FreeLookTest, TheAxesPlaceTheCameraOnTheRingsAndItLooksAtTheTarget) {
    ASSERT_NE(Load(), nullptr);
    ASSERT_NE(free, nullptr);
    harness->Step(1);
    auto* brain = cam->gameObject()->GetComponent<CinemachineBrain>();
    EXPECT_EQ(brain->ActiveVirtualCamera(), free);
    EXPECT_FLOAT_EQ(cam->gameObject()->GetComponent<Camera>()->fieldOfView(), 50.0f);
    // Heading 0: behind the target along -z on the middle ring.
    ExpectNear(cam->position(), {0, 2, 6}, "middle ring, heading 0");
    ExpectNear(cam->forward(), Vector3(0, -2, 4).normalized(), "looking at the target");
    struct Case {
        float x, y;
        Vector3 at;
    };
    // Heading turns clockwise seen from above: 90 puts the camera at the target's -x side.
    for (const Case& c : {Case{90, 0.5f, {-4, 2, 10}}, Case{180, 1.0f, {0, 6, 12}}, Case{-90, 0.0f, {2, 0, 10}},
                          Case{0, 0.25f, {0, 1, 7}}, Case{0, 0.75f, {0, 4, 7}}}) {
        free->m_XAxis.Value = c.x;
        free->m_YAxis.Value = c.y;
        harness->Step(1);
        ExpectNear(cam->position(), c.at, "on the curve through the rings");
        ExpectNear(cam->forward(), (target->position() - c.at).normalized(), "still looking at the target");
        ExpectNear(free->transform()->position(), c.at, "the free-look object follows its state");
    }
    // The rig goes with its target.
    free->m_XAxis.Value = 0;
    free->m_YAxis.Value = 0.5f;
    target->set_position({5, 1, 0});
    harness->Step(1);
    ExpectNear(cam->position(), {5, 3, -4}, "following the target");
}

TEST_F(FreeLookTest, CurvatureRoundsTheWayThroughTheMiddleRing) {
    look["m_SplineCurvature"] = 1;
    ASSERT_NE(Load(), nullptr);
    // The rings' ends and the middle stay where they are whatever the curvature.
    struct Case {
        float y, height, radius;
    };
    // Half-way up each segment the middle tangent of (top - bottom) / 2 = (3, 0) bends the curve:
    // height 1 - (3 - 2) / 8 below the middle and 4 - (4 - 3) / 8 above it; the radius tangent 0
    // there gives 3 + 2 / 8 on both sides.
    for (const Case& c : {Case{0, 0, 2}, Case{0.5f, 2, 4}, Case{1, 6, 2}, Case{0.25f, 0.875f, 3.25f}, Case{0.75f, 3.875f, 3.25f},
                          Case{-1, 0, 2}, Case{7, 6, 2}}) {
        FreeLookOrbit o = free->OrbitAt(c.y);
        EXPECT_NEAR(o.m_Height, c.height, 1e-4) << c.y;
        EXPECT_NEAR(o.m_Radius, c.radius, 1e-4) << c.y;
    }
    free->m_Orbits.resize(1);  // one ring for all three
    EXPECT_NEAR(free->OrbitAt(0.9f).m_Radius, 2.0f, 1e-5);
    free->m_Orbits.clear();  // the defaults
    EXPECT_NEAR(free->GetOrbit(CinemachineFreeLook::Middle).m_Radius, 4.0f, 1e-5);
    EXPECT_NEAR(free->GetOrbit(7).m_Height, 2.0f, 1e-5);
}

TEST_F(FreeLookTest, InputSteersTheAxesWithAccelerationWrapAndEnds) {
    look["m_XAxis"] = {{"Value", 170}, {"m_MaxSpeed", 100}, {"m_AccelTime", 0.5}, {"m_DecelTime", 0}, {"m_InputAxisName", ""}};
    look["m_YAxis"]["m_MaxSpeed"] = 2;
    look["m_YAxis"]["m_AccelTime"] = 0;
    look["m_YAxis"]["Value"] = 0.9;
    ASSERT_NE(Load(), nullptr);
    free->m_XAxis.m_InputAxisValue = 1;
    free->m_YAxis.m_InputAxisValue = 1;
    harness->Step(1);  // half speed after a quarter of the acceleration time: +12.5
    EXPECT_NEAR(free->m_XAxis.Value, 182.5f - 360.0f, 1e-3);
    EXPECT_NEAR(free->m_YAxis.Value, 1.0f, 1e-5);  // stopped at the top
    harness->Step(1);  // full speed: +25
    EXPECT_NEAR(free->m_XAxis.Value, -152.5f, 1e-3);
    free->m_XAxis.m_InputAxisValue = 0;
    free->m_YAxis.m_InvertInput = true;
    harness->Step(1);  // no deceleration time: stops at once; the inverted input goes down
    EXPECT_NEAR(free->m_XAxis.Value, -152.5f, 1e-3);
    EXPECT_NEAR(free->m_YAxis.Value, 0.5f, 1e-5);
    // An input out of range counts as full; a named input axis is read every frame.
    free->m_YAxis.m_InvertInput = false;
    free->m_YAxis.m_InputAxisName = "Mouse Y";
    free->m_YAxis.m_InputAxisValue = 5;
    harness->input().SetAxis("Mouse Y", -0.5f);
    harness->Step(1);
    EXPECT_FLOAT_EQ(free->m_YAxis.m_InputAxisValue, -0.5f);
    EXPECT_NEAR(free->m_YAxis.Value, 0.25f, 1e-5);
}

TEST_F(FreeLookTest, BindingToTheTargetTurnsTheHeadingAndDampingTrailsIt) {
    look["m_BindingMode"] = "LockToTargetWithWorldUp";
    look["m_ZDamping"] = 1;
    ASSERT_NE(Load(), nullptr);
    target->set_rotation(Quaternion::Euler(30, 90, 0));  // pitch is ignored with the world's up
    harness->Step(1);
    ExpectNear(cam->position(), {-4, 2, 10}, "behind a target facing +x");
    free->m_BindingMode = CinemachineFreeLook::BindingMode::LockToTarget;
    target->set_rotation(Quaternion::Euler(0, 90, 0));
    harness->Step(1);
    ExpectNear(cam->position(), {-4, 2, 10}, "the target's full rotation");
    // Damping: the follow point covers its share of the way along z only.
    free->m_BindingMode = CinemachineFreeLook::BindingMode::WorldSpace;
    target->set_rotation(Quaternion::identity);
    harness->Step(1);
    ExpectNear(cam->position(), {0, 2, 6}, "");
    target->set_position({2, 0, 14});
    harness->Step(1);
    const float covered = 1.0f - std::exp(-4.60517f * 0.25f);
    ExpectNear(cam->position(), {2, 2, 6 + 4 * covered}, "x at once, z damped");
    // A cut (re-enabling) lands on the target at once.
    free->set_enabled(false);
    free->set_enabled(true);
    harness->Step(1);
    ExpectNear(cam->position(), {2, 2, 10}, "no history after enabling");
}

}  // namespace
