#pragma once

#include <vector>

#include "engine/base/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/canvas/EventData.h"

namespace engine::ui {

// Event handler interfaces: a component implementing one receives that event when it is active
// and enabled.
class IEventSystemHandler {
public:
    virtual ~IEventSystemHandler() = default;
};
struct IPointerEnterHandler : virtual IEventSystemHandler {
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler : virtual IEventSystemHandler {
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct IPointerDownHandler : virtual IEventSystemHandler {
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler : virtual IEventSystemHandler {
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler : virtual IEventSystemHandler {
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IInitializePotentialDragHandler : virtual IEventSystemHandler {
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler : virtual IEventSystemHandler {
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler : virtual IEventSystemHandler {
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler : virtual IEventSystemHandler {
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
struct IDropHandler : virtual IEventSystemHandler {
    virtual void OnDrop(PointerEventData& e) = 0;
};
struct ISelectHandler : virtual IEventSystemHandler {
    virtual void OnSelect(BaseEventData& e) = 0;
};
struct IDeselectHandler : virtual IEventSystemHandler {
    virtual void OnDeselect(BaseEventData& e) = 0;
};
// Sent every frame to the selected object.
struct IUpdateSelectedHandler : virtual IEventSystemHandler {
    virtual void OnUpdateSelected(BaseEventData& e) = 0;
};
struct ISubmitHandler : virtual IEventSystemHandler {
    virtual void OnSubmit(BaseEventData& e) = 0;
};
struct ICancelHandler : virtual IEventSystemHandler {
    virtual void OnCancel(BaseEventData& e) = 0;
};

// Delivers an event to the handlers of an object, or of the nearest ancestor that has one.
class ExecuteEvents {
public:
    // Calls `fn` on every active and enabled component of `target` implementing H, in component
    // order. A handler may destroy objects: the ones already gone are skipped. True when some
    // handler was called.
    template <class H, class D>
    static bool Execute(GameObject* target, D& data, void (H::*fn)(D&)) {
        if (!target || !target->alive()) return false;
        std::vector<Ref<Component>> handlers;
        for (Component* c : target->components())
            if (IsHandler<H>(c)) handlers.emplace_back(c);
        bool called = false;
        for (const Ref<Component>& ref : handlers) {
            Component* c = ref.get();
            if (!c || !IsHandler<H>(c)) continue;
            (dynamic_cast<H*>(c)->*fn)(data);
            called = true;
        }
        return called;
    }
    // Executes on `root` or its nearest ancestor with a handler; returns that object, or null.
    template <class H, class D>
    static GameObject* ExecuteHierarchy(GameObject* root, D& data, void (H::*fn)(D&)) {
        GameObject* target = GetEventHandler<H>(root);
        if (target) Execute(target, data, fn);
        return target;
    }

    template <class H>
    static bool CanHandleEvent(const GameObject* go) {
        if (!go) return false;
        for (Component* c : go->components())
            if (IsHandler<H>(c)) return true;
        return false;
    }
    // `root` or its nearest ancestor that can handle H (only active objects), or null.
    template <class H>
    static GameObject* GetEventHandler(GameObject* root) {
        for (Transform* t = root ? root->transform() : nullptr; t; t = t->parent()) {
            if (CanHandleEvent<H>(t->gameObject())) return t->gameObject();
        }
        return nullptr;
    }

private:
    template <class H>
    static bool IsHandler(Component* c) {
        if (!c || !c->alive() || !dynamic_cast<H*>(c)) return false;
        if (!c->gameObject()->activeInHierarchy()) return false;
        auto* b = dynamic_cast<Behaviour*>(c);
        return !b || b->isActiveAndEnabled();
    }
};

}  // namespace engine::ui
