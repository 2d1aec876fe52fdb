#pragma once

namespace engine {

// Makes the audio module's types known to the type registry (sources, listeners, mixers) and
// lets bundles hold mixers. Any number of calls; the first one counts.
void RegisterAudioTypes();

}  // namespace engine
