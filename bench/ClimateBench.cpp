// The climate's per-frame work against the plain loops that reach the same state:
//   probe fade     a TimeBlender cross-fading 10,000 light probes for 300 frames, against a loop
//                  lerping the same coefficients between the same two arrays
//   day/night      a ClimateBlender driving a float of 500 materials through a one-second
//                  day-to-night change, against setting the same property on the same materials

#include <vector>

#include "BenchRatio.h"
#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/base/Debug.h"
#include "engine/render/Lighting.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "render/ClimateBlenders.h"
#include "render/RenderTypes.h"

namespace {

constexpr int kProbes = 10000;
constexpr int kFrames = 300;
// At 30 frames a second, the 300 frames of a probe round cover 10 simulated seconds.
constexpr float kFrame = 1.0f / 30.0f;
constexpr int kMaterials = 500;
// One baked set is a flat float array, so this is the length of the blended arrays. The cast makes
// the multiplication run in size_t.
constexpr size_t kFloats = static_cast<size_t>(kProbes) * engine::LightProbes::kCoefficients;

using zirvel::ClimateBlender;
using zirvel::DayTimeEnum;
using zirvel::TimeBlender;

void FreshEngine() {
    engine::Engine::Reset();
    engine::Debug::SetConsoleOutput(false);
    engine::Engine::Initialize({});
    zirvel::RegisterRenderGameTypes();
}

// Adds a ramp that repeats every 97 floats: with value 1.0, index 100 gets 1.0 + 3 * 0.01 = 1.03.
// Both sets use the same ramp, so they differ by about 2.0 at every index.
engine::LightProbes* Probes(float value) {
    auto* p = engine::ScriptableObject::CreateInstance<engine::LightProbes>();
    p->bakedProbes.assign(kFloats, value);
    for (size_t i = 0; i < kFloats; ++i) p->bakedProbes[i] += static_cast<float>(i % 97) * 0.01f;
    return p;
}

void BM_TimeBlenderFade(benchmark::State& state) {
    FreshEngine();
    auto* go = engine::GameObject::Create("probes");
    auto* blender = go->AddComponent<TimeBlender>();
    blender->lightingParams = {{zirvel::Climate::Invalid, DayTimeEnum::Day, Probes(1.0f)},
                               {zirvel::Climate::Invalid, DayTimeEnum::Night, Probes(3.0f)}};
    blender->fadeDuration = 1e9f;  // the fade runs through every measured frame
    for (auto _ : state) {
        // The previous iteration ended in the middle of a fade to Night. Stopping it and clearing
        // the current time lets Day be installed afresh, so that each iteration times the same
        // Day-to-Night fade.
        blender->StopClimate();
        blender->curDayTime = DayTimeEnum::Invalid;
        blender->ChangeDayTimeState(DayTimeEnum::Day);    // installed
        blender->ChangeDayTimeState(DayTimeEnum::Night);  // fading
        for (int f = 0; f < kFrames; ++f) blender->Tick(kFrame);
        benchmark::DoNotOptimize(engine::LightmapSettings::lightProbes()->bakedProbes[kFloats / 2]);
    }
    engine::Engine::Reset();
}

void BM_PlainProbeLerp(benchmark::State& state) {
    FreshEngine();
    engine::LightProbes* from = Probes(1.0f);
    engine::LightProbes* to = Probes(3.0f);
    // Allocated once outside the timed loop, so only the blending is measured.
    std::vector<float> out(kFloats);
    for (auto _ : state) {
        float timer = 0;
        for (int f = 0; f < kFrames; ++f) {
            timer += kFrame;
            // Uses the same huge duration as the blender. After 10 seconds t is about 1e-8, too
            // small to move s off 1.0f, but both multiplications are still carried out for every
            // float.
            const float t = timer / 1e9f, s = 1.0f - t;
            for (size_t i = 0; i < kFloats; ++i) out[i] = from->bakedProbes[i] * s + to->bakedProbes[i] * t;
            // Each frame overwrites the same array; this barrier keeps the compiler from dropping
            // the writes of the earlier frames.
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(out[kFloats / 2]);
    }
    engine::Engine::Reset();
}

// Builds the same tree for both day/night benchmarks: 500 child renderers, each given the one
// shared material.
engine::GameObject* MaterialTree(engine::Shader* shader) {
    auto* root = engine::GameObject::Create("lit");
    auto* mat = new engine::Material(shader);
    for (int i = 0; i < kMaterials; ++i) {
        auto* child = engine::GameObject::Create("r");
        child->transform()->SetParent(root->transform());
        child->AddComponent<engine::MeshRenderer>()->set_sharedMaterials({mat});
    }
    return root;
}

void BM_ClimateBlenderDayNight(benchmark::State& state) {
    FreshEngine();
    auto* shader = new engine::Shader("Bench/Lit");
    engine::GameObject* root = MaterialTree(shader);
    auto* blender = root->AddComponent<ClimateBlender>();
    blender->paramName = "_Night";
    blender->blendMode = zirvel::ClimateBlendMode::DayTime;
    // Day is 0, Night is 1 and each change takes one second, matching from, to and the timer limit
    // in BM_PlainSetFloat.
    blender->dayTimeParams = {{DayTimeEnum::Day, 0.0f, 1.0f}, {DayTimeEnum::Night, 1.0f, 1.0f}};
    // Called directly, like Tick below, because this benchmark never steps the engine.
    blender->Start();
    for (auto _ : state) {
        // Flips to the opposite state, so each iteration has a full change to animate; asking for
        // the current state again would not give one.
        blender->ChangeDayTimeState(blender->curDayTime == DayTimeEnum::Night ? DayTimeEnum::Day : DayTimeEnum::Night);
        while (blender->animatingDayTime) blender->Tick(kFrame);
    }
    engine::Engine::Reset();
}

void BM_PlainSetFloat(benchmark::State& state) {
    FreshEngine();
    auto* shader = new engine::Shader("Bench/Lit");
    engine::GameObject* root = MaterialTree(shader);
    std::vector<engine::Material*> materials;
    for (engine::Renderer* r : root->GetComponentsInChildren<engine::Renderer>(true))
        for (engine::Material* m : r->materials()) materials.push_back(m);
    // The name is resolved once, outside the timing, so the loop pays only for the SetFloat calls.
    const int id = engine::Shader::PropertyToID("_Night");
    float from = 0, to = 1;
    for (auto _ : state) {
        float timer = 0;
        bool running = true;
        while (running) {
            timer += kFrame;
            // Halfway through, at timer 0.5, a 0-to-1 change writes 0.5. The frame that reaches
            // 1.0 writes the exact end value, and only then does the loop stop.
            float v = timer < 1.0f ? from + (to - from) * timer : to;
            running = timer < 1.0f;
            for (engine::Material* m : materials) m->SetFloat(id, v);
        }
        // The next iteration runs the change backwards, as the blender does when it alternates
        // between Day and Night.
        std::swap(from, to);
    }
    engine::Engine::Reset();
}

BENCHMARK(BM_TimeBlenderFade)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainProbeLerp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClimateBlenderDayNight)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSetFloat)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The pairs refer to benchmarks by their registered names, which BENCHMARK takes from the
    // functions, so renaming a function means changing its string here.
    return bench::RunWithRatios(argc, argv,
                                {{"time_blender_probe_fade", "BM_TimeBlenderFade", "BM_PlainProbeLerp", 1.5},
                                 {"climate_blender_day_night", "BM_ClimateBlenderDayNight", "BM_PlainSetFloat", 2.0}});
}
