#include "engine/anim/AnimTypes.h"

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
    r.Register<AnimationClip>();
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
