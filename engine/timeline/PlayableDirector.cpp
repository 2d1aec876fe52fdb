/*
 * Runs timelines: turns an asset into a flat graph of clip and mixer nodes, moves the playing
 * directors' clocks once a frame and calls the nodes' behaviours at the resulting time. Play
 * builds the graph when needed and puts the director on a shared list; TickAll walks a copy of
 * that list, Tick advances and wraps the time, and EvaluateAt or its shortcut EvaluateSteady runs
 * the frame. Behaviours may call back into the director at almost every step, so stops and
 * rebuilds wait for the evaluation's end, and a graph torn down inside one is parked in the
 * graveyard.
 */
#include "engine/timeline/PlayableDirector.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/base/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

std::vector<Ref<PlayableDirector>>& Playing() {
    static std::vector<Ref<PlayableDirector>> directors;
    return directors;
}

// Wires the clock on the first call only, through the initialiser of a function static, so calling
// it on each Track adds no second hook.
void EnsureClock() {
    static const bool wired = [] {
        // After the animators (orders 0 and 1): what the tracks pose wins over the state machines.
        Engine::AddHook(
            EnginePhase::Animation, [] { PlayableDirector::TickAll(Time::deltaTime(), Time::unscaledDeltaTime()); }, 2,
            HookLifetime::Permanent);
        Engine::AddResetHandler([] {
            // With the list emptied first, the zero-length tick below advances no director; it
            // only frees the graveyard and prunes.
            Playing().clear();
            PlayableDirector::TickAll(0.0, 0.0);
        });
        return true;
    }();
    (void)wired;
}

std::string ObjectName(const Object* o) { return o ? o->name() : std::string(); }

}  // namespace

// Graphs torn down while one of their behaviours was running; freed by the next clock tick.
std::vector<PlayableDirector::Graph>& PlayableDirector::Graveyard() {
    static std::vector<Graph> graphs;
    return graphs;
}

namespace {

}  // namespace

// The `valid` flag tells a name set to null from a name not set: the first gives null and hides
// the default, the second falls back to defaultValue.
Object* ExposedReference::Resolve(const PlayableDirector* director) const {
    if (director && !exposedName.empty()) {
        bool valid = false;
        Object* value = director->GetReferenceValue(exposedName, valid);
        if (valid) return value;
    }
    return defaultValue.get();
}

// Setting the asset already in use returns early, so it does not interrupt playback. For another
// one, Stop comes before the assignment so that, outside an evaluation, the behaviours hear of the
// stop while m_asset is still the old asset.
void PlayableDirector::set_playableAsset(PlayableAsset* asset) {
    if (asset == m_asset.get()) return;
    Stop();
    m_asset = asset;
}

// Reads the asset as it is now, whereas the clock wraps at m_graphDuration, which was taken when
// the graph was built.
double PlayableDirector::duration() const {
    PlayableAsset* a = m_asset.get();
    return a ? a->duration() : 0.0;
}

// Matches by name, not by identity: tracks sharing a name share the binding, and the first entry
// of that name wins.
Object* PlayableDirector::ContentBinding(const TrackAsset* track) const {
    if (!track) return nullptr;
    for (const DirectorBinding& b : m_bindings) {
        if (b.track == track->name()) return b.value.get();
    }
    return nullptr;
}

Object* PlayableDirector::GetGenericBinding(const Object* track) const {
    for (const auto& [key, value] : m_setBindings) {
        // The test of `track` keeps a null argument from matching an entry whose key object is
        // gone. An entry set to null is still a match and hides the content binding.
        if (key.get() == track && track) return value.get();
    }
    return ContentBinding(dynamic_cast<const TrackAsset*>(track));
}

void PlayableDirector::SetGenericBinding(Object* track, Object* value) {
    if (!track) return;
    // Entries of destroyed tracks are dropped here, so the list does not pile up dead keys.
    std::erase_if(m_setBindings, [](const auto& e) { return !e.first.get(); });
    bool found = false;
    for (auto& e : m_setBindings) {
        if (e.first.get() == track) {
            e.second = value;
            found = true;
        }
    }
    if (!found) m_setBindings.emplace_back(track, value);
    for (TrackRun& run : m_graph.runs) {
        // The run holds what the track made of the value, not the value itself, so a new binding
        // has to go through ResolveBinding again to reach a built graph.
        if (run.track.get() == track) run.bound = run.track->ResolveBinding(value);
    }
}

