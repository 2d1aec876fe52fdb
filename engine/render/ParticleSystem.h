#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Component.h"

namespace engine {

// The main module of an emitter: when it starts, how long its particles live, how fast it runs.
struct ParticleMainModule {
    // Seconds of playback before the emitter starts emitting.
    float startDelay = 0.0f;
    // Seconds a particle lives.
    float startLifetime = 5.0f;
    // Factor of the playback clock.
    float simulationSpeed = 1.0f;
    // Seconds of one emission cycle.
    float duration = 5.0f;
    // Whether the emission cycle repeats.
    bool loop = true;
    // Whether the emitter starts playing when its object first becomes active.
    bool playOnAwake = true;
};

// A particle emitter (headless: no particles are simulated). It keeps the playback state and
// clock content and effects drive: playing, paused or stopped, and the playback time, which
// runs with the game clock scaled by the simulation speed while playing. Operations with
// `withChildren` also reach the emitters below the object.
class ParticleSystem : public Component {
    ZIRVEL_TYPE(ParticleSystem, Component)

public:
    static void Describe(TypeBuilder<ParticleSystem>& t);

    ParticleMainModule& main() { return m_main; }
    const ParticleMainModule& main() const { return m_main; }

    void Play(bool withChildren = true);
    void Pause(bool withChildren = true);
    // Stops emitting; the clock goes back to 0.
    void Stop(bool withChildren = true);
    // Removes the live particles (none are simulated) without changing the playback state.
    void Clear(bool withChildren = true);
    // Advances the clock by `t` seconds (scaled by the simulation speed), from 0 when
    // `restart`; the emitter is paused afterwards, as after a scrub.
    void Simulate(float t, bool withChildren = true, bool restart = true);

    bool isPlaying() const { return m_state == State::Playing; }
    bool isPaused() const { return m_state == State::Paused; }
    bool isStopped() const { return m_state == State::Stopped; }
    // Playing past the start delay and, for a cycle that does not loop, before its end.
    bool isEmitting() const;
    // Seconds of playback since the start (the start delay included), wrapped by the cycle
    // when it loops.
    float time() const;
    void set_time(float seconds);

    void Awake() override;

private:
    enum class State { Stopped, Paused, Playing };
    template <class F>
    void Each(bool withChildren, F f);
    // Playback seconds not yet wrapped.
    float RawTime() const;

    ParticleMainModule m_main;
    State m_state = State::Stopped;
    // Playback seconds banked when the clock last stopped running.
    double m_banked = 0.0;
    // Game time when the clock last started running.
    double m_since = 0.0;
};

}  // namespace engine
