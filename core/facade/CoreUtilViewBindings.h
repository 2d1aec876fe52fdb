#pragma once

namespace engine::lua {
class State;
}

namespace zirvel {

// The facade's camera, rendering, UI and transform operations on "Zirvel.CoreUtil", and the
// engine classes they take that no other binding gives the scripts.
void BindCoreUtilView(engine::lua::State& state);

}  // namespace zirvel
