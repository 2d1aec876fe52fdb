#pragma once
// The engine's own types as the game's scripts see them (scene objects, transforms, time,
// input, cameras, lights, renderers, audio, physics and the rest), the base library's types and
// the script runtime's own types.

#include "engine/lua/State.h"

namespace zirvel {

// Scene objects, components, transforms, the application's static services and value types.
void BindEngineSceneTypes(engine::lua::State& s);
// Cameras, lights, renderers, particles, audio, legacy animation and physics.
void BindEngineMediaTypes(engine::lua::State& s);
// Strings, arrays, lists, dictionaries, exceptions, dates and the other base library types.
void BindBaseLibraryTypes(engine::lua::State& s);
// Functions, tables, byte buffers, the looper and the other types of the script runtime.
void BindRuntimeTypes(engine::lua::State& s);

// All of the above, in order.
inline void BindEngineTypes(engine::lua::State& s) {
    BindEngineSceneTypes(s);
    BindEngineMediaTypes(s);
    BindBaseLibraryTypes(s);
    BindRuntimeTypes(s);
}

}  // namespace zirvel
