#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Scene.h"

namespace engine {

// Scene assets of the open bundles, for SceneManager::LoadSceneAsync. A scene is found by its
// asset path ("Assets/Game/Scenes/Town.scene"), that path without its extension, or its name
// ("Town"), ignoring ASCII case; the first open bundle that has it wins.
//
// Content form (.scene): { "roots": [objects, as ObjectTreeReader reads them],
//                          "settings": { render settings, lightmaps, light probes,
//                                        "navMesh": {"$asset": path of a baked .navmesh}, ... } }
// The settings record is kept as it stands for the modules that read it.
class SceneAssets {
public:
    // Sets the scene manager's loader to this one (done whenever a bundle with scenes opens).
    static void EnsureInstalled();
    // The settings record of a scene built from content, or null.
    static const Json* GetSettings(Scene scene);
    static void Reset();
};

}  // namespace engine
