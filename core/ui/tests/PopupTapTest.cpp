/*
 * Boots a game with a small Lua script that records popup notifications, puts a popup on the UI
 * root and checks which touches make the engine call that script. The fixture builds the element
 * tree, Tap plays one touch through the stage with a single frame in between, and Taps reads the
 * number of recorded calls back out of the Lua state. The recorded list only grows within a test,
 * so the table of cases compares counts before and after each touch.
 */
#include <gtest/gtest.h>

#include "core/lua/LuaManager.h"
#include "core/root/tests/BootFixture.h"
#include "core/ui/GuiKitEx.h"
#include "engine/ui/gui/GGraph.h"
#include "engine/ui/gui/GRoot.h"
#include "engine/ui/gui/LuaWindow.h"
#include "engine/ui/gui/Stage.h"

namespace {

namespace gui = engine::gui;
using engine::Vector2;
using zirvel::GameZirvel;

// Stands in for the game's scripts: each call appends the window's name, so #taps is the number of
// calls and taps[1] is the first window reported.
constexpr const char* kMain = R"(
uilogic = {}
taps = {}
function uilogic.CallLuaCheckPopupsEX(w) taps[#taps + 1] = w.name end
function Main() end
)";

gui::GGraph* Box(gui::GComponent* parent, const char* name, float x, float y, float w, float h) {
    auto* g = new gui::GGraph();
    g->set_name(name);
    g->SetXY(x, y);
    g->DrawRect(w, h, engine::Color::white);
    parent->AddChild(g);
    return g;
}

gui::GComponent* Panel(gui::GComponent* parent, gui::GComponent* c, const char* name, float x, float y, float w, float h) {
    c->set_name(name);
    c->SetXY(x, y);
    c->SetSize(w, h);
    c->set_opaque(true);
    parent->AddChild(c);
    return c;
}

// A booted game whose UI root shows a popup: a script window at (100, 100) with a mask strip
// placed directly in it and a sub-panel holding a button; an element of the root lies outside.
class PopupTapTest : public boottest::BootFixture {
protected:
    void SetUp() override {
        Content(kMain);
        Pack();
        ASSERT_NE(GameZirvel::game(), nullptr);
        lua = GameZirvel::existing()->luaManager.get();
        ASSERT_NE(lua, nullptr);
        root = gui::GRoot::inst();
        window = static_cast<gui::LuaWindow*>(Panel(root, new gui::LuaWindow(), "shop", 100, 100, 300, 300));
        // Undoes the flag that Panel sets on everything it adds; the sub-panel and the hud keep
        // it.
        window->set_opaque(false);
        Box(window, "mask", 0, 0, 300, 50);
        gui::GComponent* sub = Panel(window, new gui::GComponent(), "content", 0, 100, 300, 200);
        Box(sub, "buy", 10, 10, 100, 50);
        Panel(root, new gui::GComponent(), "hud", 500, 500, 200, 200);
        root->ShowPopup(window, nullptr);
        // The touch points are root coordinates and hold only with the window at (100, 100), so
        // the position is set again after the popup is shown. The mask then covers y 100 to 150,
        // and the button covers x 110 to 210 and y 210 to 260, which puts (150, 120) on the one
        // and (150, 230) on the other.
        window->SetXY(100, 100);
    }
    int Taps() { return static_cast<int>(lua->lua()->DoString("return #taps").at(0).AsNumber()); }
    // A touch from `from` to `to` lasting `seconds` of frames.
    void Tap(Vector2 from, Vector2 to, double seconds) {
        gui::Stage* stage = gui::Stage::inst();
        stage->TouchBegin(0, from);
        // The frame is made as long as the touch, so one Step between begin and end gives the
        // whole duration.
        harness.set_frameTime(seconds);
        harness.Step();
        stage->TouchEnd(0, to);
    }
    zirvel::LuaManager* lua = nullptr;
    gui::GRoot* root = nullptr;
    gui::LuaWindow* window = nullptr;
};

TEST_F(PopupTapTest, DecisionTree) {
    struct Case {
        const char* what;
        Vector2 from, to;
        double seconds;
        int taps;
    };
    // Both moving taps end inside the hud, which spans 500 to 700, so the distance alone separates
    // them.
    const Case cases[] = {
        {"quick tap on the root's element outside the popup", {550, 550}, {550, 550}, 0.1, 1},
        {"quick tap on an element placed directly in the popup", {150, 120}, {150, 120}, 0.1, 1},
        {"quick tap on a button inside the popup's panel", {150, 230}, {150, 230}, 0.1, 0},
        {"quick tap on the bare stage", {900, 50}, {900, 50}, 0.1, 0},
        {"a tap lasting 0.25 s", {550, 550}, {550, 550}, 0.25, 0},
        {"a tap moving 120 pixels", {550, 550}, {670, 550}, 0.1, 0},
        {"a tap moving 100 pixels", {550, 550}, {650, 550}, 0.1, 1},
    };
    for (const Case& c : cases) {
        const int before = Taps();
        Tap(c.from, c.to, c.seconds);
        EXPECT_EQ(Taps() - before, c.taps) << c.what;
    }
    // The first case touches the hud, yet the name handed to the script is that of the open popup.
    EXPECT_EQ(lua->lua()->DoString("return taps[1]").at(0).AsString(), "shop");
}

TEST_F(PopupTapTest, APopupThatIsNoScriptWindowNeverReachesTheScripts) {
    root->HidePopup(window);
    auto* plain = Panel(root, new gui::GComponent(), "plain", 100, 100, 300, 300);
    root->ShowPopup(plain, nullptr);
    Tap({550, 550}, {550, 550}, 0.1);
    EXPECT_EQ(Taps(), 0);
    zirvel::GuiKitEx::CallLuaCheckPopupsEX(nullptr);
    zirvel::GuiKitEx::CallLuaCheckPopupsEX(plain);
    EXPECT_EQ(Taps(), 0);
    // The window is hidden by now, but a direct call with it still reaches the script; null and
    // the plain component do not.
    zirvel::GuiKitEx::CallLuaCheckPopupsEX(window);
    EXPECT_EQ(Taps(), 1);
    window->Dispose();
}

}  // namespace
