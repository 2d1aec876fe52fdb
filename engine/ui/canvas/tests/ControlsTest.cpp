/*
 * Plays short user sessions against the canvas controls: simulated keys, clicks and drags go in,
 * and the tests compare the state of the control and the values its events delivered. Within a
 * test, later steps build on the state that earlier ones left. Controls are placed from the middle
 * of the canvas and mouse positions count from the lower left of the screen, so a control at (x,
 * y) is clicked at (400 + x, 300 + y). Listeners collect into vectors, which shows the number and
 * order of events too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Screen.h"
#include "engine/ui/canvas/Button.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/Dropdown.h"
#include "engine/ui/canvas/EventSystem.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/InputField.h"
#include "engine/ui/canvas/Slider.h"
#include "engine/ui/canvas/StandaloneInputModule.h"
#include "engine/ui/canvas/Text.h"
#include "engine/ui/canvas/Toggle.h"
#include "engine/ui/canvas/ToggleGroup.h"
#include "engine/ui/canvas/tests/UiTestUtil.h"
#include "testkit/GameHarness.h"

using engine::GameObject;
using engine::KeyCode;
using engine::Vector2;
using engine::Vector3;
using namespace engine::ui;

namespace {

class ControlsFixture : public uitest::UiScene {
protected:
    template <class T>
    T* Control(const std::string& name, Vector2 pos, Vector2 size) {
        // The control joins the object that already carries the box's graphic, which gives the
        // pointer something to hit.
        return Box(name, canvas->transform(), pos, size)->gameObject()->AddComponent<T>();
    }
    // Steps one frame with the key down; the release is seen by whichever step comes next.
    void Tap(KeyCode key) {
        h.input().PressKey(key);
        h.Step();
        h.input().ReleaseKey(key);
    }
};

TEST_F(ControlsFixture, InputFieldTypesAndEndsItsEdit) {
    auto* field = Control<InputField>("field", {0, 0}, {300, 40});
    auto* shown = GameObject::Create("shown", field->transform())->AddComponent<Text>();
    field->set_textComponent(shown);
    std::vector<std::string> ends, submits, changes;
    field->onEndEdit().AddListener([&](const std::string& s) { ends.push_back(s); });
    field->onSubmit().AddListener([&](const std::string& s) { submits.push_back(s); });
    field->onValueChanged().AddListener([&](const std::string& s) { changes.push_back(s); });

    Click({400, 300});
    ASSERT_TRUE(field->isFocused());
    Tap(KeyCode::H);
    Tap(KeyCode::I);
    // Shift stays down over the whole tap, so the 1 key types "!".
    h.input().PressKey(KeyCode::LeftShift);
    Tap(KeyCode::Alpha1);
    h.input().ReleaseKey(KeyCode::LeftShift);
    EXPECT_EQ(field->text(), "hi!");
    EXPECT_EQ(shown->text(), "hi!");
    // The caret stands at 3 after "hi!". One step left puts it at 2, so Backspace removes the "i"
    // and leaves the caret at 1.
    Tap(KeyCode::LeftArrow);
    Tap(KeyCode::Backspace);
    EXPECT_EQ(field->text(), "h!");
    EXPECT_EQ(field->caretPosition(), 1);
    Tap(KeyCode::UpArrow);
    EXPECT_EQ(field->caretPosition(), 0) << "up goes to the start of a single line";
    Tap(KeyCode::DownArrow);
    EXPECT_EQ(field->caretPosition(), 2);
    // One entry for each edit of the text; the caret moves in between add none.
    EXPECT_EQ(changes, (std::vector<std::string>{"h", "hi", "hi!", "h!"}));

    Tap(KeyCode::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(submits, (std::vector<std::string>{"h!"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"h!"}));

    // Escape restores the text the edit began with; clicking elsewhere ends an edit too.
    Click({400, 300});
    Tap(KeyCode::X);
    Tap(KeyCode::Escape);
    EXPECT_EQ(field->text(), "h!");
    Click({400, 300});
    Tap(KeyCode::Z);
    Click({10, 10});
    // One entry for each way out of an edit: Return, Escape with the typed "x" dropped, and the
    // click elsewhere with the "z" kept. Return alone counts as a submit, so that list still has
    // its single entry.
    EXPECT_EQ(ends, (std::vector<std::string>{"h!", "h!", "h!z"}));
    EXPECT_EQ(submits.size(), 1u);
}

TEST_F(ControlsFixture, InputFieldLimitsAndCountsCharacters) {
    auto* field = Control<InputField>("field", {0, 0}, {300, 40});
    field->set_text("你好\nworld");
    EXPECT_EQ(field->text(), "你好") << "one line only";
    field->set_characterLimit(3);
    field->set_text("abcdef");
    EXPECT_EQ(field->text(), "abc");
    // The limit counts characters, not bytes: each of these takes three bytes in UTF-8, so a limit
    // of three bytes would leave just the first one.
    field->set_text("中文字符");
    EXPECT_EQ(field->text(), "中文字");
    EXPECT_EQ(field->characterCount(), 3);
    // Caret positions outside the text are clamped to its ends, here 0 and 3.
    field->set_caretPosition(99);
    EXPECT_EQ(field->caretPosition(), 3);
    field->set_caretPosition(-4);
    EXPECT_EQ(field->caretPosition(), 0);
}

TEST_F(ControlsFixture, TogglesInAGroupAndASliderDraggedAlongItsRectangle) {
    auto* group = GameObject::Create("group")->AddComponent<ToggleGroup>();
    auto* a = Control<Toggle>("a", {-100, 0}, {50, 50});
    auto* b = Control<Toggle>("b", {100, 0}, {50, 50});
    a->set_group(group);
    b->set_group(group);
    // The step lets the group's Start run. It finds no toggle on and turns on the first one
    // registered, which is "a". The listeners are added after this, so the log does not hold that
    // change.
    h.Step();
    EXPECT_TRUE(a->isOn()) << "a group that does not allow switching off turns one on";
    std::vector<std::string> log;
    a->onValueChanged().AddListener([&](bool on) { log.push_back(std::string("a") + (on ? "+" : "-")); });
    b->onValueChanged().AddListener([&](bool on) { log.push_back(std::string("b") + (on ? "+" : "-")); });
    // The middle of "b". Its Set has the group turn "a" off before it raises its own event, hence
    // "a-" ahead of "b+".
    Click({500, 300});
    EXPECT_EQ(log, (std::vector<std::string>{"a-", "b+"}));
    // Flip asks for off, but Set finds no other toggle of the group on and returns before it
    // changes or reports anything.
    Click({500, 300});
    EXPECT_TRUE(b->isOn()) << "the last one on stays on";
    group->set_allowSwitchOff(true);
    Click({500, 300});
    EXPECT_FALSE(b->isOn());
    EXPECT_FALSE(group->AnyTogglesOn());

    auto* slider = Control<Slider>("slider", {0, -200}, {200, 20});
    slider->set_minValue(0);
    slider->set_maxValue(10);
    // With no size of its own the fill covers just the span between its anchors, which the slider
    // moves.
    RectTransform* fill = uitest::Panel("fill", slider->transform(), {0, 0}, {0, 0});
    slider->set_fillRect(fill);
    std::vector<float> values;
    slider->onValueChanged().AddListener([&](float v) { values.push_back(v); });
    // The slider is 200 wide around screen x 400, so it runs from 300 to 500: (350 - 300) / 200 =
    // 0.25, which on the range 0 to 10 gives 2.5.
    h.input().SetMousePosition({350, 100, 0});  // a quarter along
    h.input().PressMouseButton(0);
    h.Step();
    h.input().SetMousePosition({600, 100, 0});  // past the end
    h.Step();
    h.input().ReleaseMouseButton(0);
    h.Step();
    // The position past the end is held at the maximum, and the release adds no third value.
    EXPECT_EQ(values, (std::vector<float>{2.5f, 10.0f}));
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 1.0f);
    slider->set_wholeNumbers(true);
    // Rounded to 3, which is 3 / 10 = 0.3 of the range. From right to left the fill keeps that
    // width but hangs on the other end, so its lower anchor becomes 1 - 0.3 = 0.7.
    slider->set_value(3.4f);
    EXPECT_FLOAT_EQ(slider->value(), 3.0f);
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.3f);
    slider->set_direction(Slider::Direction::RightToLeft);
    EXPECT_FLOAT_EQ(fill->anchorMin().x, 0.7f);
}

TEST_F(ControlsFixture, DropdownShowsItsListAndChoosesAnOption) {
    auto* dd = Control<Dropdown>("dd", {0, 100}, {200, 30});  // screen y 385..415
    auto* caption = GameObject::Create("caption", dd->transform())->AddComponent<Text>();
    dd->set_captionText(caption);
    dd->AddOptions({"low", "medium", "high"});
    EXPECT_EQ(caption->text(), "low");
    std::vector<int> chosen;
    dd->onValueChanged().AddListener([&](int v) { chosen.push_back(v); });

    Click({400, 400});
    ASSERT_TRUE(dd->IsExpanded());
    ASSERT_EQ(dd->list()->transform()->childCount(), 3);
    // The list hangs below the dropdown, 20 units per option: "high" spans screen y 325..345.
    auto* high = RectTransform::Of(dd->list()->transform()->GetChild(2)->gameObject());
    // Counted down from the dropdown's lower edge at 385, "low" takes 365..385 and "medium"
    // 345..365, so the point at y 350 lies on "medium". The x of 301 is just inside the left edge
    // at 300.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(high, {400, 335}));
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(high, {301, 335}));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(high, {400, 350}));
    Click({400, 335});
    EXPECT_FALSE(dd->IsExpanded());
    EXPECT_EQ(dd->value(), 2);
    EXPECT_EQ(caption->text(), "high");

    // A click beside the list hits the blocker: hidden, nothing chosen, nothing below clicked.
    auto* under = Control<Button>("under", {-300, -250}, {100, 50});
    int underClicks = 0;
    under->onClick().AddListener([&] { ++underClicks; });
    Click({400, 400});
    ASSERT_TRUE(dd->IsExpanded());
    // The middle of "under", at (400 - 300, 300 - 250): the button would count this click if the
    // blocker did not lie over it.
    Click({100, 50});
    EXPECT_FALSE(dd->IsExpanded());
    EXPECT_EQ(underClicks, 0);
    EXPECT_EQ(chosen, (std::vector<int>{2}));
    h.Step();
    EXPECT_EQ(GameObject::Find("Dropdown List"), nullptr);
    EXPECT_EQ(GameObject::Find("Blocker"), nullptr);

    // Values are clamped to the option indices, 0 to 2 here.
    dd->set_value(99);
    EXPECT_EQ(dd->value(), 2);
    dd->set_value(-1);
    EXPECT_EQ(dd->value(), 0);
    dd->ClearOptions();
    EXPECT_EQ(caption->text(), "");

    // Destroyed while its list is shown: the list goes too, and nothing is left behind.
    dd->AddOptions({"a"});
    dd->Show();
    ASSERT_TRUE(dd->IsExpanded());
    engine::Object::Destroy(dd->gameObject());
    h.Step();
    h.Step();
    EXPECT_EQ(GameObject::Find("Dropdown List"), nullptr);
    // Clicks once more where the blocker lay, so that an event pass runs after the dropdown is
    // gone.
    Click({100, 50});
}

}  // namespace
