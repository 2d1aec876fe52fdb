#pragma once

#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"
#include "story/StoryContainer.h"

namespace zirvel {

class Actor;

// The container of the story's actors: the actors out of the actor pool hang under it.
class ActorLoader : public engine::Behaviour, public StoryContainer<ActorLoader> {
    ZIRVEL_TYPE(ActorLoader, engine::Behaviour)

public:
    static constexpr const char* kObjectName = "ActorLoader";

    // The active actors below the container, at any depth.
    std::vector<Actor*> GetActorArray() const;
    // The first active actor below the container flagged as the player, or null.
    Actor* FindPlayer() const;
    // The actor of the direct child of that name, or null.
    Actor* FindActor(const std::string& name) const;
    // Sends the actors back to the actor pool; needs the actor manager.
    void ClearActors(bool exclude);

    void Awake() override { Adopt(this); }
    void OnDestroy() override { Release(this); }
};

}  // namespace zirvel
