#pragma once

namespace engine::lua {
class State;
}

namespace zirvel {

// The application framework's utility classes under "Vantrel": AppConst (the game's folders and
// flags), LuaHelper (bound types and delegates) and Util (string, time and file helpers; files
// only inside the persistent folder).
void BindVantrel(engine::lua::State& s);

}  // namespace zirvel
