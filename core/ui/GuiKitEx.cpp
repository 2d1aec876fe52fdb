/*
 * Forwards popup taps reported by the UI root to the Lua side. Install sets the root's callback at
 * once if the root exists, otherwise through an input-phase hook that waits for it. A tap is
 * dropped while there is no game root or Lua manager to receive it.
 */
#include "core/ui/GuiKitEx.h"

#include "core/lua/LuaManager.h"
#include "core/root/GameZirvel.h"
#include "engine/scene/Engine.h"
#include "engine/ui/gui/GRoot.h"
#include "engine/ui/gui/LuaWindow.h"

namespace zirvel {

void GuiKitEx::CallLuaCheckPopupsEX(engine::gui::GObject* obj) {
    auto* window = dynamic_cast<engine::gui::LuaWindow*>(obj);
    if (!window) return;
    GameZirvel* root = GameZirvel::existing();
    LuaManager* lua = root ? root->luaManager.get() : nullptr;
    if (!lua) return;
    lua->CallFunction("uilogic.CallLuaCheckPopupsEX", {engine::lua::Value(window)});
}

namespace {
int g_waitHook = 0;

void Hook() {
    engine::gui::GRoot::inst()->checkPopupsEX = [](engine::gui::GObject* popup) { GuiKitEx::CallLuaCheckPopupsEX(popup); };
}
}  // namespace

void GuiKitEx::Install() {
    if (engine::gui::GRoot::isInstantiated()) {
        Hook();
        return;
    }
    // The root is made when the UI is first used; it is hooked in the first frame it exists.
    if (g_waitHook) return;
    // A non-zero id also means "already waiting", so a second Install before the root exists adds
    // no second hook.
    g_waitHook = engine::Engine::AddHook(engine::EnginePhase::Input, [] {
        if (!engine::gui::GRoot::isInstantiated()) return;
        Hook();
        engine::Engine::RemoveHook(g_waitHook);
        g_waitHook = 0;
    });
    // The static initialiser adds the handler once; clearing the id lets Install wait again after
    // an engine reset.
    static const bool reset = (engine::Engine::AddResetHandler([] { g_waitHook = 0; }), true);
    (void)reset;
}

}  // namespace zirvel
