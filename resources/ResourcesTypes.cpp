#include "resources/ResourcesTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "resources/AssetReportableScriptObject.h"
#include "resources/AssetTypeConfig.h"
#include "resources/CollectingData.h"
#include "resources/DebugRefInfo.h"
#include "resources/PrefabLoader.h"
#include "resources/PrefabPoolManager.h"
#include "resources/Reusable.h"

namespace zirvel {

void RegisterResourcesTypes() {
    engine::TypeRegistry& r = engine::TypeRegistry::Get();
    r.Register<AssetReportableScriptObject>();
    r.Register<AssetInfo>();
    r.Register<ABTargetAsset>();
    r.Register<AssetTypeConfig>();
    r.Register<DebugRefInfo>();
    r.Register<DebugAssetBundleLoadInfo>();
    CollectingData::Register();
    r.Register<Reusable>();
    r.Register<ReusableGameObject>();
    r.Register<ReusablePrefab>();
    r.Register<ReusableManager>();
    r.Register<PrefabPoolManager>();
    r.Register<PrefabLoader>();
}

}  // namespace zirvel
