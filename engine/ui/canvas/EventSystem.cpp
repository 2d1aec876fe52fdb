/*
 * Keeps the enabled event systems in a shared list whose last entry is the current one, and lets
 * only that one drive input. Each Update lays out the canvases and then hands over to the input
 * module, whose pointer records live in m_pointers. Selection changes send a deselect and then a
 * select event, guarded against nesting. RaycastAll gathers the graphics under a screen point from
 * the active root canvases and sorts them front to back; it also answers the touch gesture
 * library's question of what lies under a finger.
 */
#include "engine/ui/canvas/EventSystem.h"

#include <algorithm>

#include "engine/base/Debug.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/input/TouchGestures.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/ExecuteEvents.h"
#include "engine/ui/canvas/Graphic.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/canvas/StandaloneInputModule.h"

namespace engine::ui {

GameObject* BaseEventData::selectedObject() const {
    return m_eventSystem ? m_eventSystem->currentSelectedGameObject() : nullptr;
}

namespace {

std::vector<EventSystem*>& Systems() {
    static std::vector<EventSystem*> systems;
    static bool wired = false;
    if (!wired) {
        wired = true;
        // Hooked up once, on first use, so an engine reset empties the list instead of leaving
        // pointers to old systems in it.
        Engine::AddResetHandler([] { systems.clear(); });
    }
    return systems;
}

// Harmless for a system that is not in the list, so the disable and destroy paths can both call
// it.
void Unregister(EventSystem* s) {
    auto& list = Systems();
    list.erase(std::remove(list.begin(), list.end(), s), list.end());
}

}  // namespace

EventSystem* EventSystem::current() {
    auto& list = Systems();
    return list.empty() ? nullptr : list.back();
}

void EventSystem::OnEnable() {
    // Removing first keeps one entry per system and moves a re-enabled one to the back, making it
    // current.
    Unregister(this);
    Systems().push_back(this);
    // The gesture library asks the UI what lies under a finger.
    static const bool picking = [] {
        // Installed once, by the first system enabled. The callback captures nothing and looks up
        // the current system on each call, so it outlives any single one.
        TouchGestures::SetUIPicker([](Vector2 p) -> Object* {
            if (!current()) return nullptr;
            std::vector<RaycastResult> hits;
            RaycastAll(p, hits);
            return hits.empty() ? nullptr : hits.front().gameObject.get();
        });
        return true;
    }();
    (void)picking;
}

void EventSystem::OnDisable() {
    // If this was the current system, the one enabled before it takes over.
    Unregister(this);
    // Drops hover and press state, so IsPointerOverGameObject reports false until pointers are
    // recorded again.
    m_pointers.clear();
}

void EventSystem::OnDestroy() { Unregister(this); }

StandaloneInputModule* EventSystem::currentInputModule() const {
    for (StandaloneInputModule* m : gameObject()->GetComponents<StandaloneInputModule>())
        if (m->isActiveAndEnabled()) return m;
    return nullptr;
}

void EventSystem::Update() {
    if (current() != this) return;
    // Layout goes first so the module's hit tests use this frame's rectangles.
    Canvas::ForceUpdateCanvases();
    if (StandaloneInputModule* module = currentInputModule()) module->Process();
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    BaseEventData data(this);
    SetSelectedGameObject(go, data);
}

void EventSystem::SetSelectedGameObject(GameObject* go, BaseEventData& data) {
    // Checked before the same-object test, so even a handler that reselects the current object
    // gets the error.
    if (m_selecting) {
        Debug::LogError("Attempting to select while already selecting an object.");
        return;
    }
    if (m_selected.get() == go) return;
    m_selecting = true;
    GameObject* old = m_selected.get();
    // The old object is still the selected one while its handlers run; the new one is in place
    // before OnSelect. A null on either side just delivers nothing.
    ExecuteEvents::Execute(old, data, &IDeselectHandler::OnDeselect);
    m_selected = go;
    ExecuteEvents::Execute(go, data, &ISelectHandler::OnSelect);
    m_selecting = false;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = m_pointers.find(pointerId);
    // A pointer id with no record counts as not over anything, as does one whose entered object
    // was destroyed.
    return it != m_pointers.end() && it->second->pointerEnter.get() != nullptr;
}

void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const {
    RaycastAll(data.position, results);
}

void EventSystem::RaycastAll(Vector2 screenPosition, std::vector<RaycastResult>& results) {
    results.clear();
    // Canvases are ordered by keys of their own, graphics within one by drawing order, so the
    // order is a plain lexicographic one.
    struct Hit {
        bool overlay;
        float cameraDepth;
        int sortingOrder;
        float canvasDistance;
        size_t canvasIndex;
        RaycastResult result;
    };
    std::vector<Hit> hits;
    std::vector<Canvas*> canvases = Canvas::activeCanvases();
    for (size_t ci = 0; ci < canvases.size(); ++ci) {
        Canvas* canvas = canvases[ci];
        // Nested canvases are skipped because the root's draw-order walk already includes their
        // graphics; visiting them would report hits twice.
        if (!canvas->isRootCanvas()) continue;
        Camera* cam = canvas->eventCamera();
        // A world canvas needs a camera to be hit; any other canvas without one is treated as an
        // overlay, with distance 0.
        if (canvas->renderMode() == RenderMode::WorldSpace && !cam) continue;
        Ray ray = RectTransformUtility::ScreenPointToRay(cam, screenPosition);
        float canvasDistance = 0.0f;
        Vector3 onCanvas;
        // Distance to the canvas plane along the ray. It stays 0 when there is no camera or the
        // conversion fails.
        if (cam && RectTransformUtility::ScreenPointToWorldPointInRectangle(canvas->rectTransform(), screenPosition, cam,
                                                                            onCanvas))
            canvasDistance = Vector3::Dot(onCanvas - ray.origin, ray.direction());
        std::vector<Graphic*> drawn = Graphic::GraphicsInDrawOrder(canvas);
        for (size_t i = 0; i < drawn.size(); ++i) {
            Graphic* g = drawn[i];
            if (!g->raycastTarget() || !g->Raycast(screenPosition, cam)) continue;
            RaycastResult r;
            r.gameObject = g->gameObject();
            r.graphic = g;
            r.canvas = canvas;
            // The index in the full draw order, counting graphics that were not hit, so a higher
            // number is further in front.
            r.depth = static_cast<int>(i);
            r.sortingOrder = canvas->sortingOrder();
            r.screenPosition = screenPosition;
            Vector3 world;
            RectTransformUtility::ScreenPointToWorldPointInRectangle(g->rectTransform(), screenPosition, cam, world);
            r.worldPosition = world;
            if (cam) {
                // Graphics seen from behind are not hit, as on screen they are culled.
                if (Vector3::Dot(g->transform()->forward(), ray.direction()) <= 0.0f) continue;
                r.distance = Vector3::Dot(world - ray.origin, ray.direction());
                // The point lies behind the ray's origin.
                if (r.distance < 0.0f) continue;
            }
            hits.push_back({cam == nullptr, cam ? cam->depth() : 0.0f, canvas->sortingOrder(), canvasDistance, ci, r});
        }
    }
    // Each key decides only when all before it tie. Between canvases seen by cameras of equal
    // depth, sorting order 5 beats 0 even if the other canvas is nearer; within one canvas, depth
    // 7 comes before depth 3. The canvas index separates different canvases and the depth is
    // unique within one, so no two hits compare equal and the result is repeatable.
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        if (a.overlay != b.overlay) return a.overlay;
        if (a.cameraDepth != b.cameraDepth) return a.cameraDepth > b.cameraDepth;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        if (a.canvasDistance != b.canvasDistance) return a.canvasDistance < b.canvasDistance;
        if (a.canvasIndex != b.canvasIndex) return a.canvasIndex < b.canvasIndex;
        return a.result.depth > b.result.depth;
    });
    results.reserve(hits.size());
    for (Hit& hit : hits) results.push_back(std::move(hit.result));
}

}  // namespace engine::ui
