/*
 * Draws a sprite as one tinted quad. The setters store a value and mark the vertices dirty, while
 * OnPopulateMesh takes the corners from the RectTransform and the texture coordinates from the
 * sprite's place in its texture.
 */
#include "engine/ui/canvas/Image.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/canvas/RectTransform.h"

namespace engine::ui {

void Image::set_sprite(Sprite* sprite) {
    m_sprite = sprite;
    SetVerticesDirty();
}

void Image::set_preserveAspect(bool v) {
    m_preserveAspect = v;
    SetVerticesDirty();
}

void Image::SetNativeSize() {
    if (!m_sprite) return;
    Rect sr = m_sprite->rect();
    RectTransform* rt = rectTransform();
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, sr.width);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, sr.height);
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    Rect r = rectTransform()->rect();
    Rect uv(0.0f, 0.0f, 1.0f, 1.0f);
    if (Sprite* s = m_sprite.get()) {
        Rect sr = s->rect();
        if (Texture2D* tex = s->texture(); tex && tex->width() > 0 && tex->height() > 0) {
            float w = static_cast<float>(tex->width()), h = static_cast<float>(tex->height());
            uv = Rect(sr.x / w, sr.y / h, sr.width / w, sr.height / h);
        }
        // The wider shape keeps its width and loses height, or the reverse: a 200x100 sprite in a
        // 100x100 rectangle gives 100x50. The size checks keep both ratios free of a division by
        // zero.
        if (m_preserveAspect && sr.width > 0.0f && sr.height > 0.0f && r.width > 0.0f && r.height > 0.0f) {
            float spriteRatio = sr.width / sr.height;
            float rectRatio = r.width / r.height;
            Vector2 center = r.center();
            if (spriteRatio > rectRatio) r.height = r.width / spriteRatio;
            else r.width = r.height * spriteRatio;
            r.set_center(center);
        }
    }
    vh.AddRect(r, uv, m_color);
}

}  // namespace engine::ui
