/*
 * Checks how virtual cameras drive a real camera through its brain, how paths and carts measure
 * distance, and how timeline shots take over from priorities. The fixture writes a rig as JSON,
 * and Load packs it into a bundle and instantiates it, so a test adds its own content before
 * calling Load. The tests then change the live objects and step the harness in quarter-second
 * frames, which the expected numbers depend on. The last test works without the rig: it creates
 * its objects by hand and updates the virtual camera directly.
 */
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
#include "engine/timeline/PlayableDirector.h"
#include "engine/vcam/CinemachinePath.h"
#include "engine/vcam/CinemachineTrack.h"
#include "engine/vcam/VcamTypes.h"
#include "engine/vcam/VirtualCamera.h"
#include "testkit/ContentBuilder.h"
#include "testkit/GameHarness.h"

using namespace engine;
using json = nlohmann::json;

namespace {

const std::string kDir = "Assets/GameRes/cam/";

json RefTo(const std::string& path) { return {{"$ref", path}}; }

json At(float x, float y, float z) { return {{"position", {x, y, z}}}; }

// Takes the fields by value, so writing the priority into them leaves the caller's JSON as it was.
// An m_Priority already among the fields is replaced.
json Vcam(int priority, json fields) {
    fields["m_Priority"] = priority;
    return {{"type", "CinemachineVirtualCamera"}, {"fields", fields}};
}

void ExpectNear(Vector3 got, Vector3 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
    EXPECT_NEAR(got.z, want.z, 1e-3) << what;
}

class VirtualCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRenderTypes();
        RegisterVcamTypes();
        testkit::HarnessOptions o;
        // Four frames make one second, so the one-second default blend advances by a quarter per
        // frame and a cart of speed 2 moves 0.5 per frame.
        o.frameTime = 0.25;
        harness = std::make_unique<testkit::GameHarness>(o);
        content.Runtime("");
        // With tangents of 1 on a span of 3, the Bezier control points lie at x = 0, 1, 2 and 3.
        // The curve is then x = 3t, which makes distance proportional to path position and the
        // expected values easy to work out.
        json path = {{"type", "CinemachinePath"},
                     {"fields",
                      {{"m_Waypoints",
                        {{{"position", {0, 0, 0}}, {"tangent", {1, 0, 0}}}, {{"position", {3, 0, 0}}, {"tangent", {1, 0, 0}}}}}}}};
        // The shared part of the low and high cameras; each copies it and adds its own body,
        // follow target and lens.
        json look = {{"m_Aim", "HardLookAt"}, {"m_LookAt", RefTo("target")}};
        json low = look;
        low["m_Body"] = "HardLockToTarget";
        low["m_Follow"] = RefTo("anchor");
        low["m_Lens"] = {{"FieldOfView", 30}};
        json high = look;
        high["m_Body"] = "Transposer";
        high["m_Follow"] = RefTo("target");
        high["m_FollowOffset"] = {0, 0, -5};
        // Without damping the high camera sits at z = 10 - 5 = 5 from its first frame, so the
        // movement seen in the blend test comes from the blend alone.
        high["m_XDamping"] = 0;
        high["m_YDamping"] = 0;
        high["m_ZDamping"] = 0;
        high["m_Lens"] = {{"FieldOfView", 60}};
        json dolly = {{"m_Body", "TrackedDolly"}, {"m_Path", {{"$ref", "track"}, {"component", "CinemachinePath"}}}, {"m_PathPosition", 1}};
        // Only the low camera starts active. The high (20) and onRails (30) cameras outrank its
        // priority of 5 but stay inactive until a test switches them on or a shot names them.
        json rig = {
            {"name", "rig"},
            {"children",
             {{{"name", "cam"},
               {"components",
                {{{"type", "Camera"}},
                 {{"type", "CinemachineBrain"}, {"fields", {{"m_DefaultBlend", {{"m_Style", "Linear"}, {"m_Time", 1}}}}}}}}},
              {{"name", "target"}, {"transform", At(0, 0, 10)}},
              {{"name", "anchor"}},
              {{"name", "low"}, {"components", {Vcam(5, low)}}},
              {{"name", "high"}, {"active", false}, {"components", {Vcam(20, high)}}},
              {{"name", "onRails"}, {"active", false}, {"components", {Vcam(30, dolly)}}},
              {{"name", "track"}, {"components", {path}}},
              {{"name", "cart"},
               {"components",
                {{{"type", "CinemachineDollyCart"},
                  {"fields", {{"m_Path", {{"$ref", "track"}, {"component", "CinemachinePath"}}}, {"m_Speed", 2}}}}}}}}}};
        content.Json(kDir + "rig.prefab", rig);
    }
    // The harness is declared before the content builder and would otherwise be destroyed after
    // it, because members go in reverse order. Resetting it here ends it first.
    void TearDown() override { harness.reset(); }

    GameObject* Load() {
        content.Group(kDir + "cam", {kDir + "**"});
        if (!content.Build()) {
            // A fatal assertion needs a function returning void, so this records the failure and
            // returns null, which the callers catch with ASSERT_NE.
            ADD_FAILURE() << content.error();
            return nullptr;
        }
        bundle = AssetBundle::LoadFromFile(content.BundlePath(kDir + "cam"));
        return bundle ? Instantiate(bundle->LoadAsset<GameObject>(kDir + "rig.prefab")) : nullptr;
    }
    // The name must exist in the rig, because the result of Find is used unchecked.
    GameObject* Child(GameObject* root, const char* name) { return root->transform()->Find(name)->gameObject(); }

    std::unique_ptr<testkit::GameHarness> harness;
    testkit::ContentBuilder content;
    AssetBundle* bundle = nullptr;
};

