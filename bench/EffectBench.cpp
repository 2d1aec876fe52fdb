// Timed effects against the plain way to the same end:
//   timed effects   1,000 timed effects over 50 configurations started through the effect
//                   manager and put under a source, living their 0.05 s and ending back in the
//                   template pool, against instantiating the same 1,000 templates under the source,
//                   keeping them for the same frames and destroying them; the source is kept
//                   across scene loads as actors are (the pair with the source in the loaded
//                   scene is shown as times only)

#include "BenchRatio.h"
#include "PackedGame.h"
#include "ScratchFolder.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "actor/EffectManager.h"
#include "core/root/GameZirvel.h"
#include "engine/assets/Instantiate.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "resources/PrefabPoolManager.h"
#include "resources/ResourceManager.h"

namespace {

constexpr int kKinds = 50;
constexpr int kEffects = 1000;
constexpr double kFrame = 1.0 / 30.0;

std::string Root() {
    static const std::string root = bench::MakeScratchFolder("effect-bench");
    return root;
}

std::string Name(int i) { return "fx_" + std::to_string(i); }
std::string TemplatePath(int i) { return "Assets/GameRes/vfx/prefabs/fx_" + std::to_string(i) + ".prefab"; }

// 50 effect templates (the timed effect on the root; below it four emitters, each with a
// sub-emitter, and a mesh: ten objects), each with its timed configuration.
const std::string& Data() {
    static const std::string data = [] {
        std::vector<std::pair<std::string, std::string>> files;
        const std::string emitter = "\"components\": [{\"type\": \"ParticleSystem\"}, {\"type\": \"ParticleSystemRenderer\"}]";
        std::string children;
        for (int e = 0; e < 4; ++e) {
            const std::string k = std::to_string(e);
            children += "{\"name\": \"emit" + k + "\", " + emitter + ", \"children\": [{\"name\": \"spark" + k + "\", " + emitter + "}]}, ";
        }
        children += "{\"name\": \"mesh\", \"components\": [{\"type\": \"MeshRenderer\"}]}";
        for (int i = 0; i < kKinds; ++i) {
            files.emplace_back(TemplatePath(i), "{\"name\": \"fx" + std::to_string(i) +
                                                    "\", \"components\": [{\"type\": \"DurationEffect\"}], \"children\": [" +
                                                    children + "]}");
            files.emplace_back("Assets/GameRes/vfx/configs/fx/" + Name(i) + ".asset",
                               "{\"type\": \"EffectConfigItem\", \"fields\": {\"effectPath\": \"" + TemplatePath(i) +
                                   "\", \"type\": \"Duration\", \"duration\": 0.05}}");
        }
        return bench::PackTree(Root(), "content", files);
    }();
    return data;
}

class GameRun {
public:
    explicit GameRun(bool persistentSource) {
        game = zirvel::GameZirvel::game();
        if (!game || !game->resManager) {
            std::fprintf(stderr, "no game root\n");
            std::exit(2);
        }
        effects = zirvel::EffectManager::Instance();
        // Effects play on actors, which live in the scene kept across loads, as the pool does;
        // the other pair puts the source in the loaded scene.
        engine::GameObject* holder = engine::GameObject::Create("source");
        if (persistentSource) engine::GameObject::DontDestroyOnLoad(holder);
        source = holder->transform();
    }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    zirvel::GameZirvel* game = nullptr;
    zirvel::EffectManager* effects = nullptr;
    engine::Transform* source = nullptr;

private:
    bench::BootedGame m_run{Data(), Root()};
};

// Starts the 1,000 effects and steps frames until every one has ended; the frames it took.
int PlayAll(GameRun& run, std::vector<std::string>& names) {
    int ended = 0;
    // Without an actor to place them on, the caller puts each effect under its source (parked
    // ones wait under the pool's inactive object).
    engine::Transform* source = run.source;
    auto place = [source](engine::GameObject* go) {
        if (go) go->transform()->SetParent(source, false);
    };
    for (int i = 0; i < kEffects; ++i)
        run.effects->CreateEffect(names[static_cast<size_t>(i % kKinds)], run.source, nullptr, place, [&ended] { ++ended; });
    int frames = 0;
    while (ended < kEffects && frames < 100) {
        engine::Engine::Step(kFrame);
        ++frames;
    }
    if (ended != kEffects) std::fprintf(stderr, "ended %d of %d after %d frames\n", ended, kEffects, frames);
    return ended == kEffects ? frames : -1;
}

std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int i = 0; i < kKinds; ++i) names.push_back(Name(i));
    return names;
}

