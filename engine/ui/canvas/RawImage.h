#pragma once

#include "engine/assets/Texture.h"
#include "engine/base/Object.h"
#include "engine/ui/canvas/Graphic.h"

namespace engine::ui {

// A graphic showing a texture (or part of it, uvRect) over its rectangle.
class RawImage : public Graphic {
    ZIRVEL_TYPE(RawImage, Graphic)

public:
    static void Describe(TypeBuilder<RawImage>& t) { t.Field("texture", &RawImage::m_texture); }

    Texture* texture() const { return m_texture.get(); }
    void set_texture(Texture* texture);
    Rect uvRect() const { return m_uvRect; }
    void set_uvRect(Rect r);
    void SetNativeSize();

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    Ref<Texture> m_texture;
    Rect m_uvRect{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace engine::ui
