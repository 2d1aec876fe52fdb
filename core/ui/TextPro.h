#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/ui/canvas/Text.h"

namespace zirvel {

// A text label that can lay its characters out vertically: each generated line becomes a
// column, the first one right-most, read from the top (see TextProLayout).
class TextPro : public engine::ui::Text {
    ZIRVEL_TYPE(TextPro, engine::ui::Text)

public:
    static void Describe(engine::TypeBuilder<TextPro>& t) {
        t.Field("m_Virtical", &TextPro::m_Virtical).Field("spacing", &TextPro::spacing);
    }

    bool m_Virtical = false;
    // The step between characters of a column, in font sizes.
    float spacing = 1.0f;
    // Worked out at each layout.
    float lineSpace = 0.0f;
    float textSpace = 0.0f;
    float xOffset = 0.0f;
    float yOffset = 0.0f;

    // Switches the vertical layout (rebuilding the mesh).
    void set_vertical(bool on) {
        m_Virtical = on;
        SetVerticesDirty();
    }

protected:
    void ModifyMesh(engine::ui::VertexHelper& vh) override;
};

}  // namespace zirvel
