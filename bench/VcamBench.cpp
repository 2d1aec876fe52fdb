// Brain cost: 100 virtual cameras, one raised above the others every 30 frames, the brain
// choosing the live one and blending to it (linear, one second) each of 300 frames, against the
// same priority pick and pose lerp over plain structs.

#include <vector>

#include "BenchRatio.h"
#include "engine/base/Debug.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/vcam/VcamTypes.h"
#include "engine/vcam/VirtualCamera.h"

namespace {

constexpr int kCameras = 100;
constexpr int kFrames = 300;
constexpr float kFrame = 1.0f / 30.0f;

using engine::Quaternion;
using engine::Vector3;

// Spreads the cameras so that no two share a position: camera 8 sits at (8, 1, -8).
Vector3 PoseOf(int i) { return {static_cast<float>(i), static_cast<float>(i % 7), static_cast<float>(-i)}; }
// The y angle grows by 3 per index, so camera 10 gets 30 and camera 99 gets 297.
Quaternion TurnOf(int i) { return Quaternion::Euler(Vector3(0.0f, static_cast<float>(i * 3), 0.0f)); }

// Reset comes first so that each benchmark starts on its own engine run; the types are registered
// before BM_Brain adds its components.
void FreshEngine() {
    engine::Engine::Reset();
    engine::Debug::SetConsoleOutput(false);
    engine::Engine::Initialize({});
    engine::RegisterRenderTypes();
    engine::RegisterVcamTypes();
}

void BM_Brain(benchmark::State& state) {
    FreshEngine();
    std::vector<engine::CinemachineVirtualCamera*> cams;
    for (int i = 0; i < kCameras; ++i) {
        engine::GameObject* go = engine::GameObject::Create("vcam");
        go->transform()->set_position(PoseOf(i));
        go->transform()->set_rotation(TurnOf(i));
        auto* v = go->AddComponent<engine::CinemachineVirtualCamera>();
        // Priorities repeat every ten cameras, so ten cameras share each value from 0 to 9 and
        // ties have to be broken.
        v->m_Priority = i % 10;
        cams.push_back(v);
    }
    engine::GameObject* camGo = engine::GameObject::Create("camera");
    camGo->AddComponent<engine::Camera>();
    auto* brain = camGo->AddComponent<engine::CinemachineBrain>();
    brain->m_DefaultBlend = {engine::CinemachineBlendDefinition::Style::Linear, 1.0f};
    for (auto _ : state) {
        int top = 100;
        for (int f = 0; f < kFrames; ++f) {
            // True at frames 0, 30 and so on up to 270. The index moves by 10 each time because 30
            // * 37 = 1110 and 1110 % 100 = 10, so cameras 0, 10 up to 90 get 101, 102 up to 110.
            // BM_PlainLoop uses the same sequence.
            if (f % 30 == 0) cams[static_cast<size_t>((f * 37) % kCameras)]->m_Priority = ++top;
            brain->ManualUpdate(kFrame);
        }
        benchmark::DoNotOptimize(camGo->transform()->position());
    }
    engine::Engine::Reset();
}

struct PlainCam {
    int priority;
    // Tie-breaker between equal priorities: the larger one wins. It is filled with the index, so
    // camera 19 beats camera 9.
    uint64_t stamp;
    bool enabled;
    Vector3 position;
    Quaternion rotation;
    float fov, ortho, nearClip, farClip;
};

void BM_PlainLoop(benchmark::State& state) {
    FreshEngine();
    std::vector<PlainCam> cams;
    for (int i = 0; i < kCameras; ++i)
        cams.push_back({i % 10, static_cast<uint64_t>(i), true, PoseOf(i), TurnOf(i), 40.0f, 10.0f, 0.1f, 5000.0f});
    for (auto _ : state) {
        int top = 100;
        // -1 means no camera. The first pick therefore leaves from at -1, and its pose is taken
        // over at once without a blend.
        int live = -1, from = -1;
        float elapsed = 0.0f;
        Vector3 outPos;
        Quaternion outRot;
        float outFov = 0.0f;
        for (int f = 0; f < kFrames; ++f) {
            if (f % 30 == 0) cams[static_cast<size_t>((f * 37) % kCameras)].priority = ++top;
            int best = -1;
            for (int i = 0; i < kCameras; ++i) {
                const PlainCam& c = cams[static_cast<size_t>(i)];
                if (!c.enabled) continue;
                if (best < 0 || c.priority > cams[static_cast<size_t>(best)].priority ||
                    (c.priority == cams[static_cast<size_t>(best)].priority && c.stamp > cams[static_cast<size_t>(best)].stamp))
                    best = i;
            }
            if (best != live) {
                from = live;
                live = best;
                elapsed = 0.0f;
            }
            // Needs at least one enabled camera, or live would be -1 here; the setup enables all
            // 100.
            const PlainCam& to = cams[static_cast<size_t>(live)];
            outPos = to.position;
            outRot = to.rotation;
            outFov = to.fov;
            if (from >= 0) {
                // Advanced before it is used, so the frame of a switch already shows t = 1/30, not
                // 0.
                elapsed += kFrame;
                // LerpUnclamped does not limit t, so the min keeps the last step from passing the
                // target.
                const float t = std::min(elapsed / 1.0f, 1.0f);
                const PlainCam& a = cams[static_cast<size_t>(from)];
                outPos = Vector3::LerpUnclamped(a.position, to.position, t);
                outRot = Quaternion::Slerp(a.rotation, to.rotation, t);
                outFov = a.fov + (to.fov - a.fov) * t;
                // Ends the blend, so later frames copy the live camera's pose until the next
                // switch.
                if (elapsed >= 1.0f) from = -1;
            }
            benchmark::DoNotOptimize(outPos);
            benchmark::DoNotOptimize(outRot);
            benchmark::DoNotOptimize(outFov);
        }
    }
    engine::Engine::Reset();
}

BENCHMARK(BM_Brain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv, {{"vcam_brain", "BM_Brain", "BM_PlainLoop", 2.0}});
}
