#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"

namespace engine {

// One clip of a legacy Animation: its playback time and speed. A negative speed plays it
// backwards.
struct AnimationState {
    std::string name;
    Ref<AnimationClip> clip;
    float time = 0.0f;
    float speed = 1.0f;
    float weight = 1.0f;
    bool enabled = false;  // playing
    bool fresh = false;    // started and not yet stepped

    float length() const { return clip ? clip->length : 0.0f; }
    float normalizedTime() const { return length() > 0.0f ? time / length() : 0.0f; }
    void set_normalizedTime(float t) { time = t * length(); }
};

// The legacy clip player: clips by name, one played at a time. Its clips' events are sent to the
// object's components as playback crosses them, forwards or backwards; a clip that does not loop
// stops at its end (or at its start when played backwards), with its time back at 0.
class Animation final : public Behaviour {
    ZIRVEL_TYPE(Animation, Behaviour)

public:
    static void Describe(TypeBuilder<Animation>& t) {
        t.Field("clip", &Animation::m_clip).Field("clips", &Animation::m_clips).Field("playAutomatically", &Animation::playAutomatically);
    }

    bool playAutomatically = true;

    // The default clip.
    AnimationClip* clip() const { return m_clip.get(); }
    void set_clip(AnimationClip* c) { m_clip = c; }
    void AddClip(AnimationClip* clip, const std::string& name);
    int GetClipCount() const { return static_cast<int>(States().size()); }
    // The state of a clip by name; null (with an error) when there is none.
    AnimationState* operator[](const std::string& name);
    AnimationState* GetState(const std::string& name);

    // The default clip; false when there is none.
    bool Play();
    bool Play(const std::string& name);
    void Stop();
    void Stop(const std::string& name);
    bool isPlaying() const;
    bool IsPlaying(const std::string& name) const;

    void Awake() override;
    void Start() override;
    void OnDisable() override;

    // One step of every playing state (the animation phase of the frame).
    void Tick(float dt);
    static void TickAll(float dt);

private:
    std::vector<AnimationState>& States() const;
    AnimationState* Find(const std::string& name);

    Ref<AnimationClip> m_clip;
    std::vector<Ref<AnimationClip>> m_clips;
    mutable std::vector<AnimationState> m_states;
    mutable bool m_statesBuilt = false;
};

}  // namespace engine
