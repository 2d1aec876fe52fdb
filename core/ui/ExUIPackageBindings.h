#pragma once

namespace engine::lua {
class State;
}

namespace zirvel {

// Zirvel.ExUIPackage and the UI framework's script classes.
void BindExUIPackage(engine::lua::State& state);

}  // namespace zirvel
