#pragma once

namespace engine::lua {
class State;
}

namespace zirvel {

// The town types the scripts see: Zirvel.AICityBehaviour.
void BindTown(engine::lua::State& state);

}  // namespace zirvel
