#pragma once

namespace engine {

// Makes the UI toolkit's types known to the type registry, so that content can place canvases,
// rectangles, images and the event system. Any number of calls; the first one counts.
void RegisterCanvasTypes();

}  // namespace engine
