#pragma once

#include "engine/base/Object.h"
#include "engine/base/Vector.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/Graphic.h"

namespace engine::ui {

class EventSystem;

// One graphic hit by a screen point. Object fields are handles: they read null once the object
// is destroyed, so event data kept across frames never points at freed objects.
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    Ref<Canvas> canvas;  // the root canvas it was found in
    float distance = 0.0f;     // along the camera ray; 0 on overlay canvases
    int depth = 0;             // drawing order within the canvas
    int sortingOrder = 0;
    Vector2 screenPosition;
    Vector3 worldPosition;

    bool isValid() const { return gameObject.get() != nullptr; }
    void Clear() { *this = RaycastResult{}; }
};

// What every event carries: the event system and whether a handler used it up.
class BaseEventData {
public:
    explicit BaseEventData(EventSystem* eventSystem) : m_eventSystem(eventSystem) {}
    virtual ~BaseEventData() = default;

    EventSystem* eventSystem() const { return m_eventSystem; }
    GameObject* selectedObject() const;
    bool used() const { return m_used; }
    void Use() { m_used = true; }
    void Reset() { m_used = false; }

private:
    EventSystem* m_eventSystem;
    bool m_used = false;
};

// A pointer (mouse button or finger) across the frames of one press.
class PointerEventData : public BaseEventData {
public:
    enum class InputButton { Left = 0, Right = 1, Middle = 2 };

    using BaseEventData::BaseEventData;

    // -1, -2, -3: left, right and middle mouse buttons; a touch's finger id otherwise.
    int pointerId = -1;
    InputButton button = InputButton::Left;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;

    Ref<GameObject> pointerEnter;     // the object the pointer is over (its enter handler)
    Ref<GameObject> pointerPress;     // the object that took the press
    Ref<GameObject> rawPointerPress;  // what was under the pointer at the press
    Ref<GameObject> lastPress;
    Ref<GameObject> pointerDrag;      // the drag handler of the press

    bool eligibleForClick = false;
    int clickCount = 0;
    float clickTime = 0.0f;
    bool dragging = false;
    bool useDragThreshold = true;

    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
};

}  // namespace engine::ui
