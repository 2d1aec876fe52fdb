// The resource manager over real bundles against plain baselines:
//   level-load burst    1,500 requests over a dependency graph through the manager, against
//                       opening the same bundles directly in dependency order
//   load/unload pairs   Load and Unload of complete paths, against lookups in a hash map
//   forced sweep        time per record of a sweep over 1,500 and 3,000 loaded records
// and, before the benchmarks, the heap bytes of the bookkeeping of one loaded path.

#include "BenchRatio.h"
#include "PackedGame.h"
#include "ScratchFolder.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/ScriptableObject.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/base/Debug.h"
#include "engine/base/Files.h"
#include "engine/scene/Application.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "pack/PackBuilder.h"
#include "resources/AssetBundleDataReader.h"
#include "resources/AssetBundleInfo.h"
#include "resources/AssetBundleLoader.h"
#include "resources/AssetBundleManager.h"
#include "resources/ResourceManager.h"

// Heap accounting: every allocation counts its usable size and the allocator's 8-byte header.
// (The replacement operators hand malloc's memory to free on purpose.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// Counting is on only while the bookkeeping is measured, so that the timings pay nothing for it.
namespace {
std::atomic<long long> g_heapBytes{0};
std::atomic<bool> g_counting{false};
inline void* Counted(void* p) {
    if (!p) throw std::bad_alloc();
    if (g_counting.load(std::memory_order_relaxed))
        g_heapBytes.fetch_add(static_cast<long long>(malloc_usable_size(p)) + 8, std::memory_order_relaxed);
    return p;
}
inline void Uncount(void* p) {
    if (p && g_counting.load(std::memory_order_relaxed))
        g_heapBytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)) + 8, std::memory_order_relaxed);
}
}  // namespace

