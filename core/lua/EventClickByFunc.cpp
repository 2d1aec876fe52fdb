/*
 * Forwards a press on a scene object to a script function, with the object's action name as its
 * argument. The first Awake of the type registers the handler for all instances, and a press is
 * dropped while no script manager exists.
 */
#include "core/lua/EventClickByFunc.h"

#include "core/lua/LuaManager.h"
#include "core/root/GameZirvel.h"
#include "engine/scene/Message.h"

namespace zirvel {

void EventClickByFunc::Awake() {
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
