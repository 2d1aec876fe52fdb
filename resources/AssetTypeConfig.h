#pragma once

#include <cstdint>

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"

namespace zirvel {

// Values set on a scene object by the authoring tools.
class AssetTypeConfig : public engine::Behaviour {
    ZIRVEL_TYPE(AssetTypeConfig, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<AssetTypeConfig>& t) {
        t.Field("mtype", &AssetTypeConfig::mtype).Field("reflective", &AssetTypeConfig::reflective);
    }

    int32_t mtype = 0;
    bool reflective = false;
};

}  // namespace zirvel
