/*
 * Turns one frame of touch or mouse state into calls on the handlers of scene objects. Each
 * pointer has a record in the event system that lasts between frames, and events come from
 * comparing it with the new position and raycast hit. For each pointer the press step runs before
 * the drag step, because it picks the object that the drag step moves. Submit and cancel come last
 * and go to the object selected by then.
 */
#include "engine/ui/canvas/StandaloneInputModule.h"

#include <vector>

#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/canvas/EventSystem.h"
#include "engine/ui/canvas/ExecuteEvents.h"

namespace engine::ui {

EventSystem* StandaloneInputModule::system() const { return gameObject()->GetComponent<EventSystem>(); }

// Finds the pointer's record or makes one. The map owns records through pointers, so a returned
// reference stays valid while others are added, as ProcessMouse needs when it holds three. The
// created flag tells the caller that there is no earlier position to measure movement from.
PointerEventData& StandaloneInputModule::Pointer(int id, bool& created) {
    auto& pointers = system()->m_pointers;
    auto it = pointers.find(id);
    created = it == pointers.end();
    if (created) {
        auto data = std::make_unique<PointerEventData>(system());
        data->pointerId = id;
        it = pointers.emplace(id, std::move(data)).first;
    }
    return *it->second;
}

void StandaloneInputModule::Raycast(PointerEventData& data) {
    std::vector<RaycastResult> hits;
    EventSystem::RaycastAll(data.position, hits);
    // Only the first hit counts; without hits, the result of the last frame is cleared.
    data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
}

void StandaloneInputModule::Process() {
    EventSystem* es = system();
    if (!es) return;
    BaseEventData base(es);
    if (GameObject* selected = es->currentSelectedGameObject())
        ExecuteEvents::Execute(selected, base, &IUpdateSelectedHandler::OnUpdateSelected);

    // While a touch is reported the mouse is not read.
    if (Input::touchSupported() && Input::touchCount() > 0) ProcessTouches();
    else if (Input::mousePresent()) ProcessMouse();

    // Read again, since the pointer events above may have changed the selection.
    if (GameObject* selected = es->currentSelectedGameObject()) {
        BaseEventData data(es);
        if (Input::GetButtonDown(m_submitButton)) ExecuteEvents::Execute(selected, data, &ISubmitHandler::OnSubmit);
        // A submit handler that uses the event keeps cancel from running in the same frame.
        if (!data.used() && Input::GetButtonDown(m_cancelButton))
            ExecuteEvents::Execute(es->currentSelectedGameObject(), data, &ICancelHandler::OnCancel);
    }
}

void StandaloneInputModule::ProcessMouse() {
    Vector2 pos(Input::mousePosition());
    PointerEventData* buttons[3];
    for (int b = 0; b < 3; ++b) {
        bool created = false;
        // Buttons 0, 1 and 2 keep their records under ids -1, -2 and -3.
        PointerEventData& data = Pointer(-1 - b, created);
        data.button = static_cast<PointerEventData::InputButton>(b);
        // Must come before the position is overwritten, as it needs the old one.
        data.delta = created ? Vector2::zero : pos - data.position;
        data.position = pos;
        data.Reset();
        buttons[b] = &data;
    }
    Raycast(*buttons[0]);
    // The three buttons share one position, so one raycast serves them all.
    buttons[1]->pointerCurrentRaycast = buttons[2]->pointerCurrentRaycast = buttons[0]->pointerCurrentRaycast;

    // The left button also carries hovering.
    ProcessPress(*buttons[0], Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0), false);
    ProcessMove(*buttons[0]);
    ProcessDrag(*buttons[0]);
    for (int b = 1; b < 3; ++b) {
        ProcessPress(*buttons[b], Input::GetMouseButtonDown(b), Input::GetMouseButtonUp(b), false);
        ProcessDrag(*buttons[b]);
    }
}

void StandaloneInputModule::ProcessTouches() {
    // A local list, so handlers called in the loop cannot change what is being walked.
    const std::vector<Touch> touches = Input::touches();
    for (const Touch& t : touches) {
        bool created = false;
        PointerEventData& data = Pointer(t.fingerId, created);
        data.button = PointerEventData::InputButton::Left;
        data.delta = created ? Vector2::zero : t.position - data.position;
        data.position = t.position;
        data.Reset();
        Raycast(data);
        bool pressed = t.phase == TouchPhase::Began;
        bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        ProcessPress(data, pressed, released, true);
        if (!released) {
            ProcessMove(data);
            ProcessDrag(data);
        } else if (EventSystem* es = system()) {
            // The record goes with the finger, so a later touch with the same id starts with no
            // movement or hover left over.
            es->m_pointers.erase(t.fingerId);
        }
    }
}

