#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "actor/EffectConfigItem.h"
#include "engine/anim/Animation.h"
#include "engine/base/Vector.h"
#include "resources/Reusable.h"

namespace engine {
class Renderer;
class Transform;
}  // namespace engine

namespace zirvel {

class Actor;

// An effect instance taken from the template pool: it places itself between a source and a
// target by its configuration, scales its particle speed and goes back to the pool when it
// dies. The plain item (kind Normal) has no life of its own.
class EffectItem : public ReusablePrefab {
    ZIRVEL_TYPE(EffectItem, ReusablePrefab)

public:
    static void Describe(engine::TypeBuilder<EffectItem>&) {}

    using DieCallback = std::function<void()>;

    void Dispose() override;

    virtual void DoBeforeDie() {}
    virtual void SetData(engine::Transform* target, engine::Transform* source, DieCallback callback,
                         float overrideDuration, int32_t hitCount, float playbackSpeed);
    // Placement at start.
    virtual void InitShow();

    void InitSpeed(float speedScale);
    void ResetSpeed();
    void Die();
    void QuickDie();
    void SetLayer(int layer);
    bool Alive() const { return alive; }

    void OnEnable() override { timer = 0.0f; }
    void OnDisable() override { timer = 0.0f; }

    // The transform of the current room, filled in by the scene layer (none without it).
    static inline engine::Transform* (*currentRoom)() = nullptr;

    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Transform> source;
    engine::Ref<EffectConfigItem> config;
    float timer = 0.0f;
    engine::Vector3 startPoint{0, 0, 0};
    DieCallback dieCallback;
    float duration = 0.0f;
    std::vector<engine::Ref<engine::Renderer>> cachedRenderers;
    int32_t hitCount = 0;
    // How many times the pooled instance has been started; tells one use from the next.
    uint32_t starts = 0;
    bool alive = false;
    float speed = 1.0f;

protected:
    // The actor on a transform, when both are there.
    static Actor* ActorOf(engine::Transform* t);
    // A bone of an actor by name; none for no actor or no such bone.
    static engine::Transform* BoneOf(Actor* actor, const std::string& name);
    // Where battle effects of an actor start and end.
    static engine::Transform* BattlePointOf(Actor* actor);
    static engine::Transform* Room();
};

// Dies once its duration has run.
class DurationEffect : public EffectItem {
    ZIRVEL_TYPE(DurationEffect, EffectItem)

public:
    static void Describe(engine::TypeBuilder<DurationEffect>&) {}
    void Update() override;
    // One frame of its life.
    void Step(float deltaTime);
};

// Plays its animation after a delay, or flies from its start point to the target's end point
// and delivers a hit on the way.
class AnimEffect : public EffectItem {
    ZIRVEL_TYPE(AnimEffect, EffectItem)

public:
    static void Describe(engine::TypeBuilder<AnimEffect>& t) {
        t.Field("playAnimDirty", &AnimEffect::playAnimDirty).Field("animCom", &AnimEffect::animCom);
    }

    void DoBeforeDie() override { Hit(); }
    void InitShow() override;
    void Update() override;
    void Step(float deltaTime);
    void PlayFlyToTarget();
    void Hit();

    // Where a flying effect's hit goes (source actor, hit configuration, target actor, hit
    // count) when set; otherwise to the source actor's ActorHitTarget.
    static inline std::function<void(Actor*, const std::string&, Actor*, int32_t)> actorHitTarget;

    engine::Vector3 midPoint{0, 0, 0};
    engine::Vector3 endPoint{0, 0, 0};
    float offset = 3.0f;
    engine::Vector3 midPointL{0, 0, 0};
    engine::Vector3 midPointR{0, 0, 0};
    engine::Ref<engine::Transform> endPointTran;
    bool hit = false;
    bool playAnimDirty = false;
    engine::Ref<engine::Animation> animCom;
};

// An aura: lives until it is removed by name and source.
class BuffEffect : public EffectItem {
    ZIRVEL_TYPE(BuffEffect, EffectItem)

public:
    static void Describe(engine::TypeBuilder<BuffEffect>&) {}
    void SetData(engine::Transform* target, engine::Transform* source, DieCallback callback, float overrideDuration,
                 int32_t hitCount, float playbackSpeed) override;
    // Dies and answers true when the name is empty or the configuration's and the source is
    // the buff's own.
    bool OnBuffRemove(const std::string& name, engine::Transform* source);
};

}  // namespace zirvel
