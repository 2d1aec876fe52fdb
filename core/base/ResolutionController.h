#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"

namespace zirvel {

// When it wakes, switches the screen to the first supported resolution, full screen.
class ResolutionController : public engine::Behaviour {
    ZIRVEL_TYPE(ResolutionController, engine::Behaviour)

public:
    void Awake() override;
};

}  // namespace zirvel
