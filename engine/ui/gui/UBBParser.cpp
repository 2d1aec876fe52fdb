/*
 * Rewrites bracket markup as HTML in one forward pass over the text. Parse copies plain stretches
 * to the output, cuts each tag into name, attribute and end flag, moves the read position past it
 * and lets Handle supply the replacement. Handle or a registered handler can call GetTagText to
 * read, and with removal skip, the enclosed text, so position, current tag and text are shared
 * state that belongs to the running Parse.
 */
#include "engine/ui/gui/UBBParser.h"

#include "engine/scene/Engine.h"

namespace engine::gui {

UBBParser& UBBParser::inst() {
    static UBBParser parser;
    // An engine reset drops the registered handlers, so they must be set again after it.
    static const bool reset = (Engine::AddResetHandler([] { parser.m_handlers.clear(); }), true);
    (void)reset;
    return parser;
}

void UBBParser::SetHandler(std::string tagName, TagHandler handler) { m_handlers[std::move(tagName)] = std::move(handler); }

void UBBParser::RemoveHandler(std::string_view tagName) {
    if (auto it = m_handlers.find(tagName); it != m_handlers.end()) m_handlers.erase(it);
}

bool UBBParser::HasHandler(std::string_view tagName) const { return m_handlers.find(tagName) != m_handlers.end(); }

std::string UBBParser::GetTagText(bool remove) {
    const std::string endTag = "[/" + m_tag + "]";
    size_t end;
    // A search from 10 that found 40 serves starts 10 to 40; a start at 41 searches again.
    auto known = m_endTags.find(endTag);
    // A search from `from` that found `at` also answers every start between the two.
    if (known != m_endTags.end() && m_pos >= known->second.from &&
        (known->second.at == std::string_view::npos || known->second.at >= m_pos)) {
        end = known->second.at;
    } else {
        end = m_text.find(endTag, m_pos);
        m_endTags[endTag] = EndSearch{m_pos, end};
    }
    if (end == std::string_view::npos) return {};
    std::string inner(m_text.substr(m_pos, end - m_pos));
    if (remove) m_pos = end + endTag.size();
    return inner;
}

std::string UBBParser::Handle(std::string_view name, bool end, std::string_view attr) {
    // Registered handlers come first, so one named b replaces the built-in bold tag.
    if (auto it = m_handlers.find(name); it != m_handlers.end()) return it->second(*this, name, end, attr);
    if (name == "b" || name == "i" || name == "u") return std::string(end ? "</" : "<") + std::string(name) + ">";
    if (name == "color") return end ? "</font>" : "<font color='" + std::string(attr) + "'>";
    if (name == "size") return end ? "</font>" : "<font size='" + std::string(attr) + "'>";
    if (name == "img") {
        // GetTagText has already consumed the matching end tag, so a stray one yields nothing.
        if (end) return {};
        const std::string src = GetTagText(true);
        return src.empty() ? std::string() : "<img src='" + src + "'/>";
    }
    if (name == "url") {
        if (end) return "</a>";
        if (!attr.empty()) return "<a href='" + std::string(attr) + "'>";
        // The address is the enclosed text when it is plain: the next tag closes this one.
        // Enclosed markup gives no address, so open tags that share one end cost one pass,
        // not a copy of the rest of the text each.
        const size_t next = m_text.find('[', m_pos);
        std::string_view href;
        // The position does not move, so the address is also printed as the link text:
        // [url]abc[/url] gives href abc around abc.
        if (next != std::string_view::npos && m_text.substr(next, 6) == "[/url]") href = m_text.substr(m_pos, next - m_pos);
        return "<a href='" + std::string(href) + "'>";
    }
    return "[" + std::string(end ? "/" : "") + std::string(name) + (attr.empty() ? "" : "=" + std::string(attr)) + "]";
}

std::string UBBParser::Parse(std::string_view text) {
    // Handlers may parse again (nested use); keep the outer state.
    const std::string_view savedText = m_text;
    const size_t savedPos = m_pos;
    const std::string savedTag = m_tag;
    // Cached end positions belong to the outer text and would be wrong for this one; the move
    // leaves the map unspecified, hence the clear.
    auto savedEndTags = std::move(m_endTags);
    m_endTags.clear();
    m_text = text;
    m_pos = 0;
    std::string out;
    while (m_pos < m_text.size()) {
        const size_t open = m_text.find('[', m_pos);
        if (open == std::string_view::npos) {
            out += m_text.substr(m_pos);
            break;
        }
        out += m_text.substr(m_pos, open - m_pos);
        const size_t close = m_text.find(']', open + 1);
        if (close == std::string_view::npos) {
            out += m_text.substr(open);
            break;
        }
        std::string_view body = m_text.substr(open + 1, close - open - 1);
        // For "[]" the bracket is text and the scan goes on behind it.
        if (body.empty()) {
            out.push_back('[');
            m_pos = open + 1;
            continue;
        }
        // Only the last "[" before the "]" can open a tag; the ones before it are text.
        if (const size_t inner = body.rfind('['); inner != std::string_view::npos) {
            // For "[a[b]" this copies "[a" and resumes at the second "[".
            out += m_text.substr(open, inner + 1);
            m_pos = open + 1 + inner;
            continue;
        }
        const bool end = body.front() == '/';
        if (end) body.remove_prefix(1);
        const size_t eq = body.find('=');
        const std::string_view name = body.substr(0, eq);
        const std::string_view attr = eq == std::string_view::npos ? std::string_view() : body.substr(eq + 1);
        // Position and tag name must be set before Handle, since GetTagText searches from the one
        // for the other.
        m_pos = close + 1;
        m_tag = std::string(name);
        out += Handle(name, end, attr);
    }
    m_text = savedText;
    m_pos = savedPos;
    m_tag = savedTag;
    m_endTags = std::move(savedEndTags);
    return out;
}

}  // namespace engine::gui
