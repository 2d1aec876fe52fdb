#pragma once

namespace engine {

// Makes the animation module's types known to the type registry, so that content can hold
// clips, controllers, animators and 2D skeletons. Any number of calls; the first one counts.
void RegisterAnimTypes();

}  // namespace engine