TEST_F(VirtualCameraTest, TheBrainTakesTheHighestPriorityAndBlends) {
    GameObject* rig = Load();
    ASSERT_NE(rig, nullptr);
    GameObject* cam = Child(rig, "cam");
    auto* brain = cam->GetComponent<CinemachineBrain>();
    auto* camera = cam->GetComponent<Camera>();
    harness->Step(1);
    EXPECT_EQ(brain->ActiveVirtualCamera()->gameObject()->name(), "low");
    ExpectNear(cam->transform()->position(), {0, 0, 0}, "locked on the anchor");
    ExpectNear(cam->transform()->forward(), {0, 0, 1}, "looking at the target");
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 30.0f);

    Child(rig, "high")->SetActive(true);
    struct Case {
        int frames;
        float z;
        float fov;
        bool blending;
    };
    // The frame counts add up: after 1, 3 and 4 frames the blend is at 0.25, 0.75 and 1. From z 0
    // to 5 and field of view 30 to 60, the first case gives 1.25 and 37.5, the second 3.75 and
    // 52.5.
    for (const Case& c : {Case{1, 1.25f, 37.5f, true}, Case{2, 3.75f, 52.5f, true}, Case{1, 5.0f, 60.0f, false}}) {
        harness->Step(c.frames);
        EXPECT_EQ(brain->ActiveVirtualCamera()->gameObject()->name(), "high");
        ExpectNear(cam->transform()->position(), {0, 0, c.z}, "blending along the default blend");
        EXPECT_NEAR(camera->fieldOfView(), c.fov, 1e-3);
        EXPECT_EQ(brain->IsBlending(), c.blending);
    }
    // A cut: the rails camera outranks both.
    brain->m_DefaultBlend.m_Style = CinemachineBlendDefinition::Style::Cut;
    // The style is set to Cut before this activation, so the switch to priority 30 is complete
    // after a single frame.
    Child(rig, "onRails")->SetActive(true);
    harness->Step(1);
    ExpectNear(cam->transform()->position(), {3, 0, 0}, "at path unit 1 of the track");
    EXPECT_FALSE(brain->IsBlending());
}

