#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"

namespace zirvel {

// Marks a moving carrier (a vehicle, a travel-scene platform) in whose local space spring
// bones are simulated.
class SpringPlatform : public engine::Behaviour {
    ZIRVEL_TYPE(SpringPlatform, engine::Behaviour)

public:
    // The outermost platform: from this one, while the parent of the current platform's object
    // has a platform on itself or an ancestor, that one.
    SpringPlatform* GetPlatform();
};

}  // namespace zirvel
