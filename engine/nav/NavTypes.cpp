/*
 * Connects navigation to the engine: the types, a loader for stored meshes and a reader for the
 * "navMesh" scene setting. The reader adds a scene's mesh and files the instance under the scene
 * handle in one static map, which the unload callback and the reset handler also use.
 */
#include "engine/nav/NavTypes.h"

#include <map>
#include <memory>

#include "engine/assets/AssetLoaders.h"
#include "engine/assets/SceneSettings.h"
#include "engine/base/Debug.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

// The unique_ptr frees the object if reading fails; on success release passes ownership to the
// caller.
Object* LoadNavMesh(AssetLoadRequest& r) {
    auto data = std::make_unique<NavMeshData>(r.name);
    std::string error;
    if (!data->Read(r.payload.data(), r.payload.size(), error)) {
        AssetLoaders::Problem(r, error);
        return nullptr;
    }
    return data.release();
}

// The navigation meshes that scenes brought with them, by scene handle; each goes when its
// scene is unloaded.
struct SceneMeshes {
    std::map<int, NavMeshDataInstance> byScene;
    bool listening = false;
};

SceneMeshes& Meshes() {
    static SceneMeshes m;
    return m;
}

// Subscribes when the first scene mesh turns up; the flag prevents a second subscription.
void Listen() {
    SceneMeshes& m = Meshes();
    if (m.listening) return;
    m.listening = true;
    SceneManager::sceneUnloaded().Add([](Scene scene) {
        auto& by = Meshes().byScene;
        if (auto it = by.find(scene.handle()); it != by.end()) {
            it->second.Remove();
            by.erase(it);
        }
    });
}

// "navMesh" of a scene's settings: the baked mesh, added while the scene is loaded.
void ReadSceneMesh(Scene scene, const Json& value, const SceneSettings::AssetResolver& resolve) {
    // A null result and an asset of another type both fail the cast; the warning tells them apart.
    Object* asset = resolve(value);
    auto* data = dynamic_cast<NavMeshData*>(asset);
    if (!data) {
        Debug::LogWarning("Scene '" + scene.path() + "': its navigation mesh " + value.dump() +
                          (asset ? " is not a navigation mesh" : " is not loaded"));
        return;
    }
    Listen();
    NavMeshDataInstance instance = NavMesh::AddNavMeshData(data);
    if (!instance.valid()) return;
    auto& by = Meshes().byScene;
    // A second mesh for the same scene replaces the first, whose instance would otherwise be lost
    // without being removed.
    if (auto it = by.find(scene.handle()); it != by.end()) it->second.Remove();
    by[scene.handle()] = instance;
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
    SceneSettings::AddReader("navMesh", ReadSceneMesh);
    // A reset clears the meshes and the scene events.
    Engine::AddResetHandler([] {
        Meshes().byScene.clear();
        // Lets the next scene mesh subscribe again.
        Meshes().listening = false;
    });
}

}  // namespace engine
