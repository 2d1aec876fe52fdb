#pragma once

#include <string>
#include <vector>

#include "engine/assets/ScriptableObject.h"

namespace zirvel {

// Base of the configuration assets that name other assets they need in a build (effect, skill
// and touch-area configurations).
class BuildAsset : public engine::ScriptableObject {
    ZIRVEL_TYPE(BuildAsset, engine::ScriptableObject)

public:
    static void Describe(engine::TypeBuilder<BuildAsset>& t) { t.Field("includeInBuild", &BuildAsset::includeInBuild); }

    bool includeInBuild = true;

    // The asset paths this configuration needs.
    virtual std::vector<std::string> ReportAssets() { return {}; }
    // Appends each path of merge_resource that assets does not hold yet.
    static void MergeAssets(std::vector<std::string>& assets, const std::vector<std::string>& merge_resource);
};

}  // namespace zirvel
