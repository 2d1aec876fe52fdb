/*
 * Fills the slots of both sides in a story battle and stands their actors on way-points.
 * StartBattle or InitBattleActorArray has to run first, because binding refuses any index while
 * the slot lists are empty. Loading creates the actor through ActorLoader and then binds it, and
 * the name given while binding is what FindBattleActor later searches for.
 */
#include "story/BattleLoader.h"

#include <string>

#include "actor/Actor.h"
#include "core/base/GameDebug.h"
#include "story/ActorLoader.h"
#include "story/WaypointLoader.h"

namespace zirvel {

namespace {

// Shared by actor names and way-point names, but with different numbers: player index 12 in slot 1
// is named our_12 and stands on way-point our_1.
const char* Prefix(bool isOur) { return isOur ? "our_" : "enemy_"; }

}  // namespace

void BattleLoader::InitBattleActorArray() {
    ourActors.assign(kSlots, {});
    enemyActors.assign(kSlots, {});
}

void BattleLoader::StartBattle() {
    InitBattleActorArray();
    ActorLoader::Instance()->ClearActors(false);
}

Actor* BattleLoader::LoadBattleActor(int32_t playerIndex, const AppearanceData* data, bool isOur, int32_t index) {
    Actor* actor = ActorLoader::Instance()->AddNewActor(data, false, ShowActorItemType::None, kBattleAnimState, nullptr,
                                                        AppearanceLevel::Low);
    // A null actor from AddNewActor passes through: binding ignores it and the caller receives
    // null.
    BindBattleActor(playerIndex, actor, isOur, index);
    return actor;
}

void BattleLoader::BindBattleActor(int32_t playerIndex, Actor* actor, bool isOur, int32_t index) {
    if (!actor) return;
    std::vector<engine::Ref<Actor>>& side = isOur ? ourActors : enemyActors;
    // The negative test comes before the cast to size_t below, where -1 would become a huge index.
    // A refused actor is neither renamed nor moved.
    if (index < 0 || index >= static_cast<int32_t>(side.size())) {
        // A slot that does not exist (or slots not set up yet) cannot take the actor.
        GameDebug::LogError(std::string("BindBattleActor: ") + (isOur ? "our" : "enemy") + " slot " + std::to_string(index) +
                            " does not exist");
        return;
    }
    engine::Ref<Actor>& slot = side[static_cast<size_t>(index)];
    if (!slot) {
        slot = actor;
    } else {
        // The slot keeps its first actor; the new one is still named, placed and set up below.
        GameDebug::LogError(std::string(isOur ? "our" : "enemy") + " actor index " + std::to_string(index) + "  already exist");
    }
    actor->gameObject()->set_name(Prefix(isOur) + std::to_string(playerIndex));
    // Without a way-point of that name the actor stays where it is.
    if (engine::Transform* point = WaypointLoader::Instance()->FindWaypoint(Prefix(isOur) + std::to_string(index))) {
        actor->transform()->set_position(point->position());
        actor->transform()->set_rotation(point->rotation());
    }
    actor->SetUpBattleCom();
    actor->SetupCollider();
}

Actor* BattleLoader::FindBattleActor(int32_t playerIndex, bool isOur) const {
    return ActorLoader::Instance()->FindActor(Prefix(isOur) + std::to_string(playerIndex));
}

}  // namespace zirvel
