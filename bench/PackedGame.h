#pragma once

// Packed content for a benchmark and one run of the engine with the game booted on it.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/scene/Engine.h"
#include "pack/PackBuilder.h"

namespace bench {

// Writes `files` (asset key, text) into <root>/<name>/tree with an empty bundle list and packs
// it into <root>/<name>/data; returns that folder. A benchmark without its data cannot run.
inline std::string PackTree(const std::string& root, const std::string& name,
                            const std::vector<std::pair<std::string, std::string>>& files) {
    namespace fs = std::filesystem;
    const fs::path tree = fs::path(root) / name / "tree";
    const fs::path out = fs::path(root) / name / "data";
    auto write = [](const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    };
    write(tree / "version.txt", "1.0.0");
    write(tree / "bundles.json", "[]");
    for (const auto& [path, text] : files) write(tree / path, text);
    zirvel::pack::BuildOptions options;
    options.runtimeDir = std::string();
    std::string error;
    if (!zirvel::pack::BuildContent(tree.string(), out.string(), options, error)) {
        std::fprintf(stderr, "pack failed: %s\n", error.c_str());
        std::exit(2);
    }
    return out.string();
}

// The engine started on packed data with a fresh persistent folder, shut down when it goes.
class BootedGame {
public:
    BootedGame(const std::string& data, const std::string& root) {
        const std::filesystem::path persistent = std::filesystem::path(root) / "persistent";
        std::filesystem::remove_all(persistent);
        std::filesystem::create_directories(persistent);
        engine::Engine::Reset();
        engine::Debug::SetConsoleOutput(false);
        engine::Engine::Initialize({data, persistent.string(), ""});
    }
    ~BootedGame() {
        engine::Engine::Shutdown();
        engine::Engine::Reset();
    }
    BootedGame(const BootedGame&) = delete;
    BootedGame& operator=(const BootedGame&) = delete;
};

}  // namespace bench
