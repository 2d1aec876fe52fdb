/*
 * Edits a text through a caret and a selection counted in code points, both kept inside the text
 * by each change.
 */
#include "engine/ui/gui/GTextInput.h"

#include <algorithm>

#include "engine/ui/gui/internal/TextUtil.h"

namespace engine::gui {

int GTextInput::length() const { return static_cast<int>(DecodeUtf8(text()).size()); }

void GTextInput::set_text(const std::string& text) {
    GTextField::set_text(text);
    m_caret = std::clamp(m_caret, 0, length());
    m_selStart = m_caret;
    m_selLength = 0;
}

void GTextInput::set_caretPosition(int pos) {
    m_caret = std::clamp(pos, 0, length());
    m_selStart = m_caret;
    m_selLength = 0;
}

void GTextInput::SetSelection(int start, int len) {
    const int n = length();
    start = std::clamp(start, 0, n);
    // With 5 characters, a start of 3 and a length of 10 select 2, and the caret lands on 5.
    len = std::clamp(len, 0, n - start);
    m_selStart = start;
    m_selLength = len;
    m_caret = start + len;
}

void GTextInput::ReplaceSelection(const std::string& value) {
    std::u32string all = DecodeUtf8(text());
    const std::u32string insert = DecodeUtf8(value);
    // Replacing 3 characters from position 1 of "hello" with "XY" gives "hXYo" and caret 3.
    const int start = m_selLength > 0 ? m_selStart : m_caret;
    all.replace(static_cast<size_t>(start), static_cast<size_t>(m_selLength), insert);
    GTextField::set_text(EncodeUtf8(all));
    m_caret = start + static_cast<int>(insert.size());
    m_selStart = m_caret;
    m_selLength = 0;
    // Raised last, so listeners see the new text and caret.
    EventContext context;
    context.sender = this;
    onChanged.Call(context);
}

}  // namespace engine::gui