void* operator new(std::size_t n) { return Counted(std::malloc(n ? n : 1)); }
void* operator new[](std::size_t n) { return Counted(std::malloc(n ? n : 1)); }
void* operator new(std::size_t n, std::align_val_t a) {
    return Counted(std::aligned_alloc(static_cast<size_t>(a), (n + static_cast<size_t>(a) - 1) & ~(static_cast<size_t>(a) - 1)));
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void operator delete(void* p) noexcept {
    Uncount(p);
    std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
void operator delete(void* p, std::align_val_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::align_val_t) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { operator delete(p); }
#pragma GCC diagnostic pop

namespace {

namespace fs = std::filesystem;
using zirvel::AssetBundleManager;
using zirvel::ResourceManager;

// A data asset that refers to others: each link is a bundle dependency.
class LinkAsset : public engine::ScriptableObject {
    ZIRVEL_TYPE(BenchLink, engine::ScriptableObject)
public:
    static void Describe(engine::TypeBuilder<LinkAsset>& t) { t.Field("links", &LinkAsset::links); }
    std::vector<engine::Ref<engine::Object>> links;
};

constexpr int kGraphBundles = 1500;
// Layers of a level: 300 textures and shaders, 500 materials, 500 templates, 200 level parts.
constexpr int kLayerStart[] = {0, 300, 800, 1300, 1500};
constexpr int kMaxFanIn = 50;
constexpr int kSweepMax = 3000;
constexpr int kPairs = 100000;
constexpr int kPairPaths = 1000;
constexpr double kFrame = 1.0 / 30.0;

std::string Root() {
    static const std::string root = bench::MakeScratchFolder("resource-bench");
    return root;
}

struct Graph {
    std::vector<std::string> paths;
    std::vector<std::vector<int>> deps;
    std::vector<int> priority;
    std::vector<int> requestOrder;
    int maxFanIn = 0;
};

int LayerOf(int i) {
    int layer = 0;
    while (i >= kLayerStart[layer + 1]) ++layer;
    return layer;
}

std::string GraphPath(int i) {
    return "Assets/GameRes/level/n" + std::to_string(i) + (LayerOf(i) == 0 ? ".json" : ".asset");
}

// Each bundle above the first layer needs 1 to 3 bundles of the layers below, often the same
// few shared ones (the first ten of a layer), none needed by more than 50.
const Graph& TheGraph() {
    static const Graph graph = [] {
        Graph g;
        std::mt19937 rng(7);
        std::vector<int> fanIn(kGraphBundles, 0);
        for (int i = 0; i < kGraphBundles; ++i) {
            g.paths.push_back(GraphPath(i));
            g.priority.push_back(static_cast<int>(rng() % 4));
            std::vector<int> d;
            const int layer = LayerOf(i);
            if (layer > 0) {
                const int want = 1 + static_cast<int>(rng() % 3);
                for (int tries = 0; static_cast<int>(d.size()) < want && tries < 100; ++tries) {
                    // Mostly the layer just below, sometimes one further down.
                    const int from = layer > 1 && rng() % 4 == 0 ? layer - 2 : layer - 1;
                    const int size = kLayerStart[from + 1] - kLayerStart[from];
                    const int pick = rng() % 3 == 0 ? static_cast<int>(rng() % 10) : static_cast<int>(rng() % size);
                    const int j = kLayerStart[from] + pick;
                    if (fanIn[j] >= kMaxFanIn || std::find(d.begin(), d.end(), j) != d.end()) continue;
                    ++fanIn[j];
                    d.push_back(j);
                }
            }
            g.deps.push_back(d);
            g.requestOrder.push_back(i);
        }
        std::shuffle(g.requestOrder.begin(), g.requestOrder.end(), rng);
        g.maxFanIn = *std::max_element(fanIn.begin(), fanIn.end());
        return g;
    }();
    return graph;
}

// Frames an open of a bundle waits first: 1 to 3, the same for the manager and the baseline.
int OpenDelay(std::string_view bundleName) {
    return 1 + static_cast<int>(std::hash<std::string_view>()(bundleName) % 3);
}

// Packs a tree into <root>/<name>/data; returns that folder.
std::string Pack(const std::string& name, const std::vector<std::pair<std::string, std::string>>& files) {
    return bench::PackTree(Root(), name, files);
}

const std::string& GraphData() {
    static const std::string data = [] {
        const Graph& g = TheGraph();
        std::vector<std::pair<std::string, std::string>> files;
        for (int i = 0; i < kGraphBundles; ++i) {
            if (g.deps[i].empty()) {
                files.emplace_back(g.paths[i], "{\"i\": " + std::to_string(i) + "}");
                continue;
            }
            std::string links;
            for (int d : g.deps[i]) links += (links.empty() ? "" : ",") + std::string("{\"$asset\": \"") + g.paths[d] + "\"}";
            files.emplace_back(g.paths[i], "{\"type\": \"BenchLink\", \"fields\": {\"links\": [" + links + "]}}");
        }
        return Pack("graph", files);
    }();
    return data;
}

std::string LeafPath(int i) { return "Assets/GameRes/many/item_" + std::to_string(i) + ".json"; }

const std::string& LeafData() {
    static const std::string data = [] {
        std::vector<std::pair<std::string, std::string>> files;
        for (int i = 0; i < kSweepMax; ++i) files.emplace_back(LeafPath(i), "{\"i\": " + std::to_string(i) + "}");
        return Pack("leaves", files);
    }();
    return data;
}

// One run of the engine on a packaged folder, with a fresh persistent folder.
class EngineRun {
public:
    explicit EngineRun(const std::string& packaged) : m_run(packaged, Root()) {}
    ~EngineRun() { zirvel::MobileAssetBundleLoader::openDelayFrames = nullptr; }
    EngineRun(const EngineRun&) = delete;
    EngineRun& operator=(const EngineRun&) = delete;

private:
    bench::BootedGame m_run;
};

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Level-load burst through the resource manager: every path requested once, at its priority,
// with a callback; the time until the last callback ran.
void BM_BurstThroughManager(benchmark::State& state) {
    const Graph& g = TheGraph();
    const std::string& data = GraphData();
    long frames = 0;
    for (auto _ : state) {
        EngineRun run(data);
        zirvel::MobileAssetBundleLoader::openDelayFrames = OpenDelay;
        auto start = std::chrono::steady_clock::now();
        engine::GameObject* root = engine::GameObject::Create("root");
        ResourceManager res(root, false);
        int done = 0;
        for (int i : g.requestOrder) {
            res.Load(g.paths[i], [&done](engine::Object* o) { done += o != nullptr; }, g.priority[i]);
        }
        frames = 0;
        while (done < kGraphBundles && frames < 10000) {
            engine::Engine::Step(kFrame);
            ++frames;
        }
        auto end = std::chrono::steady_clock::now();
        if (done != kGraphBundles) state.SkipWithError("not every load arrived");
        state.SetIterationTime(Seconds(start, end));
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["max_fan_in"] = TheGraph().maxFanIn;
}

// The same bundles opened without the manager, the way this engine awaits work: one routine per
// bundle waits for the bundles it depends on, the same delay, then opens the file from the first
// of the three folders that has it (as every open of the game must) and loads its assets on
// arrival. The index gives the dependencies.
class DirectOpener : public engine::Behaviour {
public:
    struct Node {
        std::string name;
        std::vector<int> dependants;
        int waiting = 0;
        int delay = 0;
    };
    std::vector<Node> nodes;
    int done = 0;
    std::string cacheDir, packageDir, packagedDir;

    engine::Routine Open(int i) {
        while (nodes[static_cast<size_t>(i)].waiting > 0) co_await engine::NextFrame();
        for (int f = 0; f < nodes[static_cast<size_t>(i)].delay; ++f) co_await engine::NextFrame();
        const std::string& name = nodes[static_cast<size_t>(i)].name;
        std::string file = cacheDir + "/" + name;
        if (!engine::FileUtil::FileExists(file)) {
            file = packageDir + "/" + name;
            if (!engine::FileUtil::FileExists(file)) file = packagedDir + "/" + name;
        }
        auto request = engine::AssetBundle::LoadFromFileAsync(file);
        co_await request;
        if (engine::AssetBundle* b = request->assetBundle()) {
            std::vector<engine::Object*> all = b->LoadAllAssets();
            benchmark::DoNotOptimize(all.data());
            done += !all.empty();
        }
        for (int d : nodes[static_cast<size_t>(i)].dependants) --nodes[static_cast<size_t>(d)].waiting;
    }
};

void BM_BurstDirect(benchmark::State& state) {
    const std::string& data = GraphData();
    long frames = 0;
    for (auto _ : state) {
        EngineRun run(data);
        auto start = std::chrono::steady_clock::now();
        std::ifstream in(data + "/AssetBundles/dep.all", std::ios::binary);
        zirvel::BundleIndexReadResult index = zirvel::ReadBundleIndex(in);
        auto* opener = engine::GameObject::Create("opener")->AddComponent<DirectOpener>();
        const std::string persistent = engine::Application::persistentDataPath();
        opener->cacheDir = persistent + "/AssetBundles";
        opener->packageDir = persistent + "/pack/AssetBundles";
        opener->packagedDir = data + "/AssetBundles";
        fs::create_directories(opener->cacheDir);
        fs::create_directories(opener->packageDir);
        std::unordered_map<std::string_view, int> byName;
        for (const zirvel::AssetBundleData& r : index.reader->infoMap()) {
            byName.emplace(r.fullName, static_cast<int>(opener->nodes.size()));
            DirectOpener::Node n;
            n.name = std::string(r.fullName);
            n.delay = OpenDelay(r.fullName);
            opener->nodes.push_back(std::move(n));
        }
        for (const zirvel::AssetBundleData& r : index.reader->infoMap()) {
            const int self = byName.at(r.fullName);
            for (std::string_view d : r.dependencies) {
                opener->nodes[static_cast<size_t>(byName.at(d))].dependants.push_back(self);
                ++opener->nodes[static_cast<size_t>(self)].waiting;
            }
        }
        for (size_t i = 0; i < opener->nodes.size(); ++i) opener->StartCoroutine(opener->Open(static_cast<int>(i)));
        frames = 0;
        while (opener->done < kGraphBundles && frames < 10000) {
            engine::Engine::Step(kFrame);
            ++frames;
        }
        auto end = std::chrono::steady_clock::now();
        if (opener->done != kGraphBundles) state.SkipWithError("not every bundle opened");
        state.SetIterationTime(Seconds(start, end));
    }
    state.counters["frames"] = static_cast<double>(frames);
}

// Load/Unload pairs of paths whose bundles are complete and held.
void BM_LoadUnloadPairs(benchmark::State& state) {
    EngineRun run(LeafData());
    engine::GameObject* root = engine::GameObject::Create("root");
    ResourceManager res(root, false);
    std::vector<std::string> paths;
    for (int i = 0; i < kPairPaths; ++i) {
        paths.push_back(LeafPath(i));
        res.LoadSync(paths.back());
    }
    long long arrived = 0;
    for (auto _ : state) {
        for (int i = 0; i < kPairs; ++i) {
            const std::string& p = paths[static_cast<size_t>(i % kPairPaths)];
            res.Load(p, [&arrived](engine::Object* o) { arrived += o != nullptr; });
            res.Unload(p);
        }
    }
    if (arrived != static_cast<long long>(state.iterations()) * kPairs) state.SkipWithError("a load was not served");
}

void BM_HashMapLookups(benchmark::State& state) {
    std::vector<std::string> paths;
    std::unordered_map<std::string, int> map;
    for (int i = 0; i < kPairPaths; ++i) {
        paths.push_back(LeafPath(i));
        map.emplace(paths.back(), i);
    }
    long long sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < kPairs; ++i) {
            auto it = map.find(paths[static_cast<size_t>(i % kPairPaths)]);
            sum += it->second;
        }
        benchmark::DoNotOptimize(sum);
    }
}

// A forced sweep over N loaded, unreferenced records; the time per 1,000 records.
// One forced sweep of n loaded records, in seconds.
double TimeOneSweep(int n) {
    EngineRun run(LeafData());
    engine::GameObject* root = engine::GameObject::Create("root");
    ResourceManager res(root, false);
    for (int i = 0; i < n; ++i) res.assetBundleManager()->LoadSync(LeafPath(i));
    auto start = std::chrono::steady_clock::now();
    res.UnloadUnusedBundle(true);
    auto end = std::chrono::steady_clock::now();
    if (res.assetBundleManager()->loadedBundleCount() != 0) return -1.0;
    return Seconds(start, end);
}

// The time per record of a forced sweep: sweeps are repeated until the five fastest per-record
// figures lie within 10 % of their least, and their median is the figure. A busy machine only
// ever slows a sweep down, so the fastest ones settle where consecutive ones may never do.
void BM_ForcedSweep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    constexpr size_t kWindow = 5;
    constexpr int kMaxSweeps = 60;
    for (auto _ : state) {
        std::vector<double> perRecord;
        double spread = 1.0;
        int sweeps = 0;
        while (sweeps < kMaxSweeps) {
            double t = TimeOneSweep(n);
            ++sweeps;
            if (t < 0.0) {
                state.SkipWithError("records left");
                return;
            }
            perRecord.push_back(t / n);
            std::sort(perRecord.begin(), perRecord.end());
            if (perRecord.size() < kWindow) continue;
            spread = (perRecord[kWindow - 1] - perRecord.front()) / perRecord.front();
            if (spread < 0.10) break;
        }
        const size_t counted = std::min(kWindow, perRecord.size());
        const double median = perRecord[counted / 2];
        state.SetIterationTime(median * 1000.0);
        state.counters["sweeps"] = sweeps;
        state.counters["spread_pct"] = spread * 100.0;
        state.counters["sweep_ms"] = median * n * 1000.0;
        if (spread >= 0.10) state.SkipWithError("the per-record time did not settle within 10 %");
    }
}

BENCHMARK(BM_BurstThroughManager)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BurstDirect)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LoadUnloadPairs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HashMapLookups)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForcedSweep)->Arg(750)->Arg(1500)->Arg(3000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The heap bytes of the bookkeeping of one loaded path, over `n` paths of one bundle each:
//   path record   the LoadInfo, its map entry and its pool's share (path text excluded)
//   bundle record the loaded-bundle record, its map entry and its pooled collections (the
//                 open engine bundle excluded: measured by opening the same files directly)
//   loader        the bundle's loader, its cache entry and its request count (one per bundle
//                 for the whole run, loaded or not)
void ReportBookkeeping() {
    constexpr int n = 2000;
    const std::string& data = LeafData();
    // Memory freed while counting that was taken before would read as negative: only the
    // differences between two points of the same counting stretch are used.
    g_counting = true;
    auto heap = [] { return g_heapBytes.load(std::memory_order_relaxed); };
    long long engineOpen = 0;
    {
        EngineRun run(data);
        std::vector<engine::AssetBundle*> open;
        const long long before = heap();
        for (int i = 0; i < n; ++i)
            open.push_back(engine::AssetBundle::LoadFromFile(data + "/AssetBundles/" +
                                                             AssetBundleManager::GetHashABName(LeafPath(i))));
        engineOpen = heap() - before;
        for (auto* b : open) b->Unload(true);
    }
    EngineRun run(data);
    engine::GameObject* root = engine::GameObject::Create("root");
    ResourceManager res(root, false);
    AssetBundleManager& manager = *res.assetBundleManager();
    std::vector<std::string> paths;
    for (int i = 0; i < n; ++i) paths.push_back(LeafPath(i));
    // Loaders.
    long long before = heap();
    for (const auto& p : paths) manager.CreateLoader(AssetBundleManager::GetHashABName(p), p);
    const long long loaders = heap() - before;
    // Records (bundles opened through the manager).
    before = heap();
    for (const auto& p : paths) manager.LoadSync(p);
    const long long records = heap() - before - engineOpen;
    // Assets loaded ahead, so that the path records are measured alone.
    for (auto* r : manager.LoadedBundles()) r->bundle->LoadAllAssets();
    long long pathText = 0;
    for (const auto& p : paths) {
        if (p.size() > 15) {
            void* probe = std::malloc(p.size() + 1);
            pathText += static_cast<long long>(malloc_usable_size(probe)) + 8;
            std::free(probe);
        }
    }
    before = heap();
    for (const auto& p : paths) res.LoadSync(p);
    const long long infos = heap() - before - pathText;
    const double perInfo = static_cast<double>(infos) / n;
    const double perRecord = static_cast<double>(records) / n;
    g_counting = false;
    std::printf("bookkeeping of one loaded path: path record %.0f B + bundle record %.0f B = %.0f B (limit 512); "
                "loader %.0f B more per bundle for the run\n",
                perInfo, perRecord, perInfo + perRecord, static_cast<double>(loaders) / n);
}

}  // namespace

int main(int argc, char** argv) {
    engine::TypeRegistry::Get().Register<LinkAsset>();
    ReportBookkeeping();
    int status = bench::RunWithRatios(argc, argv,
                                      {
                                          {"level-load burst", "BM_BurstThroughManager/min_time:1.000/manual_time",
                                           "BM_BurstDirect/min_time:1.000/manual_time", 1.5},
                                          {"load/unload pairs", "BM_LoadUnloadPairs", "BM_HashMapLookups", 5.0},
                                          {"forced sweep per record, 3000 against 1500 records",
                                           "BM_ForcedSweep/3000/iterations:1/manual_time", "BM_ForcedSweep/1500/iterations:1/manual_time", 1.5},
                                      });
    std::error_code ec;
    fs::remove_all(Root(), ec);
    return status;
}
