#pragma once

#include "engine/assets/TypeRegistry.h"
#include "resources/PrefabLoader.h"
#include "story/StoryContainer.h"

namespace zirvel {

// The holder of a dialogue's event areas: usable trigger objects placed from templates, one
// child each, named by their area name.
class EventAreaLoader : public PrefabLoader, public StoryContainer<EventAreaLoader> {
    ZIRVEL_TYPE(EventAreaLoader, PrefabLoader)

public:
    static constexpr const char* kObjectName = "EventAreaLoader";

    // "{game resources}/events/{name}.prefab".
    std::string GetPrefabPath(std::string_view prefabName) override;
    // Each area is shown exactly when the scripts allow its name (no answer allows it).
    void UpdateAreaShow();

    void Awake() override {
        PrefabLoader::Awake();
        Adopt(this);
    }
    void OnDestroy() override {
        Release(this);
        PrefabLoader::OnDestroy();
    }
};

}  // namespace zirvel
