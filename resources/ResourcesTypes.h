#pragma once

namespace zirvel {

// Registers the resources subsystem's component and data-asset types (pools, reusable objects,
// telemetry, reportable data assets, debug markers) with the type registry.
void RegisterResourcesTypes();

}  // namespace zirvel
