#pragma once

namespace engine::lua {
class State;
}

namespace zirvel {

// The engine's animation classes as scripts see them: the animator, its state records and
// the override controller.
void BindAnimation(engine::lua::State& state);

}  // namespace zirvel
