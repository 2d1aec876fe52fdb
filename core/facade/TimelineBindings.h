#pragma once

namespace engine::lua {
class State;
}

namespace zirvel {

// The timeline player and the virtual cameras as scripts see them: the director with its
// controls, bindings and events, the timeline with its tracks and clips, the brain, the virtual
// and free-look cameras, the dolly cart and its path, and the game's free-look zoom.
void BindTimelinesAndCameras(engine::lua::State& state);

}  // namespace zirvel
