#pragma once

#include <cstdint>
#include <string>

#include "core/base/ZirvelLayer.h"

namespace zirvel {

// Layer numbers, names and masks of ZirvelLayer members. A mask has bit n set for layer n.
// Masks go by name: the engine layer named like the member, so a layer the project names
// differently gives a mask of 0.
class ZirvelLayerMasks {
public:
    // The member name; a number that is no member logs a warning and gives "Undefined".
    static std::string GetLayerName(int layer);
    static int GetLayer(ZirvelLayer layer);
    static int32_t GetMaskLayer(ZirvelLayer layer);
    static int32_t AppendLayerMask(int32_t mask, ZirvelLayer layer);
    static int32_t RemoveLayerMask(int32_t mask, ZirvelLayer layer);
    static bool Contains(int32_t mask, ZirvelLayer layer);
};

}  // namespace zirvel
