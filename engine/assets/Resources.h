#pragma once

#include <memory>
#include <string_view>

#include "engine/base/Object.h"
#include "engine/scene/AsyncOperation.h"

namespace engine {

class TypeInfo;

// The application's built-in resources: the built-in bundle of the packaged folder
// (<streamingAssetsPath>/builtin.ab, written by the content tool from <tree>/Resources), opened
// on first use. Keys are the tool's: the path under Resources/ without its extension
// ("Prefabs/GameInDeep"), scripts keeping ".lua" ("Lua/boot.lua"); they are looked up ignoring
// ASCII case.
class Resources {
public:
    // The resource at `path` (of `type` when given), or null. Loading twice gives the same object
    // until it is unloaded.
    static Object* Load(std::string_view path, const TypeInfo* type = nullptr);
    template <class T>
    static T* Load(std::string_view path) {
        return dynamic_cast<T*>(Load(path, nullptr));
    }

    // Destroys, at the end of the next frame, every asset that nothing outside the asset layer
    // holds a handle to (loaded from the built-in resources or from bundles, or made in code);
    // assets of open bundles and the built-in resources can be loaded again afterwards.
    // Assets that only refer to each other in a cycle are kept.
    static std::shared_ptr<AsyncOperation> UnloadUnusedAssets();
    // The same work now; returns how many assets were destroyed.
    static int UnloadUnusedAssetsNow();

    // Engine side.
    // A resource by its source path in the content tree ("Resources/Prefabs/X.prefab"), as
    // asset references name it.
    static Object* LoadBySourcePath(std::string_view sourcePath);
    static void Reset();
};

}  // namespace engine
