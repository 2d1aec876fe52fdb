#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/timeline/PlayableAsset.h"

namespace engine {

enum class PlayState { Paused = 0, Playing = 1 };
enum class DirectorUpdateMode { GameTime = 1, UnscaledGameTime = 2, Manual = 3 };
enum class DirectorWrapMode { Hold = 0, Loop = 1, None = 2 };

// Plays a playable asset on a clock. Play builds the graph (the director becomes valid) and
// Stop tears it down; a stopped director reads Paused, like a paused one, and differs only by
// isValid. The clock advances in the frame's animation phase by the scaled or unscaled frame
// time unless the update mode is Manual; at the asset's end the wrap mode holds, loops or stops.
class PlayableDirector final : public Behaviour {
    ZIRVEL_TYPE(PlayableDirector, Behaviour)

public:
    static void Describe(TypeBuilder<PlayableDirector>& t) {
        t.Field("playableAsset", &PlayableDirector::m_asset)
            .Field("playOnAwake", &PlayableDirector::m_playOnAwake)
            .Field("initialTime", &PlayableDirector::m_initialTime)
            .Field("timeUpdateMode", &PlayableDirector::m_updateMode)
            .Field("extrapolationMode", &PlayableDirector::m_wrapMode);
    }

    PlayableAsset* playableAsset() const { return m_asset.get(); }
    // A different asset stops the director first.
    void set_playableAsset(PlayableAsset* asset);

    double time() const { return m_time; }
    void set_time(double seconds) { m_time = seconds; }
    double initialTime() const { return m_initialTime; }
    void set_initialTime(double seconds) { m_initialTime = seconds; }
    // The asset's length; 0 without one.
    double duration() const;
    PlayState state() const { return m_state; }
    bool isValid() const { return m_valid; }

    DirectorUpdateMode timeUpdateMode() const { return m_updateMode; }
    void set_timeUpdateMode(DirectorUpdateMode mode) { m_updateMode = mode; }
    DirectorWrapMode extrapolationMode() const { return m_wrapMode; }
    void set_extrapolationMode(DirectorWrapMode mode) { m_wrapMode = mode; }
    bool playOnAwake() const { return m_playOnAwake; }
    void set_playOnAwake(bool on) { m_playOnAwake = on; }

    // Nothing without an asset or while playing; otherwise plays from the current time and
    // raises `played`.
    void Play();
    void Play(PlayableAsset* asset);
    void Pause();
    // Continues a paused, valid director.
    void Resume();
    // Tears the graph down, puts the time back to initialTime and raises `stopped`; nothing
    // when the director is not valid.
    void Stop();
    // Evaluates the asset at the current time without moving the clock.
    void Evaluate();

    // The time of the last evaluation and how many there were (what tracks will receive).
    double lastEvaluatedTime() const { return m_evaluatedTime; }
    int evaluationCount() const { return m_evaluations; }

    Event<PlayableDirector*> played;
    Event<PlayableDirector*> stopped;

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Advances every playing director (the frame's animation phase).
    static void TickAll(double scaledDt, double unscaledDt);

private:
    void Tick(double dt);
    void Track();

    Ref<PlayableAsset> m_asset;
    bool m_playOnAwake = true;
    double m_initialTime = 0.0;
    double m_time = 0.0;
    PlayState m_state = PlayState::Paused;
    bool m_valid = false;
    DirectorUpdateMode m_updateMode = DirectorUpdateMode::GameTime;
    DirectorWrapMode m_wrapMode = DirectorWrapMode::Hold;
    double m_evaluatedTime = 0.0;
    int m_evaluations = 0;
    bool m_tracked = false;
};

}  // namespace engine
