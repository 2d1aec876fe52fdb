#pragma once

#include <string>

#include "engine/scene/Behaviour.h"

namespace zirvel {

// A host for routines that belong to no scene: its object survives scene loads.
class CoroutineRunner : public engine::Behaviour {
public:
    // A new object `name` that survives scene loads, with a runner on it.
    static CoroutineRunner* Create(std::string name);
    // Destroys the runner's object (at the end of the frame) and the routines running on it.
    static void Destroy(CoroutineRunner* runner);
};

}  // namespace zirvel
