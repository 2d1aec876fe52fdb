/*
 * Opens the built-in bundle on first use, hands out its objects by key, and destroys assets that
 * only the asset layer still holds. Loads go through one lazily made source, which is process-wide
 * state until Reset drops it. Unloading compares an asset's handle count with the number of
 * handles the layer is known to keep, and destroys the asset when there are no more than that.
 */
#include "engine/assets/Resources.h"

#include <unordered_set>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/internal/AssetSource.h"
#include "engine/assets/internal/AssetSystem.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/base/Debug.h"
#include "engine/base/Files.h"
#include "engine/scene/Application.h"

namespace engine {

namespace {

struct ResourcesState {
    // Set before the bundle is opened, so a missing or unreadable file is logged once and later
    // calls return null until Reset.
    bool tried = false;
    std::unique_ptr<detail::AssetSource> source;
};

ResourcesState& R() {
    static ResourcesState state;
    return state;
}

detail::AssetSource* Source() {
    ResourcesState& r = R();
    if (r.tried) return r.source.get();
    r.tried = true;
    detail::AssetSystem::EnsureStarted();
    const std::string path = FileUtil::Join(Application::streamingAssetsPath(), "builtin.ab");
    if (!FileUtil::FileExists(path)) {
        Debug::LogError("The built-in resources are missing: " + path);
        return nullptr;
    }
    auto file = std::make_shared<BundleFile>();
    std::string error;
    if (!file->OpenFile(path, error)) {
        Debug::LogError("The built-in resources cannot be read (" + path + "): " + error);
        return nullptr;
    }
    r.source = std::make_unique<detail::AssetSource>(std::move(file), path);
    return r.source.get();
}

// The content tool's key rule: the path under Resources/ without its last extension, except
// that scripts keep ".lua".
std::string KeyOf(std::string_view rel) {
    if (rel.ends_with(".lua")) return std::string(rel);
    size_t slash = rel.rfind('/');
    size_t dot = rel.rfind('.');
    // With a slash present, the dot must lie beyond the first character after it:
    // "Prefabs/X.prefab" gives "Prefabs/X", while "v1.2/readme" and "Data/.cfg" stay whole.
    if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash + 1)) rel = rel.substr(0, dot);
    return std::string(rel);
}

// How many handles the asset layer itself keeps on `obj`: the store's, a container's cache, and
// for a template the references its own components hold to its root.
uint32_t InternalHandles(Object* obj, const std::unordered_set<const Object*>& cached) {
    // A cached template whose components refer to its root twice gives 1 + 1 + 2 = 4.
    uint32_t n = 1 + (cached.count(obj) ? 1u : 0u);
    if (auto* root = dynamic_cast<GameObject*>(obj)) {
        TypeRegistry& registry = TypeRegistry::Get();
        for (Component* c : root->GetComponentsInChildren<Component>(true)) {
            const TypeInfo* type = registry.TypeOf(*c);
            // The references of an unregistered component cannot be visited, so a handle it holds
            // to the root counts as outside use and keeps the template.
            if (!type) continue;
            type->VisitReferences(static_cast<const Object*>(c), [&](const Object* target) {
                if (target == obj) ++n;
            });
        }
    }
    return n;
}

}  // namespace

Object* Resources::Load(std::string_view path, const TypeInfo* type) {
    if (path.empty()) return nullptr;
    detail::AssetSource* source = Source();
    if (!source) return nullptr;
    int i = source->Find(path);
    if (i < 0) return nullptr;
    Object* obj = source->Load(static_cast<size_t>(i));
    // The type is checked after loading, so a mismatch returns null although the load has been
    // done.
    if (obj && type && !type->IsInstance(obj)) return nullptr;
    return obj;
}

Object* Resources::LoadBySourcePath(std::string_view sourcePath) {
    constexpr std::string_view kHead = "Resources/";
    if (!sourcePath.starts_with(kHead)) return nullptr;
    return Load(KeyOf(sourcePath.substr(kHead.size())));
}

int Resources::UnloadUnusedAssetsNow() {
    int destroyed = 0;
    // Freeing one asset may free the ones it held; go until nothing changes.
    for (bool changed = true; changed;) {
        changed = false;
        // Collected afresh in each pass, because the previous one destroyed objects.
        std::unordered_set<const Object*> cached;
        for (AssetBundle* b : AssetBundle::GetAllLoadedAssetBundles()) b->source().CollectLoaded(cached);
        if (R().source) R().source->CollectLoaded(cached);
        for (const Ref<Object>& ref : AssetStore::Live()) {
            Object* obj = ref.get();
            if (!obj) continue;
            // The list's own handle counts too.
            if (obj->handle()->refs > InternalHandles(obj, cached) + 1) continue;
            // An unused asset from an open bundle has 3 handles (store, cache, this list), which
            // equals the limit of 2 + 1, so it goes. A fourth, held by a material for example,
            // keeps it until a later pass finds that material gone.
            Object::DestroyImmediate(obj);
            ++destroyed;
            changed = true;
        }
    }
    return destroyed;
}

std::shared_ptr<AsyncOperation> Resources::UnloadUnusedAssets() {
    auto op = std::make_shared<AsyncOperation>();
    // The callback shares ownership of the operation, so it completes even if the caller drops the
    // result.
    detail::AssetSystem::Defer([op] {
        UnloadUnusedAssetsNow();
        op->Complete();
    });
    return op;
}

void Resources::Reset() {
    ResourcesState& r = R();
    // The loaded objects must go first, while the source that tracks them still exists.
    if (r.source) r.source->DestroyLoaded();
    r.source.reset();
    r.tried = false;
}

}  // namespace engine
