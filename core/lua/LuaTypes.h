#pragma once

namespace zirvel {

// Registers the script-bound components (LuaCaller, LuaOutlet, EventClickByFunc) with the type
// registry.
void RegisterLuaTypes();

}  // namespace zirvel
