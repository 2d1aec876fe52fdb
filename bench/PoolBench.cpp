// The template pool and the load requests against the plain ways to the same ends:
//   pool pairs      2,000 LoadPrefab/UnloadPrefab pairs a frame over 300 template paths with
//                   5,000 instances parked, every instance put under a scene object while in use
//                   as callers do, against Instantiate and Destroy of the same templates under
//                   that object; the pair that leaves the instances at the scene root is shown
//                   as times only
//   load requests   1,000 cancellable requests a frame through the request manager (queued,
//                   started by the frame walk, delivered, killed), against direct Load calls

#include "BenchRatio.h"
#include "PackedGame.h"
#include "ScratchFolder.h"


#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/root/GameZirvel.h"
#include "engine/assets/Instantiate.h"
#include "engine/base/Debug.h"
#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "pack/PackBuilder.h"
#include "resources/AsyncLoadRequest.h"
#include "resources/PrefabPoolManager.h"
#include "resources/ResourceManager.h"

namespace {

namespace fs = std::filesystem;

// The counts keep each frame inside what is parked. 5,000 instances over 300 paths give paths 0 to
// 199 seventeen each and the rest sixteen, while 2,000 pairs ask for paths 0 to 199 seven times
// and the rest six. Raising kPairsPerFrame or lowering kParked far enough would make a frame ask
// for more of a path than is parked.
constexpr int kPaths = 300;
constexpr int kParked = 5000;
constexpr int kPairsPerFrame = 2000;
constexpr int kRequestsPerFrame = 1000;
constexpr double kFrame = 1.0 / 30.0;

// The folder is made on the first call and shared from then on, so main removes the same folder
// the benchmarks packed into.
std::string Root() {
    static const std::string root = bench::MakeScratchFolder("pool-bench");
    return root;
}

std::string TemplatePath(int i) { return "Assets/GameRes/props/prop_" + std::to_string(i) + ".prefab"; }

// 300 templates of a root and a small tree below it, each in a bundle of its own.
const std::string& Data() {
    // Packed once per process, on the first boot and so before a timed loop starts; later runs
    // reuse the same bundles.
    static const std::string data = [] {
        std::vector<std::pair<std::string, std::string>> files;
        for (int i = 0; i < kPaths; ++i) {
            files.emplace_back(TemplatePath(i),
                               "{\"name\": \"prop" + std::to_string(i) +
                                   "\", \"children\": [{\"name\": \"body\", \"children\": [{\"name\": \"socket\"}]},"
                                   " {\"name\": \"shadow\"}]}");
        }
        return bench::PackTree(Root(), "content", files);
    }();
    return data;
}

// One run of the engine with the game root booted on the packed templates.
class GameRun {
public:
    // By the time this body runs the game is booted: m_run is a member with an initializer, and
    // members are built before the constructor body. Without a game root nothing can be measured,
    // so the whole process ends with status 2 instead of skipping one benchmark.
    GameRun() {
        game = zirvel::GameZirvel::game();
        if (!game || !game->resManager) {
            std::fprintf(stderr, "no game root\n");
            std::exit(2);
        }
        pool = zirvel::PrefabPoolManager::Instance();
        holder = engine::GameObject::Create("holder")->transform();
    }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    zirvel::GameZirvel* game = nullptr;
    zirvel::PrefabPoolManager* pool = nullptr;
    engine::Transform* holder = nullptr;

private:
    bench::BootedGame m_run{Data(), Root()};
};

// The paths a frame asks for: every path about as often, in a shuffled order.
const std::vector<int>& FrameOrder() {
    static const std::vector<int> order = [] {
        std::vector<int> o;
        for (int i = 0; i < kPairsPerFrame; ++i) o.push_back(i % kPaths);
        // The fixed seed and the static vector give the pool and the instantiate benchmarks the
        // same sequence in every frame, so their times differ by the work and not by the order.
        std::shuffle(o.begin(), o.end(), std::mt19937(11));
        return o;
    }();
    return order;
}

// 5,000 parked instances spread over the paths.
void Park(GameRun& run) {
    // The instances are all held until the last load is done. Returning each one at once would let
    // the next load of its path take it again, and far fewer than 5,000 would end up parked.
    std::vector<engine::GameObject*> made;
    for (int i = 0; i < kParked; ++i)
        run.pool->LoadPrefabSync(TemplatePath(i % kPaths), [&](engine::GameObject* go) { made.push_back(go); });
    for (engine::GameObject* go : made) run.pool->UnloadPrefab(go);
}

// One iteration is one frame: 2,000 instances are taken, then all are returned, then the engine
// steps. The callback has to run before the return loop, because only what is in the live list by
// then goes back in that frame.
void PoolPairs(benchmark::State& state, bool placed) {
    GameRun run;
    Park(run);
    std::vector<engine::GameObject*> live;
    live.reserve(kPairsPerFrame);
    std::vector<std::string> paths;
    // Path strings and list capacity are prepared here so that the loop does not time string
    // building or vector growth.
    for (int i = 0; i < kPaths; ++i) paths.push_back(TemplatePath(i));
    engine::Transform* holder = placed ? run.holder : nullptr;
    for (auto _ : state) {
        for (int p : FrameOrder()) {
            run.pool->LoadPrefab(
                paths[static_cast<size_t>(p)],
                [&](engine::GameObject* go) {
                    if (holder) go->transform()->SetParent(holder, false);
                    live.push_back(go);
                },
                0);
        }
        for (engine::GameObject* go : live) run.pool->UnloadPrefab(go);
        live.clear();
        engine::Engine::Step(kFrame);
    }
    // Each frame returns what it took, so the count must be back at exactly 5,000. A higher count
    // fails too, since it would mean that the frames added instances instead of reusing the parked
    // ones.
    if (run.pool->poolCount() != static_cast<size_t>(kParked)) state.SkipWithError("the pool lost instances");
}

void InstantiateDestroy(benchmark::State& state, bool placed) {
    GameRun run;
    std::vector<engine::GameObject*> templates;
    // Templates are loaded once, ahead of the loop, so that only cloning, destroying and the frame
    // step are timed.
    for (int i = 0; i < kPaths; ++i)
        templates.push_back(dynamic_cast<engine::GameObject*>(run.game->resManager->LoadSync(TemplatePath(i))));
    std::vector<engine::GameObject*> live;
    live.reserve(kPairsPerFrame);
    engine::Transform* holder = placed ? run.holder : nullptr;
    for (auto _ : state) {
        for (int p : FrameOrder()) live.push_back(engine::Instantiate(templates[static_cast<size_t>(p)], holder));
        for (engine::GameObject* go : live) engine::Object::Destroy(go);
        live.clear();
        // The step is timed here as it is in PoolPairs, so work put off until the frame counts on
        // both sides.
        engine::Engine::Step(kFrame);
    }
}

// The flag is bound in separate functions because the ratios in main pick benchmarks by name, and
// the registered name is the function's.
void BM_PoolPairs(benchmark::State& state) { PoolPairs(state, false); }
void BM_InstantiateDestroy(benchmark::State& state) { InstantiateDestroy(state, false); }
void BM_PoolPairsPlaced(benchmark::State& state) { PoolPairs(state, true); }
void BM_InstantiateDestroyPlaced(benchmark::State& state) { InstantiateDestroy(state, true); }

// Loaded templates, so that every load is answered inside the frame that starts it.
std::vector<std::string> LoadedPaths(GameRun& run) {
    std::vector<std::string> paths;
    for (int i = 0; i < kPaths; ++i) {
        paths.push_back(TemplatePath(i));
        // These loads are not undone by the benchmarks, whose own loads and unloads pair up, so
        // each path keeps one extra load for the whole run.
        run.game->resManager->LoadSync(paths.back());
    }
    return paths;
}

void BM_Requests(benchmark::State& state) {
    GameRun run;
    std::vector<std::string> paths = LoadedPaths(run);
    zirvel::ResourceManager& res = *run.game->resManager;
    std::vector<zirvel::AsyncResLoadRequest*> requests;
    requests.reserve(kRequestsPerFrame);
    long delivered = 0;
    // Only non-null results count, so a load that delivers null shows up as a lost result in the
    // final check.
    auto callback = [&delivered](engine::Object* o) { delivered += o != nullptr; };
    for (auto _ : state) {
        // With 1,000 requests over 300 paths, paths 0 to 99 are asked for four times a frame and
        // the others three times, so several requests for one path are open together.
        for (int i = 0; i < kRequestsPerFrame; ++i) requests.push_back(res.LoadNew(paths[static_cast<size_t>(i % kPaths)], callback));
        engine::Engine::Step(kFrame);
        // This comes after the step, which gives the queued requests their chance to deliver;
        // killing them earlier would leave the count short. The index repeats the one used for
        // loading, so every path is unloaded as often as it was requested.
        for (int i = 0; i < kRequestsPerFrame; ++i) {
            requests[static_cast<size_t>(i)]->Kill();
            res.Unload(paths[static_cast<size_t>(i % kPaths)]);
        }
        requests.clear();
    }
    if (delivered != static_cast<long>(state.iterations()) * kRequestsPerFrame) state.SkipWithError("lost results");
}

// The same paths, counts, callback and frame step as BM_Requests, without request objects, so the
// difference between the two is the cost of the requests.
void BM_DirectLoads(benchmark::State& state) {
    GameRun run;
    std::vector<std::string> paths = LoadedPaths(run);
    zirvel::ResourceManager& res = *run.game->resManager;
    long delivered = 0;
    auto callback = [&delivered](engine::Object* o) { delivered += o != nullptr; };
    for (auto _ : state) {
        for (int i = 0; i < kRequestsPerFrame; ++i) res.Load(paths[static_cast<size_t>(i % kPaths)], callback);
        engine::Engine::Step(kFrame);
        for (int i = 0; i < kRequestsPerFrame; ++i) res.Unload(paths[static_cast<size_t>(i % kPaths)]);
    }
    if (delivered != static_cast<long>(state.iterations()) * kRequestsPerFrame) state.SkipWithError("lost results");
}

BENCHMARK(BM_PoolPairs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstantiateDestroy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PoolPairsPlaced)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstantiateDestroyPlaced)->Unit(benchmark::kMillisecond);
// At 1,000 loads a frame, the microseconds shown per frame read directly as nanoseconds per load.
BENCHMARK(BM_Requests)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirectLoads)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    int rc = bench::RunWithRatios(argc, argv,
                                  {{"placed pool pairs vs instantiate/destroy", "BM_PoolPairsPlaced", "BM_InstantiateDestroyPlaced", 0.2},
                                   {"load requests vs direct loads", "BM_Requests", "BM_DirectLoads", 2.5,
                                    [](double ours, double baseline) {
                                        // Both times are seconds per frame. With 0.00025 against
                                        // 0.0001, the text reports 150 ns above a direct load of
                                        // 100 ns.
                                        char text[160];
                                        std::snprintf(text, sizeof text,
                                                      "a request costs %.0f ns above a direct load of %.0f ns",
                                                      (ours - baseline) / kRequestsPerFrame * 1e9,
                                                      baseline / kRequestsPerFrame * 1e9);
                                        return std::string(text);
                                    }}});
    std::error_code ec;
    // The error code overload keeps a failed cleanup from throwing, and the benchmark status is
    // returned either way.
    fs::remove_all(Root(), ec);
    return rc;
}
