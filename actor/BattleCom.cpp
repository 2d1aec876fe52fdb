/*
 * Plays one battle skill at a time for an actor, from loading its configuration to telling the Lua
 * battle script that it ended. PlaySkill resets the shared context and loads the configuration
 * and, where named, a camera rig; OnSkillConfigLoaded then starts the action and sets the timer to
 * zero. UpdateReal advances that timer each frame and compares it with the configured times to
 * move the attacker, fire effects, shakes, hit animations and sounds, and run the timeline.
 * Effects and sounds are recorded so that they can be ended on time. EndSkill restores the camera
 * and position before it calls the script.
 */
#include "actor/BattleCom.h"

#include <algorithm>
#include <utility>

#include "actor/Actor.h"
#include "actor/ActorSkeleton.h"
#include "actor/EffectItem.h"
#include "actor/EffectManager.h"
#include "actor/SkillManager.h"
#include "core/base/GameDebug.h"
#include "core/base/GameRoot.h"
#include "engine/assets/Instantiate.h"
#include "engine/base/Debug.h"
#include "engine/base/Format.h"
#include "engine/base/Time.h"
#include "engine/lua/Value.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/TimelineAsset.h"
#include "engine/vcam/CinemachineTrack.h"
#include "engine/vcam/VirtualCamera.h"
#include "resources/ResourceManager.h"

