#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/anim/AnimatorController.h"
#include "engine/scene/Behaviour.h"

namespace zirvel {

class Actor;

// On show states of the actors' state machine (content: a data asset of type
// "BodyShowBehaviour" named in a state's "behaviours"): tells the actor when the state is
// entered and left, with `isTransition` and `targetIndex` as the state sets them:
//   {"type": "BodyShowBehaviour", "fields": {"isTransition": true, "targetIndex": 2}}
// Leaving "Show" for "Show" again (a show fired anew) is not reported.
class BodyShowBehaviour : public engine::StateMachineBehaviour {
    ZIRVEL_TYPE(BodyShowBehaviour, engine::StateMachineBehaviour)

public:
    static void Describe(engine::TypeBuilder<BodyShowBehaviour>& t) {
        t.Field("isTransition", &BodyShowBehaviour::isTransition).Field("targetIndex", &BodyShowBehaviour::targetIndex);
    }

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int layerIndex) override;
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int layerIndex) override;

    bool isTransition = false;
    int32_t targetIndex = 0;

private:
    // One behaviour asset serves every animator of its controller: the actor is looked up once
    // per animator (the Actor among the animator's parents) and kept.
    Actor* ActorOf(engine::Animator& animator);
    std::unordered_map<int32_t, engine::Ref<Actor>> m_actors;
};

// On face states (content: a data asset of type "FaceStateControl"): its layer weighs 1 while
// the state plays and 0 once it is left.
class FaceStateControl : public engine::StateMachineBehaviour {
    ZIRVEL_TYPE(FaceStateControl, engine::StateMachineBehaviour)

public:
    static void Describe(engine::TypeBuilder<FaceStateControl>&) {}

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int layerIndex) override;
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int layerIndex) override;
};

// A marker that content places on animated objects; it has no behaviour.
class AnimatorEventCom : public engine::Behaviour {
    ZIRVEL_TYPE(AnimatorEventCom, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<AnimatorEventCom>&) {}
};

// On skeleton templates: answers the clip events "RefreshAttachShowState" and
// "TriggerAttachAnimation" for the actor it is linked to (the actor links the handlers of its
// skeleton when the skeleton arrives); unlinked, it does nothing.
class AnimatorEventHandler : public engine::Behaviour {
    ZIRVEL_TYPE(AnimatorEventHandler, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<AnimatorEventHandler>&) {}
    static void RegisterMessages();

    void SetActor(Actor* actor) { m_actor = actor; }
    Actor* actor() const { return m_actor.get(); }
    void RefreshAttachShowState();
    void TriggerAttachAnimation();

private:
    engine::Ref<Actor> m_actor;
};

}  // namespace zirvel
