#pragma once

#include <optional>
#include <string>

#include "engine/base/Object.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/canvas/Selectable.h"
#include "engine/ui/canvas/Text.h"
#include "engine/ui/canvas/UIEvent.h"

namespace engine::ui {

// A line (or lines) of editable text. Selecting or clicking it starts editing; while it is
// being edited it reads the keys pressed each frame from Input: printable keys type characters
// (US layout, shift for capitals and symbols), Backspace and Delete remove, the arrows, Home and
// End move the caret (Up goes to the start, Down to the end: lines are not tracked), Return submits
// and ends the edit (or types a line break in MultiLineNewline), Escape restores the text the
// edit began with and ends it. Ending an edit, by a key or by losing the selection, sends
// onEndEdit. Positions count characters (code points) of the UTF-8 text.
class InputField : public Selectable, public IUpdateSelectedHandler, public IPointerClickHandler, public ISubmitHandler {
public:
    enum class LineType { SingleLine, MultiLineSubmit, MultiLineNewline };

    const std::string& text() const { return m_text; }
    // Cut to characterLimit (and to one line for SingleLine); onValueChanged when it changed.
    void set_text(std::string text) { SetText(std::move(text), true); }
    void SetTextWithoutNotify(std::string text) { SetText(std::move(text), false); }

    // 0..the number of characters.
    int caretPosition() const { return m_caret; }
    void set_caretPosition(int position);
    void MoveTextEnd() { set_caretPosition(characterCount()); }
    void MoveTextStart() { set_caretPosition(0); }
    int characterCount() const;

    // 0: no limit.
    int characterLimit() const { return m_characterLimit; }
    void set_characterLimit(int limit);
    LineType lineType() const { return m_lineType; }
    void set_lineType(LineType type) { m_lineType = type; }
    bool multiLine() const { return m_lineType != LineType::SingleLine; }

    // Where the text is shown.
    Text* textComponent() const { return m_textComponent.get(); }
    void set_textComponent(Text* text);

    bool isFocused() const { return m_focused; }
    void ActivateInputField();
    // Ends the edit (onEndEdit) when one is running.
    void DeactivateInputField();

    UIEvent<const std::string&>& onValueChanged() { return m_onValueChanged; }
    // Return (or keypad Enter) ended the edit: before onEndEdit.
    UIEvent<const std::string&>& onSubmit() { return m_onSubmit; }
    UIEvent<const std::string&>& onEndEdit() { return m_onEndEdit; }

    // The character a key types, or none.
    static std::optional<char> KeyCharacter(KeyCode key, bool shift);

    void OnUpdateSelected(BaseEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;
    void OnDisable() override;

private:
    void SetText(std::string text, bool notify);
    // Inserts at the caret, within the limit.
    void Insert(std::string_view s);
    void EraseAt(int index);  // one character
    // Handles one key; false when the edit ended.
    bool ProcessKey(KeyCode key, bool shift);

    std::string m_text;
    std::string m_originalText;
    int m_caret = 0;
    int m_characterLimit = 0;
    LineType m_lineType = LineType::SingleLine;
    Ref<Text> m_textComponent;
    bool m_focused = false;
    bool m_activateNextUpdate = false;
    UIEvent<const std::string&> m_onValueChanged;
    UIEvent<const std::string&> m_onSubmit;
    UIEvent<const std::string&> m_onEndEdit;
};

}  // namespace engine::ui
