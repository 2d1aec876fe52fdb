#pragma once

#include <string>
#include <string_view>

namespace zirvel {

// Turns asset paths into loaded asset bundles. For now it holds the bundle-name rule, which the
// content tool shares with the runtime.
class AssetBundleManager {
public:
    // Bundle mode: asset paths become hashed bundle names looked up in the index. The resource
    // manager copies its own bundle switch here; on by default so that the host and the tests
    // work on packed bundles unless told otherwise.
    static inline bool AB_MODE = true;

    // The application's data folder path, removed from asset paths before they are hashed.
    // Empty means nothing is removed.
    static void SetDataPathForNames(std::string path);
    static const std::string& DataPathForNames();

    // "Assets/GameRes/db/appearance.json" -> "assets.gameres.db.appearance.json".
    static std::string ConvertToABName(std::string_view assetPath);
    // SHA-1 of the converted path in lower-case hexadecimal, then ".ab"; the path unchanged
    // outside bundle mode.
    static std::string GetHashABName(std::string_view path);
};

}  // namespace zirvel
