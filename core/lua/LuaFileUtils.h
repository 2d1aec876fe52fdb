#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/base/Object.h"

namespace zirvel {

// Finds script files for the script state. One loader at a time: Instance() makes it on first
// request, in bundle mode (scripts from the script bundles) when the resource manager uses
// bundles, otherwise the file-mode loader (LuaResLoader).
class LuaFileUtils {
public:
    struct BundleInfo {
        std::string name;                        // the bundle's short name, "main"
        engine::Ref<engine::AssetBundle> bundle;  // the loaded bundle
    };

    // The bundle key of script bundle `name`: "Assets/Lua/<name>/<name>.lua.bytes".
    static std::string BundleKey(const std::string& name);

    static std::shared_ptr<LuaFileUtils> Instance();
    // The current loader without making one.
    static std::shared_ptr<LuaFileUtils> Current();

    LuaFileUtils();
    virtual ~LuaFileUtils() = default;
    LuaFileUtils(const LuaFileUtils&) = delete;
    LuaFileUtils& operator=(const LuaFileUtils&) = delete;

    bool beZip = true;
    std::vector<std::string> searchPaths;
    std::map<std::string, engine::Ref<engine::AssetBundle>> zipMap;  // kept empty
    std::vector<BundleInfo> searchBundles;

    // Loads the script bundle through the root's resource manager, taking one reference.
    void AddBundle(const std::string& bundleName);
    void AddSearchBundle(const std::string& name, engine::AssetBundle* bundle);

    // The bytes of a script file, or nothing; misses append "\n\tno file '...'" to `searched`.
    virtual std::optional<std::string> ReadFile(const std::string& fileName, std::string* searched = nullptr);
    // File mode: the first search-path pattern that names an existing file.
    std::optional<std::string> FindFile(const std::string& fileName) const;
    bool AddSearchPath(const std::string& path, bool front);
    bool RemoveSearchPath(const std::string& path);

    // Only the current loader: forgets the instance, clears the paths and releases the bundles.
    void Dispose();

protected:
    static std::shared_ptr<LuaFileUtils>& Slot();
    std::optional<std::string> ReadFromBundles(const std::string& fileName, std::string* searched);
};

}  // namespace zirvel
