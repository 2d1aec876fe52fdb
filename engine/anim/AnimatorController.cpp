#include "engine/anim/AnimatorController.h"

namespace engine {

AnimatorController* AnimatorController::Create(std::string name) {
    auto* c = ScriptableObject::CreateInstance<AnimatorController>();
    if (c) c->set_name(std::move(name));
    return c;
}

AnimatorState& AnimatorController::AddState(std::string name, AnimationClip* clip) {
    for (AnimatorState& s : states) {
        if (s.name == name) {
            s.motion = clip;
            return s;
        }
    }
    AnimatorState& s = states.emplace_back();
    s.name = std::move(name);
    s.motion = clip;
    return s;
}

const AnimatorState* AnimatorController::FindState(std::string_view name) const {
    for (const AnimatorState& s : states) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

}  // namespace engine
