// Opening many small bundles and loading everything in them, against reading the same files.


#include <algorithm>
#include <chrono>
#include <cstdio>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "ScratchFolder.h"
#include "engine/assets/AssetBundle.h"
#include "engine/base/Files.h"
#include "engine/scene/Engine.h"
#include "pack/PackBuilder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBundles = 1000;
constexpr int kRounds = 40;  // alternating passes of each side

struct Content {
    std::string root;
    std::vector<std::string> files;

    Content() {
        root = bench::MakeScratchFolder("assetbench");
        const fs::path tree = fs::path(root) / "src";
        fs::create_directories(tree / "Assets/GameRes/b");
        std::ofstream(tree / "version.txt") << "1.0.0";
        // Small assets as content holds them: tables, texts and templates.
        for (int i = 0; i < kBundles; ++i) {
            const fs::path dir = tree / "Assets/GameRes/b";
            const std::string n = std::to_string(i);
            if (i % 4 == 0) {
                std::ofstream(dir / ("p" + n + ".prefab"))
                    << R"({"name": "P)" << n << R"(", "transform": {"position": [1, 2, 3]},
                          "children": [{"name": "A"}, {"name": "B", "active": false}]})";
            } else if (i % 4 == 1) {
                std::ofstream(dir / ("t" + n + ".txt")) << std::string(200, 'x');
            } else {
                std::ofstream(dir / ("d" + n + ".json"))
                    << R"({"id": )" << n << R"(, "name": "item )" << n << R"(", "values": [1, 2, 3, 4, 5, 6, 7, 8]})";
            }
        }
        zirvel::pack::BuildOptions options;
        options.runtimeDir = "";
        std::string error;
        if (!zirvel::pack::BuildContent(tree.string(), root + "/out", options, error)) {
            std::fprintf(stderr, "pack failed: %s\n", error.c_str());
            std::abort();
        }
        for (const auto& e : fs::directory_iterator(root + "/out/AssetBundles")) {
            if (e.path().extension() == ".ab") files.push_back(e.path().string());
        }
        std::sort(files.begin(), files.end());
        engine::Engine::Initialize({root + "/out", root + "/persistent", ""});
    }
    ~Content() {
        engine::Engine::Shutdown();
        engine::Engine::Reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

// Made on first use and ended in main, before the engine's own state goes.
Content* g_content = nullptr;
Content& C() {
    if (!g_content) g_content = new Content();
    return *g_content;
}

// One pass of each side over every bundle.
size_t OpenAndLoadPass(Content& c) {
    size_t assets = 0;
    for (const std::string& file : c.files) {
        engine::AssetBundle* bundle = engine::AssetBundle::LoadFromFile(file);
        assets += bundle->LoadAllAssets().size();
        bundle->Unload(true);
    }
    return assets;
}

size_t ReadPass(Content& c) {
    size_t bytes = 0;
    for (const std::string& file : c.files) {
        auto data = engine::FileUtil::ReadBytes(file);
        bytes += data->size();
        benchmark::DoNotOptimize(data->data());
    }
    return bytes;
}

// A busy machine changes speed from one moment to the next, so the two sides run alternately,
// pass for pass, and the fastest pass of each counts: both are measured under the same
// conditions, and a preempted pass does not count.
struct Paired {
    double bestOurs = 0, bestBaseline = 0;
    bool measured = false;

    void Measure() {
        if (measured) return;
        measured = true;
        Content& c = C();
        auto time = [](auto&& work) {
            auto t0 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(work());
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        };
        bestOurs = bestBaseline = 1e30;
        for (int round = 0; round < kRounds + 2; ++round) {
            double ours = time([&] { return OpenAndLoadPass(c); });
            engine::Engine::Step(1.0 / 30.0);  // frees the destroyed templates
            double baseline = time([&] { return ReadPass(c); });
            if (round < 2) continue;  // warm-up
            bestOurs = std::min(bestOurs, ours);
            bestBaseline = std::min(bestBaseline, baseline);
        }
    }
};
Paired g_paired;

template <bool reportOurs>
void Report(benchmark::State& state) {
    g_paired.Measure();
    for (auto _ : state) state.SetIterationTime(reportOurs ? g_paired.bestOurs : g_paired.bestBaseline);
}
BENCHMARK(Report<true>)->Name("OpenAndLoadAll")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Report<false>)->Name("ReadFiles")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    int status = bench::RunWithRatios(argc, argv, {{"bundle open and load", "OpenAndLoadAll/iterations:1/manual_time", "ReadFiles/iterations:1/manual_time", 2.0}});
    delete g_content;
    return status;
}
