#include "engine/timeline/PlayableDirector.h"

#include <cmath>
#include <vector>

#include "engine/base/Time.h"
#include "engine/scene/Engine.h"

namespace engine {

namespace {

std::vector<Ref<PlayableDirector>>& Playing() {
    static std::vector<Ref<PlayableDirector>> directors;
    return directors;
}

void EnsureClock() {
    static const bool wired = [] {
        Engine::AddHook(
            EnginePhase::Animation, [] { PlayableDirector::TickAll(Time::deltaTime(), Time::unscaledDeltaTime()); }, 0,
            HookLifetime::Permanent);
        Engine::AddResetHandler([] { Playing().clear(); });
        return true;
    }();
    (void)wired;
}

}  // namespace

void PlayableDirector::set_playableAsset(PlayableAsset* asset) {
    if (asset == m_asset.get()) return;
    Stop();
    m_asset = asset;
}

double PlayableDirector::duration() const {
    PlayableAsset* a = m_asset.get();
    return a ? a->duration() : 0.0;
}

void PlayableDirector::Play() {
    if (!m_asset || (m_valid && m_state == PlayState::Playing)) return;
    m_valid = true;
    m_state = PlayState::Playing;
    Track();
    played.Raise(this);
}

void PlayableDirector::Play(PlayableAsset* asset) {
    set_playableAsset(asset);
    Play();
}

void PlayableDirector::Pause() {
    if (m_valid) m_state = PlayState::Paused;
}

void PlayableDirector::Resume() {
    if (!m_valid || m_state == PlayState::Playing) return;
    m_state = PlayState::Playing;
    Track();
}

void PlayableDirector::Stop() {
    if (!m_valid) return;
    m_valid = false;
    m_state = PlayState::Paused;
    m_time = m_initialTime;
    stopped.Raise(this);
}

void PlayableDirector::Evaluate() {
    if (!m_asset) return;
    m_evaluatedTime = m_time;
    ++m_evaluations;
}

void PlayableDirector::Awake() {
    m_time = m_initialTime;
    if (m_playOnAwake && m_asset) Play();
}

void PlayableDirector::OnDisable() { Stop(); }

void PlayableDirector::OnDestroy() {
    m_valid = false;
    m_state = PlayState::Paused;
}

void PlayableDirector::Track() {
    EnsureClock();
    if (m_tracked) return;
    m_tracked = true;
    Playing().push_back(this);
}

void PlayableDirector::Tick(double dt) {
    m_time += dt;
    double length = duration();
    if (m_time >= length) {
        switch (m_wrapMode) {
            case DirectorWrapMode::Hold: m_time = length; break;
            case DirectorWrapMode::Loop: m_time = length > 0.0 ? std::fmod(m_time, length) : 0.0; break;
            case DirectorWrapMode::None:
                // Ends without a last evaluation, as the graph is gone.
                Stop();
                return;
        }
    }
    Evaluate();
}

void PlayableDirector::TickAll(double scaledDt, double unscaledDt) {
    std::vector<Ref<PlayableDirector>>& list = Playing();
    // Handlers of `stopped` may start other directors; those join from the next frame.
    std::vector<Ref<PlayableDirector>> now = list;
    for (Ref<PlayableDirector>& ref : now) {
        PlayableDirector* d = ref.get();
        if (!d || !d->m_valid || d->m_state != PlayState::Playing || !d->isActiveAndEnabled()) continue;
        if (d->m_updateMode == DirectorUpdateMode::Manual) continue;
        d->Tick(d->m_updateMode == DirectorUpdateMode::UnscaledGameTime ? unscaledDt : scaledDt);
    }
    std::erase_if(list, [](Ref<PlayableDirector>& ref) {
        PlayableDirector* d = ref.get();
        if (!d) return true;
        if (d->m_valid && d->m_state == PlayState::Playing) return false;
        d->m_tracked = false;
        return true;
    });
}

}  // namespace engine
