#pragma once

#include <string>

#include "engine/ui/gui/EventListener.h"
#include "engine/ui/gui/GRichTextField.h"
#include "engine/ui/gui/GTextField.h"

namespace engine::gui {

// An editable text. Positions count characters (code points), not bytes.
class GTextInput : public GTextField {
public:
    GTextInput() : GTextField(ObjectType::InputText) {}

    void set_text(const std::string& text) override;
    int caretPosition() const { return m_caret; }
    // Clamped to the text; clears the selection.
    void set_caretPosition(int pos);
    int selectionStart() const { return m_selStart; }
    int selectionLength() const { return m_selLength; }
    // Clamped to the text; the caret goes to the selection's end.
    void SetSelection(int start, int length);
    // Puts `value` in place of the selection (or at the caret); the caret follows it.
    void ReplaceSelection(const std::string& value);
    // Characters shown as pictures while editing.
    const EmojiTable& emojies() const { return m_emojies; }
    void set_emojies(const EmojiTable& table) { m_emojies = table; }

    // Raised when the text changes by editing (not by set_text).
    EventListener onChanged;

private:
    int length() const;
    int m_caret = 0;
    int m_selStart = 0;
    int m_selLength = 0;
    EmojiTable m_emojies;
};

}  // namespace engine::gui
