#pragma once

#include <cstdint>

#include "engine/scene/Behaviour.h"

namespace zirvel {

// Values set on a scene object by the authoring tools.
class AssetTypeConfig : public engine::Behaviour {
public:
    int32_t mtype = 0;
    bool reflective = false;
};

}  // namespace zirvel