void PlayableDirector::ClearGenericBinding(const Object* track) {
    std::erase_if(m_setBindings, [track](const auto& e) { return !e.first.get() || e.first.get() == track; });
    for (TrackRun& run : m_graph.runs) {
        if (run.track.get() == track) run.bound = run.track->ResolveBinding(ContentBinding(run.track.get()));
    }
}

// Updates the first entry of the name, the same one GetReferenceValue reads, so the two agree even
// when the content lists a name twice. ClearReferenceValue removes them all.
void PlayableDirector::SetReferenceValue(const std::string& name, Object* value) {
    for (ExposedReferenceValue& e : m_exposed) {
        if (e.name == name) {
            e.value = value;
            return;
        }
    }
    m_exposed.push_back({name, value});
}

Object* PlayableDirector::GetReferenceValue(const std::string& name, bool& valid) const {
    for (const ExposedReferenceValue& e : m_exposed) {
        if (e.name == name) {
            valid = true;
            return e.value.get();
        }
    }
    valid = false;
    return nullptr;
}

void PlayableDirector::ClearReferenceValue(const std::string& name) {
    std::erase_if(m_exposed, [&name](const ExposedReferenceValue& e) { return e.name == name; });
}

void PlayableDirector::BuildGraph() {
    m_graph.clear();
    // Set before any behaviour runs: a Stop called from OnGraphStart needs a valid director to
    // act, and the loop at the end watches this flag to notice it.
    m_valid = true;
    PlayableAsset* asset = m_asset.get();
    m_graphDuration = asset ? asset->duration() : 0.0;
    auto* timeline = dynamic_cast<TimelineAsset*>(asset);
    // An asset that is not a timeline gives a valid but empty graph; the clock still runs against
    // its duration.
    if (!timeline) return;
    std::vector<TrackAsset*> outputs = timeline->GetOutputTracks();
    for (const DirectorBinding& b : m_bindings) {
        const bool known = std::any_of(outputs.begin(), outputs.end(), [&b](TrackAsset* t) { return t->name() == b.track; });
        if (!known) {
            Debug::LogWarning("PlayableDirector '" + ObjectName(gameObject()) + "': timeline '" + timeline->name() +
                              "' has no track '" + b.track + "' to bind");
        }
    }
    // The clips' playables are laid out once (mixers point at them), in track order.
    size_t total = 0;
    // Muted tracks are counted too, so the total may be too high but not too low. The reserves
    // must cover every push below: a reallocation would leave the mixers' input pointers dangling.
    for (TrackAsset* track : outputs) total += track->GetClips().size();
    m_graph.runs.reserve(outputs.size());
    m_graph.spans.reserve(total);
    m_graph.clips.reserve(total);
    for (TrackAsset* track : outputs) {
        bool muted = false;
        // Walks up the parents, so a muted ancestor mutes the whole branch. Such a track gets no
        // run, and GetTrackMixer returns null for it.
        for (TrackAsset* t = track; t && !muted; t = t->parent()) muted = t->muted();
        if (muted) continue;
        TrackRun& run = m_graph.runs.emplace_back();
        run.track = track;
        run.bound = track->ResolveBinding(GetGenericBinding(track));
        // Index of the track's first clip in the flat lists. Two unmuted tracks with 2 and 3 clips
        // get first 0, count 2 and first 2, count 3.
        run.first = static_cast<uint32_t>(m_graph.spans.size());
        run.count = static_cast<int>(track->GetClips().size());
        run.mixer.m_inputs.reserve(track->GetClips().size());
        for (const TimelineClip& clip : track->GetClips()) {
            // The size test skips the track's first clip, which would otherwise be compared with
            // the previous track's last one. Equal starts still count as sorted.
            if (m_graph.spans.size() > run.first && clip.start < m_graph.spans.back().start) run.sorted = false;
            m_graph.spans.push_back(
                {clip.start, clip.end(), clip.clipIn, clip.timeScale, clip.easeInDuration, clip.easeOutDuration, false});
            Playable& p = m_graph.clips.emplace_back();
            // The clip is pointed to, not copied, so this pointer lasts only as long as the
            // timeline's clip list; the span above holds its own copy of the times.
            p.m_clip = &clip;
            p.m_track = track;
            p.m_director = this;
            p.m_duration = clip.localDuration();
            p.m_time = clip.clipIn;
            if (PlayableAsset* a = clip.asset.get()) p.m_behaviour = a->CreateBehaviour(*this, clip);
            run.mixer.m_inputs.push_back(&p);
        }
        run.mixer.m_track = track;
        run.mixer.m_director = this;
        run.mixer.m_duration = track->duration();
        run.mixer.m_behaviour = track->CreateTrackMixer(*this);
    }
    const Ref<PlayableDirector> self(this);
    // Spans 0 to 2 and 1 to 2 push 0, 2, 1, 2, which sorting and unique turn into 0, 1, 2.
    m_graph.changes.reserve(m_graph.spans.size() * 2);
    for (const ClipSpan& c : m_graph.spans) {
        m_graph.changes.push_back(c.start);
        m_graph.changes.push_back(c.end);
    }
    std::sort(m_graph.changes.begin(), m_graph.changes.end());
    m_graph.changes.erase(std::unique(m_graph.changes.begin(), m_graph.changes.end()), m_graph.changes.end());
    // A behaviour may stop or rebuild the graph from here: every step looks the graph up again.
    for (size_t r = 0; self.get() && m_valid && r < m_graph.runs.size(); ++r) {
        // The handle is tested first in each condition because m_valid and m_graph belong to the
        // director and cannot be read once it is destroyed.
        for (int c = 0; self.get() && m_valid && r < m_graph.runs.size() && c < m_graph.runs[r].count; ++c) {
            Playable& p = m_graph.clips[m_graph.runs[r].first + static_cast<size_t>(c)];
            if (p.m_behaviour) p.m_behaviour->OnGraphStart(p);
        }
        if (self.get() && m_valid && r < m_graph.runs.size() && m_graph.runs[r].mixer.m_behaviour)
            m_graph.runs[r].mixer.m_behaviour->OnGraphStart(m_graph.runs[r].mixer);
    }
}

