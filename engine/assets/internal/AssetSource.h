#pragma once

// Engine-internal: the loaded assets of one open container (a bundle or the built-in
// resources).

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/BundleFile.h"
#include "engine/base/Object.h"

namespace engine::detail {

class AssetSource {
public:
    AssetSource(std::shared_ptr<const BundleFile> file, std::string label);

    const BundleFile& file() const { return *m_file; }
    const std::shared_ptr<const BundleFile>& shared() const { return m_file; }
    // Names the container in messages (a file path, or "Memory").
    const std::string& label() const { return m_label; }

    // The asset with this path: exactly, else ignoring ASCII case; -1 when none.
    int Find(std::string_view path) const;
    // Loads (once) and returns the asset at `index`; null when it cannot be loaded. Scenes are
    // not loaded here.
    Object* Load(size_t index);
    // Destroys every asset loaded from here (an unload with its assets).
    void DestroyLoaded();
    // Adds the live loaded assets to `out`.
    template <class Set>
    void CollectLoaded(Set& out) const {
        for (const Slot& slot : m_slots) {
            if (Object* o = slot.object.get()) out.insert(o);
        }
    }

private:
    struct Slot {
        Ref<Object> object;
        Object* inProgress = nullptr;
        bool loading = false;
    };

    std::shared_ptr<const BundleFile> m_file;
    std::string m_label;
    mutable std::unordered_map<std::string, size_t> m_lower;
    mutable bool m_lowerBuilt = false;
    std::vector<Slot> m_slots;
};

// Lower-cases ASCII letters only (paths may hold other scripts).
std::string LowerAscii(std::string_view text);

// Resolves {"$asset": path, "sub": name} for content loaded from `holder`: built-in resources
// for "Resources/..." paths, else the open bundles. Null with a warning when missing.
Object* ResolveAssetReference(std::string_view path, std::string_view sub, const std::string& holder);

}  // namespace engine::detail
