#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/anim/AnimatorController.h"
#include "engine/scene/Behaviour.h"

namespace engine {

// Plays the states of a controller. While enabled and active it advances the current state by
// the frame's time x `speed` x the state's speed in the animation phase of the frame; each
// event of the state's clip is sent as a message to the components of this object when the
// playback passes its time (once per pass; a looping clip passes its events once per loop).
// A clip that does not loop holds at its end.
class Animator final : public Behaviour {
    ZIRVEL_TYPE(Animator, Behaviour)

public:
    static void Describe(TypeBuilder<Animator>& t) {
        t.Field("runtimeAnimatorController", &Animator::m_controller).Field("speed", &Animator::m_speed);
    }

    AnimatorController* runtimeAnimatorController() const { return m_controller.get(); }
    // A different controller leaves the current state.
    void set_runtimeAnimatorController(AnimatorController* controller);

    float speed() const { return m_speed; }
    void set_speed(float value) { m_speed = value; }

    bool HasState(std::string_view stateName) const;
    // Starts the state at time 0 (again, when it is the current one). An unknown state logs a
    // warning and changes nothing.
    void Play(std::string_view stateName);

    bool isPlaying() const { return m_playing; }
    // Empty when no state plays.
    const std::string& currentStateName() const { return m_stateName; }
    AnimationClip* currentClip() const { return m_clip.get(); }
    // Seconds since the state started (a looping clip keeps counting past its length).
    float currentStateTime() const { return m_time; }
    // currentStateTime / the clip's length; 0 without a clip of some length.
    float normalizedTime() const;

    void OnEnable() override;

    // Advances every enabled animator (the frame's animation phase).
    static void TickAll(float deltaTime);

private:
    void Tick(float deltaTime);
    // Sends the events with from < time <= to (from <= time when `fromIncluded`), in time
    // order; false when an event handler ended this playback.
    bool FireEvents(float from, float to, bool fromIncluded);
    void Track();

    Ref<AnimatorController> m_controller;
    float m_speed = 1.0f;

    bool m_playing = false;
    std::string m_stateName;
    Ref<AnimationClip> m_clip;
    float m_stateSpeed = 1.0f;
    float m_time = 0.0f;
    bool m_fresh = false;         // no frame has advanced the state since it started
    uint32_t m_generation = 0;    // counts Play calls, so that event handlers may restart it
    bool m_tracked = false;
};

}  // namespace engine
