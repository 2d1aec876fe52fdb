/*
 * Builds the console window as a tree of UI objects and connects it to the console through a
 * forwarding front end. Printed lines arrive through OutputString, are kept in a bounded queue and
 * are joined into one text. Typed lines go the other way: the input field's end of edit calls
 * OnSubmit, which queues the line with Console. The update step reads the keys, and the late
 * update applies a caret move that it left pending. Output is dropped until Init has enabled the
 * window, and again after Shutdown or destruction. The smoothed frame time is the one value shared
 * between windows.
 */
#include "core/console/ConsoleGUI.h"

#include <exception>
#include <iostream>

#include "core/console/ConfigVar.h"
#include "engine/base/Mathf.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/canvas/RectTransform.h"

namespace zirvel {

using engine::GameObject;
using engine::Input;
using engine::KeyCode;
using engine::Vector2;
using namespace engine::ui;

float ConsoleGUI::prevDeltaTime = 0.016f;

namespace {

// Forwards to the window while it lives (see ConsoleGUI::frontEnd).
class WindowFrontEnd final : public IConsoleUI {
public:
    // A Ref, not a plain pointer, so that get() gives null once the window is destroyed and the
    // calls below turn into no-ops.
    engine::Ref<ConsoleGUI> window;

    void Init() override {
        if (ConsoleGUI* w = window.get()) w->Init();
    }
    void Shutdown() override {
        if (ConsoleGUI* w = window.get()) w->Shutdown();
    }
    void OutputString(const std::string& message) override {
        if (ConsoleGUI* w = window.get()) w->OutputString(message);
    }
    bool IsOpen() override {
        ConsoleGUI* w = window.get();
        // With no window left the console counts as closed.
        return w && w->IsOpen();
    }
    void SetOpen(bool open) override {
        if (ConsoleGUI* w = window.get()) w->SetOpen(open);
    }
    void ConsoleUpdate() override {
        if (ConsoleGUI* w = window.get()) w->ConsoleUpdate();
    }
    void ConsoleLateUpdate() override {
        if (ConsoleGUI* w = window.get()) w->ConsoleLateUpdate();
    }
};

// With zero size delta and zero anchored position the rectangle coincides with its anchors: (0,
// 0.5) to (1, 1) covers the upper half of the parent at any parent size. Callers that need margins
// or a fixed height change the offsets or the size delta afterwards.
RectTransform* Stretch(GameObject* go, Vector2 anchorMin, Vector2 anchorMax) {
    RectTransform* rt = RectTransform::Of(go);
    rt->set_anchorMin(anchorMin);
    rt->set_anchorMax(anchorMax);
    rt->set_sizeDelta(Vector2::zero);
    rt->set_anchoredPosition(Vector2::zero);
    return rt;
}

}  // namespace

// There is one forwarder for the whole process, so a second call returns the same pointer and
// turns it to the new window. The window given earlier then gets no more calls through it.
IConsoleUI* ConsoleGUI::frontEnd(ConsoleGUI* window) {
    static WindowFrontEnd frontEnd;
    frontEnd.window = window;
    return &frontEnd;
}

ConsoleGUI* ConsoleGUI::CreateWindow(engine::Transform* parent) {
    // Built inactive so that Awake sees the wired fields.
    GameObject* root = GameObject::Create("ConsoleGUI", parent);
    root->SetActive(false);
    Stretch(root, Vector2::zero, Vector2::one);
    auto* gui = root->AddComponent<ConsoleGUI>();

    GameObject* panelGo = GameObject::Create("Panel", root->transform());
    Stretch(panelGo, Vector2(0.0f, 0.5f), Vector2::one);
    gui->panel = panelGo->transform();

    GameObject* bg = GameObject::Create("TextAreaBackground", panelGo->transform());
    Stretch(bg, Vector2::zero, Vector2::one);
    gui->text_area_background = bg->AddComponent<Image>();
    gui->text_area_background->set_color(engine::Color(0.0f, 0.0f, 0.0f, 0.8f));

    GameObject* area = GameObject::Create("TextArea", panelGo->transform());
    RectTransform* areaRt = Stretch(area, Vector2::zero, Vector2::one);
    // Margins of 8, widened to 40 at the bottom for the 32 high input line and at the right for
    // the 32 wide close button.
    areaRt->set_offsetMin(Vector2(8.0f, 40.0f));
    areaRt->set_offsetMax(Vector2(-40.0f, -8.0f));
    gui->text_area = area->AddComponent<Text>();
    gui->text_area->set_alignment(TextAnchor::LowerLeft);
    // The newest lines sit at the bottom; older ones run off the top.
    gui->text_area->set_verticalOverflow(VerticalWrapMode::Overflow);
    gui->text_area->set_raycastTarget(false);

    GameObject* inputGo = GameObject::Create("InputField", panelGo->transform());
    RectTransform* inputRt = Stretch(inputGo, Vector2::zero, Vector2(1.0f, 0.0f));
    inputRt->set_pivot(Vector2(0.5f, 0.0f));
    // The anchors span the parent's width at its bottom edge, so a width delta of 0 means full
    // width and 32 is the whole height. The pivot at the bottom makes the line grow upwards, into
    // the panel.
    inputRt->set_sizeDelta(Vector2(0.0f, 32.0f));
    inputGo->AddComponent<Image>()->set_color(engine::Color(0.1f, 0.1f, 0.1f, 1.0f));
    gui->input_field = inputGo->AddComponent<InputField>();
    GameObject* inputText = GameObject::Create("Text", inputGo->transform());
    Stretch(inputText, Vector2::zero, Vector2::one);
    auto* shown = inputText->AddComponent<Text>();
    shown->set_alignment(TextAnchor::MiddleLeft);
    shown->set_raycastTarget(false);
    gui->input_field->set_textComponent(shown);

    GameObject* close = GameObject::Create("CloseButton", panelGo->transform());
    RectTransform* closeRt = RectTransform::Of(close);
    closeRt->set_anchorMin(Vector2::one);
    closeRt->set_anchorMax(Vector2::one);
    closeRt->set_pivot(Vector2::one);
    closeRt->set_sizeDelta(Vector2(32.0f, 32.0f));
    closeRt->set_anchoredPosition(Vector2::zero);
    gui->closeImage = close->AddComponent<Image>();
    auto* closeButton = close->AddComponent<Button>();
    // The listener holds a Ref for the same reason as the front end: a click that comes after the
    // window is gone does nothing.
    engine::Ref<ConsoleGUI> self(gui);
    closeButton->onClick().AddListener([self] {
        if (ConsoleGUI* g = self.get()) g->OnCloseButton();
    });

    GameObject* build = GameObject::Create("BuildId", panelGo->transform());
    RectTransform* buildRt = Stretch(build, Vector2(0.0f, 1.0f), Vector2(0.5f, 1.0f));
    buildRt->set_pivot(Vector2(0.0f, 1.0f));
    buildRt->set_sizeDelta(Vector2(0.0f, 20.0f));
    gui->buildIdText = build->AddComponent<Text>();
    gui->buildIdText->set_raycastTarget(false);

    GameObject* fps = GameObject::Create("FPS", panelGo->transform());
    RectTransform* fpsRt = RectTransform::Of(fps);
    fpsRt->set_anchorMin(Vector2(1.0f, 1.0f));
    fpsRt->set_anchorMax(Vector2(1.0f, 1.0f));
    fpsRt->set_pivot(Vector2(1.0f, 1.0f));
    fpsRt->set_sizeDelta(Vector2(60.0f, 20.0f));
    // Moved 40 to the left, which clears the 32 wide close button in the same corner.
    fpsRt->set_anchoredPosition(Vector2(-40.0f, 0.0f));
    gui->fps_area = fps->AddComponent<Text>();
    gui->fps_area->set_alignment(TextAnchor::UpperRight);
    gui->fps_area->set_raycastTarget(false);

    // The panel is switched off before the root is switched on, so the window starts closed while
    // its Awake still runs with all the fields set.
    panelGo->SetActive(false);
    root->SetActive(true);
    return gui;
}

void ConsoleGUI::Awake() {
    // A fresh engine run starts the smoothing afresh.
    static const bool registered =
        (engine::Engine::AddResetHandler([] { prevDeltaTime = 0.016f; }), true);
    (void)registered;
    // A window without an input field gets no end-of-edit listener and serves for output only.
    InputField* field = input_field.get();
    if (!field) return;
    // Only the editor types into the window; elsewhere it shows output.
    if (!engine::Application::isEditor()) field->gameObject()->SetActive(false);
    engine::Ref<ConsoleGUI> self(this);
    m_endEditListener = field->onEndEdit().AddListener([self](const std::string& text) {
        if (ConsoleGUI* g = self.get()) g->OnSubmit(text);
    });
}

// The field may already be gone when the window is destroyed, hence the check. The listener id
// from Awake removes just this window's listener.
void ConsoleGUI::OnDestroy() {
    consoleEnabled = false;
    if (InputField* field = input_field.get()) field->onEndEdit().RemoveListener(m_endEditListener);
}

void ConsoleGUI::Init() {
    if (Text* t = buildIdText.get()) t->set_text(k_VersionText);
    consoleEnabled = true;
}

void ConsoleGUI::Shutdown() { consoleEnabled = false; }

void ConsoleGUI::OutputString(const std::string& message) {
    if (!consoleEnabled) return;
    // The line is kept even when there is no text area. With 100 lines held, the next one pushes
    // out the oldest. A message with line breaks in it counts as one line here.
    m_Lines.push_back(message);
    while (m_Lines.size() > k_MaxLines) m_Lines.pop_front();
    Text* area = text_area.get();
    if (!area) return;
    try {
        std::string shown;
        for (const std::string& line : m_Lines) {
            if (!shown.empty()) shown += '\n';
            shown += line;
        }
        area->set_text(std::move(shown));
    } catch (const std::exception& e) {
        // Goes to the standard output because the game log writes its errors to the console, which
        // would lead straight back into this method.
        std::cout << "ConsoleGUI: " << e.what() << std::endl;
    }
}

bool ConsoleGUI::IsOpen() {
    engine::Transform* p = panel.get();
    return p && p->gameObject()->activeSelf();
}

void ConsoleGUI::SetOpen(bool open) {
    if (engine::Transform* p = panel.get()) p->gameObject()->SetActive(open);
}

void ConsoleGUI::ConsoleUpdate() {
    if (Text* fps = fps_area.get()) {
        // A tenth of the new frame time is blended into the old value: 0.016 followed by a frame
        // of 0.026 gives 0.0026 + 0.0144 = 0.017, shown as 58 after the cut to an integer. The
        // start value above zero keeps the division finite even when the first frame time is 0.
        // This also runs while the window is closed, so the readout is current when it opens.
        prevDeltaTime = FPS_FILTER * engine::Time::deltaTime() + (1.0f - FPS_FILTER) * prevDeltaTime;
        frameRate = 1.0f / prevDeltaTime;
        fps->set_text(std::to_string(static_cast<int>(frameRate)));
    }
    // One test for both keys, so pressing them in the same frame flips the state once, not twice.
    if (Input::GetKeyDown(toggle_console_key) || Input::GetKeyDown(KeyCode::Backslash)) SetOpen(!IsOpen());
    if (!IsOpen()) return;

    if (ConfigVar::s_Initialized && consoleAlpha) {
        if (Image* bg = text_area_background.get()) {
            engine::Color c = bg->color();
            // Just the alpha is replaced. Values outside 0 to 1 are clamped, so "1.5" gives an
            // opaque background, and a text that is no number reads as 0 and makes it transparent.
            c.a = engine::Mathf::Clamp01(consoleAlpha->FloatValue());
            bg->set_color(c);
        }
    }
    InputField* field = input_field.get();
    if (!field) return;
    if (Input::GetKeyDown(KeyCode::Tab)) {
        // The whole text is passed as the prefix, so completion is limited to a caret at the end;
        // elsewhere Tab would extend the line away from where the user is typing.
        if (!field->text().empty() && field->caretPosition() == field->characterCount()) {
            field->set_text(Console::TabComplete(field->text()));
            field->MoveTextEnd();
        }
    }
    if (Input::GetKeyDown(KeyCode::UpArrow)) {
        field->set_text(Console::HistoryUp(field->text()));
        // The field itself moves the caret to the start on Up; put it at the end afterwards.
        m_WantedCaretPosition = field->characterCount();
    }
    if (Input::GetKeyDown(KeyCode::DownArrow)) {
        field->set_text(Console::HistoryDown());
        field->MoveTextEnd();
    }
}

void ConsoleGUI::ConsoleLateUpdate() {
    // -1 means that nothing is pending; 0 is a real request, made when the recalled line is empty.
    // The request is dropped after one try, even without a field.
    if (m_WantedCaretPosition > -1) {
        if (InputField* field = input_field.get()) field->set_caretPosition(m_WantedCaretPosition);
        m_WantedCaretPosition = -1;
    }
}

// An edit can also end without Return, and then the text stays in the field and nothing is queued.
void ConsoleGUI::OnSubmit(const std::string& text) {
    if (!Input::GetKey(KeyCode::Return) && !Input::GetKey(KeyCode::KeypadEnter)) return;
    std::string line = text;  // the listener's argument is the field's text, cleared next
    if (InputField* field = input_field.get()) field->set_text("");
    Console::EnqueueCommand(line);
}

// The colour follows the state before the click: closing leaves red at 60/255, about 0.24, and
// opening gives full red. Closing with the toggle key does not touch the image.
void ConsoleGUI::OnCloseButton() {
    bool wasOpen = IsOpen();
    SetOpen(!wasOpen);
    if (Image* img = closeImage.get()) {
        engine::Color c = engine::Color::red;
        c.a = wasOpen ? k_ClosedImageAlpha : 1.0f;
        img->set_color(c);
    }
}

}  // namespace zirvel
