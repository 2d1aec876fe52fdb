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
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry& r = TypeRegistry::Get();
    r.Record<AnimationEvent>("AnimationEvent")
        .Field("time", &AnimationEvent::time)
        .Field("functionName", &AnimationEvent::functionName)
        .Field("stringParameter", &AnimationEvent::stringParameter)
        .Field("floatParameter", &AnimationEvent::floatParameter)
        .Field("intParameter", &AnimationEvent::intParameter);
    r.Enum<WrapMode>("WrapMode", {{"Default", WrapMode::Default}, {"Once", WrapMode::Once}, {"Clamp", WrapMode::Clamp},
                                  {"Loop", WrapMode::Loop}, {"PingPong", WrapMode::PingPong},
                                  {"ClampForever", WrapMode::ClampForever}});
    r.Enum<WeightedMode>("WeightedMode", {{"None", WeightedMode::None}, {"In", WeightedMode::In},
                                          {"Out", WeightedMode::Out}, {"Both", WeightedMode::Both}});
    r.Record<Keyframe>("Keyframe")
        .Field("time", &Keyframe::time)
        .Field("value", &Keyframe::value)
        .Field("inTangent", &Keyframe::inTangent)
        .Field("outTangent", &Keyframe::outTangent)
        .Field("inWeight", &Keyframe::inWeight)
        .Field("outWeight", &Keyframe::outWeight)
        .Field("weightedMode", &Keyframe::weightedMode);
    r.Record<AnimationCurve>("AnimationCurve")
        .Field("keys", &AnimationCurve::keys)
        .Field("preWrapMode", &AnimationCurve::preWrapMode)
        .Field("postWrapMode", &AnimationCurve::postWrapMode);
    r.Register<AnimationClip>();
    r.Register<Animation>();
    r.Record<AnimatorState>("AnimatorState")
        .Field("name", &AnimatorState::name)
        .Field("motion", &AnimatorState::motion)
        .Field("speed", &AnimatorState::speed);
    r.Register<AnimatorController>();
    r.Register<Animator>();
    r.Record<SkeletonAnimationInfo>("SkeletonAnimationInfo")
        .Field("name", &SkeletonAnimationInfo::name)
        .Field("duration", &SkeletonAnimationInfo::duration);
    r.Register<SkeletonAnimation>();
}

}  // namespace engine