TEST_F(VirtualCameraTest, PathsMeasureAndCartsRide) {
    GameObject* rig = Load();
    ASSERT_NE(rig, nullptr);
    auto* path = Child(rig, "track")->GetComponent<CinemachinePath>();
    EXPECT_NEAR(path->PathLength(), 3.0f, 1e-3);
    EXPECT_FLOAT_EQ(path->MaxPos(), 1.0f);
    ExpectNear(path->EvaluatePosition(0.5f), {1.5f, 0, 0}, "half-way");
    // The tangent is the change per path unit, 3 here, not the waypoint's own tangent of 1.
    ExpectNear(path->EvaluateTangent(0.5f), {3, 0, 0}, "tangent");
    ExpectNear(path->EvaluateOrientation(0.5f) * Vector3::forward, {1, 0, 0}, "orientation");
    struct Unit {
        float pos;
        PathPositionUnits units;
        float native;
    };
    // Distance 1.5 of 3 is path unit 0.5, while 1.7 and -2 are clamped to the ends of the open
    // path.
    for (const Unit& u : {Unit{1.5f, PathPositionUnits::Distance, 0.5f}, Unit{0.25f, PathPositionUnits::Normalized, 0.25f},
                          Unit{1.7f, PathPositionUnits::PathUnits, 1.0f}, Unit{-2.0f, PathPositionUnits::Distance, 0.0f}}) {
        EXPECT_NEAR(path->ToNativePathUnits(u.pos, u.units), u.native, 1e-3) << u.pos;
    }
    EXPECT_NEAR(path->FromPathNativeUnits(0.5f, PathPositionUnits::Distance), 1.5f, 1e-3);
    // The nearest point on the line is x = 2, and 3t = 2 gives 2/3.
    EXPECT_NEAR(path->FindClosestPoint({2, 5, 0}), 2.0f / 3.0f, 1e-3);
    // Looping adds a segment from the last waypoint back to the first, so positions wrap at 2
    // instead of ending at 1: 2.5 becomes 0.5 and -0.5 becomes 1.5.
    path->m_Looped = true;
    EXPECT_FLOAT_EQ(path->StandardizePos(2.5f), 0.5f);
    EXPECT_FLOAT_EQ(path->StandardizePos(-0.5f), 1.5f);
    // The cart needs the path open again: its nine frames would carry it to 4.5, and the test
    // expects it to stop at 3.
    path->m_Looped = false;

    auto* cart = Child(rig, "cart")->GetComponent<CinemachineDollyCart>();
    harness->Step(1);  // 2 units a second for a quarter
    EXPECT_NEAR(cart->m_Position, 0.5f, 1e-4);
    ExpectNear(cart->transform()->position(), {0.5f, 0, 0}, "cart");
    harness->Step(8);  // clamped at the end of an open path
    EXPECT_NEAR(cart->m_Position, 3.0f, 1e-3);
}

