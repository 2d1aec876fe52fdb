#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Component.h"

namespace engine {

// A particle emitter (headless: no particles are simulated). What the UI needs of it so far is
// that it is there: effects are scaled through the transforms that carry one.
class ParticleSystem : public Component {
    ZIRVEL_TYPE(ParticleSystem, Component)

public:
    static void Describe(TypeBuilder<ParticleSystem>&) {}
};

}  // namespace engine
