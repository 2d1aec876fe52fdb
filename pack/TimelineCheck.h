#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/BundleFile.h"

namespace zirvel::pack {

// Checks a timeline (.playable) with the engine's own reader: anything the runtime would warn
// about and leave out (an unknown track kind, a clip of negative duration, a clip asset the
// track does not take, a field its type lacks, an unknown key) refuses the asset. Track kinds
// and clip types are those registered with the engine's timeline and virtual-camera types. Other kinds pass.
// Errors come as one line "displayPath: problem" (the first problem; the count when more).
bool CheckTimeline(engine::BundleAssetKind kind, const std::string& displayPath, const std::vector<uint8_t>& data,
                   std::string& error);

}  // namespace zirvel::pack
