#pragma once

namespace zirvel {

// Registers the story subsystem's component and asset types with the type registry (the
// subsystems below first).
void RegisterStoryTypes();

}  // namespace zirvel
