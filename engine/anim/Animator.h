#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class Transform;

// What a layer plays, as the animator reports it.
struct AnimatorStateInfo {
    int fullPathHash = 0;   // StringToHash(layer name + "." + state name)
    int shortNameHash = 0;  // StringToHash(state name)
    int tagHash = 0;
    // Loops played so far plus the part of this one (a clip that does not loop stops at 1).
    float normalizedTime = 0.0f;
    float length = 0.0f;  // seconds of one loop
    float speed = 1.0f;
    float speedMultiplier = 1.0f;
    bool loop = false;

    bool IsName(std::string_view name) const;
    bool IsTag(std::string_view tag) const;
};

// Plays a controller: each layer has a current state, and blends into a next one while a
// transition runs. While enabled and active it advances by the frame's time x `speed` x the
// state's speed in the animation phase of the frame (or when `Update` is called), takes the
// transitions whose conditions hold, tells state behaviours of entries, updates and exits,
// applies the clips' transform curves (layers above the first by their weight) and sends each
// event of a playing clip as a message to the components of this object when playback passes
// its time (once per pass; a looping clip passes its events once per loop). A clip that does
// not loop holds at its end. A controller with layers starts each layer's default state when
// the animator is first enabled; one given only `states` waits for `Play`.
class Animator final : public Behaviour {
    ZIRVEL_TYPE(Animator, Behaviour)

public:
    static void Describe(TypeBuilder<Animator>& t) {
        t.Field("runtimeAnimatorController", &Animator::m_controller).Field("speed", &Animator::m_speed);
    }

    static constexpr float kNoTime = -std::numeric_limits<float>::infinity();

    // The engine's name hash (CRC-32 of the UTF-8 text, as a signed number).
    static int StringToHash(std::string_view name);

    AnimatorController* runtimeAnimatorController() const { return m_controller.get(); }
    // A different controller (or override) rebinds: every layer starts again.
    void set_runtimeAnimatorController(AnimatorController* controller);

    float speed() const { return m_speed; }
    void set_speed(float value) { m_speed = value; }

    bool HasState(std::string_view stateName) const;
    // By the state's short-name or full-path hash.
    bool HasState(int layerIndex, int stateHash) const;

    // Starts the state (by name, "Layer.State" path or hash; on layer -1 the first layer that
    // has it) at the normalised time, or from 0 when none is given (again, when it is the
    // current one). An unknown state logs a warning and changes nothing.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = kNoTime);
    void Play(int stateHash, int layer = -1, float normalizedTime = kNoTime);
    // Blends from the current state into that one over `normalizedDuration` of the current
    // state's length (CrossFadeInFixedTime: seconds).
    void CrossFade(std::string_view stateName, float normalizedDuration, int layer = -1, float normalizedTime = kNoTime);
    void CrossFade(int stateHash, float normalizedDuration, int layer = -1, float normalizedTime = kNoTime);
    void CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer = -1, float normalizedTime = kNoTime);

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex) const;
    // The state the layer blends into; an empty record outside a transition.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layerIndex) const;
    bool IsInTransition(int layerIndex) const;

    int layerCount() const { return static_cast<int>(m_layers.size()); }
    std::string GetLayerName(int layerIndex) const;
    int GetLayerIndex(std::string_view layerName) const;
    float GetLayerWeight(int layerIndex) const;
    // The first layer's weight stays 1.
    void SetLayerWeight(int layerIndex, float weight);

    int parameterCount() const { return static_cast<int>(m_params.size()); }
    // A parameter that does not exist (or is of another kind) logs a warning; gets give 0.
    float GetFloat(std::string_view name) const;
    float GetFloat(int hash) const;
    void SetFloat(std::string_view name, float value);
    void SetFloat(int hash, float value);
    int GetInteger(std::string_view name) const;
    int GetInteger(int hash) const;
    void SetInteger(std::string_view name, int value);
    void SetInteger(int hash, int value);
    bool GetBool(std::string_view name) const;
    bool GetBool(int hash) const;
    void SetBool(std::string_view name, bool value);
    void SetBool(int hash, bool value);
    // GetBool and SetBool also read and set a trigger.
    // A trigger stays set until a transition uses it or it is reset.
    void SetTrigger(std::string_view name);
    void SetTrigger(int hash);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int hash);

    // Advances by deltaTime (x speed) now, whether or not the frame's clock does (the scripts'
    // Update(dt)).
    void ManualUpdate(float deltaTime);
    // Binds the curves' transforms again, resets the parameters and starts the layers over.
    void Rebind();

    bool isPlaying() const;
    // The first layer's current state; empty when no state plays.
    const std::string& currentStateName() const;
    AnimationClip* currentClip() const;
    // Seconds since the first layer's state started (a looping clip keeps counting).
    float currentStateTime() const;
    // currentStateTime / the clip's length; 0 without a clip of some length.
    float normalizedTime() const;

    void OnEnable() override;

    // Advances every enabled animator (the frame's animation phase).
    static void TickAll(float deltaTime);

