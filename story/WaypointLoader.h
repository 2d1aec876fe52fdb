#pragma once

#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"
#include "story/StoryContainer.h"

namespace zirvel {

// The holder of the story's named way-points (and camera paths).
class WaypointLoader : public engine::Behaviour, public StoryContainer<WaypointLoader> {
    ZIRVEL_TYPE(WaypointLoader, engine::Behaviour)

public:
    static constexpr const char* kObjectName = "WaypointLoader";

    // The direct child of that name, or null.
    engine::Transform* FindWaypoint(const std::string& pointName) const;

    void Awake() override { Adopt(this); }
    void OnDestroy() override { Release(this); }
};

}  // namespace zirvel
