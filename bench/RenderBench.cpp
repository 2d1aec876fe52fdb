// The render side's per-change work against the plain loops that reach the same state:
//   quality cycle   SetRenderQuality Low, Medium, High with 2,000 registered shadow objects of
//                   10 renderers each, against a loop setting the same shadow-casting modes on
//                   the same renderers
//   transparency    rebuilding the order-independent transparency command buffer for 500
//                   registered renderers, against building the same command list directly

#include "BenchRatio.h"
#include "PackedGame.h"
#include "ScratchFolder.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/root/GameZirvel.h"
#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "render/OITBlendPasses.h"
#include "render/RenderManager.h"
#include "render/ShadowObject.h"

namespace {

// 2,000 objects with ten renderers each make 20,000 renderers, so one cycle over three quality
// levels stands for 60,000 mode settings in the plain loop.
constexpr int kShadowObjects = 2000;
constexpr int kRenderersEach = 10;
constexpr int kOitRenderers = 500;

std::string Root() {
    static const std::string root = bench::MakeScratchFolder("render-bench");
    return root;
}

// One template is enough, since the actors, materials and shaders are made in code by the helpers
// below.
const std::string& Data() {
    // The shadow projector template the shadow objects ask the pool for.
    static const std::string data = bench::PackTree(
        Root(), "content",
        {{"Assets/GameRes/movie/Prefabs/ShadowProjector.prefab",
          "{\"name\": \"ShadowProjector\", \"components\": [{\"type\": \"ShadowProjector\"}]}"}});
    return data;
}

class GameRun {
public:
    // The game member is built before this body, so the check sees the booted state. RenderManager
    // is tested as well because the quality benchmark uses its instance without checking again.
    GameRun() {
        if (!zirvel::GameZirvel::game() || !zirvel::RenderManager::Instance()) {
            std::fprintf(stderr, "no game root\n");
            std::exit(2);
        }
    }

private:
    bench::BootedGame m_game{Data(), Root()};
};

// 2,000 actors with a shadow object and ten renderers below it; their renderers, in order.
std::vector<engine::Renderer*> MakeShadowedActors() {
    std::vector<engine::Renderer*> renderers;
    for (int i = 0; i < kShadowObjects; ++i) {
        engine::GameObject* actor = engine::GameObject::Create("actor" + std::to_string(i));
        for (int r = 0; r < kRenderersEach; ++r) {
            engine::GameObject* part = engine::GameObject::Create("part" + std::to_string(r));
            part->transform()->SetParent(actor->transform(), false);
            renderers.push_back(part->AddComponent<engine::MeshRenderer>());
        }
        // Added last, when the actor already has its ten renderers below it. Adding it earlier
        // would show the component an actor without parts.
        actor->AddComponent<zirvel::ShadowObject>();
    }
    return renderers;
}

using Level = zirvel::RenderManager::RenderQualityLevel;

void QualityCycle(benchmark::State& state) {
    GameRun run;
    MakeShadowedActors();
    // With fewer objects registered the cycle would have less to do and look faster than it is, so
    // the run is given up before the loop.
    if (zirvel::RenderManager::Instance()->shadowObjects().size() != static_cast<size_t>(kShadowObjects)) {
        state.SkipWithError("shadow objects not registered");
        return;
    }
    for (auto _ : state) {
        // Every iteration ends at High, so the next one starts with a real change to Low and no
        // iteration after the first finds its opening level already set.
        for (Level level : {Level::Low, Level::Medium, Level::High}) zirvel::RenderManager::SetRenderQuality(level);
    }
}

void QualityCyclePlainLoop(benchmark::State& state) {
    GameRun run;
    std::vector<engine::Renderer*> renderers = MakeShadowedActors();
    // Low and Medium: projector only (no engine shadows); High: real-time shadows.
    const engine::ShadowCastingMode modes[] = {engine::ShadowCastingMode::Off, engine::ShadowCastingMode::Off,
                                               engine::ShadowCastingMode::On};
    for (auto _ : state) {
        // Two of the three passes write Off. The second changes no value but stays in, so that the
        // baseline makes one pass per quality level, as the cycle does.
        for (engine::ShadowCastingMode mode : modes)
            for (engine::Renderer* r : renderers) r->set_shadowCastingMode(mode);
        // Reading a mode back keeps the writes from being dropped as unused.
        benchmark::DoNotOptimize(renderers.back()->shadowCastingMode());
    }
}

// A camera with the blender and 500 transparent renderers with an opaque material and one with
// both transparency passes.
struct Transparents {
    engine::Camera* camera = nullptr;
    zirvel::OITBlendPasses* blender = nullptr;
    std::vector<engine::Renderer*> renderers;
};

Transparents MakeTransparents() {
    Transparents t;
    auto* glass = engine::Asset::Create<engine::Shader>("Bench/OITGlass");
    // The order matters: OitDirect draws with pass numbers 1 and 2, which are the two transparency
    // passes only while FORWARD comes first at 0.
    for (const char* pass : {"FORWARD", "OITPass1", "OITPass2"}) glass->AddPass(pass);
    auto* plain = engine::Asset::Create<engine::Shader>("Bench/Plain");
    plain->AddPass("FORWARD");
    auto* glassMat = engine::Asset::Create<engine::Material>(glass);
    glassMat->SetFloat("_Alpha", 0.5f);
    auto* plainMat = engine::Asset::Create<engine::Material>(plain);
    engine::GameObject* cam = engine::GameObject::Create("actors");
    t.camera = cam->AddComponent<engine::Camera>();
    t.blender = cam->AddComponent<zirvel::OITBlendPasses>();
    for (int i = 0; i < kOitRenderers; ++i) {
        auto* r = engine::GameObject::Create("glass" + std::to_string(i))->AddComponent<engine::MeshRenderer>();
        // The transparent material must stay in slot 1, because OitDirect takes
        // sharedMaterials()[1] and draws with index 1.
        r->set_sharedMaterials({plainMat, glassMat});
        t.renderers.push_back(r);
    }
    return t;
}

void OitRebuild(benchmark::State& state) {
    GameRun run;
    Transparents t = MakeTransparents();
    // Reporting happens once, outside the loop, so an iteration times the rebuild for a fixed set
    // of 500 renderers and not their registration.
    for (engine::Renderer* r : t.renderers) t.blender->ReportOITRenderer(r);
    for (auto _ : state) {
        t.blender->ResetCommandBuffer();
        // The buffer is asked for again after each reset, so no pointer from before the rebuild is
        // used.
        benchmark::DoNotOptimize(t.blender->commandBuffer()->sizeInCommands());
    }
}

void OitDirect(benchmark::State& state) {
    GameRun run;
    Transparents t = MakeTransparents();
    // The property ids are looked up once, so the loop does not pay for name lookups.
    const int one = engine::Shader::PropertyToID("_OITPassOne");
    const int two = engine::Shader::PropertyToID("_OITPassTwo");
    std::shared_ptr<engine::CommandBuffer> previous;
    for (auto _ : state) {
        // The last iteration's buffer is detached first; otherwise the camera would gather one
        // more buffer with every iteration. There is none to detach the first time round.
        if (previous) t.camera->RemoveCommandBuffer(engine::CameraEvent::AfterForwardAlpha, previous);
        auto cmd = std::make_shared<engine::CommandBuffer>("OIT");
        cmd->GetTemporaryRT(one, -1, -1, 8, engine::FilterMode::Bilinear, engine::RenderTextureFormat::ARGBHalf);
        cmd->SetRenderTarget(one, engine::BuiltinRenderTextureType::CameraTarget);
        cmd->ClearRenderTarget(false, true, engine::Color(0, 0, 0, 0));
        // Each pass has its own walk over the renderers, after its target is set and cleared. That
        // gives 1,000 draws with two target changes; drawing both passes per renderer would need a
        // change before nearly every draw.
        for (engine::Renderer* r : t.renderers) cmd->DrawRenderer(r, r->sharedMaterials()[1], 1, 1);
        cmd->GetTemporaryRT(two, -1, -1, 8, engine::FilterMode::Bilinear, engine::RenderTextureFormat::RHalf);
        cmd->SetRenderTarget(two, engine::BuiltinRenderTextureType::CameraTarget);
        // This target starts at 1 in red, the one channel RHalf stores, whereas the first starts
        // at 0 throughout.
        cmd->ClearRenderTarget(false, true, engine::Color(1, 0, 0, 1));
        for (engine::Renderer* r : t.renderers) cmd->DrawRenderer(r, r->sharedMaterials()[1], 1, 2);
        // The same id names the temporary target and the global texture, so shaders read the
        // result under the name it was drawn to.
        cmd->SetGlobalTexture(one, one);
        cmd->SetGlobalTexture(two, two);
        t.camera->AddCommandBuffer(engine::CameraEvent::AfterForwardAlpha, cmd);
        benchmark::DoNotOptimize(cmd->sizeInCommands());
        // The move comes last because it leaves cmd empty; the size has to be read and the camera
        // given the buffer before it.
        previous = std::move(cmd);
    }
}

// The names registered here are repeated as strings in main, so renaming a benchmark means
// changing both places.
BENCHMARK(QualityCycle)->Unit(benchmark::kMillisecond);
BENCHMARK(QualityCyclePlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(OitRebuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(OitDirect)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // In each entry the engine's own path is named first and its plain baseline second.
    return bench::RunWithRatios(argc, argv,
                                {{"render quality cycle over 2,000 shadow objects", "QualityCycle", "QualityCyclePlainLoop", 2.0},
                                 {"transparency buffer rebuild for 500 renderers", "OitRebuild", "OitDirect", 1.5}});
}
