/*
 * Rearranges a label's generated mesh into columns: the layout is computed from the current
 * settings and rectangle, TextProLayout moves a copy of the vertex positions, and the result is
 * written back. A label that is not vertical or not active keeps its mesh as generated.
 */
#include "core/ui/TextPro.h"

#include <vector>

#include "core/ui/TextProLayout.h"
#include "engine/ui/canvas/RectTransform.h"

namespace zirvel {

void TextPro::ModifyMesh(engine::ui::VertexHelper& vh) {
    if (!m_Virtical || !isActiveAndEnabled()) return;
    const engine::Rect r = rectTransform()->rect();
    const TextProLayout layout = TextProLayout::Compute(lineSpacing(), fontSize(), spacing, {r.width, r.height});
    lineSpace = layout.lineSpace;
    textSpace = layout.textSpace;
    xOffset = layout.xOffset;
    yOffset = layout.yOffset;

    const engine::ui::TextGenerator& gen = cachedTextGenerator();
    std::vector<int> starts;
    starts.reserve(gen.lines().size());
    for (const auto& line : gen.lines()) starts.push_back(line.startCharIdx);
    auto& verts = vh.vertices();
    std::vector<engine::Vector3> positions;
    positions.reserve(verts.size());
    for (const auto& v : verts) positions.push_back(v.position);
    layout.Apply(positions, starts, gen.characterCountVisible());
    // Only positions are written back; whatever else a vertex carries stays as generated.
    for (size_t i = 0; i < verts.size(); ++i) verts[i].position = positions[i];
}

}  // namespace zirvel
