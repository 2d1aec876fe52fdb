// seeds: payloads/uipackage/*
// The rich-text markup of scripts and packages, bracket tags and HTML tags, whatever a text
// holds: both parsers take one pass over it (their output stays within a small multiple of the
// input), and the HTML the bracket parser writes parses again.

#include <string>

#include "FuzzSupport.h"
#include "engine/ui/gui/HtmlParser.h"
#include "engine/ui/gui/UBBParser.h"

using fuzzsupport::Check;
using namespace engine::gui;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzzsupport::Text(data, size);
    const std::vector<HtmlElement> elements = HtmlParser::Parse(text);
    Check(elements.size() <= size + 1, "no more elements than characters");
    Check(HtmlParser::PlainText(elements).size() <= size, "the plain text is no longer than the markup");
    for (const HtmlElement& e : elements) {
        if (e.type == HtmlElementType::Text) Check(!e.text.empty(), "no empty text runs");
    }
    const std::string html = UBBParser::inst().Parse(text);
    // Every bracket tag becomes at most a few times its own length.
    Check(html.size() <= 3 * size + 16, "bracket markup grows by a bounded factor");
    const std::vector<HtmlElement> again = HtmlParser::Parse(html);
    Check(again.size() <= html.size() + 1, "the written HTML parses");
    Check(HtmlParser::DecodeEntities(text).size() <= size, "decoded entities are no longer than their text");
    return 0;
}