// Reaches only nodes whose play flag is set, so a node evaluated while the director was paused
// gets no pause call. The flag is cleared before each call, so a nested pause does not report the
// same node twice.
void PlayableDirector::PauseClips(Graph& graph) {
    FrameData fd;
    fd.director = this;
    for (TrackRun& run : graph.runs) {
        for (int c = 0; c < run.count; ++c) {
            Playable& p = graph.clips[run.first + static_cast<size_t>(c)];
            if (!p.m_playing) continue;
            p.m_playing = false;
            fd.time = p.m_time;
            fd.duration = p.m_duration;
            fd.weight = p.m_weight;
            if (p.m_behaviour) p.m_behaviour->OnBehaviourPause(p, fd);
        }
        if (run.mixer.m_playing) {
            run.mixer.m_playing = false;
            fd.time = run.mixer.m_time;
            fd.duration = run.mixer.m_duration;
            fd.weight = run.mixer.m_weight;
            if (run.mixer.m_behaviour) run.mixer.m_behaviour->OnBehaviourPause(run.mixer, fd);
        }
    }
}

void PlayableDirector::TearDown() {
    // Taken out first: a behaviour told of the stop may build a new graph.
    Graph graph = std::move(m_graph);
    // The move copies the plain steady bounds and promises nothing about the vectors' contents;
    // clearing gives a truly empty graph.
    m_graph.clear();
    for (TrackRun& run : graph.runs) {
        if (!run.track.get()) {
            // The timeline went first: its clips are gone.
            for (int c = 0; c < run.count; ++c) graph.clips[run.first + static_cast<size_t>(c)].m_clip = nullptr;
        }
    }
    // Every playing node is paused before the first OnGraphStop, so a behaviour told of the
    // graph's stop finds no node still marked as playing.
    PauseClips(graph);
    for (TrackRun& run : graph.runs) {
        for (int c = 0; c < run.count; ++c) {
            Playable& p = graph.clips[run.first + static_cast<size_t>(c)];
            if (p.m_behaviour) p.m_behaviour->OnGraphStop(p);
        }
        if (run.mixer.m_behaviour) run.mixer.m_behaviour->OnGraphStop(run.mixer);
    }
    if (m_evaluating) {
        // Stopped from inside one of its own behaviours: they are freed after the evaluation.
        Graveyard().push_back(std::move(graph));
    }
}

