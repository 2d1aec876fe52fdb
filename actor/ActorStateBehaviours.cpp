/*
 * Passes animator state changes and clip events on to the actor that owns the animator. State
 * callbacks arrive with just an animator, so ActorOf finds the actor through the animator's
 * parents and remembers it by instance id. Clip events take another path: they reach
 * AnimatorEventHandler by message name and go to the actor linked with SetActor.
 */
#include "actor/ActorStateBehaviours.h"

#include "actor/Actor.h"
#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Message.h"

namespace zirvel {

namespace {
// Hashed once, so the exit check compares integers instead of text.
const int kShowHash = engine::Animator::StringToHash("Show");
}

Actor* BodyShowBehaviour::ActorOf(engine::Animator& animator) {
    const int32_t id = animator.GetInstanceID();
    auto it = m_actors.find(id);
    if (it != m_actors.end()) return it->second.get();
    Actor* a = animator.GetComponentInParent<Actor>(true);
    // Entries of animators that are gone are dropped as new ones come.
    for (auto e = m_actors.begin(); e != m_actors.end();) {
        if (!e->second) e = m_actors.erase(e);
        else ++e;
    }
    // A failed search is not stored, so an animator placed under an actor later is still found.
    if (a) m_actors.emplace(id, a);
    return a;
}

void BodyShowBehaviour::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int layerIndex) {
    if (Actor* a = ActorOf(animator)) a->OnBodyShowStateEnter(stateInfo, layerIndex, isTransition, targetIndex);
}

void BodyShowBehaviour::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int layerIndex) {
    Actor* a = ActorOf(animator);
    const engine::AnimatorStateInfo now = animator.GetCurrentAnimatorStateInfo(layerIndex);
    // Both hashes must match to stay silent: leaving "Show" for an idle, or an idle for "Show", is
    // still reported.
    if (stateInfo.shortNameHash == kShowHash && now.shortNameHash == kShowHash) return;
    if (a) a->OnBodyShowStateExit(stateInfo, layerIndex, isTransition, targetIndex);
}

void FaceStateControl::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int layerIndex) {
    animator.SetLayerWeight(layerIndex, 1.0f);
}

void FaceStateControl::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int layerIndex) {
    animator.SetLayerWeight(layerIndex, 0.0f);
}

void AnimatorEventHandler::RegisterMessages() {
    // The static initialiser runs once, so repeated calls do not register the messages twice.
    static const bool registered = [] {
        engine::MessageRegistry::Register<AnimatorEventHandler>("RefreshAttachShowState",
                                                                &AnimatorEventHandler::RefreshAttachShowState);
        engine::MessageRegistry::Register<AnimatorEventHandler>("TriggerAttachAnimation",
                                                                &AnimatorEventHandler::TriggerAttachAnimation);
        return true;
    }();
    (void)registered;
}

void AnimatorEventHandler::RefreshAttachShowState() {
    if (Actor* a = m_actor.get()) a->RefreshAttachShowState();
}

void AnimatorEventHandler::TriggerAttachAnimation() {
    if (Actor* a = m_actor.get()) a->OnTriggerAttachAnimation();
}

}  // namespace zirvel
