/*
 * Plays one of two named animator states and holds the caller's callback until an animation event
 * reaches Finish, which runs it and then disables the animator. OnEnable has to find the animator
 * first; without one, Play logs an error and does not keep the callback.
 */
#include "core/ui/AnimatorPrefabs.h"

#include <utility>

#include "engine/base/Debug.h"

namespace zirvel {

void AnimatorPrefabs::OnEnable() { m_animator = GetComponent<engine::Animator>(); }

void AnimatorPrefabs::PlayStart(Callback callback) { Play(std::move(callback), kStartState); }

void AnimatorPrefabs::PlayEnd(Callback callback) { Play(std::move(callback), kEndState); }

void AnimatorPrefabs::Play(Callback callback, const char* state) {
    engine::Animator* a = m_animator.get();
    if (!a) {
        engine::Debug::LogError("AnimatorPrefabs on '" + name() + "' has no animator to play " + state + ".");
        return;
    }
    // Finish leaves the animator disabled, so each play switches it on again.
    a->set_enabled(true);
    m_callback = std::move(callback);
    a->Play(state);
}

void AnimatorPrefabs::CallBack_PlayStart() { Finish(); }

void AnimatorPrefabs::CallBack_PlayEndt() { Finish(); }

void AnimatorPrefabs::Finish() {
    // A copy: the callback may keep a new one.
    if (Callback callback = m_callback) callback();
    if (engine::Animator* a = m_animator.get()) a->set_enabled(false);
}

}  // namespace zirvel
