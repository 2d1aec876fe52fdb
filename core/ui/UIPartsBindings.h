#pragma once

namespace engine::lua {
class State;
}

namespace zirvel {

// Ex3DHolder, ExList, ExTypingEffect, UIEraserTexture and WorldSpaceUI for the scripts (module
// "Zirvel"), the framework's LuaWindow, and the UI root's popup taps routed to the scripts.
void BindUIParts(engine::lua::State& state);

// The classes a package item may name in its "extension" field: "Ex3DHolder" and "ExList"
// (also with "Zirvel."), and "LuaWindow". The start's UI step and the bindings register them.
void RegisterUIExtensionClasses();

}  // namespace zirvel
