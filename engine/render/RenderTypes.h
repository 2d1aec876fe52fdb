#pragma once

namespace engine {

// Makes the render module's types known to the type registry, so that content can hold
// cameras, renderers, particle systems, shadow projectors and post-processing, and lets bundles
// hold post-processing profiles and shader variant collections. Any number of calls; the first
// one counts.
void RegisterRenderTypes();

}  // namespace engine
