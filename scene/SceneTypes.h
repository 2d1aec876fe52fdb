#pragma once

namespace zirvel {

// Registers the scene subsystem's component and asset types with the type registry.
void RegisterSceneTypes();

}  // namespace zirvel
