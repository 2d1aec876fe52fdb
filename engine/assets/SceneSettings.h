#pragma once

#include <functional>
#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Scene.h"

namespace engine {

// The "settings" record of scene assets, for the modules that read a part of it (the scene's
// navigation mesh, ...). A reader is registered once for its key and is called each time a
// scene asset whose settings hold that key has been built, after its roots woke; it resolves
// asset references ({"$asset": path} or a plain path) through the bundles the scene came from.
class SceneSettings {
public:
    // The asset a settings value names, or null (with a warning) when none is loaded.
    using AssetResolver = std::function<Object*(const Json& value)>;
    using Reader = std::function<void(Scene scene, const Json& value, const AssetResolver& resolve)>;
    static void AddReader(std::string key, Reader reader);
    // The settings record of a scene built from content, or null.
    static const Json* Get(Scene scene);
};

}  // namespace engine