namespace zirvel {

using engine::lua::Value;

// One set of hooks shared by all instances. Hooks may be left unset, so each is tested before it
// is called.
BattleCom::Services& BattleCom::services() {
    static Services s;
    return s;
}

void BattleCom::OnInit(Actor* actor) {
    m_actor = actor;
    const Services& s = services();
    // Without the module the function references stay as they are, and each later call into Lua
    // tests its function first.
    engine::lua::LuaTableRef module = s.require ? s.require(battleScriptName) : engine::lua::LuaTableRef();
    if (module) {
        battleScript = module;
        hitTargetFunc = module.GetAs<engine::lua::LuaFunctionRef>("HitTarget");
        skillEndFunc = module.GetAs<engine::lua::LuaFunctionRef>("SkillEnd");
        playCameraAnimFunc = module.GetAs<engine::lua::LuaFunctionRef>("PlayCameraAnim");
    } else {
        GameDebug::LogError(
            engine::Format("BattleCom Init Failed: please ensure the lua script:[{0}] is exists", battleScriptName));
    }
    isInSkillTimeline = false;
    hasSkipTimeline = false;
    battleItems.clear();
    battleSoundItems.clear();
    screenShakes.clear();
    // Opens the effect and sound lists; OnDestroy closes them again.
    m_listsAlive = true;
}

Actor* BattleCom::actor() const { return m_actor.get(); }

void BattleCom::SetBattlePoint(engine::Transform* point) { battlePoint = point; }

// Falls back to the actor's own transform when no battle point is set or it is gone.
engine::Transform* BattleCom::GetBattlePoint() const {
    if (engine::Transform* p = battlePoint.get()) return p;
    Actor* a = m_actor.get();
    return a ? a->transform() : nullptr;
}

engine::Transform* BattleCom::AttackerTransform() const {
    // Once a context exists only its attacker counts: if that actor is gone the result is null,
    // with no fallback to the owner.
    Actor* a = curSkillContext ? curSkillContext->attacker.get() : m_actor.get();
    return a ? a->transform() : nullptr;
}

// Null both for an index past the list and for a target that no longer exists, so callers need a
// single test.
Actor* BattleCom::Target(size_t index) const {
    if (!curSkillContext || index >= curSkillContext->target.size()) return nullptr;
    return curSkillContext->target[index].get();
}

// ---- starting a skill ----

void BattleCom::PlaySkill(const std::string& skillConfigName, engine::lua::LuaTableRef luaSkillContextItem,
                          const std::vector<Actor*>& target) {
    // Created on the first skill and reused afterwards, which is why the per-skill fields are
    // reset one by one below.
    if (!curSkillContext) curSkillContext = std::make_unique<SkillContextItem>();
    // A skill cut short by the next one gives back the camera and the rig its timeline holds:
    // the reset below would otherwise leave them to no one.
    if (curSkillContext->hasPlayTimeline && !curSkillContext->hasClearTimeline) ClearTimeline();
    SkillContextItem& c = *curSkillContext;
    c.attacker = m_actor;
    c.target.assign(target.begin(), target.end());
    c.luaSkillContext = std::move(luaSkillContextItem);
    c.hitCount = 0;
    // Each index names the next entry of its configured list that has not fired; a new skill
    // starts again from the first.
    c.effectPointIndex = c.soundPointIndex = c.shakeScreenPointIndex = c.hitAnimPointIndex = 0;
    c.hasPlayTimeline = false;
    c.hasClearTimeline = false;
    m_warnedNoRatio.clear();
    // Every skill starts without a rig template: only the one its own configuration names is
    // used, and a template an earlier skill loaded but never released goes back now.
    vcamPrefab = nullptr;
    if (!vcamPrefabLoadedPath.empty()) {
        if (ResourceManager* res = GameRoot::ExistingResources()) res->Unload(vcamPrefabLoadedPath);
        vcamPrefabLoadedPath.clear();
    }
    // Marks the callbacks of this call. If one skill gets 1 and the next gets 2 before the first
    // has loaded, the late callback finds 1 against 2 and does nothing.
    const uint32_t request = ++m_request;
    // The loads may finish after this component is gone, so the callbacks hold a reference and
    // test it instead of using the raw pointer.
    engine::Ref<BattleCom> self(this);
    auto missing = [self, skillConfigName] {
        if (BattleCom* com = self.get()) com->SendSkillEnd(true);
    };
    SkillManager::Instance()->LoadSkillConfigItem(
        skillConfigName,
        [self, request, skillConfigName](SkillSequenceConfigItem* config) {
            BattleCom* com = self.get();
            if (!com || request != com->m_request) return;
            if (!config) {
                Actor* a = com->m_actor.get();
                GameDebug::LogError(engine::Format("Actor {0} play skill error, can't find the skillConfigItem with name: {1}",
                                                   a ? a->gameObject()->name() : std::string(), skillConfigName));
                // The script is told about the failure too; otherwise it would go on waiting for
                // the end of a skill that never began.
                com->SendSkillEnd(true);
                return;
            }
            engine::Ref<SkillSequenceConfigItem> cfg(config);
            // Shared by the paths with and without a rig. It tests the request again because
            // another skill may have been started while the rig was loading.
            auto start = [self, request, cfg] {
                BattleCom* c = self.get();
                if (!c || request != c->m_request) return;
                c->curSkillSequenceItem = cfg;
                if (SkillSequenceConfigItem* item = cfg.get()) item->Reset();
                c->OnSkillConfigLoaded(cfg.get());
            };
            const std::string& rigPath = config->vcamPrefabPath;
            // Without a rig path, or without a resource manager, the skill starts at once and has
            // no camera rig.
            ResourceManager* res = rigPath.empty() ? nullptr : GameRoot::AskResources();
            if (!res) {
                start();
                return;
            }
            // Recorded before the load begins, so that a skill replaced while its rig is still
            // loading has its path released by the next PlaySkill.
            com->vcamPrefabLoadedPath = rigPath;
            res->Load(
                rigPath,
                [self, request, start](engine::Object* asset) {
                    BattleCom* c = self.get();
                    if (!c || request != c->m_request) return;
                    // An asset that is not a game object leaves the template null and the skill
                    // still starts.
                    if (auto* go = dynamic_cast<engine::GameObject*>(asset)) c->vcamPrefab = go;
                    start();
                },
                0);
        },
        missing);
}

void BattleCom::OnSkillConfigLoaded(SkillSequenceConfigItem* config) {
    if (!config || m_state == SkillPretendingState::PRETENDING) return;
    if (config->cameraAnimation && playCameraAnimFunc)
        playCameraAnimFunc.Call({Value(battleScript), Value(config->cameraAnimation.get()), Value(AttackerTransform())});
    // Without an action name the state is left alone, so UpdateReal has nothing to step.
    if (config->actionName.empty()) return;
    if (Actor* a = curSkillContext ? curSkillContext->attacker.get() : nullptr) a->PlayAnimation(config->actionName, 1, true);
    m_state = SkillPretendingState::PRETENDING;
    m_curType = SkillPretendType::ANIMATION;
    // Configured times count from here, not from PlaySkill, so loading time does not eat into the
    // skill.
    timer = 0.0f;
}

// ---- the per-frame step ----

void BattleCom::UpdateReal() {
    if (m_state != SkillPretendingState::PRETENDING || m_curType != SkillPretendType::ANIMATION || !curSkillContext) return;
    SkillSequenceConfigItem* cfg = curSkillSequenceItem.get();
    if (!cfg) {
        // The configuration went away under the skill (its resources were released).
        m_state = SkillPretendingState::NONE;
        return;
    }
    // The timer moves first and all steps of the frame see the same value. The clean-up follows
    // the steps that add effects and sounds, and the end test comes last, so effects and sounds
    // due in the final frame are still started before EndSkill.
    timer += engine::Time::deltaTime();
    StepMoveIn();
    StepEffects();
    // The start is tested before the end, so a long frame that passes both times starts the
    // timeline and clears it in the same step. With times 0.5 and 2.0, a timer going from 0.48 to
    // 0.51 only starts it.
    if (cfg->timelineAsset && timer >= cfg->triggerSkillTimelineTime && !curSkillContext->hasPlayTimeline) StartTimeline();
    if (cfg->timelineAsset && timer >= cfg->SkillTimelineEndTime && curSkillContext->hasPlayTimeline &&
        !curSkillContext->hasClearTimeline)
        ClearTimeline();
    StepShake();
    StepHitAnim();
    StepSounds();
    ClearEffect();
    ClearSound();
    if (timer >= cfg->duration) EndSkill();
}

void BattleCom::StepMoveIn() {
    SkillSequenceConfigItem* cfg = curSkillSequenceItem.get();
    SkillContextItem& c = *curSkillContext;
    // Moving in applies only to skills without a timeline that are not ranged; it needs a first
    // target and a timer at or past triggerMoveTime.
    if (cfg->timelineAsset || cfg->isRangeSkill || timer < cfg->triggerMoveTime || c.target.empty()) return;
    Actor* first = c.target[0].get();
    Actor* attacker = c.attacker.get();
    if (!first || !attacker) return;
    const engine::Vector3 targetPos = first->transform()->position();
    const engine::Vector3 d = (attacker->transform()->position() - targetPos).normalized();
    // The goal is one unit from the target on the attacker's side: with the target at x = 0 and
    // the attacker at x = 5, the direction is 1 and the goal is x = 1, facing the target.
    const engine::Vector3 destination = targetPos + d;
    const engine::Quaternion facing = engine::Quaternion::LookRotation(-d);
    // The starting position is saved once, before the first movement. The flag tells EndSkill that
    // there is a position to return to.
    if (!posDirty) {
        cachedPos = attacker->transform()->position();
        attacker->Relocate(cachedPos, facing);
        posDirty = true;
    }
    if (timer <= cfg->triggerMoveTime + cfg->moveDuration) {
        // A move-in of no length arrives at once.
        const float s = cfg->moveDuration > 0.0f
                            ? std::clamp((timer - cfg->triggerMoveTime) / cfg->moveDuration, 0.0f, 1.0f)
                            : 1.0f;
        // Interpolates from the saved start, not from the current position, so the speed is even.
        // With a trigger at 0.2, a duration of 0.4 and the timer at 0.3, s is 0.25, and a move
        // from x = 5 to x = 1 stands at x = 4.
        attacker->transform()->set_position(cachedPos + (destination - cachedPos) * s);
    } else if (!(attacker->transform()->position() == destination)) {
        // The last frame inside the window usually falls short of s = 1; this closes the remaining
        // gap.
        attacker->Relocate(destination, facing);
    }
}

void BattleCom::StepEffects() {
    SkillSequenceConfigItem* cfg = curSkillSequenceItem.get();
    SkillContextItem& c = *curSkillContext;
    EffectManager* effects = nullptr;
    // Catches up on all points that are due: with times 0.1, 0.2 and 0.9 and the timer at 0.25,
    // the first two fire now. The loop stops at the first point that is not due, so the sequence
    // has to be in time order.
    while (c.effectPointIndex < static_cast<int32_t>(cfg->effectSequence.size()) &&
           cfg->effectSequence[c.effectPointIndex].invokeTime <= timer) {
        // A copy, so the point stays valid even if the configuration's list changes during the
        // calls below.
        const EffectPoint point = cfg->effectSequence[c.effectPointIndex];
        if (!effects) effects = EffectManager::Instance();
        engine::Transform* source = AttackerTransform();
        auto start = [&](Actor* t, int32_t hitCount) {
            if (effects && t) effects->CreateBattleEffect(point, source, t->transform(), this, hitCount);
        };
        if (point.isBullet) {
            // Counted once per bullet point, not per target: two bullet points against three
            // targets give the numbers 1 and 2, each shared by all three. HitTarget expects such
            // numbers starting at 1.
            ++c.hitCount;
            for (const auto& t : c.target) start(t.get(), c.hitCount);
        } else if (point.isMultiTargetSpawn) {
            for (const auto& t : c.target) start(t.get(), c.hitCount);
        } else if (!c.target.empty()) {
            // A single-target effect carries hit number 0 and goes to the first target only.
            start(c.target[0].get(), 0);
        }
        ++c.effectPointIndex;
    }
}

void BattleCom::StepShake() {
    SkillSequenceConfigItem* cfg = curSkillSequenceItem.get();
    SkillContextItem& c = *curSkillContext;
    // Handles at most one point per frame, unlike effects and sounds: two shakes due together
    // start on successive frames.
    if (c.shakeScreenPointIndex >= static_cast<int32_t>(cfg->shakeScreenPoints.size())) return;
    const ShakeScreenPoint& p = cfg->shakeScreenPoints[c.shakeScreenPointIndex];
    if (!(p.invokeTime < timer)) return;
    const Services& s = services();
    // Kept so that SkipTimeLine can stop a shake that is still running. The entry may be null, and
    // SkipTimeLine tests for that.
    screenShakes.push_back(engine::gui::GTweenerRef(s.shakeScreen ? s.shakeScreen(p.amplitude, p.duration) : nullptr));
    ++c.shakeScreenPointIndex;
}

void BattleCom::StepHitAnim() {
    SkillSequenceConfigItem* cfg = curSkillSequenceItem.get();
    SkillContextItem& c = *curSkillContext;
    if (c.hitAnimPointIndex >= static_cast<int32_t>(cfg->hitAnimPoints.size())) return;
    if (!(cfg->hitAnimPoints[c.hitAnimPointIndex].invokeTime < timer)) return;
    // One point makes all living targets play the animation together; the next point waits for a
    // later frame.
    for (const auto& t : c.target)
        if (Actor* a = t.get()) a->PlayAnimationWithIndex(0, false, 1);
    ++c.hitAnimPointIndex;
}

void BattleCom::StepSounds() {
    SkillSequenceConfigItem* cfg = curSkillSequenceItem.get();
    SkillContextItem& c = *curSkillContext;
    while (c.soundPointIndex < static_cast<int32_t>(cfg->soundEffectPoints.size()) &&
           cfg->soundEffectPoints[c.soundPointIndex].invokeTime < timer) {
        const SoundEffectPoint point = cfg->soundEffectPoints[c.soundPointIndex];
        // Advanced before the sound is played, so a call that leads back into this component finds
        // the point already taken.
        ++c.soundPointIndex;
        if (const Services& s = services(); s.playBattleSound) s.playBattleSound(point.path, point, this);
    }
}

// Takes expired effects from the back of the list, where AddBattleEffect keeps the one that ends
// first, and stops at the first that still has time. An effect started at 0.5 with a duration of
// 1.0 goes once the timer passes 1.5 plus effectClearDelay. When the timer reaches the skill's
// duration, the remaining ones go regardless.
void BattleCom::ClearEffect() {
    const float duration = curSkillSequenceItem ? curSkillSequenceItem->duration : 0.0f;
    // The count is fixed up front, so effects added while others are being ended cannot keep the
    // loop going.
    const size_t n = battleItems.size();
    for (size_t k = 0; k < n && !battleItems.empty(); ++k) {
        const BattleEffectClearInfo& last = battleItems.back();
        if (timer < duration &&
            timer <= last.pointConfig.invokeTime + effectClearDelay + last.pointConfig.overrideDuration)
            break;
        // Copied out first, because pop_back destroys the entry that last refers to.
        engine::Ref<EffectItem> effect = last.effect;
        const uint32_t starts = last.starts;
        battleItems.pop_back();
        // An effect object can be started again for another use. It is ended only while its start
        // count matches the recorded one, so a later run is left alone.
        if (EffectItem* e = effect.get(); e && e->Alive() && e->starts == starts) e->QuickDie();
    }
}

// Follows the same back-to-front rule as ClearEffect, with the sound's own duration and delay.
// Ending a sound is left to a service hook, and without the hook the entry is simply dropped.
void BattleCom::ClearSound() {
    const float duration = curSkillSequenceItem ? curSkillSequenceItem->duration : 0.0f;
    const size_t n = battleSoundItems.size();
    for (size_t k = 0; k < n && !battleSoundItems.empty(); ++k) {
        const BattleSoundClearInfo& last = battleSoundItems.back();
        if (timer < duration &&
            timer <= last.SoundEffectPoint.invokeTime + soundClearDelay + last.SoundEffectPoint.duration)
            break;
        engine::Ref<engine::Object> item = last.SoundEffectItem;
        battleSoundItems.pop_back();
        if (engine::Object* i = item.get())
            if (const Services& s = services(); s.quickDieSound) s.quickDieSound(i);
    }
}

void BattleCom::EndSkill() {
    m_state = SkillPretendingState::NONE;
    // A skill that ends before its timeline does still gives the camera back and lets go of
    // its rig.
    if (curSkillContext->hasPlayTimeline && !curSkillContext->hasClearTimeline) ClearTimeline();
    // Covers a skill whose timeline never started. ClearTimeline empties the path after unloading,
    // so the rig is not released twice.
    if (!vcamPrefabLoadedPath.empty()) {
        if (ResourceManager* res = GameRoot::ExistingResources()) res->Unload(vcamPrefabLoadedPath);
        vcamPrefabLoadedPath.clear();
    }
    Actor* attacker = curSkillContext->attacker.get();
    if (posDirty && attacker) {
        // Returns the attacker to where the move-in began but keeps the rotation it has now.
        attacker->Relocate(cachedPos, attacker->transform()->rotation());
        posDirty = false;
    }
    battleItems.clear();
    battleSoundItems.clear();
    screenShakes.clear();
    // Comes last, so a script that starts the next skill from this call finds the state, camera,
    // position and lists already reset.
    SendSkillEnd(false);
}

void BattleCom::SendSkillEnd(bool failed) {
    if (!skillEndFunc) return;
    engine::lua::LuaTableRef context = curSkillContext ? curSkillContext->luaSkillContext : engine::lua::LuaTableRef();
    std::vector<Value> args{Value(battleScript), Value(context)};
    // A failed skill passes a third argument, true. A normal end passes only the module and the
    // context, so a Lua function with a third parameter sees nil there.
    if (failed) args.emplace_back(true);
    skillEndFunc.Call(args);
}

// ---- the timeline ----

void BattleCom::StartTimeline() {
    SkillSequenceConfigItem* cfg = curSkillSequenceItem.get();
    SkillContextItem& c = *curSkillContext;
    // Obtained on the first timeline and then kept for later skills; the hook is asked again only
    // if the director has gone.
    if (!timelineDirector) {
        const Services& s = services();
        timelineDirector = s.timelinePlayer ? s.timelinePlayer() : nullptr;
    }
    if (engine::PlayableDirector* director = timelineDirector.get()) {
        engine::TimelineAsset* timeline = cfg->timelineAsset.get();
        director->set_playableAsset(timeline);
        if (engine::GameObject* prefab = vcamPrefab.get()) {
            // A rig left from before is destroyed, so that only one hangs under the battle point.
            if (engine::GameObject* old = vcamGO.get()) engine::Object::Destroy(old);
            engine::GameObject* rig = engine::Instantiate(prefab);
            vcamGO = rig;
            rig->SetActive(true);
            rig->transform()->SetParent(battlePoint.get(), false);
            // The template's local pose is set again after parenting, so the rig keeps its
            // designed offset from the battle point.
            rig->transform()->set_localPosition(prefab->transform()->localPosition());
            rig->transform()->set_localRotation(prefab->transform()->localRotation());
        }
        const std::vector<engine::TrackAsset*> tracks = timeline->GetOutputTracks();
        // Binds and tracks are paired by position. Surplus binds are ignored with a warning, and
        // tracks beyond the binds keep whatever binding they have.
        if (cfg->binds.size() > tracks.size())
            GameDebug::LogWarning(engine::Format("[BattleCom] Skill {0} binds {1} tracks but its timeline {2} has {3}",
                                                 cfg->name(), static_cast<int32_t>(cfg->binds.size()), timeline->name(),
                                                 static_cast<int32_t>(tracks.size())));
        for (size_t i = 0; i < tracks.size(); ++i) {
            engine::TrackAsset* track = tracks[i];
            // Has to come before the camera check below, which reads this binding back. Binding
            // the main camera also saves its pose and enables its brain inside GetBindObject.
            if (i < cfg->binds.size()) director->SetGenericBinding(track, GetBindObject(cfg->binds[i], track));
            if (auto* shots = dynamic_cast<engine::CinemachineTrack*>(track); shots && vcamGO) {
                if (!dynamic_cast<engine::CinemachineBrain*>(shots->ResolveBinding(director->GetGenericBinding(track))))
                    GameDebug::LogWarning(engine::Format(
                        "[BattleCom] Skill {0}: the camera rig {1} has no brain camera to show it on track {2}",
                        cfg->name(), cfg->vcamPrefabPath, track->name()));
                int shotIndex = 0;
                for (engine::TimelineClip& clip : track->clips()) {
                    auto* shot = dynamic_cast<engine::CinemachineShot*>(clip.asset.get());
                    // A shot finds its camera by name: the clip's display name must match a child
                    // of the rig. Clips without a match are passed over.
                    engine::Transform* child = shot ? vcamGO->transform()->Find(clip.displayName) : nullptr;
                    auto* vcam = child ? child->GetComponent<engine::CinemachineVirtualCameraBase>() : nullptr;
                    // Raised before the test, so the number is the clip's position in the track.
                    // On a track named "Cam" whose first clip has no camera, the second still
                    // becomes "Cam/2".
                    ++shotIndex;
                    if (!vcam) continue;
                    // The exposed name is the key under which the director looks the camera up.
                    // Shots with empty names would share one key and so one camera.
                    if (shot->VirtualCamera.exposedName.empty())
                        shot->VirtualCamera.exposedName = engine::Format("{0}/{1}", track->name(), shotIndex);
                    director->SetReferenceValue(shot->VirtualCamera.exposedName, vcam);
                }
            }
            BindTimelineClipInfo(track);
        }
        // Playback starts only when tracks, shots and clips are bound, so the first evaluation
        // already sees its objects.
        director->Play();
    }
    // Set even when there is no director; otherwise UpdateReal would try to start the timeline
    // again on each frame.
    c.hasPlayTimeline = true;
    isInSkillTimeline = true;
}

void BattleCom::ClearTimeline() {
    SkillContextItem& c = *curSkillContext;
    const Services& s = services();
    if (engine::Camera* cam = s.talkCamera ? s.talkCamera() : nullptr) {
        if (auto* brain = cam->GetComponent<engine::CinemachineBrain>()) {
            // An enabled brain drives the camera's transform, so it is switched off before the
            // pose that GetBindObject saved is put back.
            brain->set_enabled(false);
            cam->transform()->SetPositionAndRotation(c.camPos, c.camRot);
        }
    }
    // The rig instance is destroyed before the resource it was made from is released.
    if (engine::GameObject* rig = vcamGO.get()) engine::Object::Destroy(rig);
    vcamGO = nullptr;
    if (!vcamPrefabLoadedPath.empty()) {
        if (ResourceManager* res = GameRoot::ExistingResources()) res->Unload(vcamPrefabLoadedPath);
        vcamPrefabLoadedPath.clear();
    }
    if (engine::PlayableDirector* director = timelineDirector.get()) {
        director->Stop();
        director->set_playableAsset(nullptr);
    }
    // Together with hasPlayTimeline this lets PlaySkill, UpdateReal and EndSkill each ask for the
    // clean-up while only the first one runs it.
    c.hasClearTimeline = true;
    isInSkillTimeline = false;
}

void BattleCom::BindTimelineClipInfo(engine::TrackAsset* track) {
    auto resolve = [this, track](BindTarget t) { return GetBindObject(t, track); };
    for (engine::TimelineClip& clip : track->clips()) {
        // Clips that need battle objects receive a resolver and ask it for the targets they want.
        // The resolver carries the track because one kind of target is looked up by the track's
        // name.
        if (auto* bindable = dynamic_cast<IBattleTimelineClip*>(clip.asset.get())) bindable->BindForBattle(resolve);
    }
}

// Maps a configured target to a scene object and gives null when something on the way is missing.
// The MainCamera case also changes state; the others only look things up.
engine::Object* BattleCom::GetBindObject(BindTarget type, engine::TrackAsset* track) {
    const Services& s = services();
    auto objectOf = [](Actor* a) -> engine::Object* { return a ? a->gameObject() : nullptr; };
    auto skeletonOf = [](Actor* a) -> engine::Object* {
        ActorSkeleton* sk = a ? a->Skeleton() : nullptr;
        return sk ? sk->gameObject() : nullptr;
    };
    Actor* attacker = curSkillContext ? curSkillContext->attacker.get() : m_actor.get();
    switch (type) {
        case BindTarget::MainCamera: {
            engine::Camera* cam = s.talkCamera ? s.talkCamera() : nullptr;
            auto* brain = cam ? cam->GetComponent<engine::CinemachineBrain>() : nullptr;
            if (brain && curSkillContext) {
                // The pose is saved before the brain is enabled, because the brain may move the
                // camera from then on.
                curSkillContext->camPos = cam->transform()->position();
                curSkillContext->camRot = cam->transform()->rotation();
                brain->set_enabled(true);
            }
            return brain;
        }
        // Expects each target to sit two levels below the object that groups the enemies, and
        // returns that group.
        case BindTarget::EnemyAll: {
            Actor* first = Target(0);
            engine::Transform* p = first ? first->transform()->parent() : nullptr;
            engine::Transform* pp = p ? p->parent() : nullptr;
            return pp ? pp->gameObject() : nullptr;
        }
        case BindTarget::Enemy1: return objectOf(Target(0));
        case BindTarget::Enemy2: return objectOf(Target(1));
        case BindTarget::Enemy3: return objectOf(Target(2));
        case BindTarget::Enemy1Skeleton: return skeletonOf(Target(0));
        case BindTarget::Enemy2Skeleton: return skeletonOf(Target(1));
        case BindTarget::Enemy3Skeleton: return skeletonOf(Target(2));
        case BindTarget::Attacker: return objectOf(attacker);
        case BindTarget::AttackerSkeleton: return skeletonOf(attacker);
        // Searches the attacker's own group, built the same way: the grandparent holds places, and
        // the first child of each place may be an actor. The first such actor other than the
        // attacker is returned.
        case BindTarget::Servant: {
            engine::Transform* p = attacker ? attacker->transform()->parent() : nullptr;
            engine::Transform* grand = p ? p->parent() : nullptr;
            if (!grand) return nullptr;
            for (int i = 0; i < grand->childCount(); ++i) {
                engine::Transform* child = grand->GetChild(i);
                // An empty place is skipped, since GetChild(0) needs a child to return.
                if (child->childCount() == 0) continue;
                Actor* other = child->GetChild(0)->GetComponent<Actor>();
                if (other && other != attacker) return other->gameObject();
            }
            return nullptr;
        }
        case BindTarget::MainCameraTran: {
            engine::Camera* cam = s.talkCamera ? s.talkCamera() : nullptr;
            return cam ? cam->transform() : nullptr;
        }
        case BindTarget::VcamsTrackName: {
            engine::Transform* child = vcamGO && track ? vcamGO->transform()->Find(track->name()) : nullptr;
            return child ? child->gameObject() : nullptr;
        }
        case BindTarget::AttackerAttach1: return attacker ? attacker->GetAttachbyPartName("attach1") : nullptr;
        case BindTarget::AttackerAttach2: return attacker ? attacker->GetAttachbyPartName("attach2") : nullptr;
        case BindTarget::BattleScene: {
            engine::Transform* root = s.battleScene ? s.battleScene() : nullptr;
            return root ? root->gameObject() : nullptr;
        }
        default: return nullptr;
    }
}

// ---- hits, skip, lists ----

void BattleCom::HitTarget(bool /*PlayEffect*/, const std::string& onHitConfig, Actor* target, int32_t hitCount) {
    // Turns a hit number into a damage ratio for the script: with ratios 30 and 70, hit 2 gives
    // 70. Hit 5 is logged as an error and treated as hit 1, giving 30.
    if (!curSkillContext) return;
    SkillSequenceConfigItem* cfg = curSkillSequenceItem.get();
    const int32_t ratios = cfg ? static_cast<int32_t>(cfg->hitRatioList.size()) : 0;
    int32_t ratio = 0;
    if (ratios == 0 && hitCount > 0) {
        // Nothing to hand on: every hit of this skill gets 0, said once.
        if (m_warnedNoRatio.empty()) {
            // PlaySkill empties this list, so the warning appears at most once per skill.
            m_warnedNoRatio.push_back(cfg);
            GameDebug::LogWarning(engine::Format("[BattleCom] Skill {0} has no hit ratios; its hits get ratio 0",
                                                 cfg ? cfg->name() : std::string()));
        }
    } else {
        if (hitCount <= 0 || hitCount > ratios) {
            GameDebug::LogError("[BattleCom] Wrong hit count when hit target hitCoun = " + std::to_string(hitCount) +
                                " Skill name = " + (cfg ? cfg->name() : std::string()));
            // The corrected number is also the one the script receives below.
            hitCount = 1;
        }
        // The list can still be empty here when the hit number was zero or negative; the ratio
        // then stays 0.
        if (ratios > 0) ratio = cfg->hitRatioList[hitCount - 1].hitRatio;
    }
    // The script identifies the target by uid and gets 0 when there is none.
    if (hitTargetFunc)
        hitTargetFunc.Call({Value(battleScript), Value(curSkillContext->luaSkillContext), Value(ratio),
                            Value(target ? target->uid : 0), Value(hitCount)});
    if (!onHitConfig.empty() && target) {
        if (EffectManager* effects = EffectManager::Instance())
            effects->CreateEffect(onHitConfig, target->transform(), AttackerTransform(), nullptr, nullptr);
    }
}

// Jumps to the end of the timeline without clearing it: with the timer at 0.8 and the end at 3.0,
// the timer becomes 3.0 and the next UpdateReal runs ClearTimeline. The same step also starts the
// effects and sounds that became due in between.
void BattleCom::SkipTimeLine() {
    if (!isInSkillTimeline || !curSkillContext || curSkillContext->hasClearTimeline) return;
    SkillSequenceConfigItem* cfg = curSkillSequenceItem.get();
    if (cfg) timer = cfg->SkillTimelineEndTime;
    if (engine::PlayableDirector* director = timelineDirector.get()) {
        // The timeline is sampled at its start to put bound objects back in their opening pose,
        // before the attacker returns to idle and the director stops.
        director->set_time(0.0);
        director->Evaluate();
        if (Actor* a = curSkillContext->attacker.get()) a->ResetToIdle();
        director->Stop();
    }
    hasSkipTimeline = true;
    for (const engine::gui::GTweenerRef& shake : screenShakes)
        if (engine::gui::GTweener* t = shake.get()) t->Kill();
    screenShakes.clear();
}

void BattleCom::AddBattleEffect(EffectItem* effectItem, const EffectPoint& effectPoint) {
    // An effect can arrive after OnDestroy; it is then not recorded, because nothing would take it
    // off the list again.
    if (!m_listsAlive) return;
    // Recorded before the effect's coming start, hence the one added: a count of 4 is stored as 5,
    // which matches during this run and no longer matches once a reuse makes it 6.
    battleItems.push_back(BattleEffectClearInfo{effectPoint, effectItem, effectItem ? effectItem->starts + 1 : 0});
    // Latest end first, so that the earliest end is last; equal ends keep their arrival order.
    std::stable_sort(battleItems.begin(), battleItems.end(), [](const BattleEffectClearInfo& a, const BattleEffectClearInfo& b) {
        return a.pointConfig.invokeTime + a.pointConfig.overrideDuration > b.pointConfig.invokeTime + b.pointConfig.overrideDuration;
    });
}

void BattleCom::AddBattleSound(const SoundEffectPoint& soundPoint, engine::Object* soundItem) {
    if (!m_listsAlive) return;
    battleSoundItems.push_back(BattleSoundClearInfo{soundPoint, soundItem});
    // Puts the latest end first, which ClearSound relies on: ends of 1.5, 3.0 and 2.0 become 3.0,
    // 2.0 and 1.5, so the sound to stop first is at the back.
    std::stable_sort(battleSoundItems.begin(), battleSoundItems.end(), [](const BattleSoundClearInfo& a, const BattleSoundClearInfo& b) {
        return a.SoundEffectPoint.invokeTime + a.SoundEffectPoint.duration > b.SoundEffectPoint.invokeTime + b.SoundEffectPoint.duration;
    });
}

void BattleCom::OnDestroy() {
    // The functions are let go before the module they came from, and references that are no longer
    // alive are skipped.
    for (engine::lua::LuaFunctionRef* f : {&hitTargetFunc, &skillEndFunc, &playHitEffectFunc, &playCameraAnimFunc})
        if (f->alive()) f->Dispose();
    if (battleScript.alive()) battleScript.Dispose();
    battleItems.clear();
    battleSoundItems.clear();
    screenShakes.clear();
    // From here on AddBattleEffect and AddBattleSound ignore late arrivals until OnInit opens the
    // lists again.
    m_listsAlive = false;
}

}  // namespace zirvel