// On a paused director this continues from the current time, like Resume, but also raises
// `played`. No frame is evaluated here; that is left to the clock or to Evaluate.
void PlayableDirector::Play() {
    if (!m_asset || (m_valid && m_state == PlayState::Playing)) return;
    if (!m_valid) BuildGraph();
    // A behaviour may have stopped the director from OnGraphStart while the graph was being built.
    if (!m_valid) return;
    m_state = PlayState::Playing;
    Track();
    played.Raise(this);
}

void PlayableDirector::Play(PlayableAsset* asset) {
    set_playableAsset(asset);
    Play();
}

void PlayableDirector::Pause() {
    if (!m_valid || m_state != PlayState::Playing) return;
    m_state = PlayState::Paused;
    PauseClips(m_graph);
    paused.Raise(this);
}

// Raises no event. The clips hear OnBehaviourPlay again at the next evaluation, because Pause
// cleared their play flags. It also starts a director whose graph was built by Evaluate.
void PlayableDirector::Resume() {
    if (!m_valid || m_state == PlayState::Playing) return;
    m_state = PlayState::Playing;
    Track();
}

void PlayableDirector::Stop() {
    if (!m_valid) return;
    if (m_evaluating) {
        m_stopAfterEvaluation = true;
        return;
    }
    // Cleared before the teardown, so a Stop called from a behaviour's stop handler returns at
    // once. The time is put back only after the teardown, so those handlers still read the time at
    // which playback ended, and `stopped` comes last, when a handler can start afresh.
    m_valid = false;
    m_state = PlayState::Paused;
    TearDown();
    m_time = m_initialTime;
    stopped.Raise(this);
}

void PlayableDirector::Evaluate() {
    if (!m_asset) return;
    if (!m_valid) BuildGraph();
    // The delta is the distance from the last evaluated time: after an evaluation at 1.0,
    // set_time(1.5) gives 0.5, a second call gives 0, and moving back gives a negative value.
    EvaluateAt(m_time, m_time - m_evaluatedTime);
}

// Unlike Stop it keeps the time and the play state and raises no event, so a playing director goes
// on from the same place with new nodes.
void PlayableDirector::RebuildGraph() {
    if (!m_valid) return;
    if (m_evaluating) {
        m_rebuildAfterEvaluation = true;
        return;
    }
    TearDown();
    BuildGraph();
}

// The pointer is into the graph and lasts until the next teardown. A null track finds nothing,
// even when a run's own track has been destroyed.
Playable* PlayableDirector::GetTrackMixer(const TrackAsset* track) {
    for (TrackRun& run : m_graph.runs) {
        if (run.track.get() == track && track) return &run.mixer;
    }
    return nullptr;
}

std::vector<Playable*> PlayableDirector::GetClipPlayables(const TrackAsset* track) {
    std::vector<Playable*> out;
    if (Playable* m = GetTrackMixer(track)) out = m->m_inputs;
    return out;
}

