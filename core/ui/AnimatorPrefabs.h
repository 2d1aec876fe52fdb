#pragma once

#include <functional>

#include "engine/anim/Animator.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"

namespace zirvel {

// A screen-transition animation: plays the start or end state of the animator beside it and
// calls the caller back when that state's closing animation event arrives.
class AnimatorPrefabs : public engine::Behaviour {
    ZIRVEL_TYPE(AnimatorPrefabs, engine::Behaviour)

public:
    static constexpr const char* kStartState = "loadingStart";
    static constexpr const char* kEndState = "LoadingEnd";

    static void Describe(engine::TypeBuilder<AnimatorPrefabs>& t) {
        t.Message("CallBack_PlayStart", &AnimatorPrefabs::CallBack_PlayStart)
            .Message("CallBack_PlayEndt", &AnimatorPrefabs::CallBack_PlayEndt);
    }

    using Callback = std::function<void()>;

    // Enables the animator, keeps the callback and plays kStartState.
    void PlayStart(Callback callback);
    // Enables the animator, keeps the callback and plays kEndState.
    void PlayEnd(Callback callback);

    // The animation events at the end of the two clips.
    void CallBack_PlayStart();
    void CallBack_PlayEndt();

    engine::Animator* animator() const { return m_animator.get(); }

    void OnEnable() override;

private:
    void Play(Callback callback, const char* state);
    void Finish();

    engine::Ref<engine::Animator> m_animator;
    Callback m_callback;
};

}  // namespace zirvel
