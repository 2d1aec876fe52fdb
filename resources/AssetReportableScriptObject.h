#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/Object.h"

namespace zirvel {

class IAssetReporter {
public:
    virtual ~IAssetReporter() = default;
    // The asset paths the data needs; nothing when it names none.
    virtual std::optional<std::vector<std::string>> ReportAssets() = 0;
};

// Base of configuration data assets that can list the assets they need.
class AssetReportableScriptObject : public engine::Object, public IAssetReporter {
public:
    std::optional<std::vector<std::string>> ReportAssets() override { return std::nullopt; }
    virtual bool CheckAssets() { return true; }

    bool includeInBuild = true;
};

// A data asset that refers to one engine asset.
class AssetInfo : public AssetReportableScriptObject {
public:
    std::optional<std::vector<std::string>> ReportAssets() override { return std::nullopt; }

    engine::Ref<engine::Object> asset;
};

// Marks an asset as a bundle target.
class ABTargetAsset : public engine::Object {};

}  // namespace zirvel
