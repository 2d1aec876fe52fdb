#pragma once

namespace zirvel {

// Registers the game's component and data-asset types with the engine's type registry, so that
// content can hold them. The root runs it when it wakes; a program or test that reads game
// content before there is a root runs it first. Safe to call any number of times.
void RegisterGameTypes();

}  // namespace zirvel