private:
    struct Param {
        std::string name;
        int hash = 0;
        AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct Playing {
        int state = -1;
        float time = 0.0f;  // seconds of the state's motion (0 to length x loops)
        float elapsed = 0.0f;
        bool fresh = false;    // no step has advanced it since it started
        bool entered = false;  // its behaviours were told of the entry
    };
    struct LayerRun {
        Playing current;
        Playing next;
        float transitionDuration = 0.0f;  // seconds; next.state >= 0 while it runs
        float transitionElapsed = 0.0f;
        float weight = 0.0f;
        std::vector<int> fullHashes;
        std::vector<int> shortHashes;
        std::vector<int> tagHashes;
        // Per state: the index in m_params of its blend and speed parameters; -1 for none
        // (or one that is missing or of another kind, which was reported when bound).
        std::vector<int> blendParams;
        std::vector<int> speedParams;
        // Per state: its blend weights and length, good while `version` is m_cacheVersion.
        struct StateCache {
            uint32_t version = 0;
            float length = 0.0f;
            std::vector<float> weights;
        };
        mutable std::vector<StateCache> caches;
    };
    struct Slot {
        Ref<Transform> target;
        int group = 0;  // 0 position, 1 rotation, 2 scale, 3 active
        float rest[3] = {0, 0, 0};
        bool written = false;
    };
    struct CurveTarget {
        int slot = -1;  // -1: the curve drives nothing here
        int component = 0;
    };
    struct ClipBinding {
        const AnimationClip* clip = nullptr;
        size_t curveCount = 0;
        std::vector<CurveTarget> targets;
    };

    void EnsureBound();
    void Bind();
    void Tick(float deltaTime);
    void StepLayer(int layerIndex, float deltaTime);
    bool TakeTransition(int layerIndex);
    bool ConditionsHold(const AnimatorStateTransition& t) const;
    void ConsumeTriggers(const AnimatorStateTransition& t);
    void StartTransition(int layerIndex, int state, float seconds, float normalizedTime);
    void FinishTransition(int layerIndex);
    void Enter(int layerIndex, Playing& p);
    void Exit(int layerIndex, Playing& p);
    void UpdateBehaviours(int layerIndex, Playing& p);
    // Moves a playing state on; false when an event handler ended this playback.
    bool Advance(int layerIndex, Playing& p, float deltaTime, bool sendEvents);
    bool FireEvents(AnimationClip* clip, float from, float to, bool fromIncluded);
    bool FireSpan(AnimationClip* clip, float from, float to, bool fresh);
    void ApplyCurves();
    void AddLayerPose(int layerIndex, const Playing& p, float weight);
    const ClipBinding& BindingOf(const AnimationClip* clip);

    const AnimatorState* StateOf(int layerIndex, const Playing& p) const {
        if (p.state < 0 || layerIndex < 0 || layerIndex >= static_cast<int>(m_layers.size())) return nullptr;
        const auto& states = m_layers[static_cast<size_t>(layerIndex)].states;
        return p.state < static_cast<int>(states.size()) ? &states[static_cast<size_t>(p.state)] : nullptr;
    }
    AnimationClip* ClipOf(const AnimationClip* clip) const;
    float LengthOf(const AnimatorState& s) const;
    bool Loops(const AnimatorState& s) const;
    float SpeedOf(const AnimatorState& s) const;
    // Blend-tree weights into m_weights; the clip state's one clip has weight 1.
    void Weights(const AnimatorState& s) const;
    void ComputeWeights(const AnimatorState& s, std::vector<float>& out) const;
    // The weights and length of a state of a bound layer, worked out once per change of the
    // float parameters or of the clips; null for any other state.
    const LayerRun::StateCache* CacheOf(const AnimatorState& s) const;
    const LayerRun::StateCache* CacheAt(size_t layer, size_t state) const;
    // Weights(s)'s result, without a copy when the state is cached.
    const std::vector<float>& WeightsOf(const AnimatorState& s) const;
    AnimatorStateInfo InfoOf(int layerIndex, const Playing& p) const;
    // layer x state; false (with the warning) when none.
    bool Locate(std::string_view stateName, int layer, int& outLayer, int& outState) const;
    bool Locate(int hash, int layer, int& outLayer, int& outState) const;
    void StartState(int layerIndex, int state, float normalizedTime);
    Param* FindParam(std::string_view name, AnimatorControllerParameterType type, const char* op);
    const Param* FindParam(std::string_view name, AnimatorControllerParameterType type, const char* op) const;
    Param* FindParam(int hash, AnimatorControllerParameterType type, const char* op);
    const Param* FindParam(int hash, AnimatorControllerParameterType type, const char* op) const;
    // The float parameter a state of a bound layer names (its blend or its speed parameter).
    const Param* StateParam(const AnimatorState& s, bool blend) const;
    void Track();
    // Still to be stepped: alive, and enabled unless updated by hand.
    bool Running() const;

    Ref<AnimatorController> m_controller;
    float m_speed = 1.0f;

    bool m_bound = false;
    bool m_started = false;  // the default states were started
    uint32_t m_overrideVersion = 0;
    std::vector<AnimatorControllerLayer> m_layers;  // the controller's, as bound
    std::vector<LayerRun> m_runs;
    std::vector<Param> m_params;
    std::vector<Slot> m_slots;
    std::vector<ClipBinding> m_clipBindings;
    std::vector<float> m_layerSum;    // per slot component, one layer at a time
    std::vector<float> m_layerWeight;
    std::vector<float> m_final;
    std::vector<uint8_t> m_finalSet;
    mutable std::vector<float> m_weights;
    // Changes with every float parameter, binding and override change (see CacheOf).
    uint32_t m_cacheVersion = 1;
    bool m_hasOverride = false;  // the bound controller is an override
    // The states (current, next per layer) whose clips were last bound, at m_prebindVersion.
    std::vector<int> m_prebound;
    uint32_t m_prebindVersion = 0;
    uint32_t m_generation = 0;  // counts restarts, so that event handlers may restart it
    bool m_tracked = false;
    bool m_manual = false;  // a manual update of a disabled animator runs
};

}  // namespace engine
