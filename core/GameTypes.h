#pragma once

namespace zirvel {

// Registers the game's component and data-asset types with the engine's type registry, so that
// content can hold them. Safe to call any number of times; the parts that read or build game
// content call it before they do (the start-up should call it once as well).
void RegisterGameTypes();

}  // namespace zirvel
