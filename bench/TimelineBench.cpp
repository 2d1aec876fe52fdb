// Director cost: a timeline of 200 tracks of 10 clips each (eased, with clip-in and time
// scale) played for 300 frames by a director whose clip behaviours take each clip's local time
// and weight, against a plain loop computing the same local times and weights over arrays.

#include <memory>
#include <vector>

#include "BenchRatio.h"
#include "engine/base/Debug.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/TimelineAsset.h"
#include "engine/timeline/TimelineTypes.h"

namespace {

constexpr int kTracks = 200;
constexpr int kClips = 10;
constexpr int kFrames = 300;
constexpr double kFrame = 1.0 / 30.0;

// Shared by all SumBehaviour objects, which hold no state of their own. It is cleared before each
// play and read after it, so the clips' work has a visible result.
double g_sum = 0.0;

class SumBehaviour final : public engine::PlayableBehaviour {
public:
    void ProcessFrame(engine::Playable&, const engine::FrameData& f, engine::Object*) override { g_sum += f.time * f.weight; }
};

class SumClip final : public engine::PlayableAsset {
    ZIRVEL_TYPE(SumClip, engine::PlayableAsset)

public:
    // Each call hands a new behaviour to the caller, which owns it.
    std::unique_ptr<engine::PlayableBehaviour> CreateBehaviour(engine::PlayableDirector&, const engine::TimelineClip&) override {
        return std::make_unique<SumBehaviour>();
    }
};

class SumTrack final : public engine::TrackAsset {
    ZIRVEL_TYPE(SumTrack, engine::TrackAsset)

public:
    // Names the clip type as text, so it has to follow any renaming of SumClip.
    std::string_view clipBaseType() const override { return "SumClip"; }
};

// The clip layout both sides use: one-second clips back to back, eased a quarter second at
// each end, starting at a clip-in of a tenth per clip, at a time scale per track.
struct Layout {
    double start, duration, clipIn, timeScale, easeIn, easeOut;
};
// Track 3, clip 4 starts at 4.0 with clip-in 0.4 and time scale 1.3. Both benchmarks take their
// clips from here, so a change reaches both.
Layout ClipAt(int track, int clip) {
    return {clip * 1.0, 1.0, 0.1 * clip, 1.0 + 0.1 * (track % 5), 0.25, 0.25};
}

// Each benchmark begins with this, so neither inherits objects from the other. The clip and track
// types are registered before BM_Director creates any.
void FreshEngine() {
    engine::Engine::Reset();
    engine::Debug::SetConsoleOutput(false);
    engine::Engine::Initialize({});
    engine::RegisterTimelineTypes();
    engine::TypeRegistry::Get().Register<SumClip>();
    engine::TypeRegistry::Get().Register<SumTrack>();
}

void BM_Director(benchmark::State& state) {
    FreshEngine();
    auto* timeline = engine::ScriptableObject::CreateInstance<engine::TimelineAsset>();
    for (int t = 0; t < kTracks; ++t) {
        auto* track = timeline->CreateTrack<SumTrack>(nullptr, "track");
        for (int c = 0; c < kClips; ++c) {
            engine::TimelineClip& clip = track->CreateClip(engine::ScriptableObject::CreateInstance<SumClip>());
            const Layout l = ClipAt(t, c);
            clip.start = l.start;
            clip.duration = l.duration;
            clip.clipIn = l.clipIn;
            clip.timeScale = l.timeScale;
            clip.easeInDuration = l.easeIn;
            clip.easeOutDuration = l.easeOut;
        }
    }
    auto* director = engine::GameObject::Create("director")->AddComponent<engine::PlayableDirector>();
    director->set_playableAsset(timeline);
    for (auto _ : state) {
        g_sum = 0.0;
        director->Play();
        // 300 frames of 1/30 s cover the ten seconds of clips once. The directors are ticked
        // directly, without a full engine step.
        for (int f = 0; f < kFrames; ++f) engine::PlayableDirector::TickAll(kFrame, kFrame);
        director->Stop();
        benchmark::DoNotOptimize(g_sum);
    }
    engine::Engine::Reset();
}

struct PlainClip {
    double start, end, clipIn, timeScale, easeIn, easeOut;
};

void BM_PlainLoop(benchmark::State& state) {
    FreshEngine();
    std::vector<PlainClip> clips;
    for (int t = 0; t < kTracks; ++t) {
        for (int c = 0; c < kClips; ++c) {
            const Layout l = ClipAt(t, c);
            clips.push_back({l.start, l.start + l.duration, l.clipIn, l.timeScale, l.easeIn, l.easeOut});
        }
    }
    const double length = kClips * 1.0;
    for (auto _ : state) {
        double sum = 0.0;
        double time = 0.0;
        for (int f = 0; f < kFrames; ++f) {
            time += kFrame;
            // Adding 1/30 repeatedly gathers rounding errors, so the time is held at the
            // timeline's end.
            if (time >= length) time = length;
            for (const PlainClip& c : clips) {
                // A clip covers its start but not its end: at 4.0 clip 3 is over and clip 4
                // begins. The exception is a clip ending with the timeline, which still counts at
                // that last moment.
                if (time < c.start || (time >= c.end && !(time <= c.end && c.end >= length))) continue;
                double w = 1.0;
                // The weight climbs linearly: 0.1 s into a clip it is 0.1 / 0.25 = 0.4. The
                // ease-out mirrors this, and the smaller value wins.
                if (time - c.start < c.easeIn) w = std::min(w, (time - c.start) / c.easeIn);
                if (c.end - time < c.easeOut) w = std::min(w, (c.end - time) / c.easeOut);
                // Track 3, clip 4 at time 4.5 gives 0.4 + 0.5 * 1.3 = 1.05.
                const double local = c.clipIn + (time - c.start) * c.timeScale;
                sum += local * static_cast<float>(w);
            }
            // A compiler barrier after each frame, so memory may not be assumed unchanged from one
            // frame to the next.
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(sum);
    }
    engine::Engine::Reset();
}

BENCHMARK(BM_Director)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The two names must match the functions registered with BENCHMARK above.
    return bench::RunWithRatios(argc, argv, {{"timeline_director", "BM_Director", "BM_PlainLoop", 2.0}});
}
