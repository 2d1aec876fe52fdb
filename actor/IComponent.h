#pragma once

#include "engine/base/Object.h"

namespace zirvel {

class Actor;

// Base of the plain objects an actor owns. The actor calls these slots itself, in fixed orders;
// components receive no engine callbacks of their own.
class IComponent {
public:
    virtual ~IComponent() = default;

    virtual void OnInit(Actor* actor);
    virtual void InPool() {}
    virtual void OutPool() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy();
    virtual void Update() {}

    // Bound to a live actor.
    bool IsReady() const;
    Actor* actor() const;

protected:
    engine::Ref<Actor> m_actor;
};

}  // namespace zirvel
