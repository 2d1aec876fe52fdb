/*
 * Describes the animation types to the shared type registry, so that data can name them, their
 * fields and their enum values by text. One function does it in a single pass: plain structs are
 * given as records with a field list, enums as tables of words, and classes by a bare Register
 * call. The entries run from parts to wholes, from keyframes and curves through clips to
 * controller states, layers and the components. A process-wide flag makes repeated calls harmless.
 */
#include "engine/anim/AnimTypes.h"

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/assets/TypeRegistry.h"

namespace engine {

void RegisterAnimTypes() {
    // The flag is set before the work, so a nested call returns at once too. It lasts as long as
    // the process: a second call adds nothing, even if the registry had been emptied in between.
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry& r = TypeRegistry::Get();
    // The quoted names are what data is matched against. Renaming a member breaks the build at its
    // pointer, but the string beside it stays as it is and has to be kept for existing data.
    r.Record<AnimationEvent>("AnimationEvent")
        .Field("time", &AnimationEvent::time)
        .Field("functionName", &AnimationEvent::functionName)
        .Field("stringParameter", &AnimationEvent::stringParameter)
        .Field("floatParameter", &AnimationEvent::floatParameter)
        .Field("intParameter", &AnimationEvent::intParameter);
    // A new enumerator needs a line here as well, or it has no word in the registry.
    r.Enum<WrapMode>("WrapMode", {{"Default", WrapMode::Default}, {"Once", WrapMode::Once}, {"Clamp", WrapMode::Clamp},
                                  {"Loop", WrapMode::Loop}, {"PingPong", WrapMode::PingPong},
                                  {"ClampForever", WrapMode::ClampForever}});
    r.Enum<WeightedMode>("WeightedMode", {{"None", WeightedMode::None}, {"In", WeightedMode::In},
                                          {"Out", WeightedMode::Out}, {"Both", WeightedMode::Both}});
    // Tangents and weights are separate fields for the incoming and outgoing side, and
    // weightedMode uses the words registered just above.
    r.Record<Keyframe>("Keyframe")
        .Field("time", &Keyframe::time)
        .Field("value", &Keyframe::value)
        .Field("inTangent", &Keyframe::inTangent)
        .Field("outTangent", &Keyframe::outTangent)
        .Field("inWeight", &Keyframe::inWeight)
        .Field("outWeight", &Keyframe::outWeight)
        .Field("weightedMode", &Keyframe::weightedMode);
    // The two wrap modes cover the time before the first key and after the last one separately.
    r.Record<AnimationCurve>("AnimationCurve")
        .Field("keys", &AnimationCurve::keys)
        .Field("preWrapMode", &AnimationCurve::preWrapMode)
        .Field("postWrapMode", &AnimationCurve::postWrapMode);
    r.Record<AnimationCurveBinding>("AnimationCurveBinding")
        .Field("path", &AnimationCurveBinding::path)
        .Field("propertyName", &AnimationCurveBinding::propertyName)
        .Field("curve", &AnimationCurveBinding::curve);
    // Register is given neither a name nor fields here, unlike Record, so a new field of such a
    // class isn't added in this function.
    r.Register<AnimationClip>();
    r.Register<Animation>();
    r.Enum<AnimatorControllerParameterType>("AnimatorControllerParameterType",
                                            {{"Float", AnimatorControllerParameterType::Float},
                                             {"Int", AnimatorControllerParameterType::Int},
                                             {"Bool", AnimatorControllerParameterType::Bool},
                                             {"Trigger", AnimatorControllerParameterType::Trigger}});
    r.Enum<AnimatorConditionMode>("AnimatorConditionMode",
                                  {{"If", AnimatorConditionMode::If}, {"IfNot", AnimatorConditionMode::IfNot},
                                   {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less},
                                   {"Equals", AnimatorConditionMode::Equals},
                                   {"NotEqual", AnimatorConditionMode::NotEqual}});
    // The default has one field each for float, int and bool; a Trigger parameter has none of its
    // own.
    r.Record<AnimatorControllerParameter>("AnimatorControllerParameter")
        .Field("name", &AnimatorControllerParameter::name)
        .Field("type", &AnimatorControllerParameter::type)
        .Field("defaultFloat", &AnimatorControllerParameter::defaultFloat)
        .Field("defaultInt", &AnimatorControllerParameter::defaultInt)
        .Field("defaultBool", &AnimatorControllerParameter::defaultBool);
    // One threshold field serves every mode; there is no separate one for int parameters.
    r.Record<AnimatorCondition>("AnimatorCondition")
        .Field("mode", &AnimatorCondition::mode)
        .Field("parameter", &AnimatorCondition::parameter)
        .Field("threshold", &AnimatorCondition::threshold);
    // hasExitTime and hasFixedDuration are flags beside their numbers, so an exitTime of 0 can be
    // told from having no exit time.
    r.Record<AnimatorStateTransition>("AnimatorStateTransition")
        .Field("destinationState", &AnimatorStateTransition::destinationState)
        .Field("conditions", &AnimatorStateTransition::conditions)
        .Field("hasExitTime", &AnimatorStateTransition::hasExitTime)
        .Field("exitTime", &AnimatorStateTransition::exitTime)
        .Field("hasFixedDuration", &AnimatorStateTransition::hasFixedDuration)
        .Field("duration", &AnimatorStateTransition::duration)
        .Field("offset", &AnimatorStateTransition::offset)
        .Field("canTransitionToSelf", &AnimatorStateTransition::canTransitionToSelf);
    r.Register<StateMachineBehaviour>();
    r.Record<ChildMotion>("ChildMotion")
        .Field("motion", &ChildMotion::motion)
        .Field("threshold", &ChildMotion::threshold)
        .Field("timeScale", &ChildMotion::timeScale);
    // The tree names a single blend parameter, and each child carries one threshold to go with it.
    r.Record<BlendTree>("BlendTree")
        .Field("blendParameter", &BlendTree::blendParameter)
        .Field("children", &BlendTree::children);
    // motion and blendTree are both plain fields, as are speed and speedParameter; registration
    // doesn't stop data from setting both of a pair.
    r.Record<AnimatorState>("AnimatorState")
        .Field("name", &AnimatorState::name)
        .Field("tag", &AnimatorState::tag)
        .Field("motion", &AnimatorState::motion)
        .Field("blendTree", &AnimatorState::blendTree)
        .Field("speed", &AnimatorState::speed)
        .Field("speedParameter", &AnimatorState::speedParameter)
        .Field("transitions", &AnimatorState::transitions)
        .Field("behaviours", &AnimatorState::behaviours);
    // Transitions from any state belong to the layer and not to a state, and defaultState is kept
    // apart from the list of states.
    r.Record<AnimatorControllerLayer>("AnimatorControllerLayer")
        .Field("name", &AnimatorControllerLayer::name)
        .Field("defaultWeight", &AnimatorControllerLayer::defaultWeight)
        .Field("defaultState", &AnimatorControllerLayer::defaultState)
        .Field("states", &AnimatorControllerLayer::states)
        .Field("anyStateTransitions", &AnimatorControllerLayer::anyStateTransitions);
    r.Register<AnimatorController>();
    r.Record<AnimationClipPair>("AnimationClipPair")
        .Field("originalClip", &AnimationClipPair::originalClip)
        .Field("overrideClip", &AnimationClipPair::overrideClip);
    r.Register<AnimatorOverrideController>();
    r.Register<Animator>();
    // These names are the keys of the entries under "animations" in a template, such as {"name":
    // "idle", "duration": 1}.
    r.Record<SkeletonAnimationInfo>("SkeletonAnimationInfo")
        .Field("name", &SkeletonAnimationInfo::name)
        .Field("duration", &SkeletonAnimationInfo::duration);
    r.Register<SkeletonAnimation>();
}

}  // namespace engine
