#include "pack/AssetChecks.h"

#include <utility>

namespace zirvel::pack {

namespace {
std::vector<AssetCheck>& Checks() {
    static std::vector<AssetCheck> checks;
    return checks;
}
}  // namespace

void AddAssetCheck(AssetCheck check) {
    if (check) Checks().push_back(std::move(check));
}

bool RunAddedChecks(engine::BundleAssetKind kind, const std::string& displayPath, const std::vector<uint8_t>& data,
                    std::string& error) {
    for (const AssetCheck& check : Checks())
        if (!check(kind, displayPath, data, error)) return false;
    return true;
}

}  // namespace zirvel::pack
