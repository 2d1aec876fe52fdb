/*
 * Runs an effect from its start to its return to the prefab pool. SetData stores the source,
 * target and callback, lets InitShow place the object and then marks it alive; config has to be
 * set before that, since placement and default duration come from it. The timed kinds advance in
 * Step and call Die when their time is up, while a buff waits for OnBuffRemove. Instances are
 * reused, so each start resets the timer and Die undoes the particle speed scaling.
 */
#include "actor/EffectItem.h"

#include <algorithm>

#include "actor/Actor.h"
#include "actor/EffectManager.h"
#include "core/base/Recursion.h"
#include "engine/anim/Animation.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "resources/PrefabPoolManager.h"

namespace zirvel {

using engine::Transform;

Actor* EffectItem::ActorOf(Transform* t) {
    if (!t || !t->gameObject()) return nullptr;
    return t->gameObject()->GetComponent<Actor>();
}

Transform* EffectItem::BoneOf(Actor* actor, const std::string& name) {
    if (!actor || name.empty()) return nullptr;
    if (engine::Transform* bone = actor->GetBoneByName(name)) return bone;
    // An actor placed by content without a loaded skeleton keeps its bones as plain children.
    return Recursion::FindChild(actor->transform(), name);
}

Transform* EffectItem::BattlePointOf(Actor* actor) { return actor ? actor->GetBattlePoint() : nullptr; }

Transform* EffectItem::Room() { return currentRoom ? currentRoom() : nullptr; }

void EffectItem::SetData(Transform* target_, Transform* source_, DieCallback callback, float overrideDuration,
                         int32_t hitCount_, float playbackSpeed) {
    ++starts;
    target = target_;
    source = source_;
    dieCallback = std::move(callback);
    // An override of 2 beats a configured 5, and an override of 0 leaves the 5. Without a
    // configuration the result is 0, and a timed effect ends in its first step.
    duration = overrideDuration > 0.0f ? overrideDuration : (config ? config->duration : 0.0f);
    hitCount = hitCount_;
    if (playbackSpeed > 0.0f) InitSpeed(playbackSpeed);
    InitShow();
    alive = true;
}

void EffectItem::InitShow() {
    timer = 0.0f;
    cachedRenderers.clear();
    if (engine::GameObject* go = gameObject())
        for (engine::Renderer* r : go->GetComponentsInChildren<engine::Renderer>(false)) cachedRenderers.emplace_back(r);
    Actor* sourceActor = ActorOf(source.get());
    // Without a configuration or an actor on the source the object is not placed and keeps its
    // present transform.
    if (!config || !sourceActor) return;
    Actor* targetActor = ActorOf(target.get());
    Transform* tr = transform();
    const EffectConfigItem& c = *config;
    // Stands in as parent when the bone, room or battle point is not found, and is also the base
    // of a SpaParent rotation.
    Transform* fallback = (c.spawnRootConfig == EffectRootType::Target || c.spawnRootConfig == EffectRootType::TargetSingle)
                              ? target.get()
                              : source.get();
    Transform* parent = nullptr;
    switch (c.spawnRootConfig) {
        case EffectRootType::Source: parent = BoneOf(sourceActor, c.spawnSocket); break;
        case EffectRootType::Target:
        case EffectRootType::TargetSingle: parent = BoneOf(targetActor, c.spawnSocket); break;
        case EffectRootType::Room: parent = Room(); break;
        case EffectRootType::TargetSpace: parent = targetActor ? BattlePointOf(targetActor) : source.get(); break;
        case EffectRootType::SourceSpace: parent = BattlePointOf(sourceActor); break;
    }
    tr->SetParent(parent ? parent : fallback, false);
    tr->set_localPosition(c.offset);
    tr->set_localRotation(engine::Quaternion::identity);
    tr->set_localScale(c.scale);
    // World position taken once the local offset is in place; a flying effect starts from here.
    startPoint = tr->position();
    // Detaching keeps the world pose, so the effect stays where it was spawned while the actor
    // moves on.
    if (c.space == EffectSpace::World) tr->SetParent(nullptr, true);
    if (c.specifyRotation == RotationType::SpaWorld) {
        tr->set_rotation(engine::Quaternion::Euler(c.specifiedRotation));
    } else if (c.specifyRotation == RotationType::SpaParent) {
        engine::Quaternion base = fallback ? fallback->rotation() : engine::Quaternion::identity;
        // The base is the source or target transform, not the bone: a base yaw of 90 with a
        // specified yaw of 30 gives 120.
        tr->set_rotation(base * engine::Quaternion::Euler(c.specifiedRotation));
    }
}

// Multiplies the present particle speeds and remembers the factor for ResetSpeed. Since just the
// last factor is kept, a second scaling needs a reset in between.
void EffectItem::InitSpeed(float speedScale) {
    speed = speedScale;
    // Scaling by 1 leaves every speed as it is.
    if (speedScale == 1.0f) return;
    if (engine::GameObject* go = gameObject())
        for (engine::ParticleSystem* p : go->GetComponentsInChildren<engine::ParticleSystem>(true))
            p->main().simulationSpeed *= speedScale;
}

void EffectItem::ResetSpeed() {
    // Undoes the scaling by its inverse: a particle speed of 1.5 scaled by 2 runs at 3, and 3 *
    // 0.5 is 1.5 again. A factor of 0 has no inverse and is skipped.
    if (speed != 0.0f) InitSpeed(1.0f / speed);
    // InitSpeed has just stored the inverse; back at 1, a repeated reset changes nothing.
    speed = 1.0f;
}

void EffectItem::Die() {
    if (alive) {
        // The callback may start or end other effects; this one is marked dead first so that
        // it never runs twice.
        alive = false;
        // Moved to a local so that the member is empty while the callback runs, and whatever the
        // callback holds is released when this block ends.
        DieCallback callback = std::move(dieCallback);
        dieCallback = nullptr;
        if (callback) callback();
        // Checked after the callback, which may have destroyed the object.
        if (gameObject() && gameObject()->alive())
            if (PrefabPoolManager* pool = PrefabPoolManager::Instance()) pool->UnloadPrefab(gameObject());
    }
    ResetSpeed();
}

void EffectItem::QuickDie() {
    // Lets an AnimEffect deliver a hit that has not landed yet, so ending it early does not lose
    // the hit.
    DoBeforeDie();
    Die();
}

void EffectItem::SetLayer(int layer) {
    // Covers the renderers found at the last start; ones added since then are not touched.
    for (const auto& r : cachedRenderers)
        if (r && r->gameObject()) r->gameObject()->set_layer(layer);
}

void EffectItem::Dispose() {
    // Keeps the configuration at hand past the base class's Dispose, so it can still be given back
    // to the manager.
    engine::Ref<EffectConfigItem> held = config;
    ReusablePrefab::Dispose();
    if (held)
        if (EffectManager* m = EffectManager::Existing()) m->UnloadConfig(held.get());
}

void DurationEffect::Update() { Step(engine::Time::deltaTime()); }

void DurationEffect::Step(float deltaTime) {
    if (!alive) return;
    timer += deltaTime;
    if (timer >= duration) Die();
}

void AnimEffect::InitShow() {
    // Placement comes first because it sets startPoint, the other end of the flight.
    EffectItem::InitShow();
    Actor* sourceActor = ActorOf(source.get());
    Actor* targetActor = ActorOf(target.get());
    if (config && sourceActor && targetActor && config->animType == EffectAnimType::FlyToTarget) {
        const EffectConfigItem& c = *config;
        switch (c.targetRootConfig) {
            case EffectRootType::Source: {
                Transform* bone = BoneOf(sourceActor, c.targetSocket);
                endPointTran = bone ? bone : source.get();
                break;
            }
            case EffectRootType::Target: endPointTran = BoneOf(targetActor, c.targetSocket); break;
            case EffectRootType::Room: endPointTran = Room(); break;
            case EffectRootType::TargetSpace: endPointTran = BattlePointOf(targetActor); break;
            case EffectRootType::SourceSpace: endPointTran = BattlePointOf(sourceActor); break;
            // A single target's end point is chosen anew at each play: its bone, else itself.
            case EffectRootType::TargetSingle: {
                Transform* bone = BoneOf(targetActor, c.targetSocket);
                endPointTran = bone ? bone : target.get();
                break;
            }
        }
        // The target is present here, as targetActor was found on it, so space is not null.
        Transform* space = endPointTran ? endPointTran.get() : target.get();
        // Computed once per start: the flight heads for this point even if the target moves away.
        endPoint = space->TransformPoint(c.targetOffset);
    }
    // A reused instance may still carry the hit of its last use.
    hit = false;
}

void AnimEffect::Update() { Step(engine::Time::deltaTime()); }

void AnimEffect::Step(float deltaTime) {
    if (!alive) return;
    timer += deltaTime;
    if (config && config->animType == EffectAnimType::PlayAnim) {
        if (playAnimDirty && timer >= config->delay) {
            if (animCom && animCom->clip()) animCom->Play();
            playAnimDirty = false;
        }
    } else if (config && config->animType == EffectAnimType::FlyToTarget) {
        PlayFlyToTarget();
    }
    // Tested after the flight, so a long frame that jumps past the end still hits before dying.
    // alive is read again because the hit may have ended this effect.
    if (alive && timer >= duration) Die();
}

void AnimEffect::PlayFlyToTarget() {
    // A duration of 0 counts as arrived, which avoids the division by zero.
    float t = duration > 0.0f ? std::clamp(timer / duration, 0.0f, 1.0f) : 1.0f;
    transform()->set_position(startPoint + (endPoint - startPoint) * t);
    if (target) transform()->LookAt(target.get());
    // The hit lands slightly before the end: with a duration of 2 seconds, from 1.9 seconds on.
    if (t >= 0.95f && !hit) Hit();
}

void AnimEffect::Hit() {
    if (hit) return;
    // Set before the hit is delivered, so a handler that calls QuickDie on this effect does not
    // cause a second one.
    hit = true;
    if (!config || !config->shouldHit) return;
    Actor* sourceActor = ActorOf(source.get());
    Actor* targetActor = ActorOf(target.get());
    if (!sourceActor || !targetActor) return;
    if (actorHitTarget)
        actorHitTarget(sourceActor, config->onHitConfig, targetActor, hitCount);
    else
        sourceActor->ActorHitTarget(config->onHitConfig, targetActor, hitCount);
}

void BuffEffect::SetData(Transform* target_, Transform* source_, DieCallback callback, float overrideDuration,
                         int32_t hitCount_, float) {
    // The playback speed passed in is ignored and 1 is used, so an aura's particles keep their own
    // speed.
    EffectItem::SetData(target_, source_, std::move(callback), overrideDuration, hitCount_, 1.0f);
    // Reported after the base call, when source and target are already set.
    if (EffectManager* m = EffectManager::Instance()) m->ReportBuffEffect(this);
}

bool BuffEffect::OnBuffRemove(const std::string& name, Transform* source_) {
    if (!name.empty() && (!config || config->name() != name)) return false;
    // Tells apart auras of the same name that came from different sources.
    if (source.get() != source_) return false;
    Die();
    return true;
}

}  // namespace zirvel
