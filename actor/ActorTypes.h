#pragma once

namespace zirvel {

// Registers the actor subsystem's component types with the type registry (the
// subsystems below first).
void RegisterActorTypes();

}  // namespace zirvel
