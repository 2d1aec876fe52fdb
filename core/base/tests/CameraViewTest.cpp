// The camera-dependent extension and the resolution component.

#include <gtest/gtest.h>

#include "core/base/ResolutionController.h"
#include "core/base/ZirvelExtensions.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Screen.h"
#include "testkit/GameHarness.h"

using engine::GameObject;
using engine::Vector3;
using zirvel::ZirvelExtensions;

namespace {

// Each test gets its own tagged camera with default placement, which looks along +z from the
// origin, and one target that Visible moves around.
class CameraViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* go = GameObject::Create("cam");
        go->set_tag("MainCamera");
        cam = go->AddComponent<engine::Camera>();
        // A square aspect makes the horizontal view as wide as the vertical one that fieldOfView
        // sets.
        cam->set_aspect(1.0f);
        cam->set_fieldOfView(90.0f);  // at distance d the view is 2d wide
        target = GameObject::Create("target")->transform();
    }
    // Moves the shared target before asking, so calls within a test do not depend on each other.
    bool Visible(Vector3 p) {
        target->set_position(p);
        return ZirvelExtensions::InMainCameraView(target);
    }
    testkit::GameHarness h;
    engine::Camera* cam = nullptr;
    engine::Transform* target = nullptr;
};

TEST_F(CameraViewTest, HalfAScreenOfMarginOnEachSide) {
    struct Case {
        Vector3 p;
        bool visible;
    } cases[] = {
        {{0, 0, 10}, true},      // centre
        {{-20, 0, 10}, true},    // viewport x -0.5
        {{20, 0, 10}, true},     // 1.5
        {{-20.5f, 0, 10}, false},
        {{20.5f, 0, 10}, false},
        {{0, 500, 10}, true},    // height not tested
    };
    // At z 10 the half width is 10, so viewport x is 0.5 + x / 20: 20 gives 1.5, still in view,
    // and 20.5 gives 1.525, out of view.
    for (const Case& c : cases) EXPECT_EQ(Visible(c.p), c.visible) << c.p.x << " " << c.p.y;
}

TEST_F(CameraViewTest, BehindOrBesideTheCameraIsNeverInView) {
    // Straight behind: the projection would put it at viewport x 0.5.
    EXPECT_NEAR(cam->WorldToViewportPoint(Vector3(0, 0, -10)).x, 0.5f, 1e-4f);
    // Since the projection alone reads as centred here, the check has to look at depth as well as
    // viewport x. Depth 0 counts as out, 0.01 as in.
    EXPECT_FALSE(Visible({0, 0, -10}));
    EXPECT_FALSE(Visible({5, 0, 0}));
    EXPECT_FALSE(Visible({0, 0, 0}));
    EXPECT_TRUE(Visible({0, 0, 0.01f}));
}

TEST_F(CameraViewTest, NoMainCameraMeansNotInView) {
    EXPECT_TRUE(Visible({0, 0, 10}));
    // The camera object still exists; losing the tag is enough to make the same point invisible.
    // The first expectation proves the point was visible before.
    cam->gameObject()->set_tag("Untagged");
    EXPECT_FALSE(Visible({0, 0, 10}));
    EXPECT_FALSE(ZirvelExtensions::InMainCameraView(nullptr));
}

// Adding the component to an active object wakes it at once, so no frame is stepped. The first
// list entry wins, here 1280 x 720, and the windowed start shows that full screen is switched on
// too.
TEST(ResolutionControllerTest, WakingSwitchesToTheFirstSupportedResolutionFullScreen) {
    testkit::GameHarness h;
    engine::Screen::SetResolution(800, 600, false);
    engine::Screen::set_resolutions({{1280, 720, 60}, {640, 480, 60}});
    GameObject::Create("res")->AddComponent<zirvel::ResolutionController>();
    EXPECT_EQ(engine::Screen::width(), 1280);
    EXPECT_EQ(engine::Screen::height(), 720);
    EXPECT_TRUE(engine::Screen::fullScreen());
}

// With no entry to pick, both the size and the windowed mode stay as set above.
TEST(ResolutionControllerTest, AnEmptyListLeavesTheScreenAlone) {
    testkit::GameHarness h;
    engine::Screen::SetResolution(800, 600, false);
    engine::Screen::set_resolutions({});
    GameObject::Create("res")->AddComponent<zirvel::ResolutionController>();
    EXPECT_EQ(engine::Screen::width(), 800);
    EXPECT_FALSE(engine::Screen::fullScreen());
}

}  // namespace
