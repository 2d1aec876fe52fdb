#pragma once

namespace engine::lua {
class State;
}

namespace engine::gui {

// The UI framework's packages, objects, stage, factory, fonts, timers and helpers as the
// scripts use them (beside the members bound with the listeners and tweens).
void BindGuiTypes(lua::State& s);

}  // namespace engine::gui
