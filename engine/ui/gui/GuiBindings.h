#pragma once

namespace engine::lua {
class State;
}

namespace engine::gui {

// The framework's classes as script globals: UIPackage, GObject, GComponent, GRoot, GLoader,
// GTextField, GRichTextField, GTextInput, GGraph, GImage, UIObjectFactory, Stage.
void BindGui(engine::lua::State& state);

}  // namespace engine::gui
