#pragma once

#include "pack/ContentTree.h"

#include <functional>
#include <string>
#include <vector>

namespace zirvel::pack {

struct PlannedBundle {
    std::string key;        // the asset path the bundle is named after; its debug name
    std::string fullName;   // file name by the bundle-name rule of the key
    std::string shortName;  // the key, lower-cased
    int32_t category = 1;   // AssetBundleExportType: Root (2) when it holds a scene, else Asset (1)
    std::vector<size_t> assets;             // indexes into ContentTree::assets, bundle order
    std::vector<std::string> dependencies;  // full names, sorted, no repeats
};

// Bundles sorted by key (ordinal), which is also the order of the index.
struct BundlePlan {
    std::vector<PlannedBundle> bundles;
};

// Forms the bundles:
//   - every folder Assets/Lua/<N>/ is one bundle under key "Assets/Lua/<N>/<N>.lua.bytes";
//   - every UI package "<dir>/<pkg>_gkui.bytes" outside the script folders is one bundle under
//     its own path, together with the textures of <dir> whose file names start "<pkg>_atlas";
//   - every group of bundles.json is one bundle under its key, holding the assets its patterns
//     name (a plain path must name an asset; a pattern must match at least one);
//   - every other asset is a bundle of its own under its asset path.
// An asset claimed twice, two keys with one bundle name, a $asset reference to nothing, and a
// cycle of bundle dependencies are errors. In a bundle the key's own asset comes first, the
// rest by asset path. `references[i]` are the $asset paths of tree.assets[i] and
// `builtinReferences[i]` those of tree.builtins[i] (checked, never dependencies).
bool PlanBundles(const ContentTree& tree, const std::vector<std::vector<std::string>>& references,
                 const std::vector<std::vector<std::string>>& builtinReferences,
                 const std::function<std::string(const std::string&)>& bundleName, BundlePlan& plan,
                 std::string& error);

}  // namespace zirvel::pack
