/*
 * Passes a mouse press on to a script function through the root's LuaManager, and does nothing
 * while the root or that manager is missing.
 */
#include "core/EventClickByFunc.h"

#include "core/GameZirvel.h"
#include "core/LuaManager.h"
#include "engine/scene/Message.h"

namespace zirvel {

void EventClickByFunc::Awake() {
    // Shared by all instances: the handler belongs to the class.
    static bool registered = false;
    if (registered) return;
    registered = true;
    engine::MessageRegistry::Register<EventClickByFunc>("OnMouseDown", &EventClickByFunc::OnMouseDown);
}

void EventClickByFunc::OnMouseDown() {
    GameZirvel* root = GameZirvel::existing();
    LuaManager* lua = root ? root->luaManager.get() : nullptr;
    if (!lua) return;
    lua->CallFunction(kScriptFunction, {engine::lua::Value(actionName)});
}

}  // namespace zirvel
