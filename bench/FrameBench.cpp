// Frame-loop overhead: a frame of 10,000 behaviours with an empty Update against a plain loop
// of virtual calls over the same objects; 10,000 routines waiting a frame each against a loop
// of plain callbacks.

#include <functional>
#include <vector>

#include "BenchRatio.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

namespace {

// Times the engine's frame step with many behaviours or waiting routines against plain loops
// making the same number of calls. The benchmarks that use the engine each begin with FreshEngine
// and end with a reset, so they do not build on one another's objects. Setup and a first step come
// before the timed loop where frames are measured. The routines and the plain callbacks do the
// same work, adding to one shared counter.
constexpr int kCount = 10000;
constexpr double kFrame = 1.0 / 30.0;

class Empty : public engine::Behaviour {
public:
    // The attribute and the memory barrier keep the empty body a real call that the compiler
    // cannot remove.
    __attribute__((noinline)) void Update() override { benchmark::ClobberMemory(); }
};

// Adds no Update of its own, so it serves purely as an owner for routines.
class Host : public engine::Behaviour {};

long g_counter = 0;

engine::Routine Ticker() {
    // Never finishes by itself, so the number of waiting routines stays the same throughout the
    // timing; each pass adds one to the counter.
    for (;;) {
        ++g_counter;
        co_await engine::NextFrame();
    }
}

void FreshEngine() {
    engine::Engine::Reset();
    engine::Debug::SetConsoleOutput(false);
    engine::Engine::Initialize({});
}

void BM_FrameOfBehaviours(benchmark::State& state) {
    FreshEngine();
    for (int i = 0; i < kCount; ++i) engine::GameObject::Create("b")->AddComponent<Empty>();
    engine::Engine::Step(kFrame);  // Start
    for (auto _ : state) engine::Engine::Step(kFrame);
    engine::Engine::Reset();
}

void BM_VirtualCalls(benchmark::State& state) {
    FreshEngine();
    std::vector<engine::Behaviour*> objects;
    for (int i = 0; i < kCount; ++i) objects.push_back(engine::GameObject::Create("b")->AddComponent<Empty>());
    for (auto _ : state) {
        // Calls through the base pointer, so the baseline pays for the virtual dispatch but not
        // for a frame step.
        for (engine::Behaviour* b : objects) b->Update();
    }
    engine::Engine::Reset();
}

void BM_RoutineResume(benchmark::State& state) {
    FreshEngine();
    std::vector<engine::Behaviour*> hosts;
    for (int i = 0; i < 100; ++i) hosts.push_back(engine::GameObject::Create("host")->AddComponent<Host>());
    // Spreads the routines evenly: i % 100 gives each of the 100 hosts 100 of them.
    for (int i = 0; i < kCount; ++i) hosts[static_cast<size_t>(i % 100)]->StartCoroutine(Ticker());
    engine::Engine::Step(kFrame);
    for (auto _ : state) engine::Engine::Step(kFrame);
    benchmark::DoNotOptimize(g_counter);
    engine::Engine::Reset();
}

void BM_PlainCallbacks(benchmark::State& state) {
    std::vector<std::function<void()>> callbacks;
    for (int i = 0; i < kCount; ++i) callbacks.emplace_back([] { ++g_counter; });
    for (auto _ : state) {
        for (auto& cb : callbacks) cb();
        // Makes the counter's new value count as observed each round, so the compiler cannot merge
        // the additions of several rounds.
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(g_counter);
}

BENCHMARK(BM_FrameOfBehaviours);
BENCHMARK(BM_VirtualCalls);
BENCHMARK(BM_RoutineResume);
BENCHMARK(BM_PlainCallbacks);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv,
                                {
                                    {"frame overhead", "BM_FrameOfBehaviours", "BM_VirtualCalls", 2.0},
                                    {"routine resume", "BM_RoutineResume", "BM_PlainCallbacks", 3.0},
                                });
}
