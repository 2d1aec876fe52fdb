// A boot of the packed demo up to its "Main" returning, against the bare work inside it: the two
// script bundles opened through a resource manager and "main.lua" and "Main" run in a fresh
// script state.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "BenchRatio.h"
#include "ScratchFolder.h"
#include "core/lua/LuaManager.h"
#include "core/root/GameZirvel.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/TextAsset.h"
#include "engine/base/Debug.h"
#include "engine/lua/NativeLibs.h"
#include "engine/lua/State.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "pack/PackBuilder.h"
#include "resources/ResourceManager.h"

namespace {

namespace fs = std::filesystem;

// Packs the demo once for the whole run, so the cost of packing stays outside both timings. The
// destructor deletes the whole scratch tree, packed data and persistent files alike.
struct Folders {
    std::string root, packaged, persistent;
    Folders() {
        root = bench::MakeScratchFolder("bootbench");
        packaged = root + "/data";
        persistent = root + "/persistent";
        fs::create_directories(persistent);
        std::string error;
        fs::path demo = fs::path(ZIRVEL_SOURCE_DIR) / "content" / "demo";
        if (!zirvel::pack::BuildContent(demo.string(), packaged, {}, error)) {
            std::fprintf(stderr, "packing the demo failed: %s\n", error.c_str());
            std::abort();
        }
    }
    ~Folders() { fs::remove_all(root); }
};

// Set in main before any benchmark runs; Start dereferences it without a check.
Folders* g_folders = nullptr;
// Holds the count from the latest BootToMain iteration, and stays 0 when a filter leaves that
// benchmark out.
long long g_framesToMain = 0;

// The demo's own lines and the engine's echo would drown the figures.
class Quiet {
public:
    // Works on descriptor 1 rather than on the stdio stream, so direct writes are silenced too.
    // The flush comes first so that text already buffered still reaches the real output; stderr is
    // untouched.
    Quiet() {
        std::fflush(stdout);
        m_saved = dup(1);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~Quiet() {
        // Flushed while descriptor 1 still points at /dev/null, otherwise buffered demo lines
        // would appear after the restore.
        std::fflush(stdout);
        dup2(m_saved, 1);
        close(m_saved);
    }

private:
    int m_saved = -1;
};

// Called inside the timed loops of both benchmarks, as is Stop, so engine start and shutdown count
// on both sides of the ratio.
void Start() {
    engine::Engine::Reset();
    engine::Engine::Initialize({g_folders->packaged, g_folders->persistent, ""});
    engine::Debug::SetConsoleOutput(false);
}

void Stop() {
    engine::Engine::Shutdown();
    engine::Engine::Reset();
}

void BootToMain(benchmark::State& state) {
    Quiet quiet;
    for (auto _ : state) {
        Start();
        engine::GameObject* go = engine::GameObject::Create("GameZirvel");
        go->SetActive(false);
        auto* root = go->AddComponent<zirvel::GameZirvel>();
        go->SetActive(true);
        long long frames = 0;
        // "Main" runs inside the frame in which the script manager starts.
        while (!(root->luaManager && root->luaManager->lua() && root->luaManager->lua()->started()) && frames < 100) {
            engine::Engine::Step(1.0 / 30.0);
            ++frames;
        }
        // A start on the third step gives frames = 3. A start on the 100th step still aborts,
        // since the limit itself counts as failure.
        if (!root->scriptStartFailure.empty() || frames >= 100) std::abort();
        g_framesToMain = frames;
        Stop();
    }
}
BENCHMARK(BootToMain)->Unit(benchmark::kMillisecond);

void BareScripts(benchmark::State& state) {
    Quiet quiet;
    for (auto _ : state) {
        Start();
        engine::GameObject* go = engine::GameObject::Create("root");
        {
            // This inner block ends before Stop, so the script state and then the resource manager
            // are destroyed while the engine is still up.
            zirvel::ResourceManager res(go, false);
            engine::AssetBundle* bundles[2] = {res.LoadAssetBundleSync("Assets/Lua/main/main.lua.bytes"),
                                               res.LoadAssetBundleSync("Assets/Lua/runebind/runebind.lua.bytes")};
            const char* names[2] = {"main", "runebind"};
            engine::lua::State lua;
            // The lambda refers to the local bundles and names, so the state must not outlive
            // them. "main" becomes "main.lua" and is looked up as
            // "Assets/Lua/main/main.lua.bytes", then under "runebind"; the first hit wins.
            lua.SetReader([&](const std::string& file, std::string&) -> std::optional<std::string> {
                std::string name = file.size() >= 4 && file.compare(file.size() - 4, 4, ".lua") == 0 ? file : file + ".lua";
                for (int i = 0; i < 2; ++i) {
                    if (!bundles[i]) continue;
                    auto* text = bundles[i]->LoadAsset<engine::TextAsset>("Assets/Lua/" + std::string(names[i]) + "/" + name + ".bytes");
                    if (text) return std::string(text->bytes().begin(), text->bytes().end());
                }
                return std::nullopt;
            });
            engine::lua::NativeLibs::OpenAll(lua, true);
            zirvel::LuaManager::RegisterBindings(lua);
            lua.Start("runebind");
            lua.DoFile("main.lua");
            // Called by name, so it has to follow the run of main.lua.
            lua.CallFunction("Main", {});
            lua.Close();
        }
        Stop();
    }
}
BENCHMARK(BareScripts)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    g_folders = new Folders();
    int status = bench::RunWithRatios(argc, argv, {{"boot", "BootToMain", "BareScripts", 2.0}});
    std::printf("boot: frames to Main: %lld\n", g_framesToMain);
    // Deleted by hand because the destructor is what removes the scratch folder.
    delete g_folders;
    return status;
}
