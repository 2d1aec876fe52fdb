#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"
#include "render/StudioRoomMarker.h"

namespace engine {
class Transform;
}

namespace zirvel {

// The map component of a studio room: a closed set the story enters for a scene of its own.
class MapStudioRoom : public engine::Behaviour, public StudioRoomMarker {
    ZIRVEL_TYPE(MapStudioRoom, engine::Behaviour)

public:
    // Whether the transform or an ancestor carries a studio room.
    static bool IsTransformInStudio(const engine::Transform* transform);
};

}  // namespace zirvel
