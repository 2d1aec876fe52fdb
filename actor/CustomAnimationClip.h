#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"

namespace zirvel {

class Actor;
class ActorAnimList;

// Puts the foot-step events "ShowFootEffect" ("left" / "right") on the walk and run clips an
// actor plays, so that its footprints know when a foot lands. Clips are shared assets: the
// first user of a clip adds its events, the last one takes them away.
class CustomAnimationClip {
public:
    static constexpr const char* kFootEvent = "ShowFootEffect";
    static constexpr float kWalkLeft = 0.74f;
    static constexpr float kWalkRight = 0.34f;
    static constexpr float kRunLeft = 0.34f;
    static constexpr float kRunRight = 0.2f;

    explicit CustomAnimationClip(Actor* actor);
    ~CustomAnimationClip();
    CustomAnimationClip(const CustomAnimationClip&) = delete;
    CustomAnimationClip& operator=(const CustomAnimationClip&) = delete;

    // Reads the actor's configuration and the clips in effect on its animator, then adds the
    // events.
    void LoadCustomAnimClip();
    void AddAnimationEvent();
    static void AddEvents(engine::AnimationClip* clip, const std::string& side, float time);
    void DeleteAnimationEvent();
    static void DeleteEvents(engine::AnimationClip* clip);
    static bool CheckClipHasEvents(const engine::AnimationClip* clip);
    std::string GetWalkAnimationName() const;
    std::string GetRunAnimationName() const;
    // The owner's end of it: the events go.
    void Destroy() { DeleteAnimationEvent(); }

    // Users per clip (by the clip's instance id), shared by every actor for the run.
    static std::map<int32_t, int>& refCacheEventClip();
    // Events taken off clips, reused for new ones.
    static std::vector<engine::AnimationEvent>& animationEventPool();

    const std::vector<engine::Ref<engine::AnimationClip>>& clips() const { return m_clips; }

private:
    engine::Ref<Actor> m_actor;
    engine::Ref<engine::Animator> ani;
    std::vector<engine::Ref<engine::AnimationClip>> m_clips;
    engine::Ref<ActorAnimList> animList;
};

}  // namespace zirvel
