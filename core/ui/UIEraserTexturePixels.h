#pragma once

#include "engine/base/Object.h"
#include "engine/base/Vector.h"

namespace engine {
class Texture2D;
}

namespace zirvel {

// The scratch-off rules over the working copy of the picture: which pixels one erase clears,
// how far the pointer must travel between two erases, and when enough is gone. The component
// around it turns pointer events into calls here.
class UIEraserTexturePixels {
public:
    struct Pixel {
        int x = 0;
        int y = 0;
    };

    int brushRadius = 1;
    float finshPercent = 0.7f;
    float drawOffset = 10.0f;

    // Takes the picture to work on and records its size; Reset() is up to the caller.
    void Attach(engine::Texture2D* texture);
    engine::Texture2D* texture() const { return m_texture.get(); }

    // Every pixel opaque again (colours kept), nothing erased, not over.
    void Reset();

    // Whether a drag from `last` to `now` (screen pixels) is far enough to erase again.
    bool FarEnough(engine::Vector2 last, engine::Vector2 now) const;

    // The pixel under a point in the picture's local space (origin at its centre).
    Pixel CentreOf(engine::Vector3 local) const;

    // Clears the brush around `centre`; returns the pixels newly cleared. A centre outside the
    // picture, or a finished picture, clears nothing. Ends the scratching when the share is
    // reached.
    int EraseAt(Pixel centre);

    // The erased share taken to two decimals (halves to the even neighbour).
    float share() const { return m_share; }
    bool isOver() const { return m_isOver; }
    int textureWidth() const { return m_width; }
    int textureHeight() const { return m_height; }
    float textureLenght() const { return m_length; }
    float eraseLenght() const { return m_erased; }

    static float RoundShare(float share);

private:
    engine::Ref<engine::Texture2D> m_texture;
    int m_width = 0;
    int m_height = 0;
    float m_length = 0.0f;
    float m_erased = 0.0f;
    float m_share = 0.0f;
    bool m_isOver = false;
};

}  // namespace zirvel
