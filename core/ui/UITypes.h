#pragma once

namespace zirvel {

// Registers the UI extensions that content places (screen transitions, 2D skeleton control),
// with the engine's animation types they drive, with the type registry.
void RegisterUITypes();

}  // namespace zirvel
