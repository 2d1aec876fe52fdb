#pragma once

namespace engine::lua {
class State;
}

namespace zirvel {

// The scripts' view of the activity bridge and the web view.
void BindBridge(engine::lua::State& state);

}  // namespace zirvel
