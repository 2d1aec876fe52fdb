#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"

namespace zirvel {

// The map of one part of a space-scene level, streamed in with its buildings.
class LevelPartMap : public engine::Behaviour {
    ZIRVEL_TYPE(LevelPartMap, engine::Behaviour)

public:
    // The most streamed buildings the loading screen waits for when a part map applies its
    // map; the scripts set it.
    static int MaxLoadingCount;
};

}  // namespace zirvel
