#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/ui/gui/GTextField.h"
#include "engine/ui/gui/HtmlParser.h"

namespace engine::gui {

// A picture shown in place of a character (a package item's address).
struct Emoji {
    std::string url;
    int width = 0;   // 0: the picture's own size
    int height = 0;
    Emoji() = default;
    explicit Emoji(std::string u, int w = 0, int h = 0) : url(std::move(u)), width(w), height(h) {}
};

using EmojiTable = std::map<uint32_t, Emoji>;

// Text with HTML tags (and bracketed markup when ubbEnabled); characters found in the emoji
// table become pictures.
class GRichTextField : public GTextField {
public:
    GRichTextField() : GTextField(ObjectType::RichText) {}

    void set_text(const std::string& text) override;
    // The table is read when the text is set; setting it parses the current text again.
    // A copy is kept.
    const EmojiTable& emojies() const { return m_emojies; }
    void set_emojies(const EmojiTable& table);

    const std::vector<HtmlElement>& htmlElements() const { return m_elements; }
    int glyphCount() const override;
    // The text of the visible glyphs (pictures count as glyphs and add no text).
    std::string visibleText() const override;

private:
    void Parse();
    EmojiTable m_emojies;
    std::vector<HtmlElement> m_elements;
};

}  // namespace engine::gui
