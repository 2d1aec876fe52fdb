/*
 * Keeps the clock for a skeleton's animations, one per track, and raises Complete when one ends or
 * loops; no pose is computed here. An animation needs a registered duration before it can be set,
 * and the track entry then carries its own copy of that duration. The component loads its
 * serialized list into the state in Awake and afterwards advances the state by each frame's time.
 */
#include "engine/anim/SkeletonAnimation.h"

#include <cmath>

#include "engine/base/Debug.h"
#include "engine/base/Time.h"

namespace engine {

void SkeletonAnimationState::SetAnimationDuration(std::string name, float seconds) {
    for (SkeletonAnimationInfo& a : m_animations) {
        if (a.name == name) {
            a.duration = seconds;
            return;
        }
    }
    m_animations.push_back({std::move(name), seconds});
}

bool SkeletonAnimationState::HasAnimation(std::string_view name) const { return AnimationDuration(name) >= 0.0f; }

float SkeletonAnimationState::AnimationDuration(std::string_view name) const {
    for (const SkeletonAnimationInfo& a : m_animations) {
        // A stored -2 comes back as 0, so the negative result below can only mean an unknown name.
        if (a.name == name) return std::max(a.duration, 0.0f);
    }
    return -1.0f;
}

SkeletonTrackEntry* SkeletonAnimationState::SetAnimation(int trackIndex, std::string_view animationName, bool loop) {
    if (trackIndex < 0) {
        Debug::LogError("SkeletonAnimationState.SetAnimation: track index " + std::to_string(trackIndex) +
                        " is negative.");
        return nullptr;
    }
    const float duration = AnimationDuration(animationName);
    if (duration < 0.0f) {
        Debug::LogError("SkeletonAnimationState.SetAnimation: animation not found: " + std::string(animationName));
        return nullptr;
    }
    const auto i = static_cast<size_t>(trackIndex);
    if (m_tracks.size() <= i) {
        // Both vectors share one index and must grow together: setting track 3 first makes four
        // slots, with 0 to 2 unused. Growth can move entries, so pointers handed out earlier may
        // dangle.
        m_tracks.resize(i + 1);
        m_used.resize(i + 1, false);
    }
    m_tracks[i] = {trackIndex, std::string(animationName), loop, duration, 0.0f, false};
    m_used[i] = true;
    return &m_tracks[i];
}

SkeletonTrackEntry* SkeletonAnimationState::GetCurrent(int trackIndex) {
    if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= m_tracks.size()) return nullptr;
    // A finished non-looping entry stays current until it is cleared or replaced.
    return m_used[static_cast<size_t>(trackIndex)] ? &m_tracks[static_cast<size_t>(trackIndex)] : nullptr;
}

void SkeletonAnimationState::ClearTrack(int trackIndex) {
    if (trackIndex >= 0 && static_cast<size_t>(trackIndex) < m_used.size()) m_used[static_cast<size_t>(trackIndex)] = false;
}

void SkeletonAnimationState::Update(float deltaTime) {
    const float step = deltaTime * m_timeScale;
    if (step <= 0.0f) return;
    // By index: a Complete handler may set animations, which can grow the track list.
    for (size_t i = 0; i < m_tracks.size(); ++i) {
        if (!m_used[i] || m_tracks[i].completed) continue;
        SkeletonTrackEntry& e = m_tracks[i];
        const float before = e.trackTime;
        e.trackTime += step;
        bool complete = false;
        if (!e.loop) {
            complete = e.trackTime >= e.duration;
            if (complete) {
                e.trackTime = e.duration;
                e.completed = true;
            }
        } else if (e.duration <= 0.0f) {
            // A zero-length loop completes on each step, and this branch keeps a zero divisor out
            // of the division below.
            complete = true;
        } else {
            // Once per frame that ends a loop, however many loops the frame spans.
            complete = std::floor(e.trackTime / e.duration) > std::floor(before / e.duration);
        }
        if (!complete) continue;
        // A copy: handlers may replace the entry.
        const SkeletonTrackEntry done = e;
        Complete.Raise(done);
    }
}

void SkeletonAnimation::AddAnimation(std::string name, float duration) {
    // Kept in the serialized list as well, so that copies of this object have it.
    bool listed = false;
    for (SkeletonAnimationInfo& a : m_animations) {
        if (a.name == name) {
            a.duration = duration;
            listed = true;
        }
    }
    if (!listed) m_animations.push_back({name, duration});
    m_state.SetAnimationDuration(std::move(name), duration);
}

void SkeletonAnimation::set_AnimationName(std::string_view name) {
    if (name.empty()) {
        m_state.ClearTrack(0);
        m_animationName.clear();
        return;
    }
    // A changed loop flag restarts the animation, while a finished one with the same name and flag
    // is left at its end.
    if (const SkeletonTrackEntry* current = m_state.GetCurrent(0);
        current && current->animation == name && current->loop == m_loop)
        return;
    // The name changes only on success, so an unknown animation leaves the old one playing and
    // named.
    if (m_state.SetAnimation(0, name, m_loop)) m_animationName = std::string(name);
}

void SkeletonAnimation::Awake() {
    // Durations come first, because set_AnimationName below fails for an unregistered animation.
    for (const SkeletonAnimationInfo& a : m_animations) m_state.SetAnimationDuration(a.name, a.duration);
    m_state.set_timeScale(m_timeScale);
    if (!m_animationName.empty()) {
        std::string initial = m_animationName;
        // Cleared so that a name that cannot be set does not remain as the current one. The setter
        // takes a view, hence the separate copy.
        m_animationName.clear();
        set_AnimationName(initial);
    }
}

void SkeletonAnimation::Update() { m_state.Update(Time::deltaTime()); }

}  // namespace engine