void PlayableDirector::EvaluateAt(double time, double dt) {
    m_evaluatedTime = time;
    ++m_evaluations;
    const bool playing = m_state == PlayState::Playing;
    const Ref<PlayableDirector> self(this);
    // An evaluation asked for by a behaviour during one scans in full and leaves the list of
    // active clips to the one under way.
    const bool nested = m_evaluating;
    m_evaluating = true;
    FrameData fd;
    fd.deltaTime = dt;
    fd.director = this;
    // Clips are active from their start up to but not including their end, except at the
    // timeline's end: with a length of 5, a clip from 3 to 5 is active at 5.0, where Hold parks
    // the clock, but one from 3 to 4 is not at 4.0.
    const double end = m_graphDuration;
    // Short of the timeline's last instant (where clips ending there still play), a time
    // between the same two clip starts or ends as the last full scan finds the same clips active.
    if (!nested && time >= m_graph.steadyFrom && time < m_graph.steadyTo && time < end) {
        EvaluateSteady(time, fd, self);
        return;
    }
    if (!nested) m_graph.active.clear();
    // Raw views of the lists: nothing changes them while the graph is evaluated (a stop or a
    // rebuild asked for meanwhile waits for its end, a teardown keeps them alive).
    TrackRun* const runs = m_graph.runs.data();
    const size_t runCount = m_graph.runs.size();
    for (size_t r = 0; r < runCount; ++r) {
        TrackRun& run = runs[r];
        // Set before the test for a destroyed track, so a skipped run has an empty range and not
        // one left from an earlier scan.
        if (!nested) run.activeFrom = run.activeTo = static_cast<uint32_t>(m_graph.active.size());
        if (!run.track.get()) continue;
        ClipSpan* const spans = m_graph.spans.data() + run.first;
        Playable* const clips = m_graph.clips.data() + run.first;
        float sum = 0.0f;
        Object* bound = run.bound.get();
        // Each clip in turn: its transition, then its frame; the mixer after all of them.
        int first = -1, last = -1;
        const int n = run.count;
        // Going back in time may revive clips that had ended, so the shortcut past them is
        // dropped.
        if (!run.sorted || time < run.scannedAt) run.scanFrom = 0;
        int stop = n;
        // Take clips 0-2, 2-4 and 4-6. At 2.5 the second is active, so scanFrom and lastActive
        // become 1. Back at 0.5 the scan restarts at 0 and, though the second clip starts later,
        // still visits it because its index is not above lastActive; that is how it gets its
        // pause. The third ends the scan.
        for (int i = run.scanFrom; i < n; ++i) {
            ClipSpan& c = spans[i];
            // In start order nothing further on plays now or played before.
            if (c.start > time && run.sorted && i > run.lastActive) {
                stop = i;
                break;
            }
            // A clip ending with the timeline still plays at its last instant.
            const bool active = time >= c.start && (time < c.end || (time <= c.end && c.end >= end));
            if (!active) {
                if (!c.active) continue;
                c.active = false;
                Playable& p = clips[i];
                p.m_active = false;
                p.m_weight = 0.0f;
                if (p.m_playing) {
                    p.m_playing = false;
                    fd.time = p.m_time;
                    fd.duration = p.m_duration;
                    fd.weight = 0.0f;
                    if (p.m_behaviour) p.m_behaviour->OnBehaviourPause(p, fd);
                    // The director is gone, so no member may be touched: leaving without
                    // FinishEvaluation is required here and at the similar returns below.
                    if (!self.get()) return;
                }
                continue;
            }
            c.active = true;
            if (!nested) m_graph.active.push_back({c, &clips[i]});
            if (first < 0) first = i;
            last = i;
            Playable& p = clips[i];
            p.m_active = true;
            if (!StepClip(p, c, time, playing, fd, bound, self, sum)) return;
        }
        run.lastActive = last;
        if (!nested) run.activeTo = static_cast<uint32_t>(m_graph.active.size());
        // What lies before the first playing clip (or before the stop) has ended for good while
        // the time goes forward.
        run.scanFrom = run.sorted ? (first >= 0 ? first : std::min(stop, n)) : 0;
        run.scannedAt = time;
        Playable& m = run.mixer;
        // The mixer runs even when none of its clips is active, then with weight 0, which lets it
        // react to gaps.
        m.m_time = time;
        m.m_weight = sum;
        if (m.m_behaviour) {
            fd.time = time;
            fd.duration = m.m_duration;
            fd.weight = sum;
            if (playing && !m.m_playing) {
                m.m_playing = true;
                m.m_behaviour->OnBehaviourPlay(m, fd);
                if (!self.get()) return;
            }
            m.m_behaviour->PrepareFrame(m, fd);
            if (!self.get()) return;
            m.m_behaviour->ProcessFrame(m, fd, bound);
            if (!self.get()) return;
        } else if (playing) {
            m.m_playing = true;
        }
    }
    // The times over which this scan's active clips stay the active ones.
    const auto next = std::upper_bound(m_graph.changes.begin(), m_graph.changes.end(), time);
    // With changes 0, 1, 2, 3 and a time of 1.5 the span becomes 1 to 2. Before the first change
    // or after the last one it is open on that side.
    m_graph.steadyTo = next == m_graph.changes.end() ? std::numeric_limits<double>::infinity() : *next;
    m_graph.steadyFrom = next == m_graph.changes.begin() ? -std::numeric_limits<double>::infinity() : *(next - 1);
    // Not a number, or a scan inside another: no steady span.
    if (nested || !(m_graph.steadyFrom <= time)) m_graph.steadyTo = m_graph.steadyFrom;
    FinishEvaluation();
}

