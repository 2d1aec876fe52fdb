#include "core/base/ZirvelLayerMasks.h"

#include "core/base/GameDebug.h"
#include "engine/base/Format.h"
#include "engine/base/LayerMask.h"

namespace zirvel {

void InstallZirvelLayerNames() {
    for (int i = 0; i < engine::LayerMask::kLayerCount; ++i) {
        std::optional<std::string_view> name = ZirvelLayerName(i);
        engine::LayerMask::SetLayerName(i, name ? std::string(*name) : std::string());
    }
}

std::string ZirvelLayerMasks::GetLayerName(int layer) {
    if (std::optional<std::string_view> name = ZirvelLayerName(layer)) return std::string(*name);
    GameDebug::LogWarningFormat("<color=#00009f>Try get undefined zirvel layer, {0}</color>", layer);
    return "Undefined";
}

int ZirvelLayerMasks::GetLayer(ZirvelLayer layer) { return static_cast<int>(layer); }

int32_t ZirvelLayerMasks::GetMaskLayer(ZirvelLayer layer) {
    // A value that is no member goes by its decimal text, as its name would read.
    std::optional<std::string_view> name = ZirvelLayerName(static_cast<int32_t>(layer));
    if (name) return engine::LayerMask::GetMask(*name);
    return engine::LayerMask::GetMask(engine::ToString(static_cast<int64_t>(layer)));
}

int32_t ZirvelLayerMasks::AppendLayerMask(int32_t mask, ZirvelLayer layer) {
    return static_cast<int32_t>(static_cast<uint32_t>(mask) | static_cast<uint32_t>(GetMaskLayer(layer)));
}

int32_t ZirvelLayerMasks::RemoveLayerMask(int32_t mask, ZirvelLayer layer) {
    return static_cast<int32_t>(static_cast<uint32_t>(mask) & ~static_cast<uint32_t>(GetMaskLayer(layer)));
}

bool ZirvelLayerMasks::Contains(int32_t mask, ZirvelLayer layer) {
    // Any common bit: as a signed "greater than 0" test layer 31 (the sign bit) would never be
    // contained.
    return (mask & GetMaskLayer(layer)) != 0;
}

}  // namespace zirvel
