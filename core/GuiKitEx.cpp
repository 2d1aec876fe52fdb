/*
 * Routes the GUI root's popup check to a script function, for Lua windows only; other objects and
 * a missing root or LuaManager are ignored.
 */
#include "core/GuiKitEx.h"

#include "core/GameZirvel.h"
#include "core/LuaManager.h"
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

void GuiKitEx::Install() {
    // Without an existing GUI root nothing is hooked, so Install must run after the root is
    // created.
    if (!engine::gui::GRoot::isInstantiated()) return;
    engine::gui::GRoot::inst()->checkPopupsEX = [](engine::gui::GObject* popup) { CallLuaCheckPopupsEX(popup); };
}

}  // namespace zirvel
