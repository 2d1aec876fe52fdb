#pragma once

namespace engine {

// Makes the timeline module's types known to the type registry (playables, timelines,
// directors and their modes) and lets bundles hold timelines. Any number of calls; the first
// one counts.
void RegisterTimelineTypes();

}  // namespace engine
