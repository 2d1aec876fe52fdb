/*
 * Keeps the settings of a text and turns them into quads when they are asked for. Setters only
 * mark the layout stale; cachedTextGenerator lays out again if anything it depends on has changed,
 * and OnPopulateMesh copies its vertices. The preferred sizes are measured anew on each call and
 * leave the cached layout alone.
 */
#include "engine/ui/canvas/Text.h"

#include <utility>

#include "engine/base/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/canvas/RectTransform.h"

namespace engine::ui {

void Text::set_text(std::string text) {
    // The same text again costs no new layout or mesh.
    if (text == m_text) return;
    m_text = std::move(text);
    Changed();
}

void Text::set_font(Font* font) {
    m_font = font;
    Changed();
}

void Text::set_fontSize(int size) {
    m_fontSize = Mathf::Clamp(size, 0, 300);
    Changed();
}

void Text::set_lineSpacing(float spacing) {
    m_lineSpacing = spacing;
    Changed();
}

void Text::set_alignment(TextAnchor a) {
    m_alignment = a;
    Changed();
}

void Text::set_horizontalOverflow(HorizontalWrapMode mode) {
    m_horizontalOverflow = mode;
    Changed();
}

void Text::set_verticalOverflow(VerticalWrapMode mode) {
    m_verticalOverflow = mode;
    Changed();
}

TextGenerationSettings Text::GetGenerationSettings(Vector2 extents) const {
    TextGenerationSettings s;
    s.fontSize = m_fontSize;
    s.lineSpacing = m_lineSpacing;
    s.textAnchor = m_alignment;
    s.horizontalOverflow = m_horizontalOverflow;
    s.verticalOverflow = m_verticalOverflow;
    s.generationExtents = extents;
    s.pivot = rectTransform()->pivot();
    s.color = m_color;
    return s;
}

bool Text::NeedsRebuild() const {
    const RectTransform* rt = rectTransform();
    // Size, pivot and colour can change without a setter of this class, so they are compared with
    // those of the last layout.
    return m_layoutDirty || rt->rect().size() != m_layoutExtents || rt->pivot() != m_layoutPivot ||
           !m_layoutColor.Equals(m_color);
}

const TextGenerator& Text::cachedTextGenerator() {
    if (NeedsRebuild()) {
        const RectTransform* rt = rectTransform();
        m_layoutExtents = rt->rect().size();
        m_layoutPivot = rt->pivot();
        // The colour is written into each vertex, so it belongs to the layout's inputs.
        m_layoutColor = m_color;
        m_generator.Populate(m_text, GetGenerationSettings(m_layoutExtents));
        m_layoutDirty = false;
    }
    return m_generator;
}

float Text::preferredWidth() const {
    return TextGenerator::GetPreferredWidth(m_text, GetGenerationSettings(rectTransform()->rect().size()));
}

float Text::preferredHeight() const {
    return TextGenerator::GetPreferredHeight(m_text, GetGenerationSettings(rectTransform()->rect().size()));
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    const auto& verts = cachedTextGenerator().verts();
    // Four vertices make a quad: eight give quads at 0 and 4.
    for (size_t i = 0; i + 3 < verts.size(); i += 4) vh.AddUIVertexQuad({verts[i], verts[i + 1], verts[i + 2], verts[i + 3]});
}

}  // namespace engine::ui
