/*
 * Runs the scratching: Start gives the raw image found in Awake a private copy of its texture and
 * attaches that to m_pixels, and pointer events are turned into pixels to erase there. The erase
 * that finishes the picture hides it and the three images. From then on pointer events are ignored
 * until Reset.
 */
#include "core/ui/UIEraserTexture.h"

#include "engine/assets/Texture.h"
#include "engine/base/Debug.h"
#include "engine/scene/GameObject.h"

namespace zirvel {

void UIEraserTexture::Awake() {
    m_eraseImage = GetComponent<engine::ui::RawImage>();
    m_mainCamera = engine::Camera::main();
}

void UIEraserTexture::Start() {
    engine::ui::RawImage* image = m_eraseImage.get();
    auto* source = image ? dynamic_cast<engine::Texture2D*>(image->texture()) : nullptr;
    if (!source) {
        engine::Debug::LogError("UIEraserTexture " + name() + " has no picture to scratch");
        return;
    }
    auto* copy = engine::Asset::Create<engine::Texture2D>(source->width(), source->height(),
                                                          engine::TextureFormat::ARGB32, false);
    // Erasing changes this copy only, so the source texture keeps its pixels for whatever else
    // shows it.
    copy->SetPixels32(source->GetPixels32());
    copy->Apply();
    image->set_texture(copy);
    m_pixels.Attach(copy);
    Reset();
}

void UIEraserTexture::OnDestroy() {
    // The working copy is this component's own.
    if (engine::Texture2D* t = m_pixels.texture()) engine::Object::Destroy(t);
}

void UIEraserTexture::Reset() {
    ShowImages(true);
    m_pixels.Reset();
    if (engine::ui::RawImage* image = m_eraseImage.get()) image->set_enabled(true);
}

void UIEraserTexture::ShowImages(bool show) {
    for (const auto* img : {&m_image1, &m_image2, &m_image3})
        if (engine::ui::Image* i = img->get()) i->gameObject()->SetActive(show);
}

void UIEraserTexture::OnPointerDown(engine::Vector2 position) {
    if (isOver()) return;
    m_lastPoint = position;
    EraseAt(position);
}

void UIEraserTexture::OnDrag(engine::Vector2 position) {
    if (isOver()) return;
    m_pixels.drawOffset = drawOffset;
    // A step that is too short leaves m_lastPoint alone, so slow movement adds up until it is far
    // enough to erase.
    if (!m_pixels.FarEnough(m_lastPoint, position)) return;
    EraseAt(position);
    m_lastPoint = position;
}

void UIEraserTexture::OnPointerUp(engine::Vector2 position) {
    if (isOver()) return;
    EraseAt(position);
}

void UIEraserTexture::EraseAt(engine::Vector2 screen) {
    m_lastEventPosition = screen;
    m_lastLocalPoint = transform()->InverseTransformPoint(engine::Vector3(screen.x, screen.y, 0.0f));
    m_lastPixel = m_pixels.CentreOf(m_lastLocalPoint);
    // Handed over at each erase, so a setting changed during scratching counts from the next one.
    m_pixels.brushRadius = brushRadius;
    m_pixels.finshPercent = finshPercent;
    const bool wasOver = m_pixels.isOver();
    m_pixels.EraseAt(m_lastPixel);
    // True only for the erase that crosses the finish, so the hiding happens once per round.
    if (!wasOver && m_pixels.isOver()) {
        if (engine::ui::RawImage* image = m_eraseImage.get()) image->set_enabled(false);
        ShowImages(false);
    }
}

}  // namespace zirvel
