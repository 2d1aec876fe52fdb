#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Vector.h"
#include "engine/ui/canvas/Graphic.h"

namespace engine::ui {

enum class TextAnchor {
    UpperLeft = 0, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

// One laid-out line: its first character (an index into the text's characters, that is code
// points), its height and the y of its top edge in the rectangle's local space.
struct UILineInfo {
    int startCharIdx = 0;
    float height = 0.0f;
    float topY = 0.0f;
};

// One character: where its box starts (x, top of its line) and its advance.
struct UICharInfo {
    Vector2 cursorPos;
    float charWidth = 0.0f;
};

struct TextGenerationSettings {
    int fontSize = 14;
    float lineSpacing = 1.0f;
    TextAnchor textAnchor = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    Vector2 generationExtents;  // the rectangle's size
    Vector2 pivot{0.5f, 0.5f};  // of the rectangle
    Color color = Color::white;
};

// A headless text layout that does not depend on font files: every character advances by a
// fixed amount from the font size (half of it, full for East Asian wide characters), lines are
// fontSize x lineSpacing high. Wrapping breaks after blanks and around wide characters, and
// inside a word only when the word alone is wider than the line. Every character gets one quad
// (line breaks an empty one), so quad k is character k.
class TextGenerator {
public:
    void Populate(std::string_view text, const TextGenerationSettings& settings);

    // The lines shown: with Truncate, only those that fit the rectangle's height.
    const std::vector<UILineInfo>& lines() const { return m_lines; }
    int lineCount() const { return static_cast<int>(m_lines.size()); }
    // Every character of the text.
    const std::vector<UICharInfo>& characters() const { return m_characters; }
    int characterCount() const { return static_cast<int>(m_characters.size()); }
    // The characters of the shown lines (they come first).
    int characterCountVisible() const { return m_visibleCount; }
    // Four per visible character: top left, top right, bottom right, bottom left.
    const std::vector<UIVertex>& verts() const { return m_verts; }

    // The widest line without wrapping, and the height of every line at the settings' width.
    static float GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings);
    static float GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings);

    static bool IsFullWidth(char32_t c);
    static float CharacterAdvance(char32_t c, int fontSize);
    // UTF-8 to code points; a malformed byte becomes U+FFFD.
    static std::u32string Decode(std::string_view utf8);

private:
    struct Range {
        int start;
        int end;  // exclusive
    };
    static std::vector<Range> BreakLines(const std::u32string& chars, const TextGenerationSettings& settings);
    static float LineWidth(const std::u32string& chars, Range r, int fontSize);

    std::vector<UILineInfo> m_lines;
    std::vector<UICharInfo> m_characters;
    std::vector<UIVertex> m_verts;
    int m_visibleCount = 0;
};

}  // namespace engine::ui
