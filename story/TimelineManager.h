#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace zirvel {

// Holds the shared timeline director that skill timelines play on.
class TimelineManager : public engine::Behaviour {
public:
    // Takes the first director object among the children or makes "TimelineDirector" at the
    // origin. The director component itself comes with the timeline runtime.
    void Init();
    engine::Ref<engine::GameObject> directorObject;
};

}  // namespace zirvel
