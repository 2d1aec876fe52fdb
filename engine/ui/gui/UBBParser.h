#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine::gui {

// Turns bracketed markup into HTML: [b] [i] [u] [color=#rrggbb] [size=N] [img]url[/img]
// [url=href]text[/url] (or [url]href[/url], the address taken only when it holds no other tag).
// Handlers registered for other tag names produce
// their own text; a tag without a handler stays as written.
class UBBParser {
public:
    // (parser, tag name, is end tag, attribute after "=") -> replacement text. A handler may
    // read the text up to the tag's end with GetTagText.
    using TagHandler = std::function<std::string(UBBParser&, std::string_view, bool, std::string_view)>;

    // The shared parser that rich text fields use.
    static UBBParser& inst();

    void SetHandler(std::string tagName, TagHandler handler);
    void RemoveHandler(std::string_view tagName);
    bool HasHandler(std::string_view tagName) const;

    std::string Parse(std::string_view text);
    // The text from the current position to the next "[/name]" of the tag being handled; with
    // `remove` it and the end tag are consumed. A tag that is never closed encloses nothing:
    // "" and nothing consumed.
    std::string GetTagText(bool remove);

private:
    std::string Handle(std::string_view name, bool end, std::string_view attr);

    std::map<std::string, TagHandler, std::less<>> m_handlers;
    std::string_view m_text;  // valid during Parse
    size_t m_pos = 0;
    std::string m_tag;        // the tag being handled
    // Per end tag: where the last search started and what it found (npos: none to the end),
    // so that many open tags of one name cost one pass over the text, not one each.
    struct EndSearch {
        size_t from;
        size_t at;
    };
    std::map<std::string, EndSearch, std::less<>> m_endTags;
};

}  // namespace engine::gui
