// The stage driven by scripted input: touch events, targets, clicks, the touch held by the
// stage, the engine component that gates it, and the root's popup tap test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/scene/Screen.h"
#include "engine/ui/gui/GComponent.h"
#include "engine/ui/gui/GGraph.h"
#include "engine/ui/gui/GRoot.h"
#include "engine/ui/gui/Stage.h"
#include "testkit/GameHarness.h"

using namespace engine::gui;
using engine::Vector2;

namespace {

class StageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The size is set before the root is fetched, and the Screen helper's flip relies on this
        // height of 300.
        engine::Screen::set_width(400);
        engine::Screen::set_height(300);
        root = GRoot::inst();
    }
    // A component with a rectangle graph filling it, so touches on it land on the graph.
    GComponent* Panel(GComponent* parent, const char* name, float x, float y, float w, float h) {
        auto* c = new GComponent();
        c->set_name(name);
        c->SetXY(x, y);
        c->SetSize(w, h);
        auto* bg = new GGraph();
        // The graph gets its own name so that a test can tell the node that was hit from the
        // component that owns it.
        bg->set_name(std::string(name) + ".bg");
        bg->DrawRect(w, h, engine::Color(1, 1, 1, 1));
        c->AddChild(bg);
        parent->AddChild(c);
        return c;
    }
    // Stage point (y down) to the screen point the input source reports.
    static Vector2 Screen(float x, float y) { return {x, 300.0f - y}; }
    // The sender is the object whose listener is running, not the node that was hit, so one touch
    // logs a line for every recorded object it bubbles through.
    void Record(GObject* o) {
        o->onTouchBegin.Add([this](EventContext& c) { events.push_back("begin " + c.sender->name()); });
        o->onTouchEnd.Add([this](EventContext& c) { events.push_back("end " + c.sender->name()); });
        o->onClick.Add([this](EventContext& c) { events.push_back("click " + c.sender->name()); });
    }

    testkit::GameHarness harness;
    GRoot* root = nullptr;
    std::vector<std::string> events;
};

TEST_F(StageTest, TouchesBubbleFromTheTargetAndEndInAClick) {
    GComponent* outer = Panel(root, "outer", 50, 50, 200, 150);
    // Inner sits at (10, 10) inside outer, so on the stage it covers 60 to 100 both ways, and the
    // touch at (70, 75) lands on its graph.
    GComponent* inner = Panel(outer, "inner", 10, 10, 40, 40);
    Record(outer);
    Record(inner);
    // Listeners get stage coordinates: the input source was given y = 225, and the event says 75.
    inner->onTouchBegin.Add([](EventContext& c) {
        EXPECT_FLOAT_EQ(c.inputEvent.x, 70.0f);
        EXPECT_FLOAT_EQ(c.inputEvent.y, 75.0f);
    });

    // Scripted input takes effect only at the next Step, so each phase of the touch needs a frame
    // of its own.
    const int f = harness.input().BeginTouch(Screen(70, 75));
    harness.Step();
    Stage* stage = Stage::inst();
    EXPECT_TRUE(stage->isTouchOnUI());
    EXPECT_EQ(stage->touchTarget()->gOwner->name(), "inner.bg");
    EXPECT_FLOAT_EQ(stage->touchPosition().x, 70.0f);
    EXPECT_FLOAT_EQ(stage->touchPosition().y, 75.0f);
    // A move of a few pixels within the same node still counts as a click.
    harness.input().MoveTouch(f, Screen(72, 76));
    harness.Step();
    harness.input().EndTouch(f);
    harness.Step();
    EXPECT_EQ(events, (std::vector<std::string>{"begin inner", "begin outer", "end inner", "end outer", "click inner",
                                                "click outer"}));

    // Ending outside the node it began on is no click.
    events.clear();
    const int g = harness.input().BeginTouch(Screen(70, 75));
    harness.Step();
    // The point (390, 290) is outside outer, which ends at (250, 200). The end still goes to the
    // objects the touch began on, and with no UI under the finger the target is the stage itself.
    harness.input().MoveTouch(g, Screen(390, 290));
    harness.Step();
    EXPECT_FALSE(stage->isTouchOnUI());
    EXPECT_EQ(stage->touchTarget(), stage);
    harness.input().EndTouch(g);
    harness.Step();
    EXPECT_EQ(events, (std::vector<std::string>{"begin inner", "begin outer", "end inner", "end outer"}));
}

