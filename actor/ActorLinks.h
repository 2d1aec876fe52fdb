#pragma once

#include <string>

namespace engine {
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

// The player's proximity selector of usable objects.
class IActorSelector {
public:
    virtual ~IActorSelector() = default;
    virtual void OnReturnToPool() = 0;
};

}  // namespace zirvel
