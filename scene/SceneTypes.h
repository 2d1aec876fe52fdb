#pragma once

namespace zirvel {

// Registers the scene subsystem's component and asset types with the type registry (the
// subsystems below first).
void RegisterSceneTypes();

}  // namespace zirvel
