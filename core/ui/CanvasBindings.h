#pragma once

namespace engine::lua {
class State;
}

namespace zirvel {

// The engine's UI toolkit as the scripts use it: canvases, groups, graphics (images, raw images,
// texts) and the controls (buttons, sliders, toggles and their groups, input fields, drop-downs)
// with their events.
void BindCanvasUI(engine::lua::State& s);

}  // namespace zirvel
