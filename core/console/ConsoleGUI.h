#pragma once

#include <deque>
#include <string>

#include "core/console/Console.h"
#include "engine/base/Object.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Transform.h"
#include "engine/ui/canvas/Button.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/InputField.h"
#include "engine/ui/canvas/Text.h"

namespace zirvel {

// The console window on the engine's UI toolkit: a panel whose active state is the open state,
// a text area with the last lines, an input line (submitted when its edit ends with Return),
// a close button and a frame-rate readout. The toggle key or the backslash opens and closes it;
// while open, Tab completes the input, Up and Down walk the history. The fields are wired by
// CreateWindow, or by whoever builds the window, before the object first becomes active.
class ConsoleGUI : public engine::Behaviour, public IConsoleUI {
public:
    // The text area shows (and the window keeps) this many of the latest lines.
    static constexpr size_t k_MaxLines = 100;
    // Red, at this alpha after a click that closed the window.
    static constexpr float k_ClosedImageAlpha = 60.0f / 255.0f;
    static constexpr const char* k_VersionText = "Zirvel engine 1.0";
    // Weight of the newest frame time in the smoothed one.
    static constexpr float FPS_FILTER = 0.1f;
    // The smoothed frame time, shared by every window.
    static float prevDeltaTime;
    // The config variable "console.alpha": the opacity of the text background. Declared beside
    // the console, so that every build has it, with or without a window.
    static inline ConfigVar*& consoleAlpha = Console::consoleAlpha;

    // Builds a window under `parent` (a canvas or an object in one), wired and closed.
    static ConsoleGUI* CreateWindow(engine::Transform* parent);
    // The front end to give Console::Init for `window`: it forwards to the window while the
    // window lives and drops everything once it is destroyed, so the console never calls into
    // a destroyed component (it keeps its front end for the whole run).
    static IConsoleUI* frontEnd(ConsoleGUI* window);

    engine::Ref<engine::Transform> panel;
    engine::Ref<engine::ui::InputField> input_field;
    engine::Ref<engine::ui::Text> text_area;
    engine::Ref<engine::ui::Image> text_area_background;
    engine::KeyCode toggle_console_key = engine::KeyCode::BackQuote;
    engine::Ref<engine::ui::Text> buildIdText;
    engine::Ref<engine::ui::Image> closeImage;
    engine::Ref<engine::ui::Text> fps_area;

    float frameRate = 0.016f;
    bool consoleEnabled = false;

    const std::deque<std::string>& lines() const { return m_Lines; }
    int wantedCaretPosition() const { return m_WantedCaretPosition; }

    // IConsoleUI
    void Init() override;
    void Shutdown() override;
    void OutputString(const std::string& message) override;
    bool IsOpen() override;
    void SetOpen(bool open) override;
    void ConsoleUpdate() override;
    void ConsoleLateUpdate() override;

    // The input line's end of edit: queues the line when Return (or keypad Enter) is held.
    void OnSubmit(const std::string& text);
    // The close button: flips the open state and colours the close image.
    void OnCloseButton();

    void Awake() override;
    void OnDestroy() override;

private:
    std::deque<std::string> m_Lines;  // the latest k_MaxLines
    int m_WantedCaretPosition = -1;
    int m_endEditListener = 0;
};

}  // namespace zirvel
