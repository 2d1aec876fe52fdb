/*
 * Checks the layout of rectangles and the conversion of screen points against numbers worked out
 * by hand. The first tests set anchors, pivot, size and offsets on children of a plain parent and
 * read back rectangles, positions and corners. The last two put panels under an overlay canvas, a
 * camera canvas and in the open world, and map pixels to local points. Screen size, canvas scale
 * and camera are set explicitly where the expected numbers depend on them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/scene/Screen.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/canvas/tests/UiTestUtil.h"
#include "testkit/GameHarness.h"

using engine::GameObject;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;
using engine::ui::RectTransform;
using engine::ui::RectTransformUtility;
using uitest::ExpectNear;

namespace {

struct AnchorCase {
    const char* name;
    // Anchors are fractions of the parent. The size is the span between the anchors plus
    // sizeDelta, and the pivot is placed at anchored, counted from the point that lies at the
    // pivot's fraction between the anchors.
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
    Rect rect;             // expected, local
    Vector2 localPosition; // expected pivot place in the parent (parent 400 x 200, pivot centre)
};

TEST(RectTransformTest, RectAndPlacementFollowAnchorsPivotAndSize) {
    testkit::GameHarness h;
    // For "stretched", the width is 400 - 20 = 380 and the height 200 - 10 = 190. For "stretched
    // width, pivot left", the pivot counts from the parent's left edge, so x is -200 + 8 = -192.
    const AnchorCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {10, 20}, Rect(-50, -25, 100, 50), {10, 20}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {5, 5}, Rect(0, 0, 100, 50), {-195, -95}},
        {"top-right pivot", {1, 1}, {1, 1}, {1, 1}, {40, 30}, {0, 0}, Rect(-40, -30, 40, 30), {200, 100}},
        {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -10}, {0, 0}, Rect(-190, -95, 380, 190), {0, 0}},
        {"stretched width, pivot left", {0, 0.5f}, {1, 0.5f}, {0, 0.5f}, {0, 60}, {8, 0}, Rect(0, -30, 400, 60),
         {-192, 0}},
    };
    GameObject* root = GameObject::Create("root");
    RectTransform* parent = RectTransform::Of(root);
    parent->set_sizeDelta({400, 200});
    for (const AnchorCase& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* rt = RectTransform::Of(GameObject::Create(c.name, root->transform()));
        rt->set_anchorMin(c.anchorMin);
        rt->set_anchorMax(c.anchorMax);
        rt->set_pivot(c.pivot);
        rt->set_sizeDelta(c.sizeDelta);
        rt->set_anchoredPosition(c.anchored);
        EXPECT_EQ(rt->rect(), c.rect);
        ExpectNear(Vector2(rt->transform()->localPosition()), c.localPosition);
        // Reading the anchored position back must undo the conversion to a local position.
        ExpectNear(rt->anchoredPosition(), c.anchored);
    }
}

TEST(RectTransformTest, ResizingAParentKeepsAnchoredPositionsAndStretchesChildren) {
    testkit::GameHarness h;
    RectTransform* parent = RectTransform::Of(GameObject::Create("parent"));
    parent->set_sizeDelta({200, 100});
    RectTransform* corner = uitest::Panel("corner", parent->transform(), {0, 0}, {20, 20});
    corner->set_anchorMin({1, 1});
    corner->set_anchorMax({1, 1});
    corner->set_anchoredPosition({-10, -10});
    RectTransform* fill = uitest::Panel("fill", parent->transform(), {0, 0}, {0, 0});
    fill->set_anchorMin({0, 0});
    fill->set_anchorMax({1, 1});
    // Hangs on "fill", not on the parent, so the new size has to pass through two levels to reach
    // it.
    RectTransform* inner = uitest::Panel("inner", fill->transform(), {0, 0}, {10, 10});
    inner->set_anchorMin({0, 0});
    inner->set_anchorMax({0, 0});
    inner->set_anchoredPosition({5, 5});

    parent->set_sizeDelta({300, 200});
    ExpectNear(corner->anchoredPosition(), {-10, -10});
    // The parent's upper right corner moves from (100, 50) to (150, 100); taking 10 off each way
    // gives (140, 90).
    ExpectNear(Vector2(corner->transform()->localPosition()), {140, 90});
    EXPECT_EQ(fill->rect(), Rect(-150, -100, 300, 200));
    // The stretched "fill" now has its lower left corner at (-150, -100), and 5 more each way
    // gives (-145, -95).
    ExpectNear(Vector2(inner->transform()->localPosition()), {-145, -95});

    // Moving the object itself shows in the anchored position.
    corner->transform()->set_localPosition({0, 0, 3});
    // The anchors sit at the parent's corner (150, 100), so a child in the middle is (-150, -100)
    // away from them.
    ExpectNear(corner->anchoredPosition(), {-150, -100});
    EXPECT_FLOAT_EQ(corner->anchoredPosition3D().z, 3.0f);
}

TEST(RectTransformTest, OffsetsAndSizeWithCurrentAnchors) {
    testkit::GameHarness h;
    RectTransform* parent = RectTransform::Of(GameObject::Create("parent"));
    parent->set_sizeDelta({200, 100});
    RectTransform* rt = uitest::Panel("child", parent->transform(), {0, 0}, {0, 0});
    rt->set_anchorMin({0, 0});
    rt->set_anchorMax({1, 1});
    rt->set_offsetMin({10, 5});
    rt->set_offsetMax({-20, -15});
    // Each offset counts from its own anchor corner: the width is 200 - 10 - 20 = 170 and the
    // height 100 - 5 - 15 = 80.
    EXPECT_EQ(rt->rect().size(), Vector2(170, 80));
    ExpectNear(rt->offsetMin(), {10, 5});
    ExpectNear(rt->offsetMax(), {-20, -15});
    auto corners = rt->GetWorldCorners();
    // Corner 0 is the lower left, (-100 + 10, -50 + 5), and corner 2 the upper right, (100 - 20,
    // 50 - 15).
    ExpectNear(corners[0], {-90, -45, 0});
    ExpectNear(corners[2], {80, 35, 0});
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 50);
    EXPECT_FLOAT_EQ(rt->rect().width, 50.0f);
    // The anchors stay where they are and still span 200, so sizeDelta has to be 50 - 200 = -150.
    EXPECT_FLOAT_EQ(rt->sizeDelta().x, -150.0f);
}

TEST(RectTransformTest, OverlayCanvasCoversTheScreenAndConvertsPixels) {
    testkit::GameHarness h;
    engine::Screen::SetResolution(800, 600, true);
    engine::ui::Canvas* canvas = uitest::OverlayCanvas();
    canvas->set_scaleFactor(2.0f);
    RectTransform* root = canvas->rectTransform();
    // At a scale of 2 the canvas measures half as many units as the screen has pixels.
    EXPECT_EQ(root->rect().size(), Vector2(400, 300));
    RectTransform* button = uitest::Panel("button", root->transform(), {50, 25}, {40, 20});
    // Centre of the screen is (400, 300); the button's centre is 2 x (50, 25) away.
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(button, {500, 350}, nullptr, local));
    ExpectNear(local, {0, 0});
    // 40 and 20 pixels from the button's middle, which the scale turns into 20 and 10 units: its
    // upper right corner.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(button, {540, 370}, nullptr, local));
    ExpectNear(local, {20, 10});
    // In pixels the button covers 460..540 by 330..370. The lower left corner itself counts as
    // inside; one pixel to the left of it, or one above the top, does not.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(button, {460, 330}, nullptr));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(button, {459, 330}, nullptr));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(button, {500, 371}, nullptr));
    auto corners = button->GetWorldCorners();
    ExpectNear(corners[0], {460, 330, 0});
    ExpectNear(corners[2], {540, 370, 0});

    engine::Screen::SetResolution(1000, 600, true);
    // No frame is stepped after the change of resolution, so the canvases are brought up to date
    // by hand.
    engine::ui::Canvas::ForceUpdateCanvases();
    EXPECT_EQ(root->rect().size(), Vector2(500, 300));
    // The middle of the screen is now (500, 300), and the button keeps its distance of (100, 50)
    // pixels from it.
    ExpectNear(Vector2(button->transform()->position()), {600, 350});
}

TEST(RectTransformTest, ScreenPointsThroughACameraCanvasAndAWorldPanel) {
    testkit::GameHarness h;
    engine::Screen::SetResolution(800, 600, true);
    GameObject* camGo = GameObject::Create("cam");
    camGo->transform()->set_position({0, 0, -10});
    auto* cam = camGo->AddComponent<engine::Camera>();
    // At 90 degrees the view is 20 units high at a distance of 10, so the 600 units of the canvas
    // height must be shrunk to 1/30 each.
    cam->set_fieldOfView(90.0f);

    // A camera canvas 10 units ahead fills the view: screen pixels map onto its rectangle.
    engine::ui::Canvas* canvas = uitest::OverlayCanvas();
    canvas->set_renderMode(engine::ui::RenderMode::ScreenSpaceCamera);
    canvas->set_planeDistance(10.0f);
    canvas->set_worldCamera(cam);
    RectTransform* root = canvas->rectTransform();
    EXPECT_EQ(root->rect().size(), Vector2(800, 600));
    ExpectNear(root->transform()->position(), {0, 0, 0});
    // Its middle lies at pixel (500, 250) and it covers 480..520 by 230..270, which puts (519,
    // 269) just inside and x 525 outside.
    RectTransform* box = uitest::Panel("box", root->transform(), {100, -50}, {40, 40});
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(box, {500, 250}, cam, local));
    // The tolerance leaves room for rounding on the way through the camera's projection.
    ExpectNear(local, {0, 0}, 0.05f);
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(box, {515, 260}, cam, local));
    ExpectNear(local, {15, 10}, 0.05f);
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(box, {519, 269}, cam));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(box, {525, 250}, cam));
    ExpectNear(RectTransformUtility::WorldToScreenPoint(cam, box->transform()->position()), {500, 250}, 0.05f);

    // A world panel turned away to the side is met where the ray hits its plane; one behind the
    // camera is never hit.
    RectTransform* side = RectTransform::Of(GameObject::Create("side"));
    side->set_sizeDelta({4, 4});
    side->transform()->set_position({0, 0, 0});
    side->transform()->set_rotation(engine::Quaternion::Euler(0, 45, 0));
    // The middle of the screen sends the ray straight along z, so it meets the panel at its pivot
    // whatever the turn about y.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(side, {400, 300}, cam, local));
    ExpectNear(local, {0, 0}, 1e-3f);
    // The camera stands at z -10 and looks towards positive z, so this plane is 10 units behind
    // it.
    side->transform()->set_position({0, 0, -20});
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(side, {400, 300}, cam, local));
    // Edge-on: the ray runs along the plane.
    side->transform()->set_position({0, 0, 0});
    side->transform()->set_rotation(engine::Quaternion::Euler(0, 90, 0));
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(side, {400, 300}, cam, local));
}

}  // namespace
