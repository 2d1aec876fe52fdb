/*
 * Gives UI tests approximate vector comparison, builders for panels and canvases, and a fixture
 * that plays the mouse. The fixture's SetUp creates the event system and the canvas; its mouse
 * helpers then set the input state and advance the harness by one step, so that a test can check
 * the result right after the call.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Screen.h"
#include "engine/ui/canvas/EventSystem.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/StandaloneInputModule.h"
#include "testkit/GameHarness.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/RectTransform.h"

namespace uitest {

// The tolerance is absolute and applies to each component. A failure is non-fatal and is reported
// at the line in this helper, so SCOPED_TRACE helps to tell callers in a loop apart.
inline void ExpectNear(engine::Vector2 a, engine::Vector2 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

inline void ExpectNear(engine::Vector3 a, engine::Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// A UI object under `parent` with a fixed-size rectangle centred on the parent.
inline engine::ui::RectTransform* Panel(const std::string& name, engine::Transform* parent, engine::Vector2 anchored,
                                        engine::Vector2 size) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    engine::ui::RectTransform* rt = engine::ui::RectTransform::Of(go);
    rt->set_sizeDelta(size);
    rt->set_anchoredPosition(anchored);
    return rt;
}

// No render mode is set here: the canvas keeps the component's default.
inline engine::ui::Canvas* OverlayCanvas(const std::string& name = "Canvas") {
    engine::GameObject* go = engine::GameObject::Create(name);
    return go->AddComponent<engine::ui::Canvas>();
}

// An 800 x 600 screen with an event system and an overlay canvas, and the mouse to drive them.
class UiScene : public ::testing::Test {
protected:
    // A fixture that overrides SetUp again has to call this one first, or `system` and `canvas`
    // stay null.
    void SetUp() override {
        engine::Screen::SetResolution(800, 600, true);
        engine::GameObject* es = engine::GameObject::Create("EventSystem");
        system = es->AddComponent<engine::ui::EventSystem>();
        es->AddComponent<engine::ui::StandaloneInputModule>();
        canvas = OverlayCanvas();
    }

    // An image centred at `pos` (from the parent's centre) of size `size`.
    engine::ui::Image* Box(const std::string& name, engine::Transform* parent, engine::Vector2 pos,
                           engine::Vector2 size) {
        return Panel(name, parent, pos, size)->gameObject()->AddComponent<engine::ui::Image>();
    }
    // Changes no button state, so it can be used between Press and Release to move with the button
    // down.
    void MoveMouse(engine::Vector2 p) {
        h.input().SetMousePosition(engine::Vector3(p.x, p.y, 0));
        h.Step();
    }
    void Press(engine::Vector2 p) {
        h.input().SetMousePosition(engine::Vector3(p.x, p.y, 0));
        h.input().PressMouseButton(0);
        h.Step();
    }
    void Release(engine::Vector2 p) {
        h.input().SetMousePosition(engine::Vector3(p.x, p.y, 0));
        h.input().ReleaseMouseButton(0);
        h.Step();
    }
    // Press and release happen in two separate steps, so one click advances the harness twice.
    void Click(engine::Vector2 p) {
        Press(p);
        Release(p);
    }

    // As a member, the harness exists before SetUp runs and lasts until the fixture is destroyed.
    // The two pointers below are not deleted by the fixture.
    testkit::GameHarness h;
    engine::ui::EventSystem* system = nullptr;
    engine::ui::Canvas* canvas = nullptr;
};

}  // namespace uitest