TEST_F(VirtualCameraTest, ShotsOfATimelineOverrideTheBrain) {
    // The clip holds only an exposed name; the director's reference table supplies the camera for
    // it later.
    auto shot = [](const char* name, double start, const char* ref) {
        return json{{"start", start}, {"duration", 1}, {"displayName", name}, {"asset", {{"fields", {{"VirtualCamera", {{"exposedName", ref}}}}}}}};
    };
    // Must be written before Load, which builds the bundle from what is there at that moment.
    content.Json(kDir + "shots.playable",
                 {{"tracks", {{{"kind", "CinemachineTrack"}, {"name", "shots"}, {"clips", {shot("wide", 0, "a"), shot("close", 1, "b")}}}}}});
    json stage = {{"name", "stage"},
                  {"components", {{{"type", "PlayableDirector"}, {"fields", {{"playableAsset", {{"$asset", kDir + "shots.playable"}}}, {"playOnAwake", false}}}}}}};
    content.Json(kDir + "stage.prefab", stage);
    GameObject* rig = Load();
    ASSERT_NE(rig, nullptr);
    auto* director = Instantiate(bundle->LoadAsset<GameObject>(kDir + "stage.prefab"))->GetComponent<PlayableDirector>();
    auto* brain = Child(rig, "cam")->GetComponent<CinemachineBrain>();
    brain->m_DefaultBlend.m_Style = CinemachineBlendDefinition::Style::Cut;
    // Priority alone would choose this camera, so seeing low or onRails below proves that the shot
    // decides.
    Child(rig, "high")->SetActive(true);  // the brain's own choice
    auto* timeline = dynamic_cast<TimelineAsset*>(director->playableAsset());
    TrackAsset* track = timeline->GetOutputTracks().at(0);
    director->SetGenericBinding(track, Child(rig, "cam"));
    for (const TimelineClip& c : track->GetClips()) {
        auto* s = dynamic_cast<CinemachineShot*>(c.asset.get());
        ASSERT_NE(s, nullptr);
        director->SetReferenceValue(s->VirtualCamera.exposedName, Child(rig, c.displayName == "wide" ? "low" : "onRails"));
    }
    // playOnAwake is off, so the binding and references are in place before playback starts.
    director->Play();
    harness->Step(1);
    EXPECT_EQ(brain->ActiveVirtualCamera()->gameObject()->name(), "low");
    // Four frames are one second, which moves playback from the first clip into the second.
    harness->Step(4);
    EXPECT_EQ(brain->ActiveVirtualCamera()->gameObject()->name(), "onRails");  // inactive objects' cameras too
    // Once the timeline stops, its override ends and priority chooses again.
    director->Stop();
    harness->Step(1);
    EXPECT_EQ(brain->ActiveVirtualCamera()->gameObject()->name(), "high");
}

}  // namespace

namespace {

TEST(VirtualCameraDampingTest, ComposerAndTransposerCoverTheWayByTheirDamping) {
    RegisterVcamTypes();
    testkit::HarnessOptions o;
    o.frameTime = 0.25;
    testkit::GameHarness h(o);
    GameObject* target = GameObject::Create("target");
    target->transform()->set_position({10, 0, 10});
    auto* v = GameObject::Create("vcam")->AddComponent<CinemachineVirtualCamera>();
    v->m_Aim = CinemachineVirtualCamera::Aim::Composer;
    v->m_HorizontalDamping = 1.0f;
    v->m_Body = CinemachineVirtualCamera::Body::Transposer;
    v->m_FollowOffset = {0, 0, -10};
    v->m_ZDamping = 1.0f;
    v->set_LookAt(target->transform());
    v->set_Follow(GameObject::Create("anchor")->transform());
    // Degrees from +z, positive towards +x.
    auto yaw = [v] {
        const Vector3 f = v->State().rotation * Vector3::forward;
        return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
    };
    v->UpdateCameraState(0.25f);  // no history: straight onto the aim
    EXPECT_NEAR(yaw(), std::atan2(10.0f, 20.0f) * Mathf::Rad2Deg, 1e-2);
    ExpectNear(v->State().position, {0, 0, -10}, "on the offset");
    const float before = yaw();
    target->transform()->set_position({-10, 0, 10});
    v->Follow()->set_position({0, 0, 4});
    v->UpdateCameraState(0.25f);
    const float covered = 1.0f - std::exp(-4.60517f * 0.25f);
    // The share covered is 1 - exp(-1.151), about 0.684, so z is about -7.26. The wanted yaw is
    // then about -30.1 degrees, and the camera turns from 26.6 to about -12.2.
    const float z = -10 + 4 * covered;  // the body moves first; the aim looks from there
    const float want = std::atan2(-10.0f, 10.0f - z) * Mathf::Rad2Deg;
    EXPECT_NEAR(yaw(), before + (want - before) * covered, 0.5);  // towards the new aim from the last one
    ExpectNear(v->State().position, {0, 0, z}, "damped along z");
    ExpectNear(v->transform()->position(), v->State().position, "the object follows its state");
}

}  // namespace
