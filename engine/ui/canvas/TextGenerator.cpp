/*
 * Lays out text by fixed rules for code points: UTF-8 is decoded, cut into lines, and each
 * character is given a box. Populate does all of this and stores the result, while the preferred
 * sizes use the same decoding and line breaking without storing anything. The line ranges follow
 * one another without gaps, so a character's index also finds its box and, if shown, its quad.
 */
#include "engine/ui/canvas/TextGenerator.h"

#include <algorithm>

namespace engine::ui {

namespace {

// Slack for rounding in sums of floats, so that text exactly as wide or high as the rectangle
// still fits.
constexpr float kFit = 1e-3f;

bool IsBlank(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

}  // namespace

bool TextGenerator::IsFullWidth(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

float TextGenerator::CharacterAdvance(char32_t c, int fontSize) {
    if (c == U'\n' || c == U'\r') return 0.0f;
    float size = static_cast<float>(std::max(fontSize, 0));
    // At size 14 a Latin letter takes 7 and a wide character 14.
    return IsFullWidth(c) ? size : size * 0.5f;
}

std::u32string TextGenerator::Decode(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        // The top bits of the first byte give the length; 0 marks a byte that cannot start a
        // character.
        int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        // A sequence cut off by the end of the text fails here, before its missing bytes would be
        // read.
        bool ok = len > 0 && i + static_cast<size_t>(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            auto cont = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cont & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (cont & 0x3F);
        }
        // Overlong forms, surrogates and values past the last code point are malformed too.
        static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        // The smallest value is looked up by length: C0 80 decodes to 0, below the 0x80 that two
        // bytes need.
        if (ok && (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips one byte only, so the text after a broken start survives: C3 41 gives U+FFFD
            // and then A.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

// Cuts the characters into lines in one pass, going back to the last break when a word does not
// fit. With size 10 and width 20, "ab cd" reaches d at 20 + 5, goes back to 3 and gives "ab " and
// "cd".
std::vector<TextGenerator::Range> TextGenerator::BreakLines(const std::u32string& chars,
                                                            const TextGenerationSettings& settings) {
    std::vector<Range> lines;
    const int n = static_cast<int>(chars.size());
    const float width = settings.generationExtents.x;
    // With no width every character would need its own line, so wrapping is off.
    const bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap && width > 0.0f;
    int lineStart = 0;
    int lastBreak = -1;  // where the next line may start
    float pen = 0.0f;
    int i = 0;
    while (i < n) {
        char32_t c = chars[static_cast<size_t>(i)];
        if (c == U'\n') {
            // The line break belongs to the line it ends, which keeps the ranges without gaps.
            lines.push_back({lineStart, i + 1});
            lineStart = i + 1;
            lastBreak = -1;
            pen = 0.0f;
            ++i;
            continue;
        }
        float a = CharacterAdvance(c, settings.fontSize);
        // Blanks may hang past the edge, so a wrapped line never starts with one.
        if (wrap && i > lineStart && !IsBlank(c) && pen + a > width + kFit) {
            // A wide character can start the next line itself. A word with no break before it on
            // this line is split here.
            int brk = (IsFullWidth(c) || lastBreak <= lineStart) ? i : lastBreak;
            lines.push_back({lineStart, brk});
            lineStart = brk;
            lastBreak = -1;
            pen = 0.0f;
            // Characters after the break are measured again, now from the start of their line.
            i = brk;
            continue;
        }
        pen += a;
        if (IsBlank(c) || IsFullWidth(c)) lastBreak = i + 1;
        else if (i + 1 < n && IsFullWidth(chars[static_cast<size_t>(i) + 1])) lastBreak = i + 1;
        ++i;
    }
    // Runs even if nothing is left, so empty text has one empty line and "a" with a line break has
    // two.
    lines.push_back({lineStart, n});
    return lines;
}

float TextGenerator::LineWidth(const std::u32string& chars, Range r, int fontSize) {
    // Trailing blanks and the line break are left out so that wrapped lines align on their
    // visible text.
    int end = r.end;
    // At size 10 the wrapped line "ab " measures 10, not 15.
    while (end > r.start && (IsBlank(chars[static_cast<size_t>(end) - 1]) || chars[static_cast<size_t>(end) - 1] == U'\n'))
        --end;
    float w = 0.0f;
    for (int i = r.start; i < end; ++i) w += CharacterAdvance(chars[static_cast<size_t>(i)], fontSize);
    return w;
}

void TextGenerator::Populate(std::string_view text, const TextGenerationSettings& settings) {
    m_lines.clear();
    m_characters.clear();
    m_verts.clear();
    m_visibleCount = 0;

    const std::u32string chars = Decode(text);
    const std::vector<Range> ranges = BreakLines(chars, settings);
    const float fontSize = static_cast<float>(std::max(settings.fontSize, 0));
    const float lineHeight = fontSize * settings.lineSpacing;
    const Vector2 ext = settings.generationExtents;
    // The origin is at the pivot: width 200 and pivot 0.5 run from -100 to 100.
    const float xMin = -settings.pivot.x * ext.x;
    const float yMin = -settings.pivot.y * ext.y;
    const float xMax = xMin + ext.x;
    const float yMax = yMin + ext.y;

    size_t shown = ranges.size();
    if (settings.verticalOverflow == VerticalWrapMode::Truncate) {
        // Counts whole lines that fit: a height of 30 with lines of 14 shows two, as the third
        // would need 42.
        shown = 0;
        while (shown < ranges.size() && static_cast<float>(shown + 1) * lineHeight <= ext.y + kFit) ++shown;
    }

    const int anchor = static_cast<int>(settings.textAnchor);
    // Relies on the order of TextAnchor: MiddleRight is 5, so column 2 and row 1.
    const int column = anchor % 3;  // left, centre, right
    const int row = anchor / 3;     // upper, middle, lower
    const float total = static_cast<float>(shown) * lineHeight;
    // The y axis points up, and only shown lines count. A block of 40 in the middle of 100 starts
    // 30 below the top.
    float top = row == 0 ? yMax : row == 1 ? yMax - (ext.y - total) * 0.5f : yMin + total;

    const Color32 color = settings.color;
    m_characters.resize(chars.size());
    // Hidden lines are walked too, as their characters still get positions, though no quads.
    for (size_t l = 0; l < ranges.size(); ++l) {
        const Range r = ranges[l];
        const float lineTop = top - static_cast<float>(l) * lineHeight;
        const float lw = LineWidth(chars, r, settings.fontSize);
        float x = column == 0 ? xMin : column == 1 ? xMin + (ext.x - lw) * 0.5f : xMax - lw;
        const bool visible = l < shown;
        if (visible) m_lines.push_back({r.start, lineHeight, lineTop});
        for (int i = r.start; i < r.end; ++i) {
            float a = CharacterAdvance(chars[static_cast<size_t>(i)], settings.fontSize);
            m_characters[static_cast<size_t>(i)] = {Vector2(x, lineTop), a};
            if (visible) {
                // The box is as high as the font; line spacing only moves the lines apart.
                float bottom = lineTop - fontSize;
                m_verts.push_back({Vector3(x, lineTop, 0.0f), color, Vector2(0.0f, 1.0f)});
                m_verts.push_back({Vector3(x + a, lineTop, 0.0f), color, Vector2(1.0f, 1.0f)});
                m_verts.push_back({Vector3(x + a, bottom, 0.0f), color, Vector2(1.0f, 0.0f)});
                m_verts.push_back({Vector3(x, bottom, 0.0f), color, Vector2(0.0f, 0.0f)});
            }
            x += a;
        }
        // Shown lines come first and start at 0, so the end of the last one is the number of
        // characters in them.
        if (visible) m_visibleCount = r.end;
    }
}

float TextGenerator::GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings) {
    TextGenerationSettings s = settings;
    // Only line breaks in the text then end a line, whatever the rectangle's width.
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    const std::u32string chars = Decode(text);
    float widest = 0.0f;
    for (Range r : BreakLines(chars, s)) widest = std::max(widest, LineWidth(chars, r, s.fontSize));
    return widest;
}

float TextGenerator::GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings) {
    const std::u32string chars = Decode(text);
    float lineHeight = static_cast<float>(std::max(settings.fontSize, 0)) * settings.lineSpacing;
    // Counts wrapped lines at the given width, hidden ones included; empty text is one line high.
    return static_cast<float>(BreakLines(chars, settings).size()) * lineHeight;
}

}  // namespace engine::ui
