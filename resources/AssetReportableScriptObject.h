#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/assets/ScriptableObject.h"

namespace zirvel {

class IAssetReporter {
public:
    virtual ~IAssetReporter() = default;
    // The asset paths the data needs; nothing when it names none.
    virtual std::optional<std::vector<std::string>> ReportAssets() = 0;
};

// Base of configuration data assets that can list the assets they need.
class AssetReportableScriptObject : public engine::ScriptableObject, public IAssetReporter {
    ZIRVEL_TYPE(AssetReportableScriptObject, engine::ScriptableObject)

public:
    static void Describe(engine::TypeBuilder<AssetReportableScriptObject>& t) {
        t.Field("includeInBuild", &AssetReportableScriptObject::includeInBuild);
    }

    std::optional<std::vector<std::string>> ReportAssets() override { return std::nullopt; }
    virtual bool CheckAssets() { return true; }

    bool includeInBuild = true;
};

// A data asset that refers to one engine asset.
class AssetInfo : public AssetReportableScriptObject {
    ZIRVEL_TYPE(AssetInfo, AssetReportableScriptObject)

public:
    static void Describe(engine::TypeBuilder<AssetInfo>& t) { t.Field("asset", &AssetInfo::asset); }

    std::optional<std::vector<std::string>> ReportAssets() override { return std::nullopt; }

    engine::Ref<engine::Object> asset;
};

// Marks an asset as a bundle target.
class ABTargetAsset : public engine::ScriptableObject {
    ZIRVEL_TYPE(ABTargetAsset, engine::ScriptableObject)
};

}  // namespace zirvel
