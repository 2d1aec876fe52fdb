/*
 * Keeps screen-space canvases fitted to the screen or to their camera. Enabled canvases stand in a
 * shared list, and a render hook lays out that list every frame; setters also lay out at once, so
 * a change shows without waiting for the frame. Only root canvases outside world space move
 * themselves, and a nested canvas takes its event camera from its root.
 */
#include "engine/ui/canvas/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Debug.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Screen.h"
#include "engine/ui/canvas/RectTransform.h"

namespace engine::ui {

namespace {

std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

void Unregister(Canvas* c) {
    auto& list = Registry();
    // Does nothing when the canvas isn't listed, so OnDestroy may follow OnDisable.
    list.erase(std::remove(list.begin(), list.end(), c), list.end());
}

// The per-frame layout pass, wired once for the process.
void EnsureFrameHook() {
    static bool wired = false;
    if (wired) return;
    wired = true;
    // The flag above is never set back, so the hook has to survive an engine reset, which empties
    // only the list.
    Engine::AddHook(EnginePhase::Render, [] { Canvas::ForceUpdateCanvases(); }, -100, HookLifetime::Permanent);
    Engine::AddResetHandler([] { Registry().clear(); });
}

}  // namespace

void Canvas::Awake() {
    RectTransform::Of(gameObject());
    EnsureFrameHook();
}

void Canvas::OnEnable() {
    Registry().push_back(this);
    UpdateLayout();
}

void Canvas::OnDisable() { Unregister(this); }
void Canvas::OnDestroy() { Unregister(this); }

const std::vector<Canvas*>& Canvas::activeCanvases() { return Registry(); }

void Canvas::set_renderMode(RenderMode mode) {
    m_renderMode = mode;
    UpdateLayout();
}

void Canvas::set_worldCamera(Camera* cam) {
    m_worldCamera = cam;
    UpdateLayout();
}

void Canvas::set_scaleFactor(float factor) {
    // Written as a negated comparison so that NaN is refused too; the old factor stays in place.
    if (!(factor > 0.0f) || !std::isfinite(factor)) {
        Debug::LogError("Canvas scaleFactor must be a positive number.");
        return;
    }
    m_scaleFactor = factor;
    UpdateLayout();
}

void Canvas::set_planeDistance(float d) {
    m_planeDistance = d;
    UpdateLayout();
}

RectTransform* Canvas::rectTransform() const { return RectTransform::Of(gameObject()); }

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    // Walks to the top without stopping early, so the outermost enabled canvas wins and disabled
    // ones are passed over.
    for (Transform* t = transform()->parent(); t; t = t->parent()) {
        for (Canvas* c : t->gameObject()->GetComponents<Canvas>())
            if (c->enabled()) root = c;
    }
    return root;
}

bool Canvas::isRootCanvas() const { return rootCanvas() == this; }

Camera* Canvas::eventCamera() const {
    const Canvas* root = rootCanvas();
    switch (root->m_renderMode) {
        case RenderMode::ScreenSpaceOverlay: return nullptr;
        case RenderMode::ScreenSpaceCamera: return root->m_worldCamera.get();
        case RenderMode::WorldSpace: return root->m_worldCamera ? root->m_worldCamera.get() : Camera::main();
    }
    return nullptr;
}

void Canvas::UpdateLayout() {
    // Setters may run before Awake; they then only store the value, and OnEnable does the layout
    // later.
    if (!awoken() || !isRootCanvas() || m_renderMode == RenderMode::WorldSpace) return;
    RectTransform* rt = rectTransform();
    Transform* t = transform();
    float w = static_cast<float>(Screen::width());
    float h = static_cast<float>(Screen::height());
    Camera* cam = m_renderMode == RenderMode::ScreenSpaceCamera ? m_worldCamera.get() : nullptr;
    rt->set_anchorMin(Vector2::zero);
    rt->set_anchorMax(Vector2::zero);
    rt->set_pivot(Vector2(0.5f, 0.5f));
    // At 1920 x 1080 with factor 2 the rectangle is 960 x 540, and the scale of 2 set below makes
    // it cover the full screen again.
    rt->set_sizeDelta(Vector2(w, h) / m_scaleFactor);
    // Set only what differs, so that an unchanged screen leaves the transforms untouched.
    auto place = [t](Vector3 position, Quaternion rotation, float scale) {
        Vector3 p = t->position();
        if (p.x != position.x || p.y != position.y || p.z != position.z) t->set_position(position);
        Quaternion q = t->rotation();
        if (q.x != rotation.x || q.y != rotation.y || q.z != rotation.z || q.w != rotation.w) t->set_rotation(rotation);
        Vector3 s = t->localScale();
        if (s.x != scale || s.y != scale || s.z != scale) t->set_localScale(Vector3(scale, scale, scale));
    };
    if (!cam) {
        place(Vector3(w * 0.5f, h * 0.5f, 0.0f), Quaternion::identity, m_scaleFactor);
        return;
    }
    const Transform* ct = cam->transform();
    // World height seen by the camera, divided by the pixels. The division by 360 gives half the
    // view angle in radians: 90 degrees at distance 100 shows 200 units, or 0.2 per pixel on a
    // screen 1000 high.
    float unitsPerPixel = cam->orthographic()
                              ? 2.0f * cam->orthographicSize() / h
                              : 2.0f * m_planeDistance * std::tan(cam->fieldOfView() * 3.14159265358979323846f / 360.0f) / h;
    float s = unitsPerPixel * m_scaleFactor;
    place(ct->position() + ct->forward() * m_planeDistance, ct->rotation(), s);
}

void Canvas::ForceUpdateCanvases() {
    // Works on a copy, so the loop's iterators stay valid if a layout changes the list.
    std::vector<Canvas*> canvases = Registry();
    for (Canvas* c : canvases) c->UpdateLayout();
}

}  // namespace engine::ui
