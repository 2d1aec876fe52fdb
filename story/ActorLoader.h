#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "actor/AppearanceData.h"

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
    // While playing, an actor from the actor manager, returned still loading; the player shows
    // the manager's player record whatever `data` says. In a preview, a new actor below the
    // container that loads `data` at once. callback(actor) once the skeleton has loaded.
    Actor* AddNewActor(const AppearanceData* data, bool isPlayer, ShowActorItemType showWhat, int32_t animState,
                       std::function<void(Actor*)> callback, AppearanceLevel lod);
    // The actors of the direct children go back to the actor pool; with `exclude` every one but
    // the player is destroyed instead. In a preview they are destroyed.
    void ClearActors(bool exclude);

    void Awake() override { Adopt(this); }
    void OnDestroy() override { Release(this); }
};

}  // namespace zirvel
