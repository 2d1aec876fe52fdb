#include "engine/nav/NavTypes.h"

#include <memory>

#include "engine/assets/AssetLoaders.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"

namespace engine {

namespace {

Object* LoadNavMesh(AssetLoadRequest& r) {
    auto data = std::make_unique<NavMeshData>(r.name);
    std::string error;
    if (!data->Read(r.payload.data(), r.payload.size(), error)) {
        AssetLoaders::Problem(r, error);
        return nullptr;
    }
    return data.release();
}

}  // namespace

void RegisterNavTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry& r = TypeRegistry::Get();
    r.Declare<NavMeshData, Asset>("NavMeshData");
    r.Register<NavMeshAgent>();
    AssetLoaders::Register(BundleAssetKind::NavMesh, LoadNavMesh);
}

}  // namespace engine
