// Tween update cost: 10,000 running float tweens advanced for 300 frames against a plain loop
// that does the same interpolation (same ease, same clock) over an array.

#include <vector>

#include "BenchRatio.h"
#include "engine/base/Debug.h"
#include "engine/base/Time.h"
#include "engine/scene/Engine.h"
#include "engine/ui/gui/EaseManager.h"
#include "engine/ui/gui/GTween.h"
#include "engine/ui/gui/TweenManager.h"

namespace {

constexpr int kCount = 10000;
constexpr int kFrames = 300;
constexpr double kFrame = 1.0 / 30.0;
constexpr float kDuration = 20.0f;  // longer than the 300 frames: every tween keeps running

using engine::gui::EaseManager;
using engine::gui::EaseType;
using engine::gui::GTween;
using engine::gui::GTweener;
using engine::gui::TweenManager;

void FreshEngine() {
    engine::Engine::Reset();
    engine::Debug::SetConsoleOutput(false);
    engine::Engine::Initialize({});
    // One frame sets the frame time that the updates below read.
    engine::Engine::Step(kFrame);
}

// Creating the tweens, the 300 updates, the read-back and Clean all run inside the timed loop;
// engine setup, teardown and the vector allocation stay outside.
void BM_Tweens(benchmark::State& state) {
    FreshEngine();
    std::vector<GTweener*> tweens(kCount);
    for (auto _ : state) {
        // End values are the index, so tween 5 runs from 0 to 5 and tween 0 stays at 0; the plain
        // loop uses the same ends.
        for (int i = 0; i < kCount; ++i) tweens[i] = GTween::To(0.0f, static_cast<float>(i), kDuration);
        for (int f = 0; f < kFrames; ++f) TweenManager::Update();
        float sum = 0.0f;
        for (GTweener* t : tweens) sum += t->value().x;
        benchmark::DoNotOptimize(sum);
        GTween::Clean();
    }
    engine::Engine::Reset();
}

struct Plain {
    float start, end, duration;
    double elapsed;
    float value;
};

void BM_PlainLoop(benchmark::State& state) {
    FreshEngine();
    std::vector<Plain> items(kCount);
    // Read once, after FreshEngine has stepped a frame; nothing in the loop below steps the engine
    // again.
    const float dt = engine::Time::deltaTime();
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) items[i] = Plain{0.0f, static_cast<float>(i), kDuration, 0.0, 0.0f};
        for (int f = 0; f < kFrames; ++f) {
            for (Plain& p : items) {
                // With a step of about 1/30 s, 300 frames bring this to about 10 s, so the ratio
                // below ends near 0.5. Nothing clamps it here, so kDuration has to stay longer
                // than the run.
                p.elapsed += dt;
                float n = EaseManager::Evaluate(EaseType::QuadOut, static_cast<float>(p.elapsed / p.duration));
                p.value = p.start + (p.end - p.start) * n;
            }
            // Forces each frame's values to be stored, so the compiler cannot fold the 300 passes
            // together.
            benchmark::ClobberMemory();
        }
        float sum = 0.0f;
        for (const Plain& p : items) sum += p.value;
        benchmark::DoNotOptimize(sum);
    }
    engine::Engine::Reset();
}

BENCHMARK(BM_Tweens)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The last two strings are the names of the functions registered above; rename one and this
    // entry must follow.
    return bench::RunWithRatios(argc, argv, {{"tween_update", "BM_Tweens", "BM_PlainLoop", 2.0}});
}
