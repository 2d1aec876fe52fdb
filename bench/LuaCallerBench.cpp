// Script-bound components: 300 frames of 1,000 LuaCaller components ticking their instance
// tables' Update and LateUpdate, against 300 rounds of the same 2,000 script calls made directly
// from C++ through function references.


#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "ScratchFolder.h"
#include "core/lua/LuaCaller.h"
#include "core/lua/LuaManager.h"
#include "core/root/GameZirvel.h"
#include "engine/base/Debug.h"
#include "engine/lua/State.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "pack/PackBuilder.h"

namespace {

namespace fs = std::filesystem;

// Times frames in which script-bound components run their Update and LateUpdate against direct
// calls of the same script functions on the same instance tables. The Game constructor writes a
// small content tree to a scratch folder, packs it, starts the engine on it and adds the
// components. main creates that one game before any benchmark runs and deletes it after the last,
// so both benchmarks share its components and their growing script state.
constexpr int kCallers = 1000;
constexpr int kFrames = 300;
constexpr double kFrame = 1.0 / 30.0;

// Instances find their methods through __index. LateUpdate uses the x that Update has just raised,
// so two frames from zero give x = 2 and y = 1 + 2 = 3.
const char* kMover = R"(
local M = {}
M.__index = M
function M.new() return setmetatable({ x = 0, y = 0 }, M) end
function M:Update() self.x = self.x + 1 end
function M:LateUpdate() self.y = self.y + self.x end
return M
)";

void WriteFile(const fs::path& p, const std::string& text) {
    // A file stream does not create missing directories, so the parents are made first.
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

struct Game {
    std::string root, packaged, persistent;
    std::vector<zirvel::LuaCaller*> callers;

    Game() {
        root = bench::MakeScratchFolder("callerbench");
        packaged = root + "/data";
        persistent = root + "/persistent";
        fs::create_directories(persistent);
        const fs::path src = fs::path(root) / "src";
        WriteFile(src / "version.txt", "1.0.0");
        WriteFile(src / "bundles.json", "[]");
        WriteFile(src / "Assets/Lua/main/main.lua", "function Main() end");
        WriteFile(src / "Assets/Lua/main/bench/Mover.lua", kMover);
        WriteFile(src / "Resources/Prefabs/GameInDeep.prefab", R"({"name": "GameInDeep"})");
        std::string error;
        // The sources must all be written by now, because packing reads them from disk; a failure
        // prints its reason and aborts, as nothing could be measured.
        if (!zirvel::pack::BuildContent(src.string(), packaged, {}, error)) {
            std::fprintf(stderr, "packing failed: %s\n", error.c_str());
            std::abort();
        }
        engine::Engine::Reset();
        engine::Engine::Initialize({packaged, persistent, ""});
        engine::Debug::SetConsoleOutput(false);
        // Checked once here because BM_DirectScriptCalls follows both pointers without a check.
        if (!zirvel::GameZirvel::game() || !zirvel::GameZirvel::game()->luaManager) std::abort();
        for (int i = 0; i < kCallers; ++i) {
            engine::GameObject* go = engine::GameObject::Create("mover");
            // Kept inactive while the component is added and configured, so the script path and
            // update type are set before it becomes active.
            go->SetActive(false);
            auto* c = go->AddComponent<zirvel::LuaCaller>();
            c->luaPath = "bench.Mover";
            c->updateType = zirvel::LuaCaller::UpdateType::EveryFrame;
            go->SetActive(true);
            callers.push_back(c);
        }
        // Run ahead of the benchmarks, so first-frame work stays out of the timings.
        engine::Engine::Step(kFrame);  // Start
    }
    ~Game() {
        // Dropped first, since the pointers refer to components of the engine that is shut down
        // next. The folder goes last, once the engine started on it has stopped.
        callers.clear();
        engine::Engine::Shutdown();
        engine::Engine::Reset();
        fs::remove_all(root);
    }
};

// A plain pointer, so main decides when the game is built and torn down; TheGame may be called
// only between the two.
Game* g_game = nullptr;

Game& TheGame() { return *g_game; }

void BM_LuaCallerFrames(benchmark::State& state) {
    TheGame();
    for (auto _ : state) {
        // One iteration is 300 frames of 1,000 components with two script functions each, 600,000
        // script calls.
        for (int f = 0; f < kFrames; ++f) engine::Engine::Step(kFrame);
    }
}

void BM_DirectScriptCalls(benchmark::State& state) {
    Game& game = TheGame();
    engine::lua::State& lua = *zirvel::GameZirvel::game()->luaManager->lua();
    auto module = lua.Require<engine::lua::LuaTableRef>("bench.Mover");
    // Both functions are looked up once, so the timed loop contains no search by name.
    auto update = module.Get("Update").AsFunction();
    auto lateUpdate = module.Get("LateUpdate").AsFunction();
    std::vector<engine::lua::LuaTableRef> tables;
    for (zirvel::LuaCaller* c : game.callers) tables.push_back(c->luaTable());
    for (auto _ : state) {
        for (int f = 0; f < kFrames; ++f) {
            // Runs Update on all tables before any LateUpdate, keeping the two passes of a frame
            // apart.
            for (const auto& t : tables) update.Invoke(t);
            for (const auto& t : tables) lateUpdate.Invoke(t);
        }
    }
}

BENCHMARK(BM_LuaCallerFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectScriptCalls)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    g_game = new Game();
    int code = bench::RunWithRatios(argc, argv,
                                    {{"LuaCaller frames vs direct script calls", "BM_LuaCallerFrames",
                                      "BM_DirectScriptCalls", 1.3}});
    // Runs the engine shutdown and removes the scratch folder before the exit code is returned.
    delete g_game;
    return code;
}
