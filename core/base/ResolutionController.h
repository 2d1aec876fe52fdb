#pragma once

#include "engine/scene/Behaviour.h"

namespace zirvel {

// When it wakes, switches the screen to the first supported resolution, full screen.
class ResolutionController : public engine::Behaviour {
public:
    void Awake() override;
};

}  // namespace zirvel
