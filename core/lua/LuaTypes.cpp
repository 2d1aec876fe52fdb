/*
 * Hands three component types to the registry, two through their own Register functions and one by
 * template argument.
 */
#include "core/lua/LuaTypes.h"

#include "core/lua/EventClickByFunc.h"
#include "core/lua/LuaCaller.h"
#include "core/lua/LuaOutlet.h"
#include "engine/assets/TypeRegistry.h"

namespace zirvel {

void RegisterLuaTypes() {
    LuaCaller::Register();
    LuaOutlet::Register();
    engine::TypeRegistry::Get().Register<EventClickByFunc>();
}

}  // namespace zirvel
