#pragma once

#include <span>

#include "engine/base/Vector.h"

namespace zirvel {

// The vertical layout of a label: each generated line becomes a column, the first one
// right-most, characters running down from the top. Quads are moved, never turned or scaled.
struct TextProLayout {
    float lineSpace = 0.0f;
    float textSpace = 0.0f;
    float xOffset = 0.0f;
    float yOffset = 0.0f;

    // From the label's settings: line spacing (in lines), font size, character step (in font
    // sizes) and the rectangle's size.
    static TextProLayout Compute(float lineSpacing, int fontSize, float spacing, engine::Vector2 rectSize);

    // `vertices` holds four per character in text order; `lineStarts` the first character of
    // each generated line; the last line ends at `visibleChars`. Empty lines are skipped;
    // characters without a quad are left alone.
    void Apply(std::span<engine::Vector3> vertices, std::span<const int> lineStarts, int visibleChars) const;
};

}  // namespace zirvel
