#pragma once

namespace zirvel {

// Registers the actor subsystem's component types with the type registry.
void RegisterActorTypes();

}  // namespace zirvel
