#pragma once

#include <memory>

#include "engine/assets/Texture.h"
#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

namespace engine::gui {

// The framework's texture record: a region of a native texture (the whole texture, or one
// image of an atlas). Shared by the loaders and images that show it; it does not own the
// native texture, which stays with the bundle or whoever loaded it.
class NTexture {
public:
    explicit NTexture(Texture* texture);
    NTexture(Texture* texture, Rect region);

    // Null once the native texture is destroyed.
    Texture* nativeTexture() const { return m_texture.get(); }
    const Rect& region() const { return m_region; }
    int width() const { return static_cast<int>(m_region.width); }
    int height() const { return static_cast<int>(m_region.height); }
    // The region in texture coordinates (0..1, origin bottom left).
    Rect uvRect() const;

private:
    Ref<Texture> m_texture;
    Rect m_region;
};

}  // namespace engine::gui
