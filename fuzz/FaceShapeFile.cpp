// The face shape file: counts and text lengths from the data never make the reader read or
// allocate past what the data holds; a file is read whole or refused.

#include "FuzzSupport.h"
#include "actor/FaceBoneData.h"

using fuzzsupport::Check;
using zirvel::KneadFace::FaceBoneDatas;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<FaceBoneDatas> shape = FaceBoneDatas::Read(std::span<const uint8_t>(data, size), "fuzz.bytes");
    if (!shape) return 0;
    Check(size >= 4, "two counts at least");
    Check(shape->BoneDatas.size() * 10 + shape->Groups.size() * 2 + 4 <= size, "every record came from the data");
    size_t ids = 0;
    for (const auto& g : shape->Groups) {
        Check(g.controlCount == static_cast<int32_t>(g.controlIds.size()), "a group holds its count of ids");
        ids += g.controlIds.size();
    }
    Check(ids * 2 <= size, "every id came from the data");
    return 0;
}
