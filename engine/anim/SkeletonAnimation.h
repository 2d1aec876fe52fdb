#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"

namespace engine {

// One animation of a 2D skeleton and how long it runs.
struct SkeletonAnimationInfo {
    std::string name;
    float duration = 0.0f;
};

// What plays on one track of a 2D skeleton.
struct SkeletonTrackEntry {
    int trackIndex = 0;
    std::string animation;
    bool loop = false;
    float duration = 0.0f;
    float trackTime = 0.0f;  // seconds since it was set (keeps counting when it loops)
    bool completed = false;  // a non-looping entry that reached its end and holds there
};

// The animation state of a 2D skeleton: tracks that each play one animation. `Complete` is
// raised when a non-looping entry reaches its end (once) and at the end of each loop of a
// looping one.
class SkeletonAnimationState {
public:
    // Durations of the skeleton's animations (a later entry of the same name replaces one).
    void SetAnimationDuration(std::string name, float seconds);
    bool HasAnimation(std::string_view name) const;
    // Seconds, or a negative number for an animation the skeleton does not have.
    float AnimationDuration(std::string_view name) const;

    // Replaces what plays on the track, from its start; an unknown animation logs an error and
    // changes nothing (null).
    SkeletonTrackEntry* SetAnimation(int trackIndex, std::string_view animationName, bool loop);
    // Null when the track plays nothing.
    SkeletonTrackEntry* GetCurrent(int trackIndex);
    void ClearTrack(int trackIndex);

    float timeScale() const { return m_timeScale; }
    void set_timeScale(float value) { m_timeScale = value; }

    // Advances every track by deltaTime x timeScale.
    void Update(float deltaTime);

    Event<const SkeletonTrackEntry&> Complete;

private:
    std::vector<SkeletonAnimationInfo> m_animations;
    std::vector<SkeletonTrackEntry> m_tracks;
    std::vector<bool> m_used;
    float m_timeScale = 1.0f;
};

// A 2D skeleton's animation component. Its state advances by the frame's time in Update. The
// serialized `AnimationName` and `loop` give what plays on track 0 from Awake.
class SkeletonAnimation final : public Behaviour {
    ZIRVEL_TYPE(SkeletonAnimation, Behaviour)

public:
    static void Describe(TypeBuilder<SkeletonAnimation>& t) {
        t.Field("animations", &SkeletonAnimation::m_animations)
            .Field("AnimationName", &SkeletonAnimation::m_animationName)
            .Field("loop", &SkeletonAnimation::m_loop)
            .Field("timeScale", &SkeletonAnimation::m_timeScale);
    }

    SkeletonAnimationState& AnimationState() { return m_state; }

    // Adds an animation of the skeleton.
    void AddAnimation(std::string name, float duration);

    // The animation on track 0 (empty when none).
    const std::string& AnimationName() const { return m_animationName; }
    // Sets the animation on track 0 with the current `loop` flag, unless it already plays
    // with that flag; an empty name clears the track.
    void set_AnimationName(std::string_view name);
    bool loop() const { return m_loop; }
    void set_loop(bool value) { m_loop = value; }
    float timeScale() const { return m_state.timeScale(); }
    void set_timeScale(float value) {
        m_timeScale = value;
        m_state.set_timeScale(value);
    }

    void Awake() override;
    void Update() override;

private:
    SkeletonAnimationState m_state;
    std::vector<SkeletonAnimationInfo> m_animations;  // as content gives them, read in Awake
    std::string m_animationName;
    bool m_loop = false;
    float m_timeScale = 1.0f;
};

}  // namespace engine
