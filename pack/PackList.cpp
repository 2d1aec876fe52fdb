/*
 * Prints a build as readable text: a line on the index, then each bundle's record with the assets
 * read from its file, and last the built-in resources. Only an unreadable index makes ListBuild
 * fail. A bundle or built-in file that does not open gets its reason printed in its place, and the
 * listing goes on.
 */
#include "pack/PackList.h"

#include "engine/assets/BundleFile.h"
#include "pack/IndexFile.h"

#include <filesystem>
#include <map>
#include <ostream>

namespace zirvel::pack {

namespace fs = std::filesystem;

namespace {

// A category outside 1 to 4 prints as "?" and does not stop the listing.
const char* CategoryName(int32_t category) {
    switch (category) {
        case 1: return "Asset";
        case 2: return "Root";
        case 3: return "RootAsset";
        case 4: return "Standalone";
    }
    return "?";
}

// Serves bundles and the built-in file alike; `f` must have been opened successfully before.
void ListAssets(const engine::BundleFile& f, std::ostream& text) {
    for (size_t i = 0; i < f.count(); ++i) {
        const auto& a = f.assets()[i];
        text << "    " << a.path << "  " << engine::BundleAssetKindName(a.kind) << "  " << a.size << " bytes";
        for (const auto& [name, value] : a.meta) text << "  " << name << "=" << value;
        text << "\n";
    }
}

}  // namespace

bool ListBuild(const std::string& out, const std::string& keyText, std::ostream& text, std::string& error) {
    const std::string indexFile = (fs::path(out) / "AssetBundles" / "dep.all").generic_string();
    IndexContents index;
    if (!ReadIndexFile(indexFile, index, error)) return false;
    // Stays unset for an empty key text, which makes the OpenFile calls below get a null key.
    std::optional<engine::BundleKey> key;
    if (!keyText.empty()) key = engine::DeriveBundleKey(keyText);

    // Filled before anything is printed, since a bundle may depend on one that comes later in the
    // index.
    std::map<std::string, std::string> keyOf;
    for (const auto& r : index.records) keyOf[r.fullName] = r.debugName;
    text << indexFile << ": " << (index.binary ? "binary" : "text") << " form";
    if (index.version) text << ", version " << *index.version;
    text << ", " << index.records.size() << " bundles\n";
    for (const auto& r : index.records) {
        text << r.fullName << "  " << r.debugName << "  " << r.size << " bytes  " << CategoryName(r.category) << "\n";
        text << "  short name: " << r.shortName << "\n";
        for (const auto& d : r.dependencies) {
            auto k = keyOf.find(d);
            text << "  depends on: " << d << " (" << (k == keyOf.end() ? "not in the index" : k->second) << ")\n";
        }
        engine::BundleFile f;
        std::string why;
        // An encrypted bundle listed without a key takes the else branch, so its record is still
        // shown, with the reason in place of its assets.
        if (f.OpenFile((fs::path(out) / "AssetBundles" / r.fullName).string(), why, key ? &*key : nullptr)) {
            ListAssets(f, text);
        } else {
            text << "  (" << why << ")\n";
        }
    }
    engine::BundleFile builtin;
    std::string why;
    const std::string builtinFile = (fs::path(out) / "builtin.ab").generic_string();
    // Opened without the key, because built-in resources stay unencrypted even in a build that has
    // one.
    if (builtin.OpenFile(builtinFile, why)) {
        text << builtinFile << ": " << builtin.count() << " built-in resources\n";
        ListAssets(builtin, text);
    } else {
        text << builtinFile << ": " << why << "\n";
    }
    return true;
}

}  // namespace zirvel::pack
