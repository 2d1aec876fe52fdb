/*
 * Edits a UTF-8 string driven by polled keys and selection events. Every change of the text goes
 * through SetText, which applies the line and length rules, clamps the caret, updates the shown
 * Text and notifies if asked. An edit runs from ActivateInputField, which saves the text for
 * Escape, to DeactivateInputField, which sends onEndEdit; OnUpdateSelected handles keys only in
 * between.
 */
#include "engine/ui/canvas/InputField.h"

#include "engine/input/Input.h"
#include "engine/ui/canvas/TextGenerator.h"

namespace engine::ui {

namespace {

// Byte offset of code point `index` (clamped to the end).
size_t ByteOffset(const std::string& s, int index) {
    // Each step passes one lead byte and the continuation bytes (10xxxxxx) after it: in "aéb",
    // index 2 gives byte 3. A negative index gives 0.
    size_t i = 0;
    for (int n = 0; n < index && i < s.size(); ++n) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

int CountCharacters(std::string_view s) { return static_cast<int>(TextGenerator::Decode(s).size()); }

// Keys handled while editing, in the order they are looked at within a frame.
constexpr KeyCode kEditKeys[] = {KeyCode::Backspace, KeyCode::Delete,  KeyCode::LeftArrow, KeyCode::RightArrow,
                                 KeyCode::Home,      KeyCode::End,     KeyCode::UpArrow,   KeyCode::DownArrow,
                                 KeyCode::Escape,    KeyCode::Return,  KeyCode::KeypadEnter};

}  // namespace

std::optional<char> InputField::KeyCharacter(KeyCode key, bool shift) {
    int k = static_cast<int>(key);
    if (k >= 'a' && k <= 'z') return static_cast<char>(shift ? k - 'a' + 'A' : k);
    // The string is indexed by the digit: shift with 1 gives '!', shift with 0 gives ')'.
    if (k >= '0' && k <= '9') return shift ? ")!@#$%^&*("[k - '0'] : static_cast<char>(k);
    if (k >= static_cast<int>(KeyCode::Keypad0) && k <= static_cast<int>(KeyCode::Keypad9))
        return static_cast<char>('0' + k - static_cast<int>(KeyCode::Keypad0));
    switch (key) {
        case KeyCode::Space: return ' ';
        case KeyCode::Quote: return shift ? '"' : '\'';
        case KeyCode::Comma: return shift ? '<' : ',';
        case KeyCode::Minus: return shift ? '_' : '-';
        case KeyCode::Period: return shift ? '>' : '.';
        case KeyCode::Slash: return shift ? '?' : '/';
        case KeyCode::Semicolon: return shift ? ':' : ';';
        case KeyCode::Equals: return shift ? '+' : '=';
        case KeyCode::LeftBracket: return shift ? '{' : '[';
        case KeyCode::Backslash: return shift ? '|' : '\\';
        case KeyCode::RightBracket: return shift ? '}' : ']';
        case KeyCode::BackQuote: return shift ? '~' : '`';
        case KeyCode::KeypadPeriod: return '.';
        case KeyCode::KeypadDivide: return '/';
        case KeyCode::KeypadMultiply: return '*';
        case KeyCode::KeypadMinus: return '-';
        case KeyCode::KeypadPlus: return '+';
        case KeyCode::KeypadEquals: return '=';
        default: return std::nullopt;
    }
}

int InputField::characterCount() const { return CountCharacters(m_text); }

void InputField::set_caretPosition(int position) {
    int n = characterCount();
    // Clamping here lets callers pass m_caret - 1 or m_caret + 1 without checking the ends.
    m_caret = position < 0 ? 0 : position > n ? n : position;
}

void InputField::set_characterLimit(int limit) {
    m_characterLimit = limit < 0 ? 0 : limit;
    // Passing the current text through SetText applies the new limit at once.
    SetText(m_text, true);
}

void InputField::set_textComponent(Text* text) {
    m_textComponent = text;
    if (text) text->set_text(m_text);
}

void InputField::SetText(std::string text, bool notify) {
    if (!multiLine()) {
        size_t nl = text.find_first_of("\r\n");
        if (nl != std::string::npos) text.resize(nl);
    }
    if (m_characterLimit > 0 && CountCharacters(text) > m_characterLimit) text.resize(ByteOffset(text, m_characterLimit));
    // Compared after the cuts, so a text that they reduce to the current one sends no event.
    if (text == m_text) return;
    m_text = std::move(text);
    // The new text may be shorter, so the old caret is clamped again before listeners can read it.
    set_caretPosition(m_caret);
    if (Text* t = m_textComponent.get()) t->set_text(m_text);
    if (notify) m_onValueChanged.Invoke(m_text);
}

void InputField::Insert(std::string_view s) {
    // With a limit of 5 and 3 characters present, room is 2 and the rest of s is dropped. Without
    // a limit, room is the whole length of s.
    int room = m_characterLimit > 0 ? m_characterLimit - characterCount() : CountCharacters(s);
    if (room <= 0) return;
    std::string chunk(s);
    if (CountCharacters(chunk) > room) chunk.resize(ByteOffset(chunk, room));
    std::string next = m_text;
    next.insert(ByteOffset(next, m_caret), chunk);
    int caret = m_caret + CountCharacters(chunk);
    SetText(std::move(next), true);
    // The caret moves only once m_text holds the longer text; earlier it would be clamped to the
    // old length. Listeners of onValueChanged therefore still see the caret before the chunk.
    set_caretPosition(caret);
}

void InputField::EraseAt(int index) {
    // Delete with the caret at the end passes index == characterCount() and changes nothing.
    if (index < 0 || index >= characterCount()) return;
    std::string next = m_text;
    size_t from = ByteOffset(next, index);
    next.erase(from, ByteOffset(next, index + 1) - from);
    SetText(std::move(next), true);
}

void InputField::ActivateInputField() {
    // The m_focused check matters when a click follows a selection that already started the edit:
    // a second start would overwrite the text saved for Escape.
    if (!isActiveAndEnabled() || !IsInteractable() || m_focused) return;
    m_focused = true;
    m_originalText = m_text;
    MoveTextEnd();
}

void InputField::DeactivateInputField() {
    if (!m_focused) return;
    // Cleared before the event, so a listener that calls this again does not send onEndEdit twice.
    m_focused = false;
    m_onEndEdit.Invoke(m_text);
}

bool InputField::ProcessKey(KeyCode key, bool shift) {
    switch (key) {
        case KeyCode::Backspace:
            if (m_caret > 0) {
                // EraseAt does not step the caret back, so that is done here: in "abc" with the
                // caret at 2, 'b' goes and the caret becomes 1.
                int at = m_caret - 1;
                EraseAt(at);
                set_caretPosition(at);
            }
            return true;
        case KeyCode::Delete: EraseAt(m_caret); return true;
        case KeyCode::LeftArrow: set_caretPosition(m_caret - 1); return true;
        case KeyCode::RightArrow: set_caretPosition(m_caret + 1); return true;
        case KeyCode::Home: MoveTextStart(); return true;
        case KeyCode::End: MoveTextEnd(); return true;
        case KeyCode::UpArrow: MoveTextStart(); return true;
        case KeyCode::DownArrow: MoveTextEnd(); return true;
        case KeyCode::Escape:
            // Restored before the edit ends, so that onEndEdit carries the original text.
            SetText(m_originalText, true);
            DeactivateInputField();
            return false;
        case KeyCode::Return:
        case KeyCode::KeypadEnter:
            // MultiLineSubmit falls through to submitting, as SingleLine does.
            if (m_lineType == LineType::MultiLineNewline) {
                Insert("\n");
                return true;
            }
            m_onSubmit.Invoke(m_text);
            DeactivateInputField();
            return false;
        default:
            if (auto c = KeyCharacter(key, shift)) Insert(std::string_view(&*c, 1));
            return true;
    }
}

void InputField::OnUpdateSelected(BaseEventData& e) {
    // Editing starts in this call but keys are read from the next one, so keys pressed in this
    // frame are not typed.
    if (m_activateNextUpdate) {
        m_activateNextUpdate = false;
        ActivateInputField();
        return;
    }
    if (!m_focused) return;
    bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    for (KeyCode key : kEditKeys) {
        if (!Input::GetKeyDown(key)) continue;
        // Once the edit has ended, the remaining keys of this frame are skipped, characters
        // included.
        if (!ProcessKey(key, shift)) {
            e.Use();
            return;
        }
    }
    for (int k = 0; k < kKeyCodeLimit; ++k) {
        auto key = static_cast<KeyCode>(k);
        // Whether a key types something does not depend on shift, so the unshifted lookup is
        // enough as a filter. Several keys pressed in one frame are typed in key code order.
        if (!KeyCharacter(key, false) || !Input::GetKeyDown(key)) continue;
        ProcessKey(key, shift);
    }
    e.Use();
}

void InputField::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    // Needed besides OnSelect: Return and Escape end the edit without giving up the selection, and
    // a click then resumes it.
    ActivateInputField();
}

void InputField::OnSubmit(BaseEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    // The Return that ended an edit also reaches here as the submit button: editing resumes in
    // the next frame, so a console line can be typed after the previous one.
    if (!m_focused) m_activateNextUpdate = true;
}

void InputField::OnSelect(BaseEventData& e) {
    Selectable::OnSelect(e);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e) {
    DeactivateInputField();
    Selectable::OnDeselect(e);
}

void InputField::OnDisable() {
    DeactivateInputField();
    // Dropped so that enabling the field again does not start an edit left over from before.
    m_activateNextUpdate = false;
    Selectable::OnDisable();
}

}  // namespace engine::ui
