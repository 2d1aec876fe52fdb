/*
 * Draws a texture, or the part given by uvRect, as one quad; the setters store a value and mark
 * the vertices dirty.
 */
#include "engine/ui/canvas/RawImage.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/canvas/RectTransform.h"

namespace engine::ui {

void RawImage::set_texture(Texture* texture) {
    m_texture = texture;
    SetVerticesDirty();
}

void RawImage::set_uvRect(Rect r) {
    m_uvRect = r;
    SetVerticesDirty();
}

void RawImage::SetNativeSize() {
    if (!m_texture) return;
    RectTransform* rt = rectTransform();
    // Size of the shown part: a texture 256 wide with a uvRect width of 0.5 gives 128.
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, m_texture->width() * m_uvRect.width);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, m_texture->height() * m_uvRect.height);
}

void RawImage::OnPopulateMesh(VertexHelper& vh) { vh.AddRect(rectTransform()->rect(), m_uvRect, m_color); }

}  // namespace engine::ui
