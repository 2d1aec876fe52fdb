#pragma once

#include "engine/assets/TypeRegistry.h"

#include <vector>

#include "engine/base/Object.h"
#include "engine/render/Camera.h"
#include "engine/scene/Behaviour.h"

namespace engine::ui {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

// The root of a UI tree. In the screen modes a root canvas drives its own RectTransform: it
// covers the screen (size = screen / scaleFactor), an overlay canvas in pixels at z 0, a camera
// canvas facing its camera at planeDistance. A world-space canvas is placed like any object.
// Nothing is drawn; the layout and the hit tests are what the engine keeps.
class Canvas : public Behaviour {
    ZIRVEL_TYPE(Canvas, Behaviour)

public:
    static void Describe(TypeBuilder<Canvas>& t) {
        t.Field("renderMode", &Canvas::m_renderMode).Field("sortingOrder", &Canvas::m_sortingOrder);
    }

public:
    RenderMode renderMode() const { return m_renderMode; }
    void set_renderMode(RenderMode mode);
    // The camera of ScreenSpaceCamera and WorldSpace canvases.
    Camera* worldCamera() const { return m_worldCamera.get(); }
    void set_worldCamera(Camera* cam);
    // Canvas units per screen pixel; values that are not positive are refused with an error.
    float scaleFactor() const { return m_scaleFactor; }
    void set_scaleFactor(float factor);
    // Distance in front of the camera of a ScreenSpaceCamera canvas.
    float planeDistance() const { return m_planeDistance; }
    void set_planeDistance(float d);
    // Higher orders are in front.
    int sortingOrder() const { return m_sortingOrder; }
    void set_sortingOrder(int order) { m_sortingOrder = order; }

    bool isRootCanvas() const;
    // The outermost enabled canvas above (or this one).
    Canvas* rootCanvas() const;
    // The camera that screen points go through for this canvas: null for an overlay canvas
    // (and for a camera canvas without a camera); the world camera, else the main camera, for
    // a world-space canvas.
    Camera* eventCamera() const;

    RectTransform* rectTransform() const;

    // Lays out this canvas's root rectangle for the current screen (screen modes only).
    void UpdateLayout();
    // Every root canvas lays itself out (done once per frame and before each event pass).
    static void ForceUpdateCanvases();
    // Enabled canvases whose objects are active, in the order they were enabled.
    static const std::vector<Canvas*>& activeCanvases();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTransformParentChanged() override { UpdateLayout(); }

private:
    RenderMode m_renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> m_worldCamera;
    float m_scaleFactor = 1.0f;
    float m_planeDistance = 100.0f;
    int m_sortingOrder = 0;
};

}  // namespace engine::ui
