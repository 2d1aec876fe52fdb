#pragma once

#include "engine/assets/TypeRegistry.h"

#include "engine/assets/Texture.h"
#include "engine/base/Object.h"
#include "engine/ui/canvas/Graphic.h"

namespace engine::ui {

// A graphic showing a sprite stretched over its rectangle (a plain coloured quad without one).
class Image : public Graphic {
    ZIRVEL_TYPE(Image, Graphic)

public:
    static void Describe(TypeBuilder<Image>&) {}

public:
    Sprite* sprite() const { return m_sprite.get(); }
    void set_sprite(Sprite* sprite);
    // Keeps the sprite's width to height inside the rectangle (centred).
    bool preserveAspect() const { return m_preserveAspect; }
    void set_preserveAspect(bool v);
    // Sizes the rectangle to the sprite's pixels.
    void SetNativeSize();

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    Ref<Sprite> m_sprite;
    bool m_preserveAspect = false;
};

}  // namespace engine::ui
