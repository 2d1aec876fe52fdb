#pragma once

#include <string>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"

namespace engine {
class Component;
class Transform;
}

namespace zirvel {

// Components of the layers above the actor that the actor and its movement reach. Each is
// implemented by the real class of its subsystem; the actor finds them on scene objects.

// An interaction spot (the story's reaction trigger) that the player's character walks into.
class IInteractable {
public:
    virtual ~IInteractable() = default;
    // The character entered or left the spot's trigger.
    virtual void OnCharacterEnter() = 0;
    virtual void OnCharacterLeave() = 0;
    // The character reached the spot.
    virtual void Interact() = 0;
    // The transform whose facing the character turns to while it slows down at the spot; null
    // when the spot has none.
    virtual engine::Transform* InteractionPoint() const = 0;
};

// The world-space panel of a role HUD template.
class IRoleHud {
public:
    virtual ~IRoleHud() = default;
    virtual void SetUpUIItem(const std::string& packageName, const std::string& itemId) = 0;
};

// A spline path of a map that an actor can be placed on and follow.
class IActorPath {
public:
    virtual ~IActorPath() = default;
    // Position, orientation and tangent in world space at a distance along the path.
    virtual void EvaluateAtDistance(float distance, engine::Vector3& position, engine::Quaternion& orientation,
                                    engine::Vector3& tangent) const = 0;
};

// The component that moves an actor along a path.
class IActorTracer {
public:
    virtual ~IActorTracer() = default;
    // `path` is a component that is an IActorPath.
    virtual void Follow(engine::Component* path, float speed, bool reverse, float horizontalOffset) = 0;
    virtual void SetTracerSpeed(float speed) = 0;
    // Distance along the path.
    virtual void SetTracerPosition(float distance) = 0;
};

// The player's proximity selector of usable objects.
class IActorSelector {
public:
    virtual ~IActorSelector() = default;
    virtual void OnReturnToPool() = 0;
};

}  // namespace zirvel