[[gnu::always_inline]] inline bool PlayableDirector::StepClip(Playable& p, const ClipSpan& c, double time, bool playing, FrameData& fd,
                                Object* bound, const Ref<PlayableDirector>& self, float& sum) {
    // For a clip starting at 2 with clipIn 0.5 and timeScale 2, time 2.25 gives 0.5 + 0.25 * 2 =
    // 1.0 local seconds.
    p.m_time = c.clipIn + (time - c.start) * c.timeScale;
    double w = 1.0;
    if (c.easeIn > 0.0 && time - c.start < c.easeIn) w = (time - c.start) / c.easeIn;
    // Where both eases apply the smaller weight wins: a clip from 2 to 3 with eases of 1 has
    // min(0.25, 0.75) = 0.25 at 2.25.
    if (c.easeOut > 0.0 && c.end - time < c.easeOut) w = std::min(w, (c.end - time) / c.easeOut);
    p.m_weight = static_cast<float>(std::clamp(w, 0.0, 1.0));
    // The sum is not normalised: two overlapping clips at full weight give the mixer 2.
    sum += p.m_weight;
    PlayableBehaviour* b = p.m_behaviour.get();
    if (!b) {
        // A clip without a behaviour has nothing to call, but its flag is still kept for code that
        // reads the node.
        p.m_playing = p.m_playing || playing;
        return true;
    }
    fd.time = p.m_time;
    fd.duration = p.m_duration;
    fd.weight = p.m_weight;
    if (playing && !p.m_playing) {
        p.m_playing = true;
        b->OnBehaviourPlay(p, fd);
        if (!self.get()) return false;
    }
    b->PrepareFrame(p, fd);
    if (!self.get()) return false;
    b->ProcessFrame(p, fd, bound);
    return self.get() != nullptr;
}

// Skips the search for clips that begin or end, as none does within the steady span. The runs'
// scan marks are left alone: they hold for the whole span, and a later time outside it lies on the
// same side of scannedAt as of the span.
void PlayableDirector::EvaluateSteady(double time, FrameData& fd, const Ref<PlayableDirector>& self) {
    const bool playing = m_state == PlayState::Playing;
    TrackRun* const runs = m_graph.runs.data();
    const size_t runCount = m_graph.runs.size();
    const Graph::Active* const active = m_graph.active.data();
    for (size_t r = 0; r < runCount; ++r) {
        TrackRun& run = runs[r];
        if (!run.track.get()) continue;
        float sum = 0.0f;
        Object* bound = run.bound.get();
        for (uint32_t k = run.activeFrom; k < run.activeTo; ++k) {
            const ClipSpan& c = active[k].span;
            Playable& p = *active[k].playable;
            if (!StepClip(p, c, time, playing, fd, bound, self, sum)) return;
        }
        Playable& m = run.mixer;
        m.m_time = time;
        m.m_weight = sum;
        if (m.m_behaviour) {
            fd.time = time;
            fd.duration = m.m_duration;
            fd.weight = sum;
            if (playing && !m.m_playing) {
                m.m_playing = true;
                m.m_behaviour->OnBehaviourPlay(m, fd);
                if (!self.get()) return;
            }
            m.m_behaviour->PrepareFrame(m, fd);
            if (!self.get()) return;
            m.m_behaviour->ProcessFrame(m, fd, bound);
            if (!self.get()) return;
        } else if (playing) {
            m.m_playing = true;
        }
    }
    FinishEvaluation();
}

