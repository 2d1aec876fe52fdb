#pragma once

namespace engine::lua {
class State;
}

namespace zirvel {

// The story types the scripts see: Zirvel.MovieOverrideData.
void BindServices(engine::lua::State& state);

}  // namespace zirvel
