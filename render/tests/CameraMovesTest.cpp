/*
 * Checks the scripted camera moves: easing to a goal, reporting an animation's end, shaking,
 * gyroscope tilt, dragging round a point and fitting a background sprite. The fixture loads one
 * packed camera that carries the first four components; the last two tests build their own
 * objects. Time passes only through the harness, whose frames last 1/30 s, so the expected values
 * follow from counting steps. Input is fed through the harness as well, and takes part from the
 * next step on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/root/GameTypes.h"
#include "core/base/UserInputManager.h"
#include "engine/anim/Animation.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Texture.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "render/CameraMoves.h"
#include "render/CameraSync.h"
#include "render/RotateCamera.h"
#include "testkit/ContentBuilder.h"
#include "testkit/GameHarness.h"

using namespace engine;

namespace {

const std::string kKey = "Assets/GameRes/cams/moves.prefab";

// One packed camera object carrying the scripted-move components and an animation whose clip
// ends with the "AnimEnd" event.
class CameraMovesTest : public ::testing::Test {
protected:
    void SetUp() override {
        zirvel::RegisterGameTypes();
        content.Runtime("");
        content.Json("Assets/GameRes/cams/nielian.asset",
                     {{"type", "AnimationClip"},
                      {"fields", {{"length", 1.0}, {"events", {{{"time", 1.0}, {"functionName", "AnimEnd"}}}}}}});
        // The animation does not start by itself, so the test decides when the clip's one second
        // begins. The gyro component starts disabled and therefore does not turn the camera in the
        // other tests.
        content.Json(kKey, {{"name", "cam"},
                            {"components",
                             {{{"type", "Camera"}},
                              {{"type", "Animation"},
                               {"fields", {{"clip", {{"$asset", "Assets/GameRes/cams/nielian.asset"}}}, {"playAutomatically", false}}}},
                              {{"type", "CameraChangeState"}},
                              {{"type", "CameraAnimEventHandle"}},
                              {{"type", "CameraVibration"}},
                              {{"type", "GyroCamera"}, {"enabled", false}, {"fields", {{"m_gyro_max_x", -5}, {"m_gyro_factor", 2}}}}}}});
        content.Group("Assets/GameRes/cams/cams", {"Assets/GameRes/cams/**"});
        ASSERT_TRUE(content.Build()) << content.error();
        bundle = AssetBundle::LoadFromFile(content.BundlePath("Assets/GameRes/cams/cams"));
        ASSERT_NE(bundle, nullptr);
        cam = Instantiate(bundle->LoadAsset<GameObject>(kKey));
        ASSERT_NE(cam, nullptr);
    }

    testkit::GameHarness harness;
    testkit::ContentBuilder content;
    AssetBundle* bundle = nullptr;
    GameObject* cam = nullptr;
};

TEST_F(CameraMovesTest, ChangeStateEasesTheLocalPositionAndStopsNearTheGoal) {
    auto* move = cam->GetComponent<zirvel::CameraChangeState>();
    harness.Step();
    move->MoveCamera({0, 0, 3}, 6.0f);  // a fifth of the way each frame
    harness.Step();
    // Speed 6 times 1/30 s is 0.2, and 0.2 of the 3 units is 0.6.
    EXPECT_NEAR(cam->transform()->localPosition().z, 0.6f, 1e-4);
    // Each frame leaves 0.8 of the distance, so 3 units shrink below 0.01 after 26 frames; 200 is
    // only an upper bound.
    ASSERT_TRUE(harness.StepUntil([&] { return !move->isMove(); }, 200));
    EXPECT_LE((cam->transform()->localPosition() - Vector3(0, 0, 3)).magnitude(), 0.01f);
    // No speed arrives at once instead of standing still.
    move->MoveCamera({1, 1, 1}, 0.0f);
    harness.Step();
    EXPECT_EQ(cam->transform()->localPosition(), Vector3(1, 1, 1));
    EXPECT_FALSE(move->isMove());
}

TEST_F(CameraMovesTest, TheAnimationEndIsReportedOncePerArming) {
    auto* handle = cam->GetComponent<zirvel::CameraAnimEventHandle>();
    auto* anim = cam->GetComponent<Animation>();
    int ends = 0;
    // The dead time of 5 s is far behind the event at 1 s, so the first report has to come from
    // the event.
    handle->InitAnimEventData([&] { ++ends; }, 5.0f);
    ASSERT_TRUE(anim->Play());
    harness.Step(40);  // the end event at 1 s
    EXPECT_EQ(ends, 1);
    // Neither a second AnimEnd nor the end of the dead time may report again: 40 + 200 frames make
    // 8 s, well past 5 s.
    handle->AnimEnd();
    harness.Step(200);  // past the dead time
    EXPECT_EQ(ends, 1);
    // Armed again: the dead time reports it when no event comes.
    handle->InitAnimEventData([&] { ++ends; }, 0.5f);
    // Half a second is 15 frames. 14 are too few and 16 are enough; frame 15 itself is left
    // unchecked because rounding could tip it either way.
    harness.Step(14);
    EXPECT_EQ(ends, 1);
    harness.Step(2);
    EXPECT_EQ(ends, 2);
    // The dead time has used up this arming, so a late event must not count.
    handle->AnimEnd();
    EXPECT_EQ(ends, 2);
}

TEST_F(CameraMovesTest, AShakeGoesBackAndForthAndEndsWhereItStarted) {
    auto* shake = cam->GetComponent<zirvel::CameraVibration>();
    cam->transform()->set_localPosition({1, 2, 3});
    // A shake of no duration must not start; otherwise the next call would be ignored as a second
    // shake.
    shake->ShakeCamera(0.0f, Vector3::up, AnimationCurve::Constant(0, 1, 1), AnimationCurve::Constant(0, 1, 0.1f));
    EXPECT_FALSE(shake->isShaking());
    // The direction has length 2 and is expected back as a unit vector, so its length does not
    // strengthen the shake.
    shake->ShakeCamera(1.0f, Vector3(0, 2, 0), AnimationCurve::Constant(0, 1, 3), AnimationCurve::Constant(0, 1, 0.15f));
    EXPECT_TRUE(shake->isShaking());
    EXPECT_EQ(shake->shakeDirection(), Vector3::up);
    // A second shake while one runs is ignored.
    shake->ShakeCamera(5.0f, Vector3::right, AnimationCurve::Constant(0, 1, 9), AnimationCurve::Constant(0, 1, 9));
    float lowest = 10.0f, highest = -10.0f;
    // 29 frames stay just inside the one-second shake; the two steps after the loop take it past
    // the end.
    for (int i = 0; i < 29; ++i) {
        harness.Step();
        Vector3 p = cam->transform()->localPosition();
        // The running shake moves only along y. Had the second call been accepted, its direction
        // would have shown up in x.
        EXPECT_FLOAT_EQ(p.x, 1.0f);
        lowest = std::min(lowest, p.y);
        highest = std::max(highest, p.y);
    }
    // The start height is 2, so passing both 2.1 and 1.9 proves a swing to either side.
    EXPECT_GT(highest, 2.1f);
    EXPECT_LT(lowest, 1.9f);
    harness.Step(2);
    EXPECT_FALSE(shake->isShaking());
    EXPECT_EQ(cam->transform()->localPosition(), Vector3(1, 2, 3));
    // A zero direction takes one of the eight in the view plane.
    shake->ShakeCamera(0.1f, Vector3(), AnimationCurve::Constant(0, 1, 1), AnimationCurve::Constant(0, 1, 1));
    // Which of the eight was taken is left open; only the plane and the unit length are checked.
    Vector3 d = shake->shakeDirection();
    EXPECT_FLOAT_EQ(d.z, 0.0f);
    EXPECT_NEAR(d.magnitude(), 1.0f, 1e-5);
}

TEST_F(CameraMovesTest, TheGyroscopeTiltsWithinItsLimitsAroundTheRestingPose) {
    auto* gyro = cam->GetComponent<zirvel::GyroCamera>();
    // Set before the component is enabled, so that this becomes the resting pose the tilt is
    // measured from.
    cam->transform()->set_localEulerAngles({10, 20, 0});
    gyro->set_enabled(true);
    harness.Step();
    EXPECT_TRUE(zirvel::UserInputManager::Instance()->HasGyro());
    GyroReading r;
    r.rotationRate = Vector3(-1, 1, 3);  // x2: pitch up 2, yaw down 2 a frame
    harness.input().SetGyro(r);
    harness.Step();
    // The packed factor 2 doubles the rates and both signs are reversed: 10 + 2 = 12 and 20 - 2 =
    // 18. The roll rate of 3 has no effect.
    EXPECT_NEAR(gyro->CurEuler().x, 12.0f, 1e-4);
    EXPECT_NEAR(gyro->CurEuler().y, 18.0f, 1e-4);
    EXPECT_EQ(gyro->CurEuler().z, 0.0f);
    // Ten more frames would add 20 degrees each way, but both angles stop 5 from rest, at 10 + 5
    // and 20 - 5.
    harness.Step(10);
    EXPECT_NEAR(gyro->CurEuler().x, 15.0f, 1e-4);  // |-5| holds
    EXPECT_NEAR(gyro->CurEuler().y, 15.0f, 1e-4);
    EXPECT_NEAR(cam->transform()->localEulerAngles().x, 15.0f, 1e-3);
    // Around a point: the resting pose stays put while the reading is zero.
    harness.input().SetGyro(GyroReading());
    cam->transform()->SetLocalPositionAndRotation({0, 0, -10}, Quaternion::identity);
    // Called after the camera was moved, so that the new pose is taken as the resting one.
    gyro->Initialize();
    gyro->lookAtTarget = Vector3::zero + Vector3(0, 0, 0.001f);
    harness.Step();
    EXPECT_NEAR(cam->transform()->localPosition().z, -10.0f, 1e-3);
    r.rotationRate = Vector3(0, 1, 0);
    harness.input().SetGyro(r);
    harness.Step();
    // The real distance is 10.001, because the target lies 0.001 off the origin; the tolerance
    // covers that.
    EXPECT_NEAR((cam->transform()->position() - gyro->lookAtTarget).magnitude(), 10.0f, 1e-2);
    EXPECT_GT(std::fabs(cam->transform()->position().x), 0.1f);
    gyro->set_enabled(false);
    EXPECT_FALSE(zirvel::UserInputManager::Instance()->HasGyro());
}

TEST(RotateCameraTest, DragsTurnWithinTheLimitsAndNudgeBackInside) {
    testkit::GameHarness harness;
    GameObject* go = GameObject::Create("mapcam");
    go->transform()->SetPositionAndRotation({0, 0, -10}, Quaternion::Euler(0, 0, 0));  // yaw 0: near the wrap
    auto* cam = go->AddComponent<Camera>();
    // Half a degree per pixel, with 30 degrees of yaw and 20 of pitch allowed to either side of
    // the starting pose.
    zirvel::RotateCamera rotate(cam, Vector3(), 0.5f, 30.0f, 20.0f);
    EXPECT_FLOAT_EQ(rotate.minHor(), -30.0f);
    EXPECT_FLOAT_EQ(rotate.maxHor(), 30.0f);
    int f = harness.input().BeginTouch({100, 100});
    // RotateCamera is not a component, so the harness does not update it; its Update has to follow
    // each frame's input by hand.
    auto step = [&] {
        harness.Step();
        rotate.Update();
    };
    step();
    harness.input().MoveTouch(f, {120, 100});  // 10 degrees to the left
    step();
    EXPECT_TRUE(rotate.Dragging());
    // 20 pixels at 0.5 are 10 degrees, and a yaw of -10 reads as 350.
    EXPECT_NEAR(go->transform()->eulerAngles().y, 350.0f, 1e-3);
    EXPECT_NEAR(go->transform()->position().magnitude(), 10.0f, 1e-3);
    harness.input().MoveTouch(f, {140, 100});  // 20 from the start, whatever the last frame did
    step();
    // Counted from where the touch began: 40 pixels at 0.5 are 20 degrees, so the yaw is 340.
    EXPECT_NEAR(go->transform()->eulerAngles().y, 340.0f, 1e-3);
    Vector3 p = go->transform()->position();
    EXPECT_NEAR(p.x, -10.0f * std::sin(20.0f * 3.14159265f / 180.0f), 1e-3);
    harness.input().MoveTouch(f, {300, 100});  // far past: held at the limit
    step();
    // 200 pixels would be 100 degrees; the limit of -30 holds the yaw at 330.
    EXPECT_NEAR(go->transform()->eulerAngles().y, 330.0f, 1e-3);
    harness.input().EndTouch(f);
    step();
    EXPECT_NEAR(go->transform()->eulerAngles().y, 332.0f, 1e-3);  // 2 back inside
    EXPECT_FALSE(rotate.Dragging());
    EXPECT_NEAR(go->transform()->position().magnitude(), 10.0f, 1e-3);
    // Equal extents count as vertical; pitch follows with yaw and roll kept.
    harness.Step();
    f = harness.input().BeginTouch({100, 100});
    step();
    harness.input().MoveTouch(f, {110, 90});
    step();
    // Both extents are 10 pixels, so the drag counts as vertical: 10 * 0.5 gives 5 degrees of
    // pitch, within the 20 allowed, and the yaw stays at 332.
    EXPECT_NEAR(go->transform()->eulerAngles().x, 5.0f, 1e-3);
    EXPECT_NEAR(go->transform()->eulerAngles().y, 332.0f, 1e-3);
    EXPECT_NEAR(go->transform()->position().magnitude(), 10.0f, 1e-3);
    harness.input().EndTouch(f);
    step();
    // No ranges: no movement, never dragging.
    zirvel::RotateCamera still(cam, Vector3(), 1.0f, 0.0f, 0.0f);
    Vector3 before = go->transform()->position();
    // The step helper is not used here because it updates the first controller, which shares this
    // camera and could move it.
    harness.Step();
    f = harness.input().BeginTouch({0, 0});
    harness.Step();
    still.Update();
    harness.input().MoveTouch(f, {50, 10});
    harness.Step();
    still.Update();
    EXPECT_FALSE(still.Dragging());
    EXPECT_EQ(go->transform()->position(), before);
}

TEST(CameraOperationTest, TheSpriteIsSlicedToTheViewHeight) {
    testkit::GameHarness harness;
    GameObject* go = GameObject::Create("bgcam");
    auto* cam = go->AddComponent<Camera>();
    cam->set_orthographic(true);
    cam->set_orthographicSize(5.0f);
    GameObject* bg = GameObject::Create("bg", go->transform());
    bg->transform()->set_localScale({2, 3, 1});
    auto* sr = bg->AddComponent<SpriteRenderer>();
    auto* tex = Asset::Create<Texture2D>(400, 200);
    sr->set_sprite(Sprite::Create(tex, Rect(0, 0, 400, 200), {0.5f, 0.5f}, 100.0f));  // 4 x 2 units
    // Assigned before the first frame, because the slicing is expected within that one step.
    go->AddComponent<zirvel::CameraOperation>()->sr = sr;
    harness.Step();
    EXPECT_EQ(sr->drawMode(), SpriteDrawMode::Sliced);
    // The old scale goes into the sliced size, 4 * 2 by 2 * 3 units, so it must return to 1 or it
    // would count twice.
    EXPECT_EQ(bg->transform()->localScale(), Vector3(1, 1, 1));
    EXPECT_NEAR(sr->size().y, 10.0f, 1e-4);          // twice the orthographic size
    // Width follows height at the 8 to 6 ratio: 10 * 8 / 6 is about 13.33.
    EXPECT_NEAR(sr->size().x, 10.0f * 8.0f / 6.0f, 1e-4);  // 8 by 6 kept
}

}  // namespace
