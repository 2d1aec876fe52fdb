#pragma once

namespace engine {

// Makes the timeline module's types known to the type registry (playables, timelines, the
// built-in tracks and clips, directors and their modes) and lets bundles hold timelines. Game
// tracks and clip assets register the same way, as types derived from TrackAsset and
// PlayableAsset, once this has run. Any number of calls; the first one counts.
void RegisterTimelineTypes();

}  // namespace engine
