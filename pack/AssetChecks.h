#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/BundleFile.h"

namespace zirvel::pack {

// Checks that the program adds for content whose types live above the pack library (the game's
// configuration assets). Each sees every imported asset; false refuses it with `error` set to
// one line "displayPath: problem".
using AssetCheck = std::function<bool(engine::BundleAssetKind kind, const std::string& displayPath,
                                      const std::vector<uint8_t>& data, std::string& error)>;
void AddAssetCheck(AssetCheck check);
// Runs the added checks in the order they were added; the first refusal stops.
bool RunAddedChecks(engine::BundleAssetKind kind, const std::string& displayPath, const std::vector<uint8_t>& data,
                    std::string& error);

}  // namespace zirvel::pack
