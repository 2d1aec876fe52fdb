#pragma once

#include <string>

#include "engine/assets/AudioClip.h"
#include "engine/base/Object.h"
#include "engine/ui/canvas/Graphic.h"
#include "engine/ui/canvas/TextGenerator.h"

namespace engine::ui {

// A graphic showing text, laid out by TextGenerator in its rectangle. The mesh holds one quad
// per visible character in text order; subclasses change it in ModifyMesh (after the layout),
// components beside it through IMeshModifier.
class Text : public Graphic {
    ZIRVEL_TYPE(Text, Graphic)

public:
    static void Describe(TypeBuilder<Text>& t) {
        t.Field("text", &Text::m_text).Field("fontSize", &Text::m_fontSize).Field("lineSpacing", &Text::m_lineSpacing);
    }

    const std::string& text() const { return m_text; }
    void set_text(std::string text);
    // The font asset is carried for whoever draws; the layout does not read its glyphs.
    Font* font() const { return m_font.get(); }
    void set_font(Font* font);
    // Clamped to 0..300.
    int fontSize() const { return m_fontSize; }
    void set_fontSize(int size);
    float lineSpacing() const { return m_lineSpacing; }
    void set_lineSpacing(float spacing);
    TextAnchor alignment() const { return m_alignment; }
    void set_alignment(TextAnchor a);
    HorizontalWrapMode horizontalOverflow() const { return m_horizontalOverflow; }
    void set_horizontalOverflow(HorizontalWrapMode mode);
    VerticalWrapMode verticalOverflow() const { return m_verticalOverflow; }
    void set_verticalOverflow(VerticalWrapMode mode);

    // The layout of the current text in the current rectangle.
    const TextGenerator& cachedTextGenerator();
    TextGenerationSettings GetGenerationSettings(Vector2 extents) const;
    float preferredWidth() const;
    float preferredHeight() const;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;
    bool NeedsRebuild() const override;

private:
    void Changed() {
        m_layoutDirty = true;
        SetVerticesDirty();
    }

    std::string m_text;
    Ref<Font> m_font;
    int m_fontSize = 14;
    float m_lineSpacing = 1.0f;
    TextAnchor m_alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode m_horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode m_verticalOverflow = VerticalWrapMode::Truncate;

    TextGenerator m_generator;
    bool m_layoutDirty = true;
    Vector2 m_layoutExtents{-1.0f, -1.0f};
    Vector2 m_layoutPivot{-1.0f, -1.0f};
    Color m_layoutColor;
};

}  // namespace engine::ui
