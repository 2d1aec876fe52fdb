/*
 * Drives a camera rig, built from JSON content and loaded through an asset bundle, with simulated
 * input and checks where the camera ends up. The fixture feeds values into virtual axes, steps the
 * harness, and reads the rig's mode, angles and distance. UI and pause hooks just count calls, so
 * a test can compare opposite calls. Steps matter: input set on an axis takes effect in the next
 * step, and several checks rely on a known number of steps having passed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/root/GameTypes.h"
#include "core/base/ICharacterMotion.h"
#include "core/ui/MobileControl.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/Instantiate.h"
#include "engine/dialogue/InputDeviceManager.h"
#include "engine/ik/LookAtIK.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/PostProcessEffects.h"
#include "engine/scene/Application.h"
#include "engine/scene/GameObject.h"
#include "render/CameraControl.h"
#include "testkit/ContentBuilder.h"
#include "testkit/GameHarness.h"

using namespace engine;
using zirvel::CameraControl;
using zirvel::CameraMode;
using zirvel::MobileControl;
using zirvel::VirtualAxis;

namespace {

// A character that walks on its own while `walking`.
class Walker : public Behaviour, public zirvel::ICharacterMotion {
public:
    // Flipped directly by a test; the rig sees it through IsAutoMoving, so no real movement is
    // needed to trigger the swing behind the character.
    bool walking = false;
    // Does nothing, so the player changes place only when a test writes its transform.
    void Move(Vector3, bool) override {}
    bool IsAutoMoving() const override { return walking; }
};

// Prefixes both the written files and the bundle lookups, so the path given to LoadAsset must
// match the path given to content.Json.
const std::string kDir = "Assets/GameRes/camera/";

// The player camera rig as content builds it: behaviours on the root, the camera 4 behind a
// pivot 1.5 up, a close-up volume with a profile; the camera area's axes in the registry.
class CameraRigTest : public ::testing::Test {
protected:
    // The order matters: game types are registered before prefabs naming them are loaded, content
    // is built before the bundle is opened, and the input routing, axes and hooks are in place
    // before the rig is instantiated.
    void SetUp() override {
        zirvel::RegisterGameTypes();
        content.Runtime("");
        // The profile has an empty settings list, so the depth-of-field setting that the zoom test
        // finds does not come from the content.
        content.Json(kDir + "closeup.ppprofile", {{"settings", nlohmann::json::array()}});
        content.Json(kDir + "PlayerRig.prefab",
                     {{"name", "PlayerRig"},
                      {"components",
                       {{{"type", "CameraControl"}},
                        {{"type", "FreeLookCam"}, {"fields", {{"m_AutoTargetPlayer", false}}}},
                        {{"type", "AutoCam"}, {"fields", {{"m_AutoTargetPlayer", false}}}},
                        {{"type", "ProtectCameraFromWallClip"}},
                        {{"type", "DetailLookCam"}, {"fields", {{"m_AutoTargetPlayer", false}}}}}},
                      {"children",
                       {{{"name", "Pivot"},
                         {"transform", {{"position", {0, 1.5, 0}}}},
                         {"children",
                          {{{"name", "Camera"}, {"transform", {{"position", {0, 0, -4}}}}, {"components", {{{"type", "Camera"}}, {{"type", "GammaCorrection"}}}}}}}},
                        {{"name", "CloseUp"},
                         {"active", false},
                         {"components",
                          {{{"type", "PostProcessVolume"}, {"fields", {{"sharedProfile", {{"$asset", kDir + "closeup.ppprofile"}}}}}}}}}}}});
        // Has no child objects at all, so neither a pivot nor a camera can be found beneath it,
        // and it carries no DetailLookCam either.
        content.Json(kDir + "Broken.prefab", {{"name", "Broken"}, {"components", {{{"type", "CameraControl"}}, {{"type", "FreeLookCam"}}, {{"type", "ProtectCameraFromWallClip"}}}}});
        content.Group(kDir + "camera", {kDir + "**"});
        ASSERT_TRUE(content.Build()) << content.error();
        bundle = AssetBundle::LoadFromFile(content.BundlePath(kDir + "camera"));
        ASSERT_NE(bundle, nullptr);
        auto* manager = GameObject::Create("Dialogue")->AddComponent<dialogue::InputDeviceManager>();
        // Routes axis reads to MobileControl, where the fixture's own axes are registered, so
        // Update on an axis acts as player input.
        manager->GetInputAxis = &MobileControl::GetAxisDelegate;
        for (auto* axis : {&mouseX, &mouseY, &zoom}) MobileControl::RegisterVirtualAxis(*axis);
        // These hooks are static and capture this fixture. TearDown has to clear them, or they
        // would keep pointing at a destroyed object when the next test runs.
        zirvel::CameraRigServices::setUIShown = [this](bool shown) { (shown ? shows : hides)++; };
        zirvel::CameraRigServices::setFirstPersonPaused = [this](bool paused) { (paused ? pauses : resumes)++; };
        player = GameObject::Create("player");
        // Added before any SetTarget call, so the rig can pick the walker up as the controlled
        // player.
        walker = player->AddComponent<Walker>();
        rig = Instantiate(bundle->LoadAsset<GameObject>(kDir + "PlayerRig.prefab"))->GetComponent<CameraControl>();
        ASSERT_NE(rig, nullptr);
    }
    void TearDown() override {
        zirvel::CameraRigServices::setUIShown = nullptr;
        zirvel::CameraRigServices::setFirstPersonPaused = nullptr;
    }

    // One step with the zoom axis at `z`, then one with it still: the switcher reads what the
    // guard did in the step before.
    void ZoomStep(float z) {
        zoom->Update(z);
        harness.Step();
        // Leaves the axis at zero, so later steps in a test do not go on zooming.
        zoom->Update(0.0f);
        harness.Step();
    }
    // The camera sits on the negative z side of its pivot, so a local z of -4 reads as a distance
    // of 4.
    float Distance() const { return -rig->MyCamera()->localPosition().z; }
    // Euler angles come back as 0 to 360; this maps the upper half to negative values, so 315
    // becomes -45 and can be compared with a lower tilt limit.
    float Tilt() const {
        float x = rig->freeLookCam()->pivot()->localEulerAngles().x;
        return x > 180.0f ? x - 360.0f : x;
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    testkit::GameHarness harness;
    testkit::ContentBuilder content;
    AssetBundle* bundle = nullptr;
    std::shared_ptr<VirtualAxis> mouseX = std::make_shared<VirtualAxis>("Mouse X");
    std::shared_ptr<VirtualAxis> mouseY = std::make_shared<VirtualAxis>("Mouse Y");
    std::shared_ptr<VirtualAxis> zoom = std::make_shared<VirtualAxis>("Zooming");
    // Plain pointers to scene objects, set in SetUp; the fixture does not delete them.
    GameObject* player = nullptr;
    Walker* walker = nullptr;
    CameraControl* rig = nullptr;
    // GoogleTest builds a new fixture for each test, so the counts start from zero.
    int hides = 0, shows = 0, pauses = 0, resumes = 0;
};

TEST_F(CameraRigTest, TheRigFollowsItsTargetAndAddsALookAtTheCamera) {
    rig->SetTarget(player->transform());
    rig->SwitchCameraMode(CameraMode::FreeLook);
    EXPECT_TRUE(rig->freeLookCam()->enabled());
    EXPECT_FALSE(rig->detailLookCam()->enabled());
    EXPECT_TRUE(rig->protectCamera()->enabled());
    // SetTarget finds the motion component on the target object by itself; nothing passes the
    // walker in.
    EXPECT_EQ(rig->controlledPlayer(), walker);
    LookAtIK* ik = rig->ikController();
    ASSERT_NE(ik, nullptr);
    // The look-at is added switched off. It becomes enabled when the close-up begins, as the zoom
    // test checks.
    EXPECT_FALSE(ik->enabled());
    EXPECT_EQ(ik->target.get(), rig->MyCamera());
    EXPECT_EQ(ik->areaAngle_Vertical_Max, 70.0f);
    player->transform()->set_position({3, 0, 4});
    harness.Step(3);
    // Compared exactly, so after three steps the rig must sit on the target with no lag left.
    EXPECT_EQ(rig->transform()->position(), Vector3(3, 0, 4));
    EXPECT_NEAR(Distance(), 4.0f, 1e-4);  // nothing in the way, no zoom
    // The same target again does not snap the rig round.
    rig->freeLookCam()->WrapPos(Vector3(3, 0, 4), Quaternion::Euler(0, 30, 0));
    // A rig turned to 30 degrees by hand has to stay there; a full retarget would turn it to face
    // the character again.
    rig->SetTarget(player->transform());
    EXPECT_NEAR(rig->transform()->eulerAngles().y, 30.0f, 1e-3);
    // An empty target stops everything.
    rig->SetTarget(nullptr);
    EXPECT_EQ(rig->cameraMode(), CameraMode::None);
    EXPECT_FALSE(rig->protectCamera()->enabled());
}

TEST_F(CameraRigTest, SwipesTurnAndTiltWithinTheLimits) {
    rig->SetTarget(player->transform());
    rig->SwitchCameraMode(CameraMode::FreeLook);
    // One step settles the rig before its angle is read, so the 15 degrees measured below come
    // from the swipe alone.
    harness.Step();
    float yaw = rig->freeLookCam()->lookAngle();
    mouseX->Update(10.0f);  // 15 degrees at 1.5 a unit
    harness.Step();
    mouseX->Update(0.0f);
    EXPECT_NEAR(rig->freeLookCam()->lookAngle(), yaw + 15.0f, 1e-3);
    // The lower limit is given as a positive size and applied as a negative angle: max 60 with min
    // 10 allows -10 to 60. A negative swipe raises the tilt and a positive one lowers it.
    struct Case {
        float max, min, swipe, tilt;
    } cases[] = {{75, 45, -100, 75}, {75, 45, 100, -45}, {60, 10, -100, 60}, {60, 10, 100, -10}};
    for (const Case& c : cases) {
        rig->OverrideTiltLimit(c.max, c.min);
        // A swipe of 100 overshoots even the 120 degrees between -45 and 75, so the result shows
        // the limit and not the swipe.
        mouseY->Update(c.swipe);
        harness.Step();
        EXPECT_NEAR(Tilt(), c.tilt, 1e-3) << c.max << " " << c.min << " " << c.swipe;
    }
    mouseY->Update(0.0f);
    EXPECT_TRUE(harness.log().Contains(LogType::Warning, "FreeLook Manipulate"));
}

TEST_F(CameraRigTest, TheRigSwingsBehindAWalkingCharacterExceptRightAfterASwipe) {
    player->transform()->set_rotation(Quaternion::Euler(0, 90, 0));
    rig->SetTarget(player->transform());  // in front of the character, facing it
    rig->SwitchCameraMode(CameraMode::FreeLook);
    harness.Step();
    // The character faces 90, and the rig starts out turned 180 from that, so 270.
    EXPECT_NEAR(rig->freeLookCam()->lookAngle(), 270.0f, 1e-3);
    walker->walking = true;
    harness.Step(2);
    EXPECT_TRUE(rig->freeLookCam()->autoing());
    mouseX->Update(1.0f);
    harness.Step();
    mouseX->Update(0.0f);
    EXPECT_TRUE(rig->freeLookCam()->manipulating());
    EXPECT_FALSE(rig->freeLookCam()->autoing());
    // Taken right after the swipe. The next 59 steps must not move it at all, although the
    // character is still walking.
    float held = rig->freeLookCam()->lookAngle();
    harness.Step(59);  // under 2 s since the swipe: no swing
    EXPECT_FLOAT_EQ(rig->freeLookCam()->lookAngle(), held);
    // Two more steps pass the 2 s hold, after which the swing may start again.
    harness.Step(2);
    EXPECT_FALSE(rig->freeLookCam()->manipulating());
    harness.Step(300);
    EXPECT_FALSE(rig->freeLookCam()->autoing());  // within 5 degrees: done
    // The swing stops once it is close enough, so the yaw may be up to 5 degrees away from the
    // character's 90.
    EXPECT_NEAR(rig->transform()->eulerAngles().y, 90.0f, 5.0f);
}

TEST_F(CameraRigTest, ZoomingCrossesIntoTheCloseUpAndBackWithBalancedUIAndControl) {
    rig->SetTarget(player->transform());
    rig->SwitchCameraMode(CameraMode::FreeLook);
    harness.Step();
    // The zoom scale is 0.2 a unit: 4 - 12.5 * 0.2 = 1.5. Landing exactly on 1.5 already counts as
    // the close-up.
    ZoomStep(12.5f);  // 2.5 in: exactly 1.5
    EXPECT_FLOAT_EQ(rig->protectCamera()->ZoomingTargetDis(), 1.5f);
    EXPECT_EQ(rig->cameraMode(), CameraMode::DetailLook);
    EXPECT_TRUE(rig->detailLookCam()->enabled());
    EXPECT_FALSE(rig->freeLookCam()->enabled());
    EXPECT_TRUE(rig->ikController()->enabled());
    ASSERT_NE(rig->detailLookCam()->dofSetting(), nullptr);
    EXPECT_TRUE(rig->detailLookCam()->dofSetting()->active);
    EXPECT_FLOAT_EQ(rig->detailLookCam()->dofSetting()->focalLength, 180.0f);
    ASSERT_NE(rig->detailLookCam()->gamma(), nullptr);
    EXPECT_FALSE(rig->detailLookCam()->gamma()->enabled());
    // Entering the close-up hides the UI and pauses control once; staying in it must not repeat
    // either call.
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(pauses, 1);
    // Further zoom in stays in the close-up; the distance never goes below 1.
    for (int i = 0; i < 3; ++i) ZoomStep(5.0f);
    EXPECT_FLOAT_EQ(rig->protectCamera()->ZoomingTargetDis(), 1.0f);
    EXPECT_EQ(hides, 1);
    ZoomStep(-5.0f);  // out by 1
    EXPECT_FLOAT_EQ(rig->protectCamera()->ZoomingTargetDis(), 2.0f);
    EXPECT_EQ(rig->cameraMode(), CameraMode::FreeLook);
    EXPECT_FALSE(rig->detailLookCam()->dofSetting()->active);
    EXPECT_TRUE(rig->detailLookCam()->gamma()->enabled());
    // The look-at is still on its way out at this point, so the check asks for exiting rather than
    // disabled.
    EXPECT_TRUE(rig->ikController()->exiting());
    // Back and forth in any order: every hide has its show, every pause its resume.
    for (float z : {12.5f, -20.0f, 40.0f, -50.0f, 40.0f}) {
        zoom->Update(z);
        harness.Step();
    }
    ZoomStep(-60.0f);
    EXPECT_EQ(rig->cameraMode(), CameraMode::FreeLook);
    EXPECT_EQ(hides, shows);
    EXPECT_EQ(pauses, resumes);
    // One hide came from the first close-up, so at least two proves that the loop really crossed
    // the border again and the equal counts mean something.
    EXPECT_GE(hides, 2);
    // Zooming out by 60 units asks for 12 more, and the distance is capped at 10.
    EXPECT_FLOAT_EQ(rig->protectCamera()->ZoomingTargetDis(), 10.0f);
}

TEST_F(CameraRigTest, WallsBetweenPivotAndCameraPullItInButThePlayerNeverDoes) {
    rig->SetTarget(player->transform());
    rig->SwitchCameraMode(CameraMode::FreeLook);
    // The player's own collider, on a body tagged "Player", right behind the pivot.
    auto* body = GameObject::Create("body", player->transform());
    body->set_tag("Player");
    // Kinematic, so gravity does not pull the collider away from the line between pivot and camera
    // during the steps.
    body->AddComponent<Rigidbody>()->isKinematic = true;
    auto* capsule = body->AddComponent<SphereCollider>();
    capsule->set_center({0, 1.5f, 1});  // the rig faces the character: the camera is at +z
    harness.Step(30);
    // Checked before the wall exists: the player's collider at z 1 lies in front of the camera at
    // z 4, yet the distance stays at 4.
    EXPECT_NEAR(Distance(), 4.0f, 1e-3);
    EXPECT_FALSE(rig->protectCamera()->protecting());
    auto* wall = GameObject::Create("wall");
    wall->transform()->set_position({0, 1.5f, 3});
    // The box is 0.2 thick around z 3, so its face towards the pivot is at 2.9.
    wall->AddComponent<BoxCollider>()->set_size({10, 10, 0.2f});
    harness.Step(30);
    EXPECT_TRUE(rig->protectCamera()->protecting());
    EXPECT_NEAR(Distance(), 2.9f, 0.02f);  // in front of the wall's near face
    // Zooming out at the wall keeps the camera there and wants the wall distance plus the step.
    ZoomStep(-5.0f);
    // The step of 1 is added to the blocked distance, 2.9 + 1 = 3.9, and not to the earlier wish
    // of 4, which would give 5.
    EXPECT_NEAR(rig->protectCamera()->ZoomingTargetDis(), 3.9f, 0.02f);
    harness.Step(10);
    EXPECT_NEAR(Distance(), 2.9f, 0.02f);
    // A wall hit nearer than 0.5 leaves the camera at 0.5.
    wall->transform()->set_position({0, 1.5f, 0.4f});
    harness.Step(30);
    EXPECT_NEAR(Distance(), 0.5f, 1e-4);
    // Without the wall it returns.
    Object::DestroyImmediate(wall);
    harness.Step(90);
    // The camera goes back to the 3.9 wanted since the zoom, not to the 4 it started from.
    EXPECT_NEAR(Distance(), 3.9f, 0.05f);
}

TEST_F(CameraRigTest, AnActorsOwnLookAtKeepsItsSettings) {
    auto* own = player->AddComponent<LookAtIK>();
    // Set before SetTarget, so a rig that applied its own defaults to an existing component would
    // overwrite it and fail here.
    own->areaAngle_Horizontal = 20.0f;
    rig->SetTarget(player->transform());
    EXPECT_EQ(rig->ikController(), own);
    EXPECT_EQ(own->areaAngle_Horizontal, 20.0f);
    EXPECT_EQ(player->GetComponents<LookAtIK>().size(), 1u);
}

TEST_F(CameraRigTest, ARigWithoutPivotOrCameraLogsAndStaysPut) {
    GameObject* broken = Instantiate(bundle->LoadAsset<GameObject>(kDir + "Broken.prefab"));
    auto* control = broken->GetComponent<CameraControl>();
    control->SetTarget(player->transform());
    control->SwitchCameraMode(CameraMode::FreeLook);
    // Called directly, because this path must also cope with a missing camera outside the normal
    // step.
    control->UpdateCameraPosImmediate();
    mouseX->Update(3.0f);
    zoom->Update(5.0f);
    harness.Step(5);
    EXPECT_TRUE(harness.log().Contains(LogType::Warning, "has no camera"));
    EXPECT_EQ(control->MyCamera(), nullptr);
    // The swipe of 3 must not turn a rig that has no pivot.
    EXPECT_EQ(broken->transform()->eulerAngles(), Vector3());
}

TEST_F(CameraRigTest, TheAutoFollowerTurnsLessWhileItsTargetSpinsFast) {
    rig->SetTarget(player->transform());
    // FollowTarget is called by hand with its own time step here, so the turn rate does not depend
    // on the harness.
    zirvel::AutoCam* autoCam = rig->autoCam();
    Application::set_isPlaying(false);  // the turn amount is set at once
    const float dt = 0.1f;
    // Repeating the same 8 degrees keeps the measured spin at a steady 80 degrees a second.
    for (int i = 0; i < 3; ++i) {
        player->transform()->Rotate(0, 8.0f, 0);  // 80 degrees a second
        autoCam->FollowTarget(dt);
    }
    // Restored before the harness steps again, since the second half tests the gradual movement.
    Application::set_isPlaying(true);
    EXPECT_NEAR(autoCam->currentTurnAmount(), 4.0f / 9.0f, 1e-3);
    // It glides towards the target and turns to face its front.
    player->transform()->SetPositionAndRotation({0, 0, 10}, Quaternion::identity);
    rig->SwitchCameraMode(CameraMode::Auto);
    harness.Step(300);
    EXPECT_NEAR(rig->transform()->position().z, 10.0f, 0.05f);
    // The target faces +z and the rig looks back at its front, so the rig's own forward points
    // along -z.
    EXPECT_NEAR(rig->transform()->forward().z, -1.0f, 0.05f);
}

}  // namespace
