#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/base/Vector.h"
#include "engine/scene/Behaviour.h"

namespace zirvel {

// A component on a particle effect.
class EffectClip : public engine::Behaviour {
    ZIRVEL_TYPE(EffectClip, engine::Behaviour)

public:
    // The child whose particle systems take the area.
    static constexpr const char* kAreaChild = "glow/noise (1)";

    // Sets "_Area" to (0, w, 0, h) on the materials of every particle system under kAreaChild
    // (inactive ones too), in each renderer's own copies; the position has no effect.
    void SetArea(engine::Vector3 pos, float w, float h);
};

}  // namespace zirvel
