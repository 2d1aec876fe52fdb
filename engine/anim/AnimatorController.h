#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/assets/ScriptableObject.h"

namespace engine {

// A named state of a controller and the clip it plays.
struct AnimatorState {
    std::string name;
    Ref<AnimationClip> motion;
    float speed = 1.0f;
};

// The states an animator can play (content: a data asset of type "AnimatorController").
class AnimatorController : public ScriptableObject {
    ZIRVEL_TYPE(AnimatorController, ScriptableObject)

public:
    static void Describe(TypeBuilder<AnimatorController>& t) { t.Field("states", &AnimatorController::states); }

    static AnimatorController* Create(std::string name);

    // Adds a state, or gives an existing one of that name the clip.
    AnimatorState& AddState(std::string name, AnimationClip* clip);
    // The first state of that name, or null.
    const AnimatorState* FindState(std::string_view name) const;

    std::vector<AnimatorState> states;
};

}  // namespace engine