// A button of two parts: pressed on one and released on the other, it is clicked. Its parts
// do not listen; a part that does listen takes the press, and only a release on it clicks.
TEST_F(StageTest, AClickIsAReleaseInsideTheObjectThatListens) {
    // On the stage the button covers (50, 50) to (150, 90) and the label (110, 55) to (140, 85).
    // So (55, 55) is the frame, (120, 60) and (130, 70) are the label, and (300, 200) is outside
    // both.
    GComponent* button = Panel(root, "button", 50, 50, 100, 40);
    GComponent* label = Panel(button, "label", 60, 5, 30, 30);
    Record(button);
    struct Case {
        const char* name;
        Vector2 from, to;
        bool labelListens;
        std::vector<std::string> clicks;
    };
    // Who takes the press decides the click. A listening label pressed at (120, 60) and released
    // at (55, 55) clicks nothing, not even the button around it. Pressed on the frame and released
    // on the label, the button is clicked, since the label lies inside it.
    const Case cases[] = {
        {"frame to label", {55, 55}, {120, 60}, false, {"click button"}},
        {"label to frame", {120, 60}, {55, 55}, false, {"click button"}},
        {"label to outside", {120, 60}, {300, 200}, false, {}},
        {"listening label to frame", {120, 60}, {55, 55}, true, {}},
        {"listening label to itself", {120, 60}, {130, 70}, true, {"click label", "click button"}},
        {"frame to listening label", {55, 55}, {130, 70}, true, {"click button"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The button keeps its listeners through all cases, while the label's is dropped here and
        // added again only where the case asks for it.
        label->onClick.Clear();
        if (c.labelListens) label->onClick.Add([this](EventContext& e) { events.push_back("click " + e.sender->name()); });
        events.clear();
        const int f = harness.input().BeginTouch(Screen(c.from.x, c.from.y));
        harness.Step();
        harness.input().MoveTouch(f, Screen(c.to.x, c.to.y));
        harness.Step();
        harness.input().EndTouch(f);
        harness.Step();
        std::vector<std::string> clicks;
        for (const std::string& e : events)
            if (e.starts_with("click")) clicks.push_back(e);
        EXPECT_EQ(clicks, c.clicks);
    }
}

TEST_F(StageTest, TheStageHoldsOnlyTouchesOnVisibleTouchableUI) {
    GComponent* panel = Panel(root, "panel", 0, 0, 100, 100);
    struct Case {
        const char* name;
        Vector2 at;
        bool visible, touchable;
        bool onUI;
    };
    const Case cases[] = {
        {"on the panel", {50, 50}, true, true, true},
        {"beside it", {150, 150}, true, true, false},
        {"on a hidden panel", {50, 50}, false, true, false},
        {"on an untouchable panel", {50, 50}, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel->set_visible(c.visible);
        panel->set_touchable(c.touchable);
        const int f = harness.input().BeginTouch(Screen(c.at.x, c.at.y));
        harness.Step();
        // Checked while the finger is still down. The end and the extra Step afterwards release
        // the touch before the next case.
        EXPECT_EQ(Stage::inst()->isTouchOnUI(), c.onUI);
        harness.input().EndTouch(f);
        harness.Step();
    }
}

TEST_F(StageTest, TheMouseDrivesTheStageWithoutTouchesAndTheEngineComponentGatesIt) {
    GComponent* panel = Panel(root, "panel", 0, 0, 100, 100);
    Record(panel);
    // The mouse position is in screen coordinates with y up, so (10, 290) is stage point (10, 10),
    // on the panel.
    harness.input().SetMousePosition({10, 290, 0});
    harness.input().PressMouseButton(0);
    harness.Step();
    harness.input().ReleaseMouseButton(0);
    harness.Step();
    EXPECT_EQ(events, (std::vector<std::string>{"begin panel", "end panel", "click panel"}));

    events.clear();
    // With the engine component disabled, a full press and release produces no events.
    Stage::inst()->engineComponent()->set_enabled(false);
    harness.input().PressMouseButton(0);
    harness.Step();
    harness.input().ReleaseMouseButton(0);
    harness.Step();
    EXPECT_TRUE(events.empty());
}

TEST_F(StageTest, ATargetDisposedDuringATouchIsForgotten) {
    GComponent* panel = Panel(root, "panel", 0, 0, 100, 100);
    Record(panel);
    const int f = harness.input().BeginTouch(Screen(10, 10));
    harness.Step();
    // The target must read null right after the disposal, without waiting for a frame. The later
    // end of the touch then reports neither an end nor a click.
    panel->Dispose();
    EXPECT_EQ(Stage::inst()->touchTarget(), nullptr);
    harness.input().EndTouch(f);
    harness.Step();
    EXPECT_EQ(events, (std::vector<std::string>{"begin panel"}));
}

TEST_F(StageTest, ListenersDisposingTheTargetEndTheTouchSafely) {
    GComponent* panel = Panel(root, "panel", 0, 0, 100, 100);
    GComponent* inner = Panel(panel, "inner", 0, 0, 50, 50);
    Record(panel);
    // Inner is the first to hear the end, and disposing it there must not cut the bubbling short:
    // the panel still gets its own end event.
    inner->onTouchEnd.Add([&](EventContext&) { inner->Dispose(); });
    const int f = harness.input().BeginTouch(Screen(10, 10));
    harness.Step();
    harness.input().EndTouch(f);
    harness.Step();
    // The node the touch began on went during the end: no click follows.
    EXPECT_EQ(events, (std::vector<std::string>{"begin panel", "end panel"}));
    // The touch itself must be released too, even though its target is gone.
    EXPECT_EQ(Stage::inst()->touchCount(), 0);
}

TEST_F(StageTest, TheStageCameraIsAnOrthographicEngineCamera) {
    engine::Camera* cam = StageCamera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_TRUE(cam->orthographic());
    EXPECT_EQ(cam->gameObject()->name(), "Stage Camera");
    EXPECT_EQ(cam->transform()->parent(), Stage::inst()->gameObject()->transform());
    // Screen corners through the camera land where the stage puts the matching stage points.
    struct Case {
        Vector2 screen;
    };
    // Dividing by the 400x300 screen gives the viewport point, so (100, 50) becomes (0.25,
    // 0.1667). Both routes to world space must agree at two opposite corners and at one point off
    // the centre, which would expose a flipped or shifted axis.
    for (const Case c : {Case{{0, 0}}, Case{{400, 300}}, Case{{100, 50}}}) {
        const engine::Vector3 world = cam->ViewportToWorldPoint({c.screen.x / 400.0f, c.screen.y / 300.0f, 0.0f});
        const engine::Vector3 expected = Stage::inst()->StageToWorld(Stage::inst()->ScreenToStage(c.screen));
        EXPECT_NEAR(world.x, expected.x, 1e-3);
        EXPECT_NEAR(world.y, expected.y, 1e-3);
    }
    // A new screen size is followed from the next frame.
    engine::Screen::set_height(600);
    harness.Step();
    // An orthographic size is half the visible height, so a 600 pixel screen gives 300.
    EXPECT_FLOAT_EQ(cam->orthographicSize(), 300.0f);
}

// The popup tap test: which taps reach the game's handler.
TEST_F(StageTest, PopupTapsOutsideThePopupReachTheHandler) {
    GComponent* outside = Panel(root, "outside", 0, 0, 100, 100);
    (void)outside;
    auto* popup = new GComponent();
    popup->set_name("popup");
    popup->SetSize(150, 150);
    // With the popup at (200, 200) the mask covers y from 200 to 240 and the button from 260 to
    // 310. That puts (250, 210) on the mask and (210, 270) on the button.
    auto* mask = new GGraph();  // placed directly in the popup
    mask->set_name("mask");
    mask->DrawRect(150, 40, engine::Color(0, 0, 0, 1));
    popup->AddChild(mask);
    Panel(popup, "button", 0, 60, 50, 50);  // a sub-component

    std::vector<std::string> reported;
    root->checkPopupsEX = [&](GObject* p) { reported.push_back(p->name()); };

    struct Case {
        const char* name;
        Vector2 at;
        Vector2 endAt;
        int frames;  // held for this many frames of 1/30 s before the end
        bool reported;
    };
    // The handler hears only quick, still taps on UI outside the popup's sub-components. Eight
    // frames of 1/30 s are about 0.27 s, already too long, and a bare stage tap is not reported at
    // all.
    const Case cases[] = {
        {"quick tap on an element of the root", {20, 20}, {20, 20}, 1, true},
        {"quick tap on the popup's own graph", {250, 210}, {250, 210}, 1, true},
        {"quick tap on a button inside the popup", {210, 270}, {210, 270}, 1, false},
        {"quick tap on the bare stage", {390, 10}, {390, 10}, 1, false},
        {"tap held 0.25 s", {20, 20}, {20, 20}, 8, false},
        {"tap moved 120 pixels", {20, 20}, {20, 140}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root->ShowPopup(popup);
        // Placed after ShowPopup, so this is the position in force during the touch.
        popup->SetXY(200, 200);  // below right of the "outside" panel
        reported.clear();
        const int f = harness.input().BeginTouch(Screen(c.at.x, c.at.y));
        harness.Step();
        // One frame has already passed since the touch began, so the count starts at 1.
        for (int i = 1; i < c.frames; ++i) harness.Step();
        // Only y is compared, so a case that moves must change y.
        if (c.endAt.y != c.at.y) {
            harness.input().MoveTouch(f, Screen(c.endAt.x, c.endAt.y));
            harness.Step();
        }
        harness.input().EndTouch(f);
        harness.Step();
        EXPECT_EQ(reported, c.reported ? std::vector<std::string>{"popup"} : std::vector<std::string>{});
        // The framework itself never closes the popup on a touch.
        EXPECT_EQ(root->popupStack(), std::vector<GObject*>{popup});
        // HidePopup detaches the popup without disposing it. The next case shows the same object
        // again, and the test disposes it at the end.
        root->HidePopup(popup);
    }
    EXPECT_FALSE(root->hasAnyPopup());
    EXPECT_EQ(popup->parent(), nullptr);
    popup->Dispose();
}

TEST_F(StageTest, ATouchHidesTheTooltip) {
    root->ShowTooltips("hello");
    GObject* tip = root->tooltipWindow();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->parent(), root);
    const int f = harness.input().BeginTouch(Screen(5, 5));
    harness.Step();
    // The tooltip goes when the touch begins, not when it ends. It is only taken off the root: the
    // object still exists, so its parent can be read.
    EXPECT_EQ(root->tooltipWindow(), nullptr);
    EXPECT_EQ(tip->parent(), nullptr);
    harness.input().EndTouch(f);
    harness.Step();
}

}  // namespace
