#include "story/ActorLoader.h"

#include "actor/Actor.h"
#include "core/base/GameDebug.h"

namespace zirvel {

std::vector<Actor*> ActorLoader::GetActorArray() const { return GetComponentsInChildren<Actor>(false); }

Actor* ActorLoader::FindPlayer() const {
    for (Actor* actor : GetComponentsInChildren<Actor>(false)) {
        if (actor->isPlayer()) return actor;
    }
    return nullptr;
}

Actor* ActorLoader::FindActor(const std::string& name) const {
    engine::Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i) {
        engine::Transform* child = t->GetChild(i);
        if (child->name() == name) return child->gameObject()->GetComponent<Actor>();
    }
    return nullptr;
}

void ActorLoader::ClearActors(bool) {
    if (GetComponentsInChildren<Actor>(true).empty()) return;
    GameDebug::LogWarning("ActorLoader.ClearActors: the actor pool is not available yet");
}

}  // namespace zirvel
