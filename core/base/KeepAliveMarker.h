#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"

namespace zirvel {

// Placed on a root object: when it starts, the object is kept across scene loads.
class KeepAliveMarker : public engine::Behaviour {
    ZIRVEL_TYPE(KeepAliveMarker, engine::Behaviour)

public:
    void Start() override;
};

}  // namespace zirvel
