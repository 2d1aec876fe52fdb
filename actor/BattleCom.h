#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "actor/BindTarget.h"
#include "actor/SkillSequenceConfigItem.h"
#include "actor/SoundEffectPoint.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/lua/LuaRef.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/gui/GTweener.h"

namespace engine {
class Camera;
class GameObject;
class PlayableDirector;
class TrackAsset;
class Transform;
}  // namespace engine

namespace zirvel {

class Actor;
class EffectItem;
class SoundEffectItem;

enum class SkillPretendingState : int32_t { NONE = 0, PRETENDING = 1 };
enum class SkillPretendType : int32_t { TIMELINE = 0, ANIMATION = 1 };

// Run state of the current skill; one per component, reset by every PlaySkill.
struct SkillContextItem {
    engine::Ref<Actor> attacker;
    std::vector<engine::Ref<Actor>> target;
    int32_t hitCount = 0;
    engine::lua::LuaTableRef luaSkillContext;
    int32_t effectPointIndex = 0;
    int32_t soundPointIndex = 0;
    bool hasPlayTimeline = false;
    bool hasClearTimeline = false;
    // The talk camera's pose saved when the timeline takes the camera over.
    engine::Vector3 camPos{0, 0, 0};
    engine::Quaternion camRot = engine::Quaternion::identity;
    int32_t shakeScreenPointIndex = 0;
    int32_t hitAnimPointIndex = 0;
};

struct BattleEffectClearInfo {
    EffectPoint pointConfig;
    engine::Ref<EffectItem> effect;
    // The effect's start count when it was handed over (it starts right after): a pooled
    // instance that died and was started again for someone else is not this entry's any more.
    uint32_t starts = 0;
};

struct BattleSoundClearInfo {
    zirvel::SoundEffectPoint SoundEffectPoint;
    // The audio service's sound item (a SoundEffectItem of the story layer).
    engine::Ref<engine::Object> SoundEffectItem;
};

// A timeline clip that a skill rebinds for each fight (whoever attacks whom). Implemented by
// the game's timeline clip assets; `resolve` turns a bind value into the object of this fight.
class IBattleTimelineClip {
public:
    virtual ~IBattleTimelineClip() = default;
    virtual void BindForBattle(const std::function<engine::Object*(BindTarget)>& resolve) = 0;
};

// The battle component of an actor: plays a skill configuration in time (the attacker's
// action, the melee move-in, effects, the skill timeline with its bindings and camera rig,
// camera shakes, hit reactions, sounds), cuts effects and sounds whose time is over and tells
// the battle script of every hit and of the skill's end. The actor makes it on request and runs
// its step first in its own per-frame step.
class BattleCom : public engine::Behaviour {
    ZIRVEL_TYPE(BattleCom, engine::Behaviour)

public:
    static constexpr const char* battleScriptName = "app.battle.BattleScript";
    static constexpr float effectClearDelay = 0.1f;
    static constexpr float soundClearDelay = 0.1f;

    // What the layers above the actor provide; each is filled in by the subsystem that owns the
    // service and may be empty (then the answer is none and nothing happens).
    struct Services {
        // The script module of that name (LuaManager.Require).
        std::function<engine::lua::LuaTableRef(const std::string&)> require;
        // The timeline service's shared player.
        std::function<engine::PlayableDirector*()> timelinePlayer;
        // The current map's talk camera and building root.
        std::function<engine::Camera*()> talkCamera;
        std::function<engine::Transform*()> battleScene;
        // The current map shakes its camera; none without a map.
        std::function<engine::gui::GTweener*(float amplitude, float duration)> shakeScreen;
        // The audio service plays a skill sound and reports it back through AddBattleSound.
        std::function<void(const std::string& path, const SoundEffectPoint& point, BattleCom* com)> playBattleSound;
        // Tells a skill sound to finish.
        std::function<void(engine::Object* item)> quickDieSound;
    };
    static Services& services();

    // Binds the actor and takes the battle script's functions.
    void OnInit(Actor* actor);
    Actor* actor() const;