// Handles both edges of a press. Both flags may be set in one frame, and the press block then runs
// first, so the release finds the objects it chose.
void StandaloneInputModule::ProcessPress(PointerEventData& data, bool pressed, bool released, bool touch) {
    EventSystem* es = system();
    GameObject* current = data.pointerCurrentRaycast.gameObject.get();
    if (pressed) {
        data.eligibleForClick = true;
        data.delta = Vector2::zero;
        data.dragging = false;
        // Set before OnInitializePotentialDrag is sent below, where the drag target may turn it
        // off.
        data.useDragThreshold = true;
        data.pressPosition = data.position;
        data.pointerPressRaycast = data.pointerCurrentRaycast;

        if (touch) {
            // A new finger has not hovered before, so enter is sent ahead of down.
            HandleEnterExit(data, current);
            data.pointerEnter = current;
        }
        // Pressing outside the selected object's handler deselects it.
        if (es && ExecuteEvents::GetEventHandler<ISelectHandler>(current) != es->currentSelectedGameObject())
            es->SetSelectedGameObject(nullptr, data);

        GameObject* newPressed = ExecuteEvents::ExecuteHierarchy(current, data, &IPointerDownHandler::OnPointerDown);
        // An object that handles clicks but not presses still counts as pressed, or it could not
        // be clicked.
        if (!newPressed) newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);

        float now = Time::unscaledTime();
        // The time is measured from the previous press, not the first: presses on one object at
        // 1.0, 1.2 and 1.4 seconds count 1, 2 and 3.
        if (newPressed && data.lastPress.get() == newPressed && now - data.clickTime < kClickInterval) ++data.clickCount;
        else data.clickCount = 1;
        data.clickTime = now;

        data.pointerPress = newPressed;
        data.rawPointerPress = current;
        data.lastPress = newPressed;
        // Looked up apart from the pressed object, so a button can be pressed while a parent of it
        // is the one to drag.
        data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(current);
        if (GameObject* drag = data.pointerDrag.get())
            ExecuteEvents::Execute(drag, data, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
    }
    if (released) {
        ExecuteEvents::Execute(data.pointerPress.get(), data, &IPointerUpHandler::OnPointerUp);
        GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
        // A click needs the release to be over the same handler as the press, and no drag of
        // another object in between.
        if (data.pointerPress.get() && data.pointerPress.get() == clickHandler && data.eligibleForClick)
            ExecuteEvents::Execute(clickHandler, data, &IPointerClickHandler::OnPointerClick);
        else if (data.pointerDrag.get() && data.dragging)
            ExecuteEvents::ExecuteHierarchy(current, data, &IDropHandler::OnDrop);
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
        // Ends the drag after any drop was sent, so the drop handler still sees the drag's state
        // in the event.
        if (data.pointerDrag.get() && data.dragging)
            ExecuteEvents::Execute(data.pointerDrag.get(), data, &IEndDragHandler::OnEndDrag);
        data.dragging = false;
        data.pointerDrag = nullptr;
        if (touch) {
            HandleEnterExit(data, nullptr);
            data.pointerEnter = nullptr;
        } else if (current != data.pointerEnter.get()) {
            // A release over something else: hover moves there at once.
            HandleEnterExit(data, nullptr);
            // The call above cleared the hovered object, so this one enters the whole chain of
            // parents again.
            HandleEnterExit(data, current);
        }
    }
}

void StandaloneInputModule::ProcessMove(PointerEventData& data) {
    HandleEnterExit(data, data.pointerCurrentRaycast.gameObject.get());
}

void StandaloneInputModule::ProcessDrag(PointerEventData& data) {
    GameObject* drag = data.pointerDrag.get();
    if (!data.IsPointerMoving() || !drag) return;
    if (!data.dragging) {
        float threshold = static_cast<float>(system() ? system()->pixelDragThreshold() : 10);
        // Squared lengths avoid a root: with a threshold of 10, a move of (6, 8) gives 100 and
        // starts the drag.
        if (!data.useDragThreshold || (data.pressPosition - data.position).sqrMagnitude() >= threshold * threshold) {
            ExecuteEvents::Execute(drag, data, &IBeginDragHandler::OnBeginDrag);
            data.dragging = true;
        }
    }
    if (data.dragging) {
        // A drag that leaves the pressed object ends its press without a click.
        if (data.pointerPress.get() != data.pointerDrag.get()) {
            // The test compares objects, not positions. A button in a draggable parent loses its
            // press when the parent starts to drag, while a slider, being both, keeps it.
            ExecuteEvents::Execute(data.pointerPress.get(), data, &IPointerUpHandler::OnPointerUp);
            data.eligibleForClick = false;
            data.pointerPress = nullptr;
            data.rawPointerPress = nullptr;
        }
        // Also runs in the frame that began the drag, right after OnBeginDrag.
        ExecuteEvents::Execute(data.pointerDrag.get(), data, &IDragHandler::OnDrag);
    }
}

// Hovering covers an object and all its parents. Moving from one child to a sibling exits the
// first and enters the second, and their shared parent gets neither event.
void StandaloneInputModule::HandleEnterExit(PointerEventData& data, GameObject* newEnter) {
    GameObject* oldEnter = data.pointerEnter.get();
    if (!newEnter || !oldEnter) {
        // Everything hovered is left.
        if (oldEnter) {
            for (Transform* t = oldEnter->transform(); t; t = t->parent())
                ExecuteEvents::Execute(t->gameObject(), data, &IPointerExitHandler::OnPointerExit);
        }
        data.pointerEnter = nullptr;
        if (!newEnter) return;
    }
    if (oldEnter == newEnter && oldEnter) return;
    // The objects above both stay hovered.
    GameObject* common = nullptr;
    if (data.pointerEnter.get()) {
        for (Transform* t = newEnter->transform(); t && !common; t = t->parent())
            if (data.pointerEnter.get()->transform()->IsChildOf(t)) common = t->gameObject();
        // Exits run from the old object upward and stop below the shared parent. If there is none,
        // both this loop and the enter loop go up to the root.
        for (Transform* t = data.pointerEnter.get()->transform(); t && t->gameObject() != common; t = t->parent())
            ExecuteEvents::Execute(t->gameObject(), data, &IPointerExitHandler::OnPointerExit);
    }
    data.pointerEnter = newEnter;
    for (Transform* t = newEnter->transform(); t && t->gameObject() != common; t = t->parent())
        ExecuteEvents::Execute(t->gameObject(), data, &IPointerEnterHandler::OnPointerEnter);
}

}  // namespace engine::ui
