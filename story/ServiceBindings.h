#pragma once

namespace engine::lua {
class State;
}

namespace zirvel {

// The story and town types the scripts see: Zirvel.MovieOverrideData, Zirvel.AICityBehaviour.
void BindServices(engine::lua::State& state);

}  // namespace zirvel
