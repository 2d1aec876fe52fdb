#pragma once

namespace engine::lua {
class State;
}

namespace zirvel {

// The script facade "Zirvel.CoreUtil", the callback kinds scripts release through it, and the
// engine classes the facade hands to scripts (assets, scene objects, components).
void BindCoreUtil(engine::lua::State& state);

}  // namespace zirvel
