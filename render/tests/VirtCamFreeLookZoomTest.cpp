/*
 * Tests how the value of a zoom axis becomes a scale for a free-look camera's rings, and where
 * that puts the camera. The fixture packs a rig into a bundle, loads and instantiates it, and
 * keeps pointers to the camera's transform and to the two components. The test then changes the
 * axis, steps one frame, and compares the scale the zoom reports, the scale the free-look holds
 * and the camera's position. Its stages run in order on the same rig, so each starts from the
 * state the last one left.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/root/GameTypes.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/Instantiate.h"
#include "engine/scene/GameObject.h"
#include "engine/vcam/FreeLook.h"
#include "engine/vcam/VirtualCamera.h"
#include "render/VirtCamFreeLookZoom.h"
#include "testkit/ContentBuilder.h"
#include "testkit/GameHarness.h"

using namespace engine;
using nlohmann::json;
using zirvel::VirtCamFreeLookZoom;

namespace {

const std::string kDir = "Assets/GameRes/camera/";

// A brain camera and a free-look camera on a middle ring 2 high and 4 out from its target at the
// origin, with a zoom beside it scaling the rings from 0.5 to 2.
class VirtCamFreeLookZoomTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The prefab names the zoom component by a type string, so the game's types are registered
        // before it is instantiated.
        zirvel::RegisterGameTypes();
        content.Runtime("");
        // Zero damping lets the camera arrive within a single step; with damping it would still be
        // on its way when the position is compared.
        json freeLook = {{"m_Follow", {{"$ref", "target"}}},
                         {"m_BindingMode", "WorldSpace"},
                         {"m_XDamping", 0},
                         {"m_YDamping", 0},
                         {"m_ZDamping", 0},
                         {"m_XAxis", {{"m_InputAxisName", ""}}},
                         {"m_YAxis", {{"m_InputAxisName", ""}}},
                         {"m_Orbits",
                          {{{"m_Height", 6}, {"m_Radius", 2}}, {{"m_Height", 2}, {"m_Radius", 4}}, {{"m_Height", 0}, {"m_Radius", 2}}}}};
        // With no acceleration or deceleration time the axis moves at its full 0.4 a second from
        // the first frame, which keeps the expected value a plain product.
        json zoomFields = {{"m_MinScale", 0.5},
                     {"m_MaxScale", 2},
                     {"m_ZAxis", {{"Value", 1}, {"m_MaxSpeed", 0.4}, {"m_AccelTime", 0}, {"m_DecelTime", 0}}}};
        content.Json(kDir + "zoom.prefab",
                     {{"name", "zoomRig"},
                      {"children",
                       {{{"name", "cam"}, {"components", {{{"type", "Camera"}}, {{"type", "CinemachineBrain"}}}}},
                        {{"name", "target"}},
                        {{"name", "orbit"},
                         {"components", {{{"type", "CinemachineFreeLook"}, {"fields", freeLook}}, {{"type", "VirtCamFreeLookZoom"}, {"fields", zoomFields}}}}}}}});
        content.Group(kDir + "zoom", {kDir + "**"});
        ASSERT_TRUE(content.Build()) << content.error();
        bundle = AssetBundle::LoadFromFile(content.BundlePath(kDir + "zoom"));
        ASSERT_NE(bundle, nullptr);
        GameObject* rig = Instantiate(bundle->LoadAsset<GameObject>(kDir + "zoom.prefab"));
        ASSERT_NE(rig, nullptr);
        cam = rig->transform()->Find("cam");
        GameObject* orbit = rig->transform()->Find("orbit")->gameObject();
        free = orbit->GetComponent<CinemachineFreeLook>();
        zoom = orbit->GetComponent<VirtCamFreeLookZoom>();
        // A fatal failure in SetUp keeps the test body from running, so the test uses both
        // pointers without checking them again.
        ASSERT_NE(free, nullptr);
        ASSERT_NE(zoom, nullptr);
    }

    void ExpectAt(Vector3 want, const char* what) {
        EXPECT_NEAR(cam->position().x, want.x, 1e-3) << what;
        EXPECT_NEAR(cam->position().y, want.y, 1e-3) << what;
        EXPECT_NEAR(cam->position().z, want.z, 1e-3) << what;
    }

    testkit::GameHarness harness;
    testkit::ContentBuilder content;
    AssetBundle* bundle = nullptr;
    Transform* cam = nullptr;
    CinemachineFreeLook* free = nullptr;
    VirtCamFreeLookZoom* zoom = nullptr;
};

TEST_F(VirtCamFreeLookZoomTest, TheZAxisScalesTheRingsBetweenTheLimits) {
    // The steering check further down depends on this frame time.
    harness.set_frameTime(0.25);
    harness.Step();
    // The axis starts at 1, the upper limit: 0.5 + 1.5 x 1 = 2, which takes the middle ring from 2
    // high and 4 out to 4 and 8.
    EXPECT_FLOAT_EQ(zoom->Scale(), 2.0f);
    ExpectAt({0, 4, -8}, "the top of the axis: twice the ring");
    struct Case {
        float value, scale;
    };
    // Halfway gives 0.5 + 1.5 x 0.5 = 1.25. The values -3 and 9 lie outside the axis and must end
    // at the limits, 0.5 and 2.
    for (const Case& c : {Case{0, 0.5f}, Case{0.5f, 1.25f}, Case{-3, 0.5f}, Case{9, 2}}) {
        zoom->m_ZAxis.Value = c.value;
        harness.Step();
        EXPECT_FLOAT_EQ(zoom->Scale(), c.scale) << c.value;
        EXPECT_FLOAT_EQ(free->orbitScale(), c.scale) << c.value;
        ExpectAt({0, 2 * c.scale, -4 * c.scale}, "the middle ring scaled");
    }
    // The input value steers the axis: down at 0.4 a second for a quarter of a second.
    zoom->m_ZAxis.Value = 1;
    zoom->m_ZAxis.m_InputAxisValue = -1;
    harness.Step();
    // 1 - 0.4 x 0.25 = 0.9. The free-look must already hold the matching scale, 0.5 + 1.5 x 0.9 =
    // 1.85, after the same step.
    EXPECT_NEAR(zoom->m_ZAxis.Value, 0.9f, 1e-5);
    EXPECT_NEAR(free->orbitScale(), 0.5f + 1.5f * 0.9f, 1e-5);
    // Disabled, the rings go back to their own size.
    zoom->set_enabled(false);
    // The camera takes its new place during a frame, so a step has to come between disabling and
    // the position check.
    harness.Step();
    EXPECT_FLOAT_EQ(free->orbitScale(), 1.0f);
    ExpectAt({0, 2, -4}, "unscaled");
}

}  // namespace
