/*
 * Finds, adds and removes the actors kept under one container object. While the application plays,
 * actors come from ActorManager and are handed back to it; in a preview they are created and
 * destroyed here. Name lookup and clearing look at direct children only, while player lookup
 * searches the active actors at any depth.
 */
#include "story/ActorLoader.h"

#include <utility>

#include "actor/Actor.h"
#include "actor/ActorManager.h"
#include "engine/scene/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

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
        // The first child with the name settles the search: if it carries no Actor the result is
        // null, even when a later child has the same name.
        if (child->name() == name) return child->gameObject()->GetComponent<Actor>();
    }
    return nullptr;
}

Actor* ActorLoader::AddNewActor(const AppearanceData* data, bool isPlayer, ShowActorItemType showWhat, int32_t animState,
                                std::function<void(Actor*)> callback, AppearanceLevel lod) {
    if (engine::Application::isPlaying()) {
        ActorManager* manager = ActorManager::Instance();
        if (!manager) return nullptr;
        const AppearanceData* record = isPlayer ? manager->PlayerData() : data;
        Actor* actor = manager->LoadActor(record, showWhat, animState, std::move(callback), nullptr, lod);
        if (isPlayer) actor->set_isPlayer(true);
        return actor;
    }
    // The name comes from the record: id 7 gives Actor_7, and no data gives Actor_0.
    Actor* actor = ActorManager::CreateActor("Actor_" + std::to_string(data ? data->id : 0));
    actor->transform()->SetParent(transform(), true);
    actor->set_AnimState(animState);
    actor->LoadData(data, lod);
    return actor;
}

void ActorLoader::ClearActors(bool exclude) {
    engine::Transform* t = transform();
    // Gathered before any actor is removed, since removal can change the child list that the index
    // walks.
    std::vector<engine::Ref<Actor>> actors;
    for (int i = 0; i < t->childCount(); ++i)
        if (Actor* a = t->GetChild(i)->gameObject()->GetComponent<Actor>()) actors.emplace_back(a);
    for (const engine::Ref<Actor>& ref : actors) {
        Actor* actor = ref.get();
        if (!actor) continue;
        if (!engine::Application::isPlaying()) {
            engine::Object::DestroyImmediate(actor->gameObject());
            continue;
        }
        // With exclude set, the flag is true for the others and false for the player; without it,
        // false for both.
        if (ActorManager* manager = ActorManager::Instance()) manager->UnloadActor(actor, exclude && !actor->isPlayer());
    }
}

}  // namespace zirvel
