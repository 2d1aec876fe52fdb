/*
 * Adds foot-step events to shared walk and run clips and counts the users of each clip, so that
 * the events exist once however many actors play it. LoadCustomAnimClip gives up the old clips,
 * collects the ones now in effect and passes them to AddAnimationEvent; DeleteAnimationEvent
 * undoes that. The counts and the pool of spare events are static and shared by the instances, so
 * each counted use has to be given up once.
 */
#include "actor/CustomAnimationClip.h"

#include <algorithm>

#include "actor/Actor.h"
#include "actor/ActorAnimList.h"

namespace zirvel {

std::map<int32_t, int>& CustomAnimationClip::refCacheEventClip() {
    static std::map<int32_t, int> users;
    return users;
}

std::vector<engine::AnimationEvent>& CustomAnimationClip::animationEventPool() {
    static std::vector<engine::AnimationEvent> pool;
    return pool;
}

CustomAnimationClip::CustomAnimationClip(Actor* actor) : m_actor(actor) {}
// Destruction leaves counts and events untouched; Destroy has to be called first to give them up.
CustomAnimationClip::~CustomAnimationClip() = default;

void CustomAnimationClip::LoadCustomAnimClip() {
    Actor* a = m_actor.get();
    if (!a) return;
    // A reload replaces what this user holds: the clips counted last time are given up first,
    // so refreshing never counts one user twice and the events still leave with the last user.
    DeleteAnimationEvent();
    // Replaced only after the deletion above, which finds the counted clips by the walk and run
    // names of the old list.
    animList = a->GetCurrentAnimList();
    ani = a->GetAnimator();
    m_clips.clear();
    engine::Animator* animator = ani.get();
    engine::AnimatorController* controller = animator ? animator->runtimeAnimatorController() : nullptr;
    if (controller) {
        // The clips in effect: each clip of the states, or what an override plays in its place.
        for (engine::AnimationClip* c : controller->Source()->animationClips()) {
            engine::AnimationClip* resolved = controller->Resolve(c);
            // Each clip is held once, even if several states resolve to it, because every matching
            // entry of m_clips adds one to the clip's count.
            if (resolved && std::find(m_clips.begin(), m_clips.end(), engine::Ref<engine::AnimationClip>(resolved)) == m_clips.end())
                m_clips.emplace_back(resolved);
        }
    }
    AddAnimationEvent();
}

// An empty name stands for no configuration, and the callers match no clip against it.
std::string CustomAnimationClip::GetWalkAnimationName() const {
    const ActorAnimList* list = animList.get();
    return list ? list->walk : std::string();
}

std::string CustomAnimationClip::GetRunAnimationName() const {
    const ActorAnimList* list = animList.get();
    return list ? list->run : std::string();
}

void CustomAnimationClip::AddAnimationEvent() {
    const std::string walk = GetWalkAnimationName();
    const std::string run = GetRunAnimationName();
    auto& users = refCacheEventClip();
    for (const auto& ref : m_clips) {
        engine::AnimationClip* clip = ref.get();
        if (!clip) continue;
        // Walk wins if both names are the same: such a clip gets the walk times 0.74 and 0.34, not
        // the run times.
        const bool isWalk = !walk.empty() && clip->name() == walk;
        const bool isRun = !isWalk && !run.empty() && clip->name() == run;
        if (!isWalk && !isRun) continue;
        auto it = users.find(clip->GetInstanceID());
        if (it != users.end()) {
            // The first user already added the events; adding them again would make each foot fire
            // twice.
            ++it->second;
            continue;
        }
        users[clip->GetInstanceID()] = 1;
        if (isWalk) {
            AddEvents(clip, "left", kWalkLeft);
            AddEvents(clip, "right", kWalkRight);
        } else {
            AddEvents(clip, "left", kRunLeft);
            AddEvents(clip, "right", kRunRight);
        }
    }
}

void CustomAnimationClip::AddEvents(engine::AnimationClip* clip, const std::string& side, float time) {
    if (!clip) return;
    auto& pool = animationEventPool();
    engine::AnimationEvent e;
    // A pooled event still carries the values of its last use, so the fields below are all
    // written, the zeros included.
    if (!pool.empty()) {
        e = std::move(pool.front());
        pool.erase(pool.begin());
    }
    e.functionName = kFootEvent;
    e.time = time;
    e.stringParameter = side;
    e.floatParameter = 0.0f;
    e.intParameter = 0;
    clip->events.push_back(std::move(e));
}

void CustomAnimationClip::DeleteAnimationEvent() {
    const std::string walk = GetWalkAnimationName();
    const std::string run = GetRunAnimationName();
    auto& users = refCacheEventClip();
    for (const auto& ref : m_clips) {
        engine::AnimationClip* clip = ref.get();
        if (!clip) continue;
        if (!((!walk.empty() && clip->name() == walk) || (!run.empty() && clip->name() == run))) continue;
        auto it = users.find(clip->GetInstanceID());
        if (it == users.end()) continue;
        // With two actors on one clip the count goes from 2 to 1 and the events stay; the second
        // removal reaches 0 and takes them off.
        if (--it->second <= 0) {
            DeleteEvents(clip);
            users.erase(it);
        }
    }
    // Emptied so that a second call finds nothing to give up and cannot lower another user's
    // count.
    m_clips.clear();
}

void CustomAnimationClip::DeleteEvents(engine::AnimationClip* clip) {
    if (!clip || clip->events.empty()) return;
    auto& pool = animationEventPool();
    for (engine::AnimationEvent& e : clip->events) {
        if (e.functionName == kFootEvent) pool.push_back(std::move(e));
    }
    clip->events.clear();
}

bool CustomAnimationClip::CheckClipHasEvents(const engine::AnimationClip* clip) {
    if (!clip) return false;
    return std::any_of(clip->events.begin(), clip->events.end(),
                       [](const engine::AnimationEvent& e) { return e.functionName == kFootEvent; });
}

}  // namespace zirvel
