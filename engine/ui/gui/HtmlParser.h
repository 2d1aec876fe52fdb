#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Color.h"

namespace engine::gui {

// The text style an element is drawn in.
struct TextFormat {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::string color;  // as written ("#ff0000"), empty for the field's colour
    int size = 0;       // 0 for the field's size
    bool operator==(const TextFormat&) const = default;
};

enum class HtmlElementType { Text, Image, Link, LinkEnd, Custom };

struct HtmlElement {
    HtmlElementType type = HtmlElementType::Text;
    std::string name;  // tag name (images, links, custom tags)
    std::string text;  // Text: the characters, entities decoded
    std::map<std::string, std::string> attributes;
    TextFormat format;
    bool isEnd = false;  // Custom: the closing tag
    std::string GetAttribute(const std::string& key, const std::string& fallback = {}) const {
        auto it = attributes.find(key);
        return it == attributes.end() ? fallback : it->second;
    }
};

// A small HTML parser for rich text: <b> <i> <u> <font color size> <a href> <img src width
// height/> <br/>, the entities &lt; &gt; &amp; &quot; &apos; &nbsp; and &#N; / &#xN;, and tags
// registered as custom (reported as Custom elements with their attributes). Other tags are
// dropped, their content kept. Nesting mistakes never fail: a stray end tag is ignored.
class HtmlParser {
public:
    static void RegisterCustomTag(std::string name);
    static void UnregisterCustomTag(std::string_view name);
    static bool IsCustomTag(std::string_view name);

    static std::vector<HtmlElement> Parse(std::string_view html);
    // The text of the elements (images and custom tags add nothing).
    static std::string PlainText(const std::vector<HtmlElement>& elements);
    static std::string DecodeEntities(std::string_view text);
};

}  // namespace engine::gui
