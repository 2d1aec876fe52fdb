// World-space panels: 200 WorldSpaceUI components facing and scaling against a moving camera
// for 300 frames, against the same facing and scale formula over plain structs.

#include <vector>

#include "BenchRatio.h"
#include "core/ui/WorldSpaceUI.h"
#include "core/ui/WorldSpaceUIScale.h"
#include "engine/base/Debug.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/gui/UIPanel.h"

namespace {

constexpr int kPanels = 200;
constexpr int kFrames = 300;

using engine::Quaternion;
using engine::Vector3;

// Ten rows of 20, one unit apart in x and three in z. For panel 45, 45 % 20 = 5 gives x = -5 and
// 45 / 20 = 2 gives z = 8. The division must stay in integers, or the rows would slant.
Vector3 PanelPosition(int i) { return {static_cast<float>(i % 20) - 10.0f, 1.5f, 2.0f + static_cast<float>(i / 20) * 3.0f}; }
// z goes from -5 to -2.01 at frame 299, so the camera never reaches the first row at z = 2.
Vector3 CameraPosition(int frame) { return {0.0f, 2.0f, -5.0f + 0.01f * static_cast<float>(frame)}; }
Vector3 CameraAngles(int frame) { return {10.0f, 0.1f * static_cast<float>(frame), 0.0f}; }

void BM_WorldSpaceUIPanels(benchmark::State& state) {
    engine::Engine::Reset();
    engine::Debug::SetConsoleOutput(false);
    engine::Engine::Initialize({});
    engine::GameObject* camGo = engine::GameObject::Create("Main Camera");
    camGo->set_tag("MainCamera");
    camGo->AddComponent<engine::Camera>();
    std::vector<zirvel::WorldSpaceUI*> panels;
    for (int i = 0; i < kPanels; ++i) {
        engine::GameObject* go = engine::GameObject::Create("hud");
        go->transform()->set_position(PanelPosition(i));
        go->AddComponent<engine::gui::UIPanel>();
        panels.push_back(go->AddComponent<zirvel::WorldSpaceUI>());
    }
    for (auto _ : state) {
        for (int f = 0; f < kFrames; ++f) {
            // The camera moves before the panels follow, so each Follow runs against this frame's
            // pose.
            camGo->transform()->SetPositionAndRotation(CameraPosition(f), Quaternion::Euler(CameraAngles(f)));
            for (zirvel::WorldSpaceUI* p : panels) p->Follow();
        }
        benchmark::DoNotOptimize(panels.back()->lastDis);
    }
    engine::Engine::Reset();
}

struct PlainPanel {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale{1.0f, 1.0f, 1.0f};
    // Input to the scale formula, kept apart from scale so that one frame's result does not feed
    // the next.
    Vector3 cachedScale{1.0f, 1.0f, 1.0f};
    Vector3 maxScale{6.0f, 6.0f, 6.0f};
    float downRatio = 0.8f;
    // Zero or less switches scaling off; the panel still turns with the camera.
    int oneScaleDistance = 4;
    float lastDis = 0.0f;
};

// Starts no engine run: it needs only vector math and the static scale functions, with the same
// panel and camera positions as the component benchmark.
void BM_PlainStructs(benchmark::State& state) {
    std::vector<PlainPanel> panels(kPanels);
    for (int i = 0; i < kPanels; ++i) panels[static_cast<size_t>(i)].position = PanelPosition(i);
    for (auto _ : state) {
        for (int f = 0; f < kFrames; ++f) {
            const Vector3 camPos = CameraPosition(f);
            const Quaternion camRot = Quaternion::Euler(CameraAngles(f));
            const Vector3 forward = camRot * Vector3::forward;
            for (PlainPanel& p : panels) {
                // Uses the camera's view direction, not the line from panel to camera, so all
                // panels end up parallel.
                p.rotation = Quaternion::LookRotation(forward);
                if (p.oneScaleDistance <= 0) continue;
                p.lastDis = zirvel::WorldSpaceUIScale::ViewDepth(camPos, forward, p.position);
                p.scale = zirvel::WorldSpaceUIScale::Scale(p.cachedScale, p.downRatio, p.oneScaleDistance, p.lastDis,
                                                           p.maxScale);
            }
        }
        benchmark::DoNotOptimize(panels.back().scale);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_WorldSpaceUIPanels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainStructs)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The second and third strings must match the function names registered above.
    return bench::RunWithRatios(argc, argv,
                                {{"world-space panels vs plain structs", "BM_WorldSpaceUIPanels", "BM_PlainStructs", 1.5}});
}
