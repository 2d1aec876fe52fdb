#pragma once

#include <optional>
#include <string>

namespace zirvel::pack {

struct BuildOptions {
    bool binaryIndex = false;  // write dep.all in its binary form
    std::string key;           // encrypt the bundles under this key text; empty: plain
    // The runtime's own scripts, packed as the "runebind" script bundle. None: the default rule
    // (DefaultRuntimeDir); an empty text: no runtime scripts at all.
    std::optional<std::string> runtimeDir;
};

struct BuildSummary {
    size_t bundles = 0;
    size_t assets = 0;
    size_t builtins = 0;
};

// The file name of the bundle of a key: the bundle-name rule as the runtime applies it in bundle
// mode (AssetBundleManager::GetHashABName), whatever the process-wide switches are set to.
std::string BundleFileName(const std::string& key);

// The runtime scripts folder used when none is given: content/runtime of the source checkout
// the tool was built from; when that is gone, the first content/runtime found walking up from
// the running program's folder. Empty when neither exists.
std::string DefaultRuntimeDir();

// Packs a content source tree into <out> (see content.md):
//   <out>/AssetBundles/<name>.ab   one file per bundle
//   <out>/AssetBundles/dep.all     the index, records sorted by key; hash = SHA-1 of the file,
//                                  debug name = key, size = file size, category Root for a
//                                  bundle holding a scene, Asset otherwise; dependencies sorted
//   <out>/builtin.ab               the built-in resources, never encrypted (they are read before
//                                  any key is set), keys as ContentTree describes
//   <out>/settings.json            a copy, when the tree has one
// Everything is written into a fresh folder beside <out> and swapped in at the end, so <out>
// is either the old build or the whole new one. An existing <out> is replaced only when it is
// empty or holds an earlier build (AssetBundles/dep.all), so a mistyped path cannot wipe an
// unrelated folder. Errors: one line naming the file and the problem.
bool BuildContent(const std::string& tree, const std::string& out, const BuildOptions& options,
                  std::string& error, BuildSummary* summary = nullptr);

}  // namespace zirvel::pack
