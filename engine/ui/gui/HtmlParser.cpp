/*
 * Turns a small HTML-like markup into a flat list of elements for text, images, link starts and
 * ends, and registered custom tags, each carrying the text format in force at that point. Parse
 * walks the input once, hands each '<' to ReadTag, and gathers whatever is not a tag as plain
 * text. Entities are decoded only after tags have been recognised, so "&lt;b&gt;" comes out as the
 * visible text "<b>" and never opens bold. The custom tag names are shared by every parse, so a
 * name must be registered before the markup that uses it is parsed.
 */
#include "engine/ui/gui/HtmlParser.h"

#include <algorithm>
#include <cctype>

#include "engine/scene/Engine.h"
#include "engine/ui/gui/internal/TextUtil.h"

namespace engine::gui {

namespace {

std::vector<std::string>& CustomTags() {
    static std::vector<std::string> tags;
    // The static initialiser adds the handler once, on the first call, however often the list is
    // fetched later. The handler empties the list but keeps the vector itself, so the returned
    // reference stays valid.
    static const bool reset = (Engine::AddResetHandler([] { CustomTags().clear(); }), true);
    (void)reset;
    return tags;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters for UTF-8 bytes above 0x7F: where char is signed they would reach tolower
    // as negative values, which is undefined behaviour.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

struct Tag {
    std::string name;  // lower case
    bool end = false;
    bool selfClosing = false;
    std::map<std::string, std::string> attributes;
};

// Reads a tag that starts at s[pos] == '<'; false when it is not a well-formed tag (the '<' is
// then text).
bool ReadTag(std::string_view s, size_t& pos, Tag& tag) {
    // pos is written only on success, while tag may be left half filled on failure, so a caller
    // must discard it when the result is false.
    size_t i = pos + 1;
    if (i < s.size() && s[i] == '/') {
        tag.end = true;
        ++i;
    }
    const size_t nameStart = i;
    while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '-' || s[i] == '_' || s[i] == ':'))
        ++i;
    // A '<' followed by a space or digit sign such as "a < b" has no name and stays text.
    if (i == nameStart) return false;
    tag.name = Lower(s.substr(nameStart, i - nameStart));
    while (i < s.size()) {
        while (i < s.size() && IsSpace(s[i])) ++i;
        if (i >= s.size()) return false;
        if (s[i] == '>') {
            pos = i + 1;
            return true;
        }
        if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '>') {
            tag.selfClosing = true;
            pos = i + 2;
            return true;
        }
        // A "<" outside a quoted value ends the attempt: the text is not a tag, and the next
        // "<" is tried on its own (so unclosed tags cost one pass, not one pass each).
        if (s[i] == '<') return false;
        const size_t keyStart = i;
        while (i < s.size() && !IsSpace(s[i]) && s[i] != '=' && s[i] != '>' && s[i] != '/' && s[i] != '<') ++i;
        // An empty key means a stray '=' or a '/' not followed by '>'. Returning here also
        // guarantees progress, since nothing would have been consumed.
        if (i == keyStart) return false;
        std::string key = Lower(s.substr(keyStart, i - keyStart));
        while (i < s.size() && IsSpace(s[i])) ++i;
        std::string value;
        if (i < s.size() && s[i] == '=') {
            ++i;
            while (i < s.size() && IsSpace(s[i])) ++i;
            if (i >= s.size()) return false;
            if (s[i] == '"' || s[i] == '\'') {
                const char q = s[i];
                const size_t close = s.find(q, i + 1);
                if (close == std::string_view::npos) return false;
                value = HtmlParser::DecodeEntities(s.substr(i + 1, close - i - 1));
                i = close + 1;
            } else {
                const size_t vs = i;
                while (i < s.size() && !IsSpace(s[i]) && s[i] != '>' && s[i] != '<') ++i;
                value = HtmlParser::DecodeEntities(s.substr(vs, i - vs));
            }
        }
        // A repeated attribute keeps its last value, and one without '=' is stored with an empty
        // string.
        tag.attributes[std::move(key)] = std::move(value);
    }
    return false;
}

}  // namespace

void HtmlParser::RegisterCustomTag(std::string name) {
    name = Lower(name);
    if (!IsCustomTag(name)) CustomTags().push_back(std::move(name));
}

// Matching ignores case, and a name that was not registered changes nothing.
void HtmlParser::UnregisterCustomTag(std::string_view name) { std::erase(CustomTags(), Lower(name)); }

bool HtmlParser::IsCustomTag(std::string_view name) {
    const std::string n = Lower(name);
    return std::find(CustomTags().begin(), CustomTags().end(), n) != CustomTags().end();
}

