#pragma once

namespace engine {

// Makes the navigation types known to the type registry and reads stored navigation meshes.
// Any number of calls; the first one counts.
void RegisterNavTypes();

}  // namespace engine
