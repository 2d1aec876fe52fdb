/*
 * Scratches a texture away by setting alpha to zero under a round brush, while keeping a running
 * count of cleared pixels. Attach fixes the size that the bounds checks and the share rest on,
 * Reset makes the pixels opaque and zeroes the count, and EraseAt adds to it until the rounded
 * share reaches the limit; from then on it clears nothing until the next Reset.
 */
#include "core/ui/UIEraserTexturePixels.h"

#include <cmath>

#include "engine/assets/Texture.h"
#include "engine/base/Mathf.h"

namespace zirvel {

using engine::Mathf;

void UIEraserTexturePixels::Attach(engine::Texture2D* texture) {
    m_texture = texture;
    m_width = texture ? texture->width() : 0;
    m_height = texture ? texture->height() : 0;
    m_length = static_cast<float>(m_width) * static_cast<float>(m_height);
}

void UIEraserTexturePixels::Reset() {
    m_erased = 0.0f;
    m_share = 0.0f;
    m_isOver = false;
    engine::Texture2D* tex = m_texture.get();
    if (!tex) return;
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            engine::Color c = tex->GetPixel(x, y);
            c.a = 1.0f;
            tex->SetPixel(x, y, c);
        }
    }
    tex->Apply();
}

bool UIEraserTexturePixels::FarEnough(engine::Vector2 last, engine::Vector2 now) const {
    const float dx = now.x - last.x;
    const float dy = now.y - last.y;
    return dx * dx + dy * dy >= drawOffset * drawOffset;
}

// In a 100 x 50 picture, local (-3.7, 2.2) gives -3 + 50 = 47 and 2 + 25 = 27. The result may lie
// outside the picture; EraseAt checks for that.
UIEraserTexturePixels::Pixel UIEraserTexturePixels::CentreOf(engine::Vector3 local) const {
    // Truncation towards zero, then the integer halves of the size.
    return {static_cast<int>(std::trunc(local.x)) + m_width / 2, static_cast<int>(std::trunc(local.y)) + m_height / 2};
}

int UIEraserTexturePixels::EraseAt(Pixel centre) {
    engine::Texture2D* tex = m_texture.get();
    if (!tex || m_isOver) return 0;
    if (centre.x < 0 || centre.y < 0 || centre.x >= m_width || centre.y >= m_height) return 0;
    const int r = brushRadius;
    int cleared = 0;
    // The upper ends are excluded: a radius-1 brush covers the centre, its left and below.
    for (int i = -r; i < r; ++i) {
        for (int j = -r; j < r; ++j) {
            if (i * i + j * j > r * r) continue;
            const int x = centre.x + i;
            const int y = centre.y + j;
            if (x < 0 || y < 0 || x >= m_width || y >= m_height) continue;
            engine::Color c = tex->GetPixel(x, y);
            // Strokes overlap, so a pixel that is already transparent is passed over; counting it
            // again would inflate the share.
            if (Mathf::Approximately(c.a, 0.0f)) continue;
            c.a = 0.0f;
            tex->SetPixel(x, y, c);
            ++cleared;
        }
    }
    m_erased += static_cast<float>(cleared);
    tex->Apply();
    m_share = m_length > 0.0f ? RoundShare(m_erased / m_length) : 0.0f;
    // The rounded share is compared, so with the default 0.7 a true share of 0.696 becomes 0.70
    // and ends the scratching.
    if (finshPercent <= m_share) m_isOver = true;
    return cleared;
}

float UIEraserTexturePixels::RoundShare(float share) {
    return Mathf::Round(share * 100.0f) / 100.0f;
}

}  // namespace zirvel