std::string HtmlParser::DecodeEntities(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] != '&') {
            out.push_back(s[i++]);
            continue;
        }
        // Entity names are short: look for the ";" only just ahead.
        const size_t semi = s.substr(0, std::min(s.size(), i + 11)).find(';', i);
        if (semi == std::string_view::npos) {
            out.push_back(s[i++]);
            continue;
        }
        const std::string_view name = s.substr(i + 1, semi - i - 1);
        static const std::pair<const char*, const char*> named[] = {
            {"lt", "<"}, {"gt", ">"}, {"amp", "&"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", "\xC2\xA0"}};
        bool done = false;
        for (const auto& [n, v] : named) {
            if (name == n) {
                out += v;
                done = true;
            }
        }
        if (!done && name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const std::string digits(name.substr(hex ? 2 : 1));
            char* end = nullptr;
            const unsigned long v = digits.empty() ? 0 : std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
            // The whole digit string must be consumed, and zero, surrogates and values above
            // 0x10FFFF are refused. "&#65;" gives "A", while "&#xD800;" stays as written.
            if (!digits.empty() && end && *end == '\0' && v > 0 && v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF)) {
                AppendUtf8(out, static_cast<char32_t>(v));
                done = true;
            }
        }
        if (!done) {
            // Only the '&' is copied, so scanning resumes right after it and a later entity inside
            // the same window is still found: "&x&lt;" gives "&x<".
            out.push_back(s[i++]);
            continue;
        }
        i = semi + 1;
    }
    return out;
}

std::vector<HtmlElement> HtmlParser::Parse(std::string_view s) {
    std::vector<HtmlElement> out;
    std::vector<std::pair<std::string, TextFormat>> stack;  // open style tags and the format before them
    TextFormat format;
    std::string text;
    // Must run before format changes or another element is added, because the pending text takes
    // the current format and its place in the list.
    auto flush = [&] {
        if (text.empty()) return;
        HtmlElement e;
        e.type = HtmlElementType::Text;
        e.text = DecodeEntities(text);
        e.format = format;
        text.clear();
        // Adjacent runs of one format are one element.
        if (!out.empty() && out.back().type == HtmlElementType::Text && out.back().format == e.format)
            out.back().text += e.text;
        else
            out.push_back(std::move(e));
    };
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] != '<') {
            text.push_back(s[i++]);
            continue;
        }
        Tag tag;
        size_t next = i;
        // ReadTag works on a copy of the position; on failure only the '<' becomes text and the
        // characters after it are scanned again.
        if (!ReadTag(s, next, tag)) {
            text.push_back(s[i++]);
            continue;
        }
        i = next;
        const std::string& n = tag.name;
        if (n == "br") {
            // A line break joins the pending text without a flush, so it never splits a run.
            text.push_back('\n');
            continue;
        }
        flush();
        // Checked before the built-in names, so a registered "img", "a" or "b" yields custom
        // elements instead of its usual effect; "br" is handled earlier and cannot be replaced.
        if (IsCustomTag(n)) {
            HtmlElement e;
            e.type = HtmlElementType::Custom;
            e.name = n;
            e.isEnd = tag.end;
            e.attributes = std::move(tag.attributes);
            e.format = format;
            out.push_back(std::move(e));
            continue;
        }
        if (n == "img") {
            if (tag.end) continue;
            HtmlElement e;
            e.type = HtmlElementType::Image;
            e.name = n;
            e.attributes = std::move(tag.attributes);
            e.format = format;
            out.push_back(std::move(e));
            continue;
        }
        if (n == "a") {
            HtmlElement e;
            e.name = n;
            if (tag.end) {
                e.type = HtmlElementType::LinkEnd;
            } else {
                e.type = HtmlElementType::Link;
                e.attributes = std::move(tag.attributes);
            }
            e.format = format;
            out.push_back(std::move(e));
            continue;
        }
        if (n != "b" && n != "i" && n != "u" && n != "font") continue;  // unknown: dropped
        if (tag.end) {
            // Close the innermost open tag of that name and everything opened inside it.
            for (size_t k = stack.size(); k-- > 0;) {
                if (stack[k].first == n) {
                    // Restores the format saved before that tag opened. In "<b><i>x</b>y</i>",
                    // "</b>" drops both entries, "y" is plain, and the late "</i>" finds no match
                    // and is ignored.
                    format = stack[k].second;
                    stack.resize(k);
                    break;
                }
            }
            continue;
        }
        if (tag.selfClosing) continue;
        // The format is saved before it is changed, so the entry holds what the closing tag must
        // bring back.
        stack.emplace_back(n, format);
        if (n == "b") format.bold = true;
        else if (n == "i") format.italic = true;
        else if (n == "u") format.underline = true;
        else {
            if (auto it = tag.attributes.find("color"); it != tag.attributes.end()) format.color = it->second;
            if (auto it = tag.attributes.find("size"); it != tag.attributes.end())
                format.size = std::max(0, std::atoi(it->second.c_str()));
        }
    }
    // Emits the text after the last tag. Style tags still open here need no closing, as each
    // element already holds its own format.
    flush();
    return out;
}

std::string HtmlParser::PlainText(const std::vector<HtmlElement>& elements) {
    std::string out;
    for (const HtmlElement& e : elements) {
        // Link labels and line breaks are kept because they are text elements; images, link marks
        // and custom tags add nothing.
        if (e.type == HtmlElementType::Text) out += e.text;
    }
    return out;
}

}  // namespace engine::gui
