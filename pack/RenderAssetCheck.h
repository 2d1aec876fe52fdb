#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/BundleFile.h"

namespace zirvel::pack {

// Checks the JSON forms of the render assets (.shader, .mat, .ppprofile) as the engine reads
// them: a shader's passes are names and its properties have a known type and a default of that
// type; a material names its shader and gives values of the right kind per section; a profile
// lists settings groups with an effect type and parameters of the value kinds the stack takes.
// Other kinds pass. Errors come as one line "displayPath: problem".
bool CheckRenderAsset(engine::BundleAssetKind kind, const std::string& displayPath, const std::vector<uint8_t>& data,
                      std::string& error);

}  // namespace zirvel::pack
