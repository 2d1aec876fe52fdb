/*
 * Builds clips in code, edits their curves and picks the value an event's message carries.
 */
#include "engine/anim/AnimationClip.h"

namespace engine {

MessageArg AnimationEvent::Argument() const {
    if (!stringParameter.empty()) return stringParameter;
    // A float of 0 counts as not set, so the int is sent, even when it is 0 too.
    if (floatParameter != 0.0f) return floatParameter;
    return intParameter;
}

AnimationClip* AnimationClip::Create(std::string name, float length, bool loop) {
    auto* clip = ScriptableObject::CreateInstance<AnimationClip>();
    if (!clip) return nullptr;
    clip->set_name(std::move(name));
    clip->length = length;
    clip->loop = loop;
    return clip;
}

void AnimationClip::SetCurve(std::string path, std::string propertyName, AnimationCurve curve) {
    for (AnimationCurveBinding& b : curves) {
        if (b.path == path && b.propertyName == propertyName) {
            // Replacing in place keeps curve count and order, so targets an Animator bound by
            // index still match.
            b.curve = std::move(curve);
            return;
        }
    }
    curves.push_back({std::move(path), std::move(propertyName), std::move(curve)});
}

}  // namespace engine