void PlayableDirector::FinishEvaluation() {
    // Cleared first, or the Stop and RebuildGraph below would only put themselves off again.
    m_evaluating = false;
    if (m_stopAfterEvaluation) {
        m_stopAfterEvaluation = false;
        // A stop outweighs a rebuild asked for in the same evaluation; the request is dropped so
        // it cannot fire after a later, unrelated one.
        m_rebuildAfterEvaluation = false;
        Stop();
    } else if (m_rebuildAfterEvaluation) {
        m_rebuildAfterEvaluation = false;
        RebuildGraph();
    }
}

void PlayableDirector::Awake() {
    m_time = m_initialTime;
    if (m_playOnAwake && m_asset) Play();
}

// There is no counterpart on enabling: playback starts again only through a call to Play.
void PlayableDirector::OnDisable() { Stop(); }

// Unlike Stop it tears down at once, even in the middle of an evaluation, and does not raise
// `stopped`.
void PlayableDirector::OnDestroy() {
    if (m_valid) TearDown();
    m_valid = false;
    m_state = PlayState::Paused;
}

void PlayableDirector::Track() {
    EnsureClock();
    // Keeps a director from being listed twice, and so ticked twice a frame, when it is paused and
    // resumed before TickAll prunes the list.
    if (m_tracked) return;
    m_tracked = true;
    Playing().push_back(this);
}

void PlayableDirector::Tick(double dt) {
    // The asset may have been destroyed during playback.
    if (!m_asset) {
        Stop();
        return;
    }
    const double step = dt * m_speed;
    m_time += step;
    const double length = m_graphDuration;
    if (m_time >= length) {
        switch (m_wrapMode) {
            case DirectorWrapMode::Hold: m_time = length; break;
            // The remainder covers steps longer than the asset: with length 10, 10.5 becomes 0.5
            // and 23 becomes 3. A zero length is handled apart because fmod by zero is not a
            // number.
            case DirectorWrapMode::Loop: m_time = length > 0.0 ? std::fmod(m_time, length) : 0.0; break;
            case DirectorWrapMode::None:
                // Ends without a last evaluation, as the graph is gone.
                Stop();
                return;
        }
    }
    // Passes the step itself, not the difference of times, so the delta stays positive across a
    // loop: with length 10, 9.8 plus 0.5 lands on 0.3 with a delta of 0.5.
    EvaluateAt(m_time, step);
}

void PlayableDirector::TickAll(double scaledDt, double unscaledDt) {
    Graveyard().clear();
    std::vector<Ref<PlayableDirector>>& list = Playing();
    // Handlers of `stopped` may start other directors; those join from the next frame. The
    // frame's list is kept from one frame to the next (a tick inside a tick takes its own).
    static std::vector<Ref<PlayableDirector>> kept;
    static bool ticking = false;
    std::vector<Ref<PlayableDirector>> own;
    const bool outer = !ticking;
    std::vector<Ref<PlayableDirector>>& now = outer ? kept : own;
    // A copy is walked because a tick can start directors, and adding them to the shared list may
    // move its storage.
    now.assign(list.begin(), list.end());
    ticking = true;
    struct Done {
        std::vector<Ref<PlayableDirector>>& now;
        bool outer;
        ~Done() {
            // Drops the handles but keeps the vector's capacity for the next frame. As a
            // destructor it also runs when a handler throws.
            now.clear();
            if (outer) ticking = false;
        }
    } done{now, outer};
    for (Ref<PlayableDirector>& ref : now) {
        PlayableDirector* d = ref.get();
        // Checked at each director's turn, since one ticked earlier in the frame may have stopped,
        // disabled or destroyed it.
        if (!d || !d->m_valid || d->m_state != PlayState::Playing || !d->isActiveAndEnabled()) continue;
        if (d->m_updateMode == DirectorUpdateMode::Manual) continue;
        d->Tick(d->m_updateMode == DirectorUpdateMode::UnscaledGameTime ? unscaledDt : scaledDt);
    }
    // Pruning waits until the loop is over. Clearing m_tracked along with the removal lets a later
    // Play or Resume list the director again; playing ones stay, even if disabled or on manual
    // update.
    std::erase_if(list, [](Ref<PlayableDirector>& ref) {
        PlayableDirector* d = ref.get();
        if (!d) return true;
        if (d->m_valid && d->m_state == PlayState::Playing) return false;
        d->m_tracked = false;
        return true;
    });
}

}  // namespace engine
