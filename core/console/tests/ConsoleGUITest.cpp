/*
 * Drives the console window through a simulated scene and checks its text, caret, colours and open
 * state. The fixture installs the window as front end of the static console, so key presses go
 * from the harness into a frame step and then into the console's update, and output comes back as
 * lines in the window. The console has to run after the step, and its late update last, because a
 * caret move is noted in the update and applied in the late update.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "core/console/ConfigVar.h"
#include "core/console/Console.h"
#include "core/console/ConsoleGUI.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/canvas/tests/UiTestUtil.h"

using engine::KeyCode;
using zirvel::Console;
using zirvel::ConsoleGUI;

namespace {

class ConsoleGUITest : public uitest::UiScene {
protected:
    // The base scene comes first, as its canvas is the window's parent. Init writes the ready line
    // and leaves the window closed, so tests that need it open do that themselves.
    void SetUp() override {
        UiScene::SetUp();
        gui = ConsoleGUI::CreateWindow(canvas->transform());
        Console::Init(ConsoleGUI::frontEnd(gui));
    }

    // One frame with the console driven after the frame's updates.
    void Frame() {
        h.Step();
        Console::ConsoleUpdate();
        Console::ConsoleLateUpdate();
    }
    // The second step lets the harness take in the release, so that a next tap of the same key
    // counts as a new press. The console itself runs once per tap.
    void Tap(KeyCode key) {
        h.input().PressKey(key);
        Frame();
        h.input().ReleaseKey(key);
        h.Step();
    }
    engine::ui::InputField* field() { return gui->input_field.get(); }
    void Type(const std::string& text) {
        field()->set_text(text);
        field()->MoveTextEnd();
    }

    ConsoleGUI* gui = nullptr;
};

TEST_F(ConsoleGUITest, StartsClosedWithTheReadyLineAndTheVersion) {
    EXPECT_FALSE(Console::IsOpen());
    EXPECT_EQ(gui->lines(), (std::deque<std::string>{"Console ready"}));
    EXPECT_EQ(gui->text_area->text(), "Console ready");
    EXPECT_EQ(gui->buildIdText->text(), ConsoleGUI::k_VersionText);
    EXPECT_FALSE(field()->gameObject()->activeSelf()) << "outside the editor the window only shows output";
    Console::Shutdown();
    Console::Write("after shutdown");
    EXPECT_EQ(gui->lines().size(), 1u);
}

TEST_F(ConsoleGUITest, TheToggleKeyAndBackslashOpenAndClose) {
    gui->toggle_console_key = KeyCode::F1;
    struct Step {
        KeyCode key;
        bool open;
    };
    // The rows form one sequence, each starting from the state the row before left: F1 and
    // Backslash flip it, while BackQuote and A leave it open.
    const Step steps[] = {{KeyCode::F1, true},        {KeyCode::F1, false}, {KeyCode::Backslash, true},
                          {KeyCode::BackQuote, true}, {KeyCode::A, true},   {KeyCode::Backslash, false}};
    for (const Step& s : steps) {
        Tap(s.key);
        EXPECT_EQ(Console::IsOpen(), s.open) << static_cast<int>(s.key);
    }
    // Held down, the key flips the state only in the frame it went down.
    h.input().PressKey(KeyCode::F1);
    Frame();
    Frame();
    EXPECT_TRUE(Console::IsOpen());
}

TEST_F(ConsoleGUITest, TabCompletesAtTheEndOfTheInput) {
    zirvel::ConfigVar::Init();
    Console::SetOpen(true);
    struct Case {
        const char* typed;
        int caret;  // -1: at the end
        const char* result;
    };
    // Typed letters keep their case and only the missing part is added: CONSOLE.A gains lpha and a
    // blank.
    const Case cases[] = {
        {"he", -1, "help "},       // one match: the name and a blank
        {"wa", -1, "wait"},        // wait, waitload: their common part
        {"CONSOLE.A", -1, "CONSOLE.Alpha "},
        {"zz", -1, "zz"},          // no match
        {"he", 1, "he"},           // caret not at the end
        {"", -1, ""},              // nothing typed
    };
    for (const Case& c : cases) {
        Type(c.typed);
        if (c.caret >= 0) field()->set_caretPosition(c.caret);
        Tap(KeyCode::Tab);
        EXPECT_EQ(field()->text(), c.result) << c.typed;
        if (c.caret < 0) {
            EXPECT_EQ(field()->caretPosition(), field()->characterCount()) << c.typed;
        }
    }
    // Among the rows only wa has several matches to print, so its two lines are still the last
    // ones.
    ASSERT_GE(gui->lines().size(), 2u);
    EXPECT_EQ(gui->lines()[gui->lines().size() - 2], " wait");
    EXPECT_EQ(gui->lines().back(), " waitload");
}

TEST_F(ConsoleGUITest, UpAndDownWalkTheHistoryWithTheCaretAtTheEnd) {
    Console::SetOpen(true);
    Console::EnqueueCommand("first");
    Console::EnqueueCommand("second line");
    Type("draft");
    // Frame() is spelled out here so that the test can act between the two console calls. The
    // update fetches the line and only notes the wanted caret, 11 for the length of "second line";
    // the late update applies it, after the field's own reaction to Up.
    h.input().PressKey(KeyCode::UpArrow);
    h.Step();
    Console::ConsoleUpdate();
    EXPECT_EQ(field()->text(), "second line");
    EXPECT_EQ(gui->wantedCaretPosition(), 11);
    field()->set_caretPosition(0);  // as the field does with Up
    Console::ConsoleLateUpdate();
    EXPECT_EQ(field()->caretPosition(), 11);
    EXPECT_EQ(gui->wantedCaretPosition(), -1);
    h.input().ReleaseKey(KeyCode::UpArrow);
    h.Step();

    Tap(KeyCode::UpArrow);
    EXPECT_EQ(field()->text(), "first");
    Tap(KeyCode::UpArrow);
    EXPECT_EQ(field()->text(), "") << "before the oldest line";
    // The empty result above did not move the walk, which still stands on "first", so one step
    // down gives "second line" and not "first" again.
    Tap(KeyCode::DownArrow);
    EXPECT_EQ(field()->text(), "second line");
    EXPECT_EQ(field()->caretPosition(), 11);
    Tap(KeyCode::DownArrow);
    EXPECT_EQ(field()->text(), "draft") << "the line being typed comes back";
    Tap(KeyCode::DownArrow);
    EXPECT_EQ(field()->text(), "") << "past the newest line";
    // Closed, the keys do nothing.
    Type("draft");
    Console::SetOpen(false);
    Tap(KeyCode::UpArrow);
    EXPECT_EQ(field()->text(), "draft");
}

TEST_F(ConsoleGUITest, BackgroundAlphaFollowsTheVariableClamped) {
    Console::SetOpen(true);
    engine::ui::Image* bg = gui->text_area_background.get();
    Frame();
    EXPECT_FLOAT_EQ(bg->color().a, 0.8f) << "left as built while the variables are not initialised";
    zirvel::ConfigVar::Init();
    ASSERT_EQ(ConsoleGUI::consoleAlpha, zirvel::ConfigVar::Find("console.alpha"));
    struct Case {
        const char* value;
        float alpha;
    };
    // The text is parsed and then clamped to 0..1, so "2" gives 1 and "-3" gives 0; text that is
    // no number counts as 0. The last row leaves the background at 1, which the closed-window
    // check below expects to find unchanged.
    const Case cases[] = {{"0.8", 0.8f}, {"0.25", 0.25f}, {"2", 1.0f}, {"-3", 0.0f}, {"abc", 0.0f}, {"1", 1.0f}};
    for (const Case& c : cases) {
        ConsoleGUI::consoleAlpha->set_Value(c.value);
        Frame();
        EXPECT_FLOAT_EQ(bg->color().a, c.alpha) << c.value;
    }
    ConsoleGUI::consoleAlpha->set_Value("0.5");
    Console::SetOpen(false);
    Frame();
    EXPECT_FLOAT_EQ(bg->color().a, 1.0f) << "only an open window follows it";
}

TEST_F(ConsoleGUITest, TheCloseButtonFlipsTheWindowAndColoursItsImage) {
    Console::SetOpen(true);
    Frame();
    // The close button sits in the panel's top-right corner: the panel is the screen's top half.
    Click({790, 590});
    EXPECT_FALSE(Console::IsOpen());
    engine::Color c = gui->closeImage->color();
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 0.0f);
    EXPECT_FLOAT_EQ(c.a, 60.0f / 255.0f);
    // Closed, the button is hidden with the panel; its handler reopens the window.
    gui->OnCloseButton();
    EXPECT_TRUE(Console::IsOpen());
    EXPECT_FLOAT_EQ(gui->closeImage->color().a, 1.0f);
}

TEST_F(ConsoleGUITest, KeepsOnlyTheLatestLines) {
    for (int i = 0; i < 250; ++i) Console::Write("line " + std::to_string(i));
    ASSERT_EQ(gui->lines().size(), ConsoleGUI::k_MaxLines);
    EXPECT_EQ(gui->lines().front(), "line 150");
    EXPECT_EQ(gui->lines().back(), "line 249");
    const std::string& shown = gui->text_area->text();
    EXPECT_EQ(shown.rfind("line 150\n", 0), 0u);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 99);
}

TEST_F(ConsoleGUITest, ReturnInTheInputLineQueuesTheCommand) {
    // As in the editor, where the input line is shown.
    field()->gameObject()->SetActive(true);
    Console::SetOpen(true);
    field()->Select();
    ASSERT_TRUE(field()->isFocused());
    for (KeyCode k : {KeyCode::H, KeyCode::E, KeyCode::L, KeyCode::P}) Tap(k);
    EXPECT_EQ(field()->text(), "help");
    // Only the harness steps here, not the console, so the command can be seen waiting in the
    // queue before ConsoleUpdate runs it.
    h.input().PressKey(KeyCode::Return);
    h.Step();
    EXPECT_EQ(field()->text(), "");
    EXPECT_EQ(Console::pendingCommands(), (std::deque<std::string>{"help"}));
    Console::ConsoleUpdate();
    EXPECT_EQ(gui->lines()[1], ">help");
    EXPECT_EQ(gui->lines()[2], "Available commands:");
    h.input().ReleaseKey(KeyCode::Return);
    h.Step();

    // An edit that ends without Return (the selection moved) queues nothing.
    field()->ActivateInputField();
    Type("vars");
    field()->DeactivateInputField();
    EXPECT_EQ(field()->text(), "vars");
    EXPECT_TRUE(Console::pendingCommands().empty());
}

TEST_F(ConsoleGUITest, TheFrameRateIsSmoothed) {
    // The average is static, so the test sets a known start. Each frame takes a tenth of the new
    // frame time and nine tenths of the old average: 0.005 + 0.0144 = 0.0194, then 0.005 + 0.01746
    // = 0.02246.
    ConsoleGUI::prevDeltaTime = 0.016f;
    h.set_frameTime(0.05);
    Frame();
    EXPECT_NEAR(ConsoleGUI::prevDeltaTime, 0.1f * 0.05f + 0.9f * 0.016f, 1e-6f);
    Frame();
    float expected = 0.1f * 0.05f + 0.9f * (0.1f * 0.05f + 0.9f * 0.016f);
    EXPECT_NEAR(ConsoleGUI::prevDeltaTime, expected, 1e-6f);
    EXPECT_NEAR(gui->frameRate, 1.0f / expected, 1e-3f);
    // The rate is cut, not rounded: 1 / 0.02246 is about 44.5 and shows as 44.
    EXPECT_EQ(gui->fps_area->text(), std::to_string(static_cast<int>(1.0f / expected)));
}

TEST_F(ConsoleGUITest, ADestroyedWindowNoLongerReceivesOutput) {
    // Destroying the window must detach it from the console, or the calls below would reach a
    // destroyed object. With no front end left, SetOpen has no effect.
    engine::Object::DestroyImmediate(gui->gameObject());
    Console::Write("into the void");
    Console::SetOpen(true);
    EXPECT_FALSE(Console::IsOpen());
    Frame();
}

}  // namespace
