#pragma once

namespace engine {

// Makes the virtual-camera types known to the type registry (virtual cameras, the brain, paths,
// dolly carts, and the virtual-camera track and shot of timelines). Any number of calls; the
// first one counts.
void RegisterVcamTypes();

}  // namespace engine
