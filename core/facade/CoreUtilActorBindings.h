#pragma once

namespace engine::lua {
class State;
}

namespace zirvel {

// The facade's actor, effect, touch, battle and city rows of "Zirvel.CoreUtil". A destroyed
// object passed to one of them is refused with a script error.
void BindCoreUtilActors(engine::lua::State& state);

}  // namespace zirvel
