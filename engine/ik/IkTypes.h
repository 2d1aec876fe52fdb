#pragma once

namespace engine {

// Makes the IK solvers known to the type registry. Any number of calls; the first one counts.
void RegisterIkTypes();

}  // namespace engine
