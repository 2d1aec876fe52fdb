#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "actor/ActorAnimList.h"
#include "actor/IComponent.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"

namespace zirvel {

class ActorSkeleton;

// The (placeholder clip, clip in its place) pairs of an override controller, addressed by the
// placeholder's name: the actor controller's placeholders carry the names of their states.
class AnimationClipOverrides {
public:
    explicit AnimationClipOverrides(int capacity) { m_pairs.reserve(capacity > 0 ? capacity : 0); }

    // Maps each placeholder's name to its pair (a repeated name keeps its first pair).
    void InitNameIndexMap();
    // The clip in place of the named placeholder; null for a name that is not there.
    engine::AnimationClip* Get(std::string_view name) const;
    // Replaces the clip in place of the named placeholder; a name that is not there changes
    // nothing.
    void Set(std::string_view name, engine::AnimationClip* clip);

    std::vector<engine::AnimationClipPair>& pairs() { return m_pairs; }
    const std::vector<engine::AnimationClipPair>& pairs() const { return m_pairs; }
    int Count() const { return static_cast<int>(m_pairs.size()); }

    std::unordered_map<std::string, int> nameIndexMap;

private:
    std::vector<engine::AnimationClipPair> m_pairs;
};

// Drives an actor's body animation: puts an override controller in front of the skeleton's
// controller and fills its placeholders with the clips the actor's animation configuration
// names for its role and animation state (four idles and the moves between them, walk, run and
// a show slot per idle), plays idles and shows on request and blends idle, walk and run from
// the actor's movement speed.
//
// The controller is content; the component relies on its state names ("idle1".."idle4",
// "idleNtoidleM", "walk", "run", "action1".."action4", "Show") and its parameters: float
// "MoveSpeed" (0 idle, 0.5 walk, 1 run), float "MoveMultiper" (the locomotion clips' rate),
// integer "ActionIdx" (the idle, 1 to 4, which also picks the show slot), bool "KeepShow" and
// trigger "Show". Each placeholder clip bears the name of its state.
class AnimatorCom : public IComponent {
public:
    enum class WalkState : int32_t { None = 0, Walking = 1, Running = 2 };
    enum class ActionPart : int32_t { Body = 0 };

    struct AnimClipPrepareInfo {
        std::string path;
        bool immediate = false;
    };

    // Movement speeds at which the walk and the run clip play at their own rate.
    static constexpr float WalkSpeed = 0.875f;
    static constexpr float RunSpeed = 2.25f;
    // The male clip folders besides "body": a male body clip whose name starts with one of
    // them lives in that folder.
    static const std::array<std::string, 4> s_malePartNames;
    // Configuration path -> the loaded configuration, shared by every actor for the run.
    static std::map<std::string, engine::Ref<ActorAnimList>>& animationConfigs();

    AnimatorCom();
    ~AnimatorCom() override;

    void InPool() override;
    void OnEnable() override;
    void OnDestroy() override;

    // Binding to the skeleton's animator (null clears it).
    void AnimatorInit(engine::Animator* animator);
    void OnSkeletonLoaded(ActorSkeleton* skeleton);
    // The actor's animation state changed: the clips of the new configuration.
    void OnAnimStateChange();
    // All parts are there: rebinds the animator, keeping what it plays.
    void OnActorReady();
    // The actor's movement speed changed: the locomotion band.
    void UpdateMoveSpeed();
    // The physics step: the walk and run blend.
    void FixedUpdate();

    void PlayShowAnimation(int32_t gender, int32_t skeletonId, const std::string& clipName, int actionIndex, bool transition);
    void PlayIdleAnim(int32_t gender, int32_t skeletonId, const std::string& clipName, bool transition);
    void PlayIdleState();
    void ChangeIdleIndex(int idleIndex, bool transition);
    void ResetIdleAnim(bool transition);
    void Reset(bool enable);
    void ResetParameters();
    void SetAnimatorParameter(const engine::AnimatorControllerParameter& parameter);

    void SetKeepShow(bool keep);
    bool IsKeepShow() const;
    void SetAnimatorSpeed(float speed);
    int GetCurrentIdleIndex() const;
    // The old name the actor uses.
    int GetIdleIndex() const { return GetCurrentIdleIndex(); }
    bool GetAnimationIsPlay() const { return !curPlayAntionName.empty(); }
    engine::Animator* GetAnimator() const { return m_animator.get(); }
    ActorAnimList* CurrentAnimConfig() const { return m_animConfig.get(); }
    std::string GetAnimWithIndex(int actionIndex, int idleIndex) const;
    std::string GetAnimationClipNameAtState(const engine::AnimatorStateInfo& info) const;
    bool GetCurrentAnimatorStateInfo(engine::AnimatorStateInfo& info) const;
    void OnBodyShowStateExit(const engine::AnimatorStateInfo& info, int layer);

    static ActorAnimList* GetActorAnimList(int32_t roleId, int32_t animState);
    static std::string GetAnimConfigPath(int32_t roleId, const std::string& stateName);
    static std::string GetAnimationPath(int32_t gender, ActionPart part, const std::string& clipName);
    static std::string GetGenderPath(int32_t gender);

    // Inspection.
    engine::AnimatorOverrideController* overrideController() const { return m_overrideController.get(); }
    const AnimationClipOverrides* clipOverrides() const { return m_clipOverrides.get(); }
    const std::map<std::string, std::string>& cache() const { return m_cache; }
    int animationClipLoadCount() const { return m_animationClipLoadCount; }

    std::string curPlayAntionName;
    float blendSpeed = 1.5f;
    float blendThreshold = 1.0f;
    WalkState walkState = WalkState::None;
    float blendParam = 0.0f;
    bool IsAnimReady = false;

private:
    using ClipCallback = std::function<void(engine::AnimationClip*)>;

    bool AnimatorAlive() const;
    void PrepareOverrides();
    void OnAnimationClipLoaded(engine::AnimationClip* clip);
    void RenewCache(const std::string& stateName, const std::string& path, ClipCallback callback, bool immediate);
    void OnLoadAnim(const std::string& stateName, const std::string& path, engine::Object* asset, const ClipCallback& callback);
    // Overrides the state with the clip while the cache still maps it to `path`.
    void OverrideAnim(const std::string& stateName, const std::string& path, engine::AnimationClip* clip);
    void ClearData();
    std::string AppearanceIdText() const;

    engine::Ref<engine::Animator> m_animator;
    std::unique_ptr<AnimationClipOverrides> m_clipOverrides;
    engine::Ref<ActorAnimList> m_animConfig;
    int32_t m_animationClipLoadCount = 0;
    engine::Ref<engine::AnimatorOverrideController> m_overrideController;
    // State name -> the clip path loaded for it; each entry holds one reference on its path.
    std::map<std::string, std::string> m_cache;
    // Load callbacks hold it weakly: a delivery after the component is gone does nothing.
    std::shared_ptr<char> m_alive;
};

}  // namespace zirvel
