#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/canvas/EventData.h"

namespace engine::ui {

class StandaloneInputModule;

// Routes input to the UI: once a frame (its Update) it lays out the canvases and lets its input
// module turn the frame's input into events. Keeps the selected object. Only the current event
// system (the last one enabled) processes input.
class EventSystem : public Behaviour {
public:
    static EventSystem* current();

    GameObject* currentSelectedGameObject() const { return m_selected.get(); }
    // Deselect to the old object, select to the new one. Refused (with an error) from inside a
    // select or deselect handler.
    void SetSelectedGameObject(GameObject* go);
    void SetSelectedGameObject(GameObject* go, BaseEventData& data);
    bool alreadySelecting() const { return m_selecting; }

    // Pixels a pointer must move from its press before a drag begins.
    int pixelDragThreshold() const { return m_pixelDragThreshold; }
    void set_pixelDragThreshold(int pixels) { m_pixelDragThreshold = pixels < 0 ? 0 : pixels; }

    // Every raycast-target graphic under the pointer's position, nearest first: overlay canvases
    // before camera and world ones, then a higher camera depth, a higher sorting order, a nearer
    // canvas, the canvas enabled first, and within a canvas the graphic drawn last.
    void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const;
    static void RaycastAll(Vector2 screenPosition, std::vector<RaycastResult>& results);

    // Whether the pointer (-1: the mouse; a finger id for touches) is over a UI object.
    bool IsPointerOverGameObject(int pointerId = -1) const;

    StandaloneInputModule* currentInputModule() const;

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class StandaloneInputModule;

    Ref<GameObject> m_selected;
    bool m_selecting = false;
    int m_pixelDragThreshold = 10;
    // Pointer state by id, kept by the input module.
    std::map<int, std::unique_ptr<PointerEventData>> m_pointers;
};

}  // namespace engine::ui
