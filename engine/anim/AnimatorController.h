#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/assets/ScriptableObject.h"

namespace engine {

class Animator;
struct AnimatorStateInfo;

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };
enum class AnimatorConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };

// A parameter of a controller and its starting value.
struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

// One test a transition makes on a parameter.
struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0.0f;
};

// A move from a state (or from any state) to `destinationState`: taken when every condition
// holds and, with `hasExitTime`, once the state's normalised time has reached `exitTime`
// (of its current loop). It blends over `duration`, in seconds with `hasFixedDuration`, else
// in the source state's lengths; the destination starts at the normalised time `offset`.
struct AnimatorStateTransition {
    std::string destinationState;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    bool hasFixedDuration = true;
    float duration = 0.0f;
    float offset = 0.0f;
    // Any-state transitions only: whether one may start the state that already plays.
    bool canTransitionToSelf = false;
};

// A code hook on a state: told when the state is entered, on every update while it plays,
// and when it is left (content: a data asset of a type derived from this one).
class StateMachineBehaviour : public ScriptableObject {
    ZIRVEL_TYPE(StateMachineBehaviour, ScriptableObject)

public:
    static void Describe(TypeBuilder<StateMachineBehaviour>&) {}

    virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex);
    virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex);
    virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex);
};

// A clip of a 1D blend tree and the parameter value where it plays alone.
struct ChildMotion {
    Ref<AnimationClip> motion;
    float threshold = 0.0f;
    float timeScale = 1.0f;
};

// Clips blended by one float parameter: between two neighbouring thresholds the weights run
// linearly; below the first or above the last threshold its clip plays alone.
struct BlendTree {
    std::string blendParameter;
    std::vector<ChildMotion> children;  // in threshold order
};

// A named state of a layer and what it plays: a clip (`motion`) or, when it has children, a
// blend tree. `speedParameter`, when set, multiplies `speed` by that float parameter.
struct AnimatorState {
    std::string name;
    std::string tag;
    Ref<AnimationClip> motion;
    BlendTree blendTree;
    float speed = 1.0f;
    std::string speedParameter;
    std::vector<AnimatorStateTransition> transitions;
    std::vector<Ref<StateMachineBehaviour>> behaviours;

    bool IsBlendTree() const { return !blendTree.children.empty(); }
};

// A layer of states. Layers above the first replace the poses below them by their weight.
struct AnimatorControllerLayer {
    std::string name = "Base Layer";
    float defaultWeight = 0.0f;
    // Empty: the first state.
    std::string defaultState;
    std::vector<AnimatorState> states;
    std::vector<AnimatorStateTransition> anyStateTransitions;

    int FindState(std::string_view name) const;
};

// What an animator plays (content: a data asset of type "AnimatorController", or a ".controller"
// file of the same JSON). `layers` holds
// the layers; a controller given only `states` has them as its base layer.
class AnimatorController : public ScriptableObject {
    ZIRVEL_TYPE(AnimatorController, ScriptableObject)

public:
    static void Describe(TypeBuilder<AnimatorController>& t) {
        t.Field("states", &AnimatorController::states)
            .Field("layers", &AnimatorController::layers)
            .Field("parameters", &AnimatorController::parameters);
    }

    static AnimatorController* Create(std::string name);

    // Adds a state to the base layer, or gives an existing one of that name the clip.
    AnimatorState& AddState(std::string name, AnimationClip* clip);
    // The first base-layer state of that name, or null.
    const AnimatorState* FindState(std::string_view name) const;

    // The controller whose layers and parameters play (an override names another one).
    virtual const AnimatorController* Source() const { return this; }
    // The clip that plays in place of `clip` (itself unless overridden).
    virtual AnimationClip* Resolve(AnimationClip* clip) const { return clip; }
    // The layers as they play: `layers`, or the base layer made of `states`.
    const std::vector<AnimatorControllerLayer>& Layers() const;
    // Every clip the controller's states name, once each, in state order.
    std::vector<AnimationClip*> animationClips() const;

    std::vector<AnimatorState> states;
    std::vector<AnimatorControllerLayer> layers;
    std::vector<AnimatorControllerParameter> parameters;

private:
    mutable std::vector<AnimatorControllerLayer> m_baseOnly;
};

// One pair of an override controller.
struct AnimationClipPair {
    Ref<AnimationClip> originalClip;
    Ref<AnimationClip> overrideClip;
};

// A controller that plays the states of another one with some of its clips replaced
// (content: a data asset of type "AnimatorOverrideController"). Only clips that the
// controller's states name can be overridden.
class AnimatorOverrideController final : public AnimatorController {
    ZIRVEL_TYPE(AnimatorOverrideController, AnimatorController)

public:
    static void Describe(TypeBuilder<AnimatorOverrideController>& t) {
        t.Field("runtimeAnimatorController", &AnimatorOverrideController::m_controller)
            .Field("overrides", &AnimatorOverrideController::m_overrides);
    }

    static AnimatorOverrideController* Create(std::string name, AnimatorController* controller);

    AnimatorController* runtimeAnimatorController() const { return m_controller.get(); }
    void set_runtimeAnimatorController(AnimatorController* controller);

    const AnimatorController* Source() const override;
    AnimationClip* Resolve(AnimationClip* clip) const override;

    // The clip that plays for the original clip of that name (itself, or null for a name the
    // controller does not use).
    AnimationClip* Get(std::string_view originalName) const;
    // Replaces an original clip (by name or by clip); null restores it. A clip the controller
    // does not use logs an error and changes nothing (false).
    bool Set(std::string_view originalName, AnimationClip* overrideClip);
    bool Set(AnimationClip* original, AnimationClip* overrideClip);
    // One pair per clip the controller uses, in the controller's clip order: the clip and what
    // plays in its place (null when nothing replaces it).
    void GetOverrides(std::vector<AnimationClipPair>& overrides) const;
    // Sets every pair at once (a null override restores its clip). A pair whose original clip
    // the controller does not use logs an error and is skipped.
    void ApplyOverrides(const std::vector<AnimationClipPair>& overrides);
    int overridesCount() const { return static_cast<int>(Source()->animationClips().size()); }
    // Changes each time a pair changes, so that animators can pick the new clips up.
    uint32_t version() const { return m_version; }

private:
    Ref<AnimatorController> m_controller;
    std::vector<AnimationClipPair> m_overrides;
    uint32_t m_version = 0;
};

}  // namespace engine
