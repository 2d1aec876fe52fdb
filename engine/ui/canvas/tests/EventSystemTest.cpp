/*
 * Feeds simulated mouse and touch input through the event system and compares what arrives where.
 * Ray hits are compared as object names, front to back, and pointer events as one log of strings
 * shared by the recorders of a test, so a single comparison covers receivers, order and the number
 * of events. Boxes are placed from the middle of their parent, and the middle of the canvas is
 * screen point (400, 300). The last test runs UIEvent alone, without a scene.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Screen.h"
#include "engine/ui/canvas/Button.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/canvas/EventSystem.h"
#include "engine/ui/canvas/ExecuteEvents.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/StandaloneInputModule.h"
#include "engine/ui/canvas/tests/UiTestUtil.h"
#include "testkit/GameHarness.h"

using engine::GameObject;
using engine::KeyCode;
using engine::Vector2;
using engine::Vector3;
using namespace engine::ui;

namespace {

using Log = std::vector<std::string>;

// Writes every pointer event it gets as "<object>:<event>".
class Recorder : public engine::Behaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IDropHandler {
public:
    explicit Recorder(Log* log) : m_log(log) {}
    void OnPointerDown(PointerEventData&) override { Add("down"); }
    void OnPointerUp(PointerEventData&) override { Add("up"); }
    // The count goes into the text so that a double click shows as "click2".
    void OnPointerClick(PointerEventData& e) override { Add("click" + std::to_string(e.clickCount)); }
    void OnPointerEnter(PointerEventData&) override { Add("enter"); }
    void OnPointerExit(PointerEventData&) override { Add("exit"); }
    void OnBeginDrag(PointerEventData&) override { Add("begin"); }
    // Keeps the horizontal movement alone, cut to whole pixels; the drag test moves the mouse
    // along x only.
    void OnDrag(PointerEventData& e) override { Add("drag" + std::to_string(static_cast<int>(e.delta.x))); }
    void OnEndDrag(PointerEventData&) override { Add("end"); }
    void OnDrop(PointerEventData&) override { Add("drop"); }

private:
    void Add(const std::string& what) { m_log->push_back(gameObject()->name() + ":" + what); }
    // Not owned. Recorders given the same log write into one sequence, which is how a test sees
    // the order of events across objects.
    Log* m_log;
};

class UiFixture : public uitest::UiScene {
protected:
    // Keeps the order in which RaycastAll delivers its hits, as the tests compare the order too.
    std::vector<std::string> HitNames(Vector2 screen) {
        std::vector<RaycastResult> hits;
        EventSystem::RaycastAll(screen, hits);
        std::vector<std::string> out;
        for (auto& r : hits) out.push_back(r.gameObject->name());
        return out;
    }
};

TEST_F(UiFixture, RaycastsFindGraphicsFrontToBack) {
    engine::Transform* root = canvas->transform();
    Box("back", root, {0, 0}, {200, 200});
    Image* front = Box("front", root, {50, 0}, {200, 200});
    Image* label = Box("label", front->transform(), {-50, 0}, {20, 20});
    Image* ghost = Box("ghost", root, {0, 0}, {40, 40});
    ghost->set_raycastTarget(false);

    Canvas* top = uitest::OverlayCanvas("top");
    top->set_sortingOrder(5);
    Box("popup", top->transform(), {-90, 0}, {20, 20});

    struct Case {
        const char* name;
        Vector2 screen;
        std::vector<std::string> hits;
    };
    // In screen x, "back" covers 300..500, "front" 350..550, "label" 390..410 and "popup"
    // 300..320. So 330 is left of "front" and right of "popup", while 400 meets the first three.
    // "ghost" lies at 400 as well but takes no rays, so it must not show up.
    const Case cases[] = {
        {"overlap: the later sibling, its child above it", {400, 300}, {"label", "front", "back"}},
        {"only the back one", {330, 300}, {"back"}},
        {"higher sorting order first", {310, 300}, {"popup", "back"}},
        {"nothing", {10, 10}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(HitNames(c.screen), c.hits) << c.name;
    (void)label;

    // A group that lets rays through hides its subtree, unless a group below ignores it.
    auto* group = front->gameObject()->AddComponent<CanvasGroup>();
    group->set_blocksRaycasts(false);
    EXPECT_EQ(HitNames({400, 300}), (std::vector<std::string>{"back"}));
    auto* own = label->gameObject()->AddComponent<CanvasGroup>();
    own->set_ignoreParentGroups(true);
    // The group on "label" no longer listens to the one on "front", so the label is hit again
    // while its parent stays hidden from rays.
    EXPECT_EQ(HitNames({400, 300}), (std::vector<std::string>{"label", "back"}));
    // Both groups are switched off first, so the hits that are missing next are due to the
    // inactive object alone. "label" goes with its parent.
    group->set_enabled(false);
    own->set_enabled(false);
    front->gameObject()->SetActive(false);
    EXPECT_EQ(HitNames({400, 300}), (std::vector<std::string>{"back"}));
}

TEST_F(UiFixture, CameraAndWorldCanvasesSortByDistance) {
    GameObject* camGo = GameObject::Create("cam");
    // The tag marks this as the main camera; the test sets no camera on the canvases it makes.
    camGo->set_tag("MainCamera");
    camGo->transform()->set_position({0, 0, -10});
    auto* cam = camGo->AddComponent<engine::Camera>();
    // Out of the way until the overlay part at the end of the test.
    canvas->gameObject()->SetActive(false);

    auto world = [&](const char* name, float z) {
        Canvas* c = uitest::OverlayCanvas(name);
        c->set_renderMode(RenderMode::WorldSpace);
        c->rectTransform()->set_sizeDelta({4, 4});
        c->transform()->set_position({0, 0, z});
        Box(std::string(name) + "-img", c->transform(), {0, 0}, {4, 4});
        return c;
    };
    // Made before "near", so the order of creation cannot yield the expected result: from the
    // camera at z -10, "far" is 15 units away and "near" 10.
    world("far", 5);
    Canvas* near = world("near", 0);
    EXPECT_EQ(HitNames({400, 300}), (std::vector<std::string>{"near-img", "far-img"}));
    // Turned away from the camera: not hit.
    near->transform()->set_rotation(engine::Quaternion::Euler(0, 180, 0));
    EXPECT_EQ(HitNames({400, 300}), (std::vector<std::string>{"far-img"}));
    // An overlay canvas is in front of them all, whatever its sorting order.
    canvas->gameObject()->SetActive(true);
    canvas->set_sortingOrder(-10);
    Box("hud", canvas->transform(), {0, 0}, {50, 50});
    EXPECT_EQ(HitNames({400, 300}), (std::vector<std::string>{"hud", "far-img"}));
    (void)cam;
}

TEST_F(UiFixture, AClickReachesTheNearestHandlingAncestor) {
    Log log;
    Image* panel = Box("panel", canvas->transform(), {0, 0}, {300, 300});
    panel->gameObject()->AddComponent<Recorder>(&log);
    auto* button = Box("button", panel->transform(), {0, 0}, {100, 40})->gameObject()->AddComponent<Button>();
    Image* icon = Box("icon", button->transform(), {0, 0}, {20, 20});
    int clicks = 0;
    button->onClick().AddListener([&] { ++clicks; });

    Press({400, 300});  // on the icon, which has no handler
    // The icon was hit, but the button is the nearest ancestor that handles the press, so the
    // button becomes selected.
    EXPECT_EQ(system->currentSelectedGameObject(), button->gameObject());
    EXPECT_TRUE(button->isPointerDown());
    Release({400, 300});
    EXPECT_EQ(clicks, 1);
    // Entering reaches the panel as well, since the pointer is within its subtree; the press and
    // the click stop at the button.
    EXPECT_EQ(log, (Log{"panel:enter"})) << "the panel handles no press the button took";

    // Released outside the button: no click.
    Press({400, 300});
    // The button covers y 280..320, so this point is above it but still over the panel. The panel
    // gets no click either, having taken no press.
    Release({400, 400});
    EXPECT_EQ(clicks, 1);

    // Outside the button the panel takes the press and the click; the selection goes.
    log.clear();
    // Left of the button, which begins at x 350, and inside the panel, which begins at 250.
    Press({300, 300});
    Release({300, 300});
    EXPECT_EQ(log, (Log{"panel:down", "panel:up", "panel:click1"}));
    EXPECT_EQ(system->currentSelectedGameObject(), nullptr);

    // A second press soon after counts as a double click.
    log.clear();
    // Same place as the press before, with no wait in between, so the count goes on to 2.
    Press({300, 300});
    Release({300, 300});
    EXPECT_EQ(log.back(), "panel:click2");

    // A button that is not interactable takes the press but calls no listener.
    button->set_interactable(false);
    Press({400, 300});
    Release({400, 300});
    EXPECT_EQ(clicks, 1);
    (void)icon;
}

TEST_F(UiFixture, ADragBeginsPastTheThresholdAndEndsOnRelease) {
    Log log;
    Box("target", canvas->transform(), {0, 0}, {200, 200})->gameObject()->AddComponent<Recorder>(&log);
    Box("bin", canvas->transform(), {250, 0}, {100, 100})->gameObject()->AddComponent<Recorder>(&log);
    MoveMouse({400, 300});
    Press({400, 300});
    MoveMouse({405, 300});  // below the 10 pixel threshold
    MoveMouse({420, 300});
    MoveMouse({650, 300});  // over the bin
    Release({650, 300});
    // The first move is 5 pixels from the press and adds nothing. The second is 20 away and begins
    // the drag; its delta is taken from the previous mouse position, 420 - 405 = 15. Over the bin
    // the drag events still go to the target that began the drag, after the exit and enter of that
    // same move. On release the drop goes to the bin, and the target gets its end but no click.
    EXPECT_EQ(log, (Log{"target:enter", "target:down", "target:begin", "target:drag15", "target:exit", "bin:enter",
                        "target:drag230", "target:up", "bin:drop", "target:end"}));
    EXPECT_TRUE(system->IsPointerOverGameObject());
    MoveMouse({10, 10});
    EXPECT_FALSE(system->IsPointerOverGameObject());
}

TEST_F(UiFixture, TouchesPressAndClickByFinger) {
    Log log;
    Box("pad", canvas->transform(), {0, 0}, {200, 200})->gameObject()->AddComponent<Recorder>(&log);
    int finger = h.input().BeginTouch({400, 300});
    h.Step();
    EXPECT_TRUE(system->IsPointerOverGameObject(finger));
    EXPECT_FALSE(system->IsPointerOverGameObject(-1));
    h.input().EndTouch(finger);
    h.Step();
    EXPECT_FALSE(system->IsPointerOverGameObject(finger));
    // A lifted finger is no longer anywhere, so the sequence closes with an exit. A mouse stays
    // over the object after its release and adds none.
    EXPECT_EQ(log, (Log{"pad:enter", "pad:down", "pad:up", "pad:click1", "pad:exit"}));
}

TEST_F(UiFixture, HandlersThatDestroyObjectsDoNotBreakTheEventPass) {
    auto* button = Box("button", canvas->transform(), {0, 0}, {100, 100})->gameObject()->AddComponent<Button>();
    // The button is destroyed in the middle of its own click, while the event system is still
    // handling the release.
    button->onClick().AddListener([&] { engine::Object::DestroyImmediate(button->gameObject()); });
    Press({400, 300});
    Release({400, 300});
    // Runs another event pass with the button gone; neither the hover nor the selection may still
    // refer to it.
    MoveMouse({401, 300});
    EXPECT_FALSE(system->IsPointerOverGameObject());
    EXPECT_EQ(system->currentSelectedGameObject(), nullptr);
}

TEST(UIEventTest, ListenersAddRemoveAndInvoke) {
    UIEvent<int> e;
    std::vector<int> got;
    int first = e.AddListener([&](int v) { got.push_back(v); });
    // Declared first so that the lambda can capture it by reference; the id is filled in when
    // AddListener returns, before Invoke runs the lambda.
    int second = 0;
    second = e.AddListener([&](int v) {
        got.push_back(v * 10);
        e.RemoveListener(second);  // removing itself while it runs
    });
    e.AddListener([&](int v) { got.push_back(v * 100); });
    e.Invoke(1);
    e.Invoke(2);
    // The second listener runs in the first round and removes itself there. The third is still
    // called in that round, as Invoke walks a copy of the list, and the second round gives 2 and
    // 200 without a 20.
    EXPECT_EQ(got, (std::vector<int>{1, 10, 100, 2, 200}));
    e.RemoveListener(first);
    EXPECT_EQ(e.listenerCount(), 1);
    e.RemoveAllListeners();
    e.Invoke(3);
    EXPECT_EQ(got.size(), 5u);
}

}  // namespace