// The frames one round of effects lives, found once by the effect run and kept by the plain one.
int g_frames = 0;

// The same figure when the plain side runs first (repetitions in random order): a short effect
// run of its own finds it, ended before the plain side boots its game.
int FramesPerRound(bool persistentSource) {
    if (g_frames > 0) return g_frames;
    GameRun run(persistentSource);
    std::vector<std::string> names = Names();
    PlayAll(run, names);
    g_frames = PlayAll(run, names);
    return g_frames;
}

void EffectManagerRounds(benchmark::State& state, bool persistentSource) {
    GameRun run(persistentSource);
    std::vector<std::string> names = Names();
    // The configurations loaded and 1,000 instances parked, as after the first round of a fight.
    PlayAll(run, names);
    g_frames = PlayAll(run, names);
    if (g_frames <= 0) {
        state.SkipWithError("the effects did not end");
        return;
    }
    const size_t parked = zirvel::PrefabPoolManager::Instance()->poolCount();
    for (auto _ : state)
        if (PlayAll(run, names) < 0) state.SkipWithError("the effects did not end");
    if (zirvel::PrefabPoolManager::Instance()->poolCount() != parked) state.SkipWithError("the pool lost instances");
}

void InstantiateDestroyRounds(benchmark::State& state, bool persistentSource) {
    if (FramesPerRound(persistentSource) <= 0) {
        state.SkipWithError("no frame count from the effect run");
        return;
    }
    GameRun run(persistentSource);
    std::vector<engine::GameObject*> templates;
    for (int i = 0; i < kKinds; ++i)
        templates.push_back(dynamic_cast<engine::GameObject*>(run.game->resManager->LoadSync(TemplatePath(i))));
    std::vector<engine::GameObject*> live;
    live.reserve(kEffects);
    for (auto _ : state) {
        for (int i = 0; i < kEffects; ++i) live.push_back(engine::Instantiate(templates[static_cast<size_t>(i % kKinds)], run.source));
        for (int f = 1; f < g_frames; ++f) engine::Engine::Step(kFrame);
        for (engine::GameObject* go : live) engine::Object::Destroy(go);
        live.clear();
        engine::Engine::Step(kFrame);
    }
}

void BM_EffectManager(benchmark::State& state) { EffectManagerRounds(state, true); }
void BM_InstantiateDestroy(benchmark::State& state) { InstantiateDestroyRounds(state, true); }
void BM_EffectManagerSceneSource(benchmark::State& state) { EffectManagerRounds(state, false); }
void BM_InstantiateDestroySceneSource(benchmark::State& state) { InstantiateDestroyRounds(state, false); }

// Fixed round counts: repetitions must run the same number of iterations to be compared, and a
// count found again for each repetition can differ on a busy machine. Each is about 0.2 s.
BENCHMARK(BM_EffectManager)->Iterations(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstantiateDestroy)->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectManagerSceneSource)->Iterations(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstantiateDestroySceneSource)->Iterations(8)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv,
                                {{"timed effects vs instantiate and destroy", "BM_EffectManager/iterations:16",
                                  "BM_InstantiateDestroy/iterations:8", 0.5,
                                  [](double, double) { return "frames per round " + std::to_string(g_frames); }}});
}
