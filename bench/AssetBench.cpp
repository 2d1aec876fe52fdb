// Opening many small bundles and loading everything in them, against reading the same files.


#include <algorithm>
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

void OpenAndLoadAll(benchmark::State& state) {
    Content& c = C();
    size_t assets = 0;
    for (auto _ : state) {
        for (const std::string& file : c.files) {
            engine::AssetBundle* bundle = engine::AssetBundle::LoadFromFile(file);
            assets += bundle->LoadAllAssets().size();
            bundle->Unload(true);
        }
        state.PauseTiming();
        engine::Engine::Step(1.0 / 30.0);  // frees the destroyed templates
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(assets);
}
BENCHMARK(OpenAndLoadAll)->Unit(benchmark::kMillisecond);

void ReadFiles(benchmark::State& state) {
    Content& c = C();
    size_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& file : c.files) {
            auto data = engine::FileUtil::ReadBytes(file);
            bytes += data->size();
            benchmark::DoNotOptimize(data->data());
        }
    }
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(ReadFiles)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    int status = bench::RunWithRatios(argc, argv, {{"bundle open and load", "OpenAndLoadAll", "ReadFiles", 2.0}});
    delete g_content;
    return status;
}
