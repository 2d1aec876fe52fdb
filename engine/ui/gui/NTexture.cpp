/*
 * Pairs a native texture with a pixel region of it and converts that region to texture coordinates
 * on demand. Built without a region it covers the whole texture, or nothing when the texture is
 * null.
 */
#include "engine/ui/gui/NTexture.h"

namespace engine::gui {

NTexture::NTexture(Texture* texture)
    : m_texture(texture),
      m_region(0, 0, texture ? static_cast<float>(texture->width()) : 0.0f,
               texture ? static_cast<float>(texture->height()) : 0.0f) {}

NTexture::NTexture(Texture* texture, Rect region) : m_texture(texture), m_region(region) {}

Rect NTexture::uvRect() const {
    Texture* t = m_texture.get();
    // A destroyed or zero-sized texture gives the full unit rectangle, which also keeps the
    // divisions below from dividing by zero.
    if (!t || t->width() == 0 || t->height() == 0) return Rect(0, 0, 1, 1);
    const float w = static_cast<float>(t->width());
    const float h = static_cast<float>(t->height());
    // Regions are measured from the top; texture coordinates from the bottom.
    return Rect(m_region.x / w, (h - m_region.y - m_region.height) / h, m_region.width / w, m_region.height / h);
}

}  // namespace engine::gui