    void PlaySkill(const std::string& skillConfigName, engine::lua::LuaTableRef luaSkillContextItem,
                   const std::vector<Actor*>& target);
    void HitTarget(bool PlayEffect, const std::string& onHitConfig, Actor* target, int32_t hitCount);
    void SkipTimeLine();
    void SetBattlePoint(engine::Transform* point);
    engine::Transform* GetBattlePoint() const;
    bool IsInSkillTimeline() const { return isInSkillTimeline; }
    void AddBattleEffect(EffectItem* effectItem, const EffectPoint& effectPoint);
    // The item is the audio service's; the list stays ordered latest end first.
    void AddBattleSound(const SoundEffectPoint& soundPoint, engine::Object* soundItem);

    // The per-frame step; the actor runs it first in its own step.
    void UpdateReal();

    void OnDestroy() override;

    // What a bind value stands for in this fight.
    engine::Object* GetBindObject(BindTarget type, engine::TrackAsset* track);

    SkillPretendingState state() const { return m_state; }
    SkillPretendType curType() const { return m_curType; }
    float skillTimer() const { return timer; }
    SkillContextItem* context() const { return curSkillContext.get(); }
    SkillSequenceConfigItem* currentSkill() const { return curSkillSequenceItem.get(); }
    engine::GameObject* rig() const { return vcamGO.get(); }
    engine::GameObject* rigTemplate() const { return vcamPrefab.get(); }
    const std::vector<BattleEffectClearInfo>& effects() const { return battleItems; }
    const std::vector<BattleSoundClearInfo>& sounds() const { return battleSoundItems; }
    const std::vector<engine::gui::GTweenerRef>& shakes() const { return screenShakes; }

private:
    void OnSkillConfigLoaded(SkillSequenceConfigItem* config);
    void StepMoveIn();
    void StepEffects();
    void StartTimeline();
    void ClearTimeline();
    void StepShake();
    void StepHitAnim();
    void StepSounds();
    void ClearEffect();
    void ClearSound();
    void EndSkill();
    void BindTimelineClipInfo(engine::TrackAsset* track);
    // Tells the battle script that the skill ended; `failed` when it could not run at all.
    void SendSkillEnd(bool failed);
    Actor* Target(size_t index) const;
    engine::Transform* AttackerTransform() const;

    engine::Ref<Actor> m_actor;
    engine::Ref<engine::Transform> battlePoint;
    std::unique_ptr<SkillContextItem> curSkillContext;
    engine::Ref<SkillSequenceConfigItem> curSkillSequenceItem;
    SkillPretendingState m_state = SkillPretendingState::NONE;
    SkillPretendType m_curType = SkillPretendType::TIMELINE;
    float timer = 0.0f;
    engine::lua::LuaTableRef battleScript;
    engine::lua::LuaFunctionRef hitTargetFunc;
    engine::lua::LuaFunctionRef skillEndFunc;
    engine::lua::LuaFunctionRef playHitEffectFunc;
    engine::lua::LuaFunctionRef playCameraAnimFunc;
    engine::Vector3 cachedPos{0, 0, 0};
    bool posDirty = false;
    engine::Ref<engine::PlayableDirector> timelineDirector;
    engine::Ref<engine::GameObject> vcamGO;
    engine::Ref<engine::GameObject> vcamPrefab;
    // The path the rig template was loaded from, released when the timeline ends.
    std::string vcamPrefabLoadedPath;
    bool isInSkillTimeline = false;
    bool hasSkipTimeline = false;
    bool m_listsAlive = true;
    std::vector<BattleEffectClearInfo> battleItems;
    std::vector<BattleSoundClearInfo> battleSoundItems;
    std::vector<engine::gui::GTweenerRef> screenShakes;
    // Skills already warned about an empty hit ratio list.
    std::vector<const SkillSequenceConfigItem*> m_warnedNoRatio;
    // Bumped by every PlaySkill, so that a rig arriving for an older request is not taken.
    uint32_t m_request = 0;
};

}  // namespace zirvel
