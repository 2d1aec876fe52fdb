#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"
#include "story/StoryContainer.h"

namespace zirvel {

// The holder of a dialogue's event areas: usable trigger objects, one child each, named by
// their area name.
class EventAreaLoader : public engine::Behaviour, public StoryContainer<EventAreaLoader> {
    ZIRVEL_TYPE(EventAreaLoader, engine::Behaviour)

public:
    static constexpr const char* kObjectName = "EventAreaLoader";

    // Each area is shown exactly when the scripts allow its name (no answer allows it).
    void UpdateAreaShow();

    void Awake() override { Adopt(this); }
    void OnDestroy() override { Release(this); }
};

}  // namespace zirvel
