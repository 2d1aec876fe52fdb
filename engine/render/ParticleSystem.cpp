/*
 * Keeps the playback clock of a particle system without simulating particles. m_banked holds the
 * time gathered so far, and while playing RawTime adds what has passed since m_since, scaled by
 * the simulation speed.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"

namespace engine {

void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& t) {
    t.Field("main", &ParticleSystem::m_main);
}

template <class F>
void ParticleSystem::Each(bool withChildren, F f) {
    if (!withChildren || !gameObject()) {
        f(*this);
        return;
    }
    for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) f(*p);
}

// With 2 s banked, speed 2 and 3 s since m_since, this gives 2 + 3 * 2 = 8.
float ParticleSystem::RawTime() const {
    double t = m_banked;
    if (m_state == State::Playing) t += std::max(0.0, Time::timeAsDouble() - m_since) * m_main.simulationSpeed;
    return static_cast<float>(t);
}

float ParticleSystem::time() const {
    float t = RawTime();
    if (m_main.loop && m_main.duration > 0.0f && t > m_main.startDelay)
        return m_main.startDelay + std::fmod(t - m_main.startDelay, m_main.duration);
    return t;
}

void ParticleSystem::set_time(float seconds) {
    m_banked = std::max(0.0f, seconds);
    // Without this, time already run since Play would be added to the new value.
    m_since = Time::timeAsDouble();
}

bool ParticleSystem::isEmitting() const {
    if (m_state != State::Playing) return false;
    float t = RawTime();
    if (t < m_main.startDelay) return false;
    return m_main.loop || t < m_main.startDelay + m_main.duration;
}

void ParticleSystem::Play(bool withChildren) {
    Each(withChildren, [](ParticleSystem& p) {
        // Restarting the clock here would lose the time run since m_since.
        if (p.m_state == State::Playing) return;
        p.m_since = Time::timeAsDouble();
        p.m_state = State::Playing;
    });
}

void ParticleSystem::Pause(bool withChildren) {
    Each(withChildren, [](ParticleSystem& p) {
        if (p.m_state != State::Playing) return;
        // Must be read before the state changes, since RawTime counts the running part only while
        // playing.
        p.m_banked = p.RawTime();
        p.m_state = State::Paused;
    });
}

void ParticleSystem::Stop(bool withChildren) {
    Each(withChildren, [](ParticleSystem& p) {
        p.m_state = State::Stopped;
        p.m_banked = 0.0;
    });
}

void ParticleSystem::Clear(bool) {}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
    Each(withChildren, [t, restart](ParticleSystem& p) {
        double from = restart ? 0.0 : p.RawTime();
        p.m_banked = from + std::max(0.0f, t) * p.m_main.simulationSpeed;
        p.m_state = State::Paused;
    });
}

void ParticleSystem::Awake() {
    if (m_main.playOnAwake) Play(false);
}

}  // namespace engine
