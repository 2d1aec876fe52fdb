// The UI framework: a stage hit test through a tree of 1,000 objects against a plain
// reverse scan of the same 1,000 rectangles in stage coordinates; a 20-child component made
// from its package description against making and adding the same 20 objects in code.

#include <string>
#include <vector>

#include "BenchRatio.h"
#include "engine/base/Debug.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Screen.h"
#include "engine/ui/gui/GGraph.h"
#include "engine/ui/gui/GRoot.h"
#include "engine/ui/gui/GTextField.h"
#include "engine/ui/gui/Stage.h"
#include "engine/ui/gui/UIPackage.h"

namespace {

using namespace engine::gui;

// Times two jobs of the UI framework against plain counterparts: finding the object under a point,
// and making a component with 20 children. BuildTree fills the stage and returns the same
// rectangles as boxes in stage coordinates, which the flat scan searches with the same points the
// stage is asked about. The creation pair makes its component from a JSON description or by direct
// calls, and disposes of it within each iteration. Every benchmark starts from a fresh engine and
// resets it afterwards.
struct Box {
    float x, y, w, h;
};

void FreshEngine() {
    engine::Engine::Reset();
    engine::Debug::SetConsoleOutput(false);
    engine::Engine::Initialize({});
    // The screen matches the tree: ten by ten panels of 100 units fill 1000 by 1000, and the test
    // points stay within the same range.
    engine::Screen::set_width(1000);
    engine::Screen::set_height(1000);
}

// 100 panels of 10 rectangles each, laid out on a grid; returns the rectangles in stage order.
std::vector<Box> BuildTree() {
    std::vector<Box> boxes;
    GRoot* root = GRoot::inst();
    for (int p = 0; p < 100; ++p) {
        auto* panel = new GComponent();
        // Column from p % 10 and row from p / 10: panel 37 sits at (700, 300).
        const float px = static_cast<float>(p % 10) * 100.0f, py = static_cast<float>(p / 10) * 100.0f;
        panel->SetXY(px, py);
        panel->SetSize(100, 100);
        root->AddChild(panel);
        for (int k = 0; k < 10; ++k) {
            auto* g = new GGraph();
            // Steps of 9 with a size of 8 leave a gap of one unit, so the rectangles do not
            // overlap; the last ends at 81 + 8 = 89, inside its panel.
            g->SetXY(static_cast<float>(k) * 9.0f, static_cast<float>(k) * 9.0f);
            g->DrawRect(8, 8, engine::Color(1, 1, 1, 1));
            panel->AddChild(g);
            // The graph's position is relative to its panel, so the panel's offset is added here:
            // k = 4 in panel 37 gives (736, 336).
            boxes.push_back({px + static_cast<float>(k) * 9.0f, py + static_cast<float>(k) * 9.0f, 8, 8});
        }
    }
    return boxes;
}

std::vector<engine::Vector2> Points() {
    std::vector<engine::Vector2> pts;
    // A fixed, scattered sequence, so both searches get the same mix of points: i = 30 gives (110,
    // 730).
    for (int i = 0; i < 256; ++i) pts.push_back({static_cast<float>((i * 37) % 1000), static_cast<float>((i * 91) % 1000)});
    return pts;
}

void BM_StageHitTest(benchmark::State& state) {
    FreshEngine();
    BuildTree();
    const auto pts = Points();
    Stage* stage = Stage::inst();
    size_t i = 0;
    // The mask wraps the index after 256 points. It works because the point count is a power of
    // two, so both must change together.
    for (auto _ : state) benchmark::DoNotOptimize(stage->HitTest(pts[i++ & 255]));
    engine::Engine::Reset();
}

void BM_FlatRectScan(benchmark::State& state) {
    FreshEngine();
    // Builds the UI tree as well, though the scan uses just the returned boxes.
    const std::vector<Box> boxes = BuildTree();
    const auto pts = Points();
    size_t i = 0;
    for (auto _ : state) {
        const engine::Vector2 p = pts[i++ & 255];
        const Box* hit = nullptr;
        // Goes backwards because objects added later lie on top, so the first match is the topmost
        // one and the search can stop there.
        for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
            // Left and top edges count as inside, right and bottom as outside: a box from 0 to 8
            // contains 0 but not 8. With no match, hit stays null.
            if (p.x >= it->x && p.y >= it->y && p.x < it->x + it->w && p.y < it->y + it->h) {
                hit = &*it;
                break;
            }
        }
        benchmark::DoNotOptimize(hit);
    }
    engine::Engine::Reset();
}

std::string PackageText() {
    std::string children;
    for (int k = 0; k < 20; ++k) {
        // The comma goes before each child but the first, which keeps the JSON array valid.
        if (k) children += ",";
        // Odd numbers become texts and even ones graphs, ten of each, the same alternation as in
        // BM_CreateInCode.
        children += k % 2 ? R"({"type":"text","name":"t)" + std::to_string(k) + R"(","position":[1,2],"size":[30,10],"text":"x"})"
                          : R"({"type":"graph","name":"g)" + std::to_string(k) + R"(","position":[1,2],"size":[30,10],"shape":"rect"})";
    }
    return R"({"id":"b1","name":"bench","items":[{"id":"c","name":"Panel","type":"component","size":[100,100],"children":[)" +
           children + "]}]}";
}

void BM_CreateFromPackage(benchmark::State& state) {
    FreshEngine();
    // The description is loaded once before timing; the loop measures creation and disposal. The
    // names passed to CreateObject must match those in PackageText.
    UIPackage::AddPackageFromText(PackageText(), "bench_gkui.bytes");
    for (auto _ : state) UIPackage::CreateObject("bench", "Panel")->Dispose();
    engine::Engine::Reset();
}

void BM_CreateInCode(benchmark::State& state) {
    FreshEngine();
    for (auto _ : state) {
        auto* c = new GComponent();
        c->set_name("Panel");
        c->SetSize(100, 100);
        for (int k = 0; k < 20; ++k) {
            GObject* o;
            if (k % 2) {
                auto* t = new GTextField();
                t->set_text("x");
                o = t;
            } else {
                auto* g = new GGraph();
                g->DrawRect(30, 10, engine::Color(1, 1, 1, 1));
                o = g;
            }
            o->set_name("o" + std::to_string(k));
            // Position and size repeat the numbers in the package description, so both sides set
            // up like children.
            o->SetXY(1, 2);
            o->SetSize(30, 10);
            c->AddChild(o);
        }
        c->Dispose();
    }
    engine::Engine::Reset();
}

BENCHMARK(BM_StageHitTest);
BENCHMARK(BM_FlatRectScan);
BENCHMARK(BM_CreateFromPackage);
BENCHMARK(BM_CreateInCode);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv,
                                {{"gui_hit_test_vs_flat_scan", "BM_StageHitTest", "BM_FlatRectScan", 8.0},
                                 {"gui_create_from_package_vs_code", "BM_CreateFromPackage", "BM_CreateInCode", 4.0}});
}
