/*
 * Waits for the first completion on the neighbouring skeleton, then stops listening and switches
 * it to a looping `nextAnimation`. Start subscribes and keeps the handler id; OnComplete and
 * OnDestroy both give it up through Unsubscribe, which does nothing while the id is negative.
 */
#include "core/ui/SkeletonAnimationControl.h"

#include "engine/base/Debug.h"

namespace zirvel {

void SkeletonAnimationControl::Start() {
    m_skeleton = GetComponent<engine::SkeletonAnimation>();
    engine::SkeletonAnimation* skeleton = m_skeleton.get();
    if (!skeleton) {
        engine::Debug::LogError("SkeletonAnimationControl on '" + name() + "' has no SkeletonAnimation beside it.");
        return;
    }
    m_handler = skeleton->AnimationState().Complete.Add([this](const engine::SkeletonTrackEntry&) { OnComplete(); });
}

void SkeletonAnimationControl::OnComplete() {
    // Comes first so that no later completion, such as one from the looping animation, runs this
    // again.
    Unsubscribe();
    engine::Debug::Log(kCompleteLog);
    engine::SkeletonAnimation* skeleton = m_skeleton.get();
    if (!skeleton) return;
    skeleton->set_loop(true);
    skeleton->set_AnimationName(nextAnimation);
}

void SkeletonAnimationControl::Unsubscribe() {
    if (m_handler < 0) return;
    if (engine::SkeletonAnimation* skeleton = m_skeleton.get()) skeleton->AnimationState().Complete.Remove(m_handler);
    m_handler = -1;
}

// The skeleton's event must not call into a destroyed component.
void SkeletonAnimationControl::OnDestroy() { Unsubscribe(); }

}  // namespace zirvel
