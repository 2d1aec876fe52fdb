#pragma once

#include "engine/base/Vector.h"

namespace zirvel {

// What the player control and the camera rig use of the character movement component on a
// player actor (the actor layer provides it): stick input, and whether it moves on its own.
class ICharacterMotion {
public:
    virtual ~ICharacterMotion() = default;
    virtual void Move(engine::Vector3 move, bool hasMove) = 0;
    // Following a path or stick input.
    virtual bool IsAutoMoving() const = 0;
};

}  // namespace zirvel
