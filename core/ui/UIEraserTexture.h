/*
 * Declares a component that links pointer events, the pixel work done by m_pixels, and the images
 * it shows or hides. The event overrides pass just the position on to public overloads taking a
 * Vector2, so scratching can also be driven without event data. Whether it is finished is not
 * stored here but asked of m_pixels, which keeps the two from disagreeing.
 */
#pragma once

#include "core/ui/UIEraserTexturePixels.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/base/Object.h"
#include "engine/base/Vector.h"
#include "engine/render/Camera.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/canvas/ExecuteEvents.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RawImage.h"

namespace zirvel {

// A scratch-off picture: the raw image beside it shows a working copy of its texture, and the
// player's finger clears it until a share of it is gone; then the picture and the three images
// shown while scratching are hidden.
class UIEraserTexture : public engine::Behaviour,
                        public engine::ui::IPointerDownHandler,
                        public engine::ui::IDragHandler,
                        public engine::ui::IPointerUpHandler {
    ZIRVEL_TYPE(UIEraserTexture, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<UIEraserTexture>& t) {
        t.Field("brushRadius", &UIEraserTexture::brushRadius)
            .Field("finshPercent", &UIEraserTexture::finshPercent)
            .Field("drawOffset", &UIEraserTexture::drawOffset)
            .Field("m_image1", &UIEraserTexture::m_image1)
            .Field("m_image2", &UIEraserTexture::m_image2)
            .Field("m_image3", &UIEraserTexture::m_image3);
    }

    int brushRadius = 1;
    // Passed on to m_pixels with brushRadius before each erase.
    float finshPercent = 0.7f;
    // Passed on before each drag's distance test, which compares screen positions, not texture
    // pixels.
    float drawOffset = 10.0f;
    // Each of the three may be left empty; ShowImages skips those.
    engine::Ref<engine::ui::Image> m_image1;
    engine::Ref<engine::ui::Image> m_image2;
    engine::Ref<engine::ui::Image> m_image3;

    // The picture whole again, the images shown, scratching again.
    void Reset();
    // Gives the same answer as isOver(), not a position.
    bool GetCurPos() const { return isOver(); }
    bool isOver() const { return m_pixels.isOver(); }

    // Pointer events, screen positions in pixels.
    void OnPointerDown(engine::Vector2 position);
    void OnDrag(engine::Vector2 position);
    void OnPointerUp(engine::Vector2 position);
    void OnPointerDown(engine::ui::PointerEventData& e) override { OnPointerDown(e.position); }
    void OnDrag(engine::ui::PointerEventData& e) override { OnDrag(e.position); }
    void OnPointerUp(engine::ui::PointerEventData& e) override { OnPointerUp(e.position); }

    // Null until Awake has run, and afterwards if there is no raw image beside this component.
    engine::ui::RawImage* eraseImage() const { return m_eraseImage.get(); }
    engine::Texture2D* eraseTexture() const { return m_pixels.texture(); }
    engine::Camera* mainCamera() const { return m_mainCamera.get(); }
    const UIEraserTexturePixels& pixels() const { return m_pixels; }
    int textureWidth() const { return m_pixels.textureWidth(); }
    int textureHeight() const { return m_pixels.textureHeight(); }
    float textureLenght() const { return m_pixels.textureLenght(); }
    float eraseLenght() const { return m_pixels.eraseLenght(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // The common path of all three pointer events; callers check isOver() first.
    void EraseAt(engine::Vector2 screen);
    void ShowImages(bool show);

    engine::Ref<engine::ui::RawImage> m_eraseImage;
    engine::Ref<engine::Camera> m_mainCamera;
    UIEraserTexturePixels m_pixels;
    // Where the last pointer-down or long enough drag erased, and the start of the next distance
    // test. Pointer-up doesn't change it.
    engine::Vector2 m_lastPoint;
    // This and the next two hold one erase in three forms, each worked out from the one before:
    // screen position, local point, pixel.
    engine::Vector2 m_lastEventPosition;
    engine::Vector3 m_lastLocalPoint;
    UIEraserTexturePixels::Pixel m_lastPixel;
};

}  // namespace zirvel
