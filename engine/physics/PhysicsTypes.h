#pragma once

namespace engine {

// Makes the physics module's types known to the type registry, so that content can hold
// colliders and rigid bodies. Any number of calls; the first one counts.
void RegisterPhysicsTypes();

}  // namespace engine
