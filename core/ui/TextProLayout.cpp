/*
 * Turns label settings into offsets and steps, then moves each character's four vertices by one
 * common shift, so that the quad's centre lands on its cell.
 */
#include "core/ui/TextProLayout.h"

#include <algorithm>

namespace zirvel {

using engine::Vector2;
using engine::Vector3;

TextProLayout TextProLayout::Compute(float lineSpacing, int fontSize, float spacing, Vector2 rectSize) {
    TextProLayout l;
    const float size = static_cast<float>(fontSize);
    const float half = static_cast<float>(fontSize / 2);  // integer half, as the labels were tuned with
    l.lineSpace = lineSpacing * size;
    l.textSpace = spacing * size;
    l.xOffset = rectSize.x / 2.0f - half;
    // With a 200 by 100 rectangle and font size 25, half is 12, so the offsets are 88 and 38.
    l.yOffset = rectSize.y / 2.0f - half;
    return l;
}

void TextProLayout::Apply(std::span<Vector3> vertices, std::span<const int> lineStarts, int visibleChars) const {
    const int quads = static_cast<int>(vertices.size() / 4);
    const int lines = static_cast<int>(lineStarts.size());
    for (int line = 0; line < lines; ++line) {
        const int begin = std::max(lineStarts[line], 0);
        // The limit to `quads` keeps the vertex index below in range.
        const int end = std::min(line + 1 < lines ? lineStarts[line + 1] : visibleChars, quads);
        for (int c = begin; c < end; ++c) {
            const int k = c - begin;
            Vector3* q = &vertices[static_cast<size_t>(c) * 4];
            const Vector3 mid = (q[0] + q[2]) * 0.5f;
            const float dx = xOffset - lineSpace * static_cast<float>(line) - mid.x;
            const float dy = yOffset - textSpace * static_cast<float>(k) - mid.y;
            for (int v = 0; v < 4; ++v) {
                q[v].x += dx;
                q[v].y += dy;
            }
        }
    }
}

}  // namespace zirvel
