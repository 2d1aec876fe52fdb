#pragma once

#include "actor/BattleCom.h"
#include "actor/BindTarget.h"
#include "engine/base/Vector.h"
#include "engine/scene/GameObject.h"
#include "engine/timeline/PlayableAsset.h"

namespace zirvel {

// A timeline clip that moves an actor towards a target. Battle skills play the same timeline
// for whoever attacks whom, so the battle component rebinds it before each play. Its behaviour
// comes with the timeline tracks.
class ActorChargeAsset : public engine::PlayableAsset, public IBattleTimelineClip {
    ZIRVEL_TYPE(ActorChargeAsset, engine::PlayableAsset)

public:
    static void Describe(engine::TypeBuilder<ActorChargeAsset>& t) {
        t.Field("selfBinding", &ActorChargeAsset::selfBinding).Field("targetBinding", &ActorChargeAsset::targetBinding);
    }

    // Takes the mover and the target of this play and marks the clip changed.
    void ReBind(engine::GameObject* self, engine::GameObject* target);
    // The mover and the target are the scene objects the two bind values stand for.
    void BindForBattle(const std::function<engine::Object*(BindTarget)>& resolve) override;

    BindTarget selfBinding = BindTarget::None;
    BindTarget targetBinding = BindTarget::None;
    bool hasCreate = false;
    // Set by the first rebind; never cleared.
    bool hasChange = false;
    engine::Ref<engine::GameObject> selfGO;
    engine::Ref<engine::GameObject> targetGo;
};

// A timeline clip that spawns an effect template under a target for its span.
class TimelineEffectAsset : public engine::PlayableAsset, public IBattleTimelineClip {
    ZIRVEL_TYPE(TimelineEffectAsset, engine::PlayableAsset)

public:
    static void Describe(engine::TypeBuilder<TimelineEffectAsset>& t) {
        t.Field("prefab", &TimelineEffectAsset::prefab)
            .Field("targetBinding", &TimelineEffectAsset::targetBinding)
            .Field("position", &TimelineEffectAsset::position)
            .Field("rotation", &TimelineEffectAsset::rotation);
    }

    // Takes the parent of this play (or none) and marks the clip changed.
    void ReBind(engine::Transform* target);
    // The parent is what the bind value stands for when that is a transform, else none.
    void BindForBattle(const std::function<engine::Object*(BindTarget)>& resolve) override;

    engine::Ref<engine::GameObject> prefab;
    BindTarget targetBinding = BindTarget::None;
    engine::Vector3 position;
    engine::Vector3 rotation;  // Euler degrees
    bool hasCreate = false;
    bool hasChange = false;
    engine::Ref<engine::Transform> targetTran;
};

}  // namespace zirvel
