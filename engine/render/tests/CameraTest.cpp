/*
 * Checks the camera's projection arithmetic, the choice of main camera and the screen's resolution
 * list. Tests that need a scene build a GameHarness first and then create objects into it; the
 * camera cases set aspect or screen size, field of view and position so that expected points can
 * be worked out by hand. Viewport points run from (0, 0) at the bottom left to (1, 1) at the top
 * right, with z holding the distance along the camera's forward axis.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Screen.h"
#include "engine/scene/Transform.h"
#include "testkit/GameHarness.h"

using engine::Camera;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

Camera* MakeCamera(const char* name, const char* tag = "MainCamera") {
    GameObject* go = GameObject::Create(name);
    go->set_tag(tag);
    return go->AddComponent<Camera>();
}

TEST(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    testkit::GameHarness h;
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* untagged = MakeCamera("plain", "Untagged");
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = MakeCamera("first");
    Camera* second = MakeCamera("second");
    // With two candidates the one created earlier wins. Disabling its component passes the role to
    // the second, and deactivating the second's object leaves none, since the untagged camera does
    // not count.
    EXPECT_EQ(Camera::main(), first);
    first->set_enabled(false);
    EXPECT_EQ(Camera::main(), second);
    second->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    (void)untagged;
}

TEST(CameraTest, ThePerspectiveViewportFollowsTheFieldOfView) {
    testkit::GameHarness h;
    engine::Screen::SetResolution(200, 100, true);
    Camera* cam = MakeCamera("cam");
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
    cam->transform()->set_position(Vector3(1, 2, 3));
    // 90 degrees: at distance d the half height is d, the half width 2d.
    cam->set_fieldOfView(90.0f);
    // Straight ahead lands in the middle, and z is 13 - 3 = 10.
    ExpectNear(cam->WorldToViewportPoint(Vector3(1, 2, 13)), Vector3(0.5f, 0.5f, 10));
    // The offset from the camera is (20, 10) at distance 10. Half the width there is 20 and half
    // the height 10, so the point is the top right corner.
    ExpectNear(cam->WorldToViewportPoint(Vector3(21, 12, 13)), Vector3(1, 1, 10));
    ExpectNear(cam->WorldToViewportPoint(Vector3(-19, 2, 13)), Vector3(0, 0.5f, 10));
    // Screen points are viewport points scaled by 200 x 100, which scales the float error too,
    // hence the wider tolerance.
    ExpectNear(cam->WorldToScreenPoint(Vector3(21, 12, 13)), Vector3(200, 100, 10), 1e-2f);
    ExpectNear(cam->ViewportToWorldPoint(Vector3(1, 1, 10)), Vector3(21, 12, 13));
    // Behind the camera: negative distance.
    EXPECT_LT(cam->WorldToViewportPoint(Vector3(1, 2, -7)).z, 0.0f);
}

TEST(CameraTest, ARotatedCameraLooksAlongItsOwnForward) {
    testkit::GameHarness h;
    Camera* cam = MakeCamera("cam");
    cam->set_aspect(1.0f);
    cam->set_fieldOfView(90.0f);
    // Turned to look along +X: +Z of the world is to its left.
    cam->transform()->set_rotation(Quaternion::Euler(0, 90, 0));
    ExpectNear(cam->WorldToViewportPoint(Vector3(10, 0, 0)), Vector3(0.5f, 0.5f, 10));
    // The point is 10 ahead and 10 to the left. At 90 degrees and aspect 1 half the width is also
    // 10, so x falls on the left edge.
    ExpectNear(cam->WorldToViewportPoint(Vector3(10, 0, 10)), Vector3(0, 0.5f, 10));
    for (Vector3 v : {Vector3(0.2f, 0.7f, 4), Vector3(1.3f, -0.5f, 25)})
        ExpectNear(cam->WorldToViewportPoint(cam->ViewportToWorldPoint(v)), v);
}

TEST(CameraTest, OrthographicSizeIsHalfTheHeight) {
    testkit::GameHarness h;
    Camera* cam = MakeCamera("cam");
    cam->set_orthographic(true);
    cam->set_orthographicSize(5.0f);
    cam->set_aspect(2.0f);
    // Half the height is 5 and half the width 5 * 2 = 10 at whatever distance, so z passes through
    // without affecting x and y.
    ExpectNear(cam->WorldToViewportPoint(Vector3(10, 5, 50)), Vector3(1, 1, 50));
    ExpectNear(cam->WorldToViewportPoint(Vector3(-10, -5, 1)), Vector3(0, 0, 1));
    // A quarter of the 20-unit width right of the middle is x = 5.
    ExpectNear(cam->ViewportToWorldPoint(Vector3(0.75f, 0.5f, 3)), Vector3(5, 0, 3));
}

TEST(CameraTest, TheAspectRefusesNonPositiveValuesAndCanFollowTheScreenAgain) {
    testkit::GameHarness h;
    engine::Screen::SetResolution(300, 100, true);
    Camera* cam = MakeCamera("cam");
    // Zero is ignored, so the aspect keeps following the screen: 300 / 100 = 3.
    cam->set_aspect(0.0f);
    EXPECT_FLOAT_EQ(cam->aspect(), 3.0f);
    cam->set_aspect(1.5f);
    EXPECT_FLOAT_EQ(cam->aspect(), 1.5f);
    cam->ResetAspect();
    EXPECT_FLOAT_EQ(cam->aspect(), 3.0f);
}

TEST(CameraTest, ContentCanHoldACamera) {
    engine::RegisterRenderTypes();
    const engine::TypeInfo* info = engine::TypeRegistry::Get().Find("Camera");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(engine::TypeRegistry::Get().IsA("Camera", "Behaviour"));
    EXPECT_NE(info->FindField("orthographicSize"), nullptr);
}

TEST(ScreenTest, ResolutionsDefaultToTheScreenSizeAndCanBeSet) {
    testkit::GameHarness h;
    engine::Screen::SetResolution(800, 600, false);
    auto list = engine::Screen::resolutions();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].width, 800);
    EXPECT_EQ(list[0].height, 600);
    // The entry of width 0 is dropped, which moves 640 x 480 to index 1.
    engine::Screen::set_resolutions({{1280, 720, 60}, {0, 10, 60}, {640, 480, 30}});
    list = engine::Screen::resolutions();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].width, 640);
    engine::Screen::Reset();
    EXPECT_EQ(engine::Screen::resolutions().size(), 1u);
}

}  // namespace
