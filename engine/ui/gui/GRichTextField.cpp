/*
 * Turns the field's text into a list of HTML elements and derives the plain text, glyph count and
 * visible part from it. set_text and set_emojies both end in Parse, which rebuilds the whole list,
 * so the elements match the latest text and table. glyphCount and visibleText must count alike:
 * one per character of text and one per image.
 */
#include "engine/ui/gui/GRichTextField.h"

#include <algorithm>

#include "engine/ui/gui/internal/TextUtil.h"
#include "engine/ui/gui/UBBParser.h"

namespace engine::gui {

void GRichTextField::set_text(const std::string& text) {
    // Must come first, because Parse reads the stored text back through text().
    GTextField::set_text(text);
    Parse();
}

void GRichTextField::set_emojies(const EmojiTable& table) {
    m_emojies = table;
    Parse();
}

void GRichTextField::Parse() {
    const std::string html = ubbEnabled() ? UBBParser::inst().Parse(text()) : text();
    std::vector<HtmlElement> parsed = HtmlParser::Parse(html);
    if (!m_emojies.empty()) {
        // Split text runs at characters of the table.
        std::vector<HtmlElement> split;
        for (HtmlElement& e : parsed) {
            if (e.type != HtmlElementType::Text) {
                split.push_back(std::move(e));
                continue;
            }
            std::u32string run;
            // Ends the current run as a text element in the source element's format. An empty run
            // adds nothing, so two neighbouring emojis leave no blank element between them.
            auto flush = [&] {
                if (run.empty()) return;
                HtmlElement t;
                t.type = HtmlElementType::Text;
                t.text = EncodeUtf8(run);
                t.format = e.format;
                split.push_back(std::move(t));
                run.clear();
            };
            for (char32_t c : DecodeUtf8(e.text)) {
                // Matching is by single code point. With x in the table, "abxc" becomes the text
                // "ab", an image and the text "c".
                auto it = m_emojies.find(static_cast<uint32_t>(c));
                if (it == m_emojies.end()) {
                    run.push_back(c);
                    continue;
                }
                flush();
                HtmlElement img;
                img.type = HtmlElementType::Image;
                img.name = "img";
                img.attributes["src"] = it->second.url;
                // A size of zero or less leaves the attribute out.
                if (it->second.width > 0) img.attributes["width"] = std::to_string(it->second.width);
                if (it->second.height > 0) img.attributes["height"] = std::to_string(it->second.height);
                img.format = e.format;
                split.push_back(std::move(img));
            }
            // Keeps the characters after the last emoji, or the whole text if none matched.
            flush();
        }
        parsed = std::move(split);
    }
    m_elements = std::move(parsed);
    set_parsedText(HtmlParser::PlainText(m_elements));
}

int GRichTextField::glyphCount() const {
    int n = 0;
    for (const HtmlElement& e : m_elements) {
        // Counts code points, not bytes, so a multi-byte character is one glyph.
        if (e.type == HtmlElementType::Text) n += static_cast<int>(DecodeUtf8(e.text).size());
        else if (e.type == HtmlElementType::Image) ++n;
    }
    return n;
}

}  // namespace engine::gui

namespace engine::gui {

std::string GRichTextField::visibleText() const {
    int left = visibleGlyphs();
    // A negative count means no limit, so the whole parsed text is returned.
    if (left < 0) return parsedText();
    std::string out;
    for (const HtmlElement& e : m_elements) {
        if (left <= 0) break;
        if (e.type == HtmlElementType::Image) {
            // An image uses up a glyph but adds no text: for "ab", an image and "c", a limit of 3
            // gives "ab" and 4 gives "abc".
            --left;
        } else if (e.type == HtmlElementType::Text) {
            const std::u32string chars = DecodeUtf8(e.text);
            const size_t n = std::min(chars.size(), static_cast<size_t>(left));
            // Cutting the decoded characters keeps a multi-byte UTF-8 sequence from being split.
            out += EncodeUtf8(std::u32string_view(chars).substr(0, n));
            left -= static_cast<int>(n);
        }
    }
    return out;
}

}  // namespace engine::gui
