#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/timeline/PlayableAsset.h"
#include "engine/timeline/TimelineAsset.h"

namespace engine {

enum class PlayState { Paused = 0, Playing = 1 };
enum class DirectorUpdateMode { GameTime = 1, UnscaledGameTime = 2, Manual = 3 };
enum class DirectorWrapMode { Hold = 0, Loop = 1, None = 2 };

// A director's object for the output tracks of a given name (content form of the bindings).
struct DirectorBinding {
    std::string track;
    Ref<Object> value;

    static void Describe(TypeBuilder<DirectorBinding>& t) {
        t.Field("track", &DirectorBinding::track).Field("value", &DirectorBinding::value);
    }
};

// The director's value of one exposed reference.
struct ExposedReferenceValue {
    std::string name;
    Ref<Object> value;

    static void Describe(TypeBuilder<ExposedReferenceValue>& t) {
        t.Field("name", &ExposedReferenceValue::name).Field("value", &ExposedReferenceValue::value);
    }
};

// Plays a playable asset on a clock. Play (or Evaluate) builds the graph (the director becomes
// valid): one node per clip of every output track that is not muted, with the behaviour its
// asset makes, and one mixer per track; Stop tears it down. A stopped director reads Paused,
// like a paused one, and differs only by isValid. The clock advances in the frame's animation
// phase (after the animators) by the scaled or unscaled frame time times the root speed,
// unless the update mode is Manual; at the asset's end the wrap mode holds, loops or stops.
// Each track is bound to an object: the one set by SetGenericBinding, else the content binding
// of the track's name. The graph takes the tracks' clips and their times as they are when it
// is built (RebuildGraph takes changes).
class PlayableDirector final : public Behaviour {
    ZIRVEL_TYPE(PlayableDirector, Behaviour)

public:
    static void Describe(TypeBuilder<PlayableDirector>& t) {
        t.Field("playableAsset", &PlayableDirector::m_asset)
            .Field("playOnAwake", &PlayableDirector::m_playOnAwake)
            .Field("initialTime", &PlayableDirector::m_initialTime)
            .Field("timeUpdateMode", &PlayableDirector::m_updateMode)
            .Field("extrapolationMode", &PlayableDirector::m_wrapMode)
            .Field("bindings", &PlayableDirector::m_bindings)
            .Field("exposedReferences", &PlayableDirector::m_exposed);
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

    // Multiplies the clock's steps; negative counts as 0. Kept across plays.
    double rootSpeed() const { return m_speed; }
    void set_rootSpeed(double speed) { m_speed = speed > 0.0 ? speed : 0.0; }

    // The object `track` (a track of the asset) is bound to: the one set here, else the content
    // binding of its name; null when unbound. A change reaches a built graph at once.
    Object* GetGenericBinding(const Object* track) const;
    void SetGenericBinding(Object* track, Object* value);
    void ClearGenericBinding(const Object* track);
    const std::vector<DirectorBinding>& bindings() const { return m_bindings; }

    // Exposed references: values by name for the clips' ExposedReference fields.
    void SetReferenceValue(const std::string& name, Object* value);
    Object* GetReferenceValue(const std::string& name, bool& valid) const;
    void ClearReferenceValue(const std::string& name);

    // Nothing without an asset or while playing; otherwise builds the graph when there is none,
    // plays from the current time and raises `played`.
    void Play();
    void Play(PlayableAsset* asset);
    // Pauses the playing clips and raises `paused`; nothing unless playing.
    void Pause();
    // Continues a paused, valid director.
    void Resume();
    // Tears the graph down, puts the time back to initialTime and raises `stopped`; nothing
    // when the director is not valid. Called from a behaviour, it acts once the evaluation
    // in progress has ended.
    void Stop();
    // Evaluates the asset at the current time without moving the clock, building the graph
    // when there is none.
    void Evaluate();
    // Builds the graph again (bindings and clips as they are now); the clock keeps its time.
    void RebuildGraph();

    // The graph's nodes of one output track: its mixer and its clips; null when the track is
    // not in the graph.
    Playable* GetTrackMixer(const TrackAsset* track);
    std::vector<Playable*> GetClipPlayables(const TrackAsset* track);

    // The time of the last evaluation and how many there were (what tracks will receive).
    double lastEvaluatedTime() const { return m_evaluatedTime; }
    int evaluationCount() const { return m_evaluations; }

    Event<PlayableDirector*> played;
    Event<PlayableDirector*> paused;
    Event<PlayableDirector*> stopped;

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Advances every playing director (the frame's animation phase).
    static void TickAll(double scaledDt, double unscaledDt);

private:
    // A clip's times as the graph took them, packed for the per-frame scan.
    struct ClipSpan {
        double start, end, clipIn, timeScale, easeIn, easeOut;
        bool active;  // at the last evaluation
    };
    // One output track in the graph; its clips are `count` entries of the graph's flat lists
    // from `first` (the per-frame scan then walks memory in order across all tracks).
    struct TrackRun {
        Ref<Object> bound;  // what the track made of its binding
        Ref<TrackAsset> track;
        uint32_t first = 0;
        int count = 0;
        bool sorted = true;   // spans in order of their start
        int lastActive = -1;  // the highest index active at the last evaluation
        // Sorted spans before this index had ended at the last evaluation (time `scannedAt`),
        // so a later time need not look at them again.
        int scanFrom = 0;
        double scannedAt = 0.0;
        // The track's entries of the graph's `active` list at the last full scan.
        uint32_t activeFrom = 0, activeTo = 0;
        Playable mixer;
    };
    struct Graph {
        std::vector<TrackRun> runs;
        std::vector<ClipSpan> spans;
        std::vector<Playable> clips;
        // Every clip start and end, sorted, once each: between two of them the set of playing
        // clips stays the same.
        std::vector<double> changes;
        // The clips active at the last full scan, in graph order (each with a copy of its span,
        // so that the steady evaluation reads one list in order), and the span of times
        // [from, to) over which that stays so (empty when `to` <= `from`).
        struct Active {
            ClipSpan span;
            Playable* playable;
        };
        std::vector<Active> active;
        double steadyFrom = 0.0, steadyTo = 0.0;
        void clear() {
            runs.clear();
            spans.clear();
            clips.clear();
            changes.clear();
            active.clear();
            steadyFrom = steadyTo = 0.0;
        }
    };

    static std::vector<Graph>& Graveyard();
    void Tick(double dt);
    void Track();
    void BuildGraph();
    void TearDown();
    void EvaluateAt(double time, double dt);
    // The evaluation when the set of active clips is that of the last full scan.
    void EvaluateSteady(double time, FrameData& fd, const Ref<PlayableDirector>& self);
    // One active clip's frame at `time`: its local time and weight (added to `sum`), its play
    // transition, prepare and process. False when a behaviour destroyed the director.
    static bool StepClip(Playable& p, const ClipSpan& c, double time, bool playing, FrameData& fd, Object* bound,
                         const Ref<PlayableDirector>& self, float& sum);
    // Ends an evaluation: a stop or rebuild asked for meanwhile happens now.
    void FinishEvaluation();
    void PauseClips(Graph& graph);
    Object* ContentBinding(const TrackAsset* track) const;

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
    double m_speed = 1.0;
    std::vector<DirectorBinding> m_bindings;
    std::vector<ExposedReferenceValue> m_exposed;
    std::vector<std::pair<Ref<Object>, Ref<Object>>> m_setBindings;
    Graph m_graph;
    double m_graphDuration = 0.0;
    bool m_evaluating = false;
    bool m_stopAfterEvaluation = false;
    bool m_rebuildAfterEvaluation = false;
};

}  // namespace engine
