#pragma once

#include <cstdint>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"
#include "story/StoryContainer.h"

namespace zirvel {

class Actor;
struct AppearanceData;

// The slots of a scripted story battle: three per side, filled with named story actors that
// stand on the way-points of their slots.
class BattleLoader : public engine::Behaviour, public StoryContainer<BattleLoader> {
    ZIRVEL_TYPE(BattleLoader, engine::Behaviour)

public:
    static constexpr const char* kObjectName = "BattleLoader";
    static constexpr int kSlots = 3;
    // The animation state battle actors load with.
    static constexpr int32_t kBattleAnimState = 10;

    // New empty slots, then every story actor back to the actor pool.
    void StartBattle();
    // New empty slots on both sides.
    void InitBattleActorArray();
    // A story actor at low detail in the battle animation state, bound to the slot; returned
    // still loading.
    Actor* LoadBattleActor(int32_t playerIndex, const AppearanceData* data, bool isOur, int32_t index);
    void BindBattleActor(int32_t playerIndex, Actor* actor, bool isOur, int32_t index);
    Actor* FindBattleActor(int32_t playerIndex, bool isOur) const;

    // Empty until InitBattleActorArray or StartBattle.
    std::vector<engine::Ref<Actor>> ourActors;
    std::vector<engine::Ref<Actor>> enemyActors;

    void Awake() override { Adopt(this); }
    void OnDestroy() override { Release(this); }
};

}  // namespace zirvel
