#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/timeline/PlayableDirector.h"

namespace zirvel {

// Holds the shared timeline director that skill timelines play on.
class TimelineManager : public engine::Behaviour {
public:
    // Takes the first director among the children (depth first) or makes a child
    // "TimelineDirector" at the origin with a new one.
    void Init();
    engine::Ref<engine::PlayableDirector> playable;
};

}  // namespace zirvel
