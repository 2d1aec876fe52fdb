/*
 * Opens bundle files, keeps a registry of the open ones and loads assets from them by name. Open
 * checks a file against the registry before it creates a bundle, and Close takes the bundle out
 * again, whether it is reached through Unload or through destruction. Loading itself is passed to
 * the bundle's AssetSource; the async calls defer the synchronous ones and then complete their
 * request. ResolveAssetReference uses the same registry to turn a path found in content into an
 * object.
 */
#include "engine/assets/AssetBundle.h"

#include <optional>
#include <unordered_map>

#include "engine/assets/Asset.h"
#include "engine/assets/internal/AssetSource.h"
#include "engine/assets/internal/AssetSystem.h"
#include "engine/assets/Resources.h"
#include "engine/assets/internal/SceneAssets.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/base/Debug.h"
#include "engine/base/Files.h"

namespace engine {

namespace {

// State shared by all bundles. The keys of `owners` are views into each bundle's m_lowered, so
// entries have to be removed before those strings go away; Close does this.
struct BundlesState {
    std::vector<Ref<AssetBundle>> open;
    // Lower-cased asset path (a view of the bundle's own copy) -> the open bundle holding it.
    std::unordered_map<std::string_view, AssetBundle*> owners;
    // Tells whether a key has been set; `key` has a meaning only while this holds a value.
    std::optional<std::string> keyText;
    BundleKey key{};
};

BundlesState& B() {
    static BundlesState state;
    return state;
}

}  // namespace

// Requests.

AssetBundle* AssetBundleCreateRequest::assetBundle() const { return m_bundle.get(); }

// Assets destroyed since the load are left out, so the list can be shorter than what was loaded.
std::vector<Object*> AssetBundleRequest::allAssets() const {
    std::vector<Object*> out;
    for (const auto& r : m_all) {
        if (r) out.push_back(r.get());
    }
    return out;
}

// Opening.

AssetBundle::AssetBundle(std::string path, std::shared_ptr<const BundleFile> file)
    : Object(FileUtil::GetFileName(path)),
      m_path(std::move(path)),
      m_source(std::make_unique<detail::AssetSource>(std::move(file), m_path.empty() ? "Memory" : m_path)) {}

AssetBundle::~AssetBundle() = default;

// Opens from `bytes` when given, otherwise from `path`. Each check that can fail comes before the
// bundle is created and registered, so a refused file leaves the registry as it was.
AssetBundle* AssetBundle::Open(std::vector<uint8_t>* bytes, const std::string& path) {
    detail::AssetSystem::EnsureStarted();
    BundlesState& s = B();
    const std::string label = bytes ? "Memory" : path;
    auto file = std::make_shared<BundleFile>();
    std::string error;
    // Null until a key has been set, so that the reader can tell having no key from having one.
    const BundleKey* key = s.keyText ? &s.key : nullptr;
    bool ok = false;
    if (bytes) {
        ok = file->Open(std::move(*bytes), error, key);
    } else {
        // One open and read: a file-system look-up costs as much as a small bundle's parse.
        std::optional<std::vector<uint8_t>> read = FileUtil::ReadBytes(path);
        if (!read) {
            // The file system is asked only after the read has failed, to choose between the two
            // messages.
            if (FileUtil::FileExists(path)) Debug::LogError("Unable to read archive file: " + path + " (" + FileUtil::LastError() + ")");
            else Debug::LogError("Unable to open archive file: " + path);
            return nullptr;
        }
        ok = file->Open(std::move(*read), error, key);
    }
    if (!ok) {
        Debug::LogError("Failed to read the AssetBundle '" + label + "': " + error);
        return nullptr;
    }
    std::vector<std::string> lowered;
    lowered.reserve(file->count());
    // One shared path is enough to refuse the whole file. Paths are compared in lower case, so
    // "Assets/A.png" clashes with "assets/a.png"; an entry whose bundle is no longer alive does
    // not block.
    for (const BundleAssetInfo& a : file->assets()) {
        lowered.push_back(detail::LowerAscii(a.path));
        auto it = s.owners.find(lowered.back());
        if (it != s.owners.end() && it->second->alive()) {
            Debug::LogError("The AssetBundle '" + label +
                            "' can't be loaded because another AssetBundle with the same files is already loaded.");
            return nullptr;
        }
    }
    // Has to be worked out before `file` is moved into the bundle, since the pointer is null after
    // that.
    bool hasScenes = false;
    for (const BundleAssetInfo& a : file->assets()) hasScenes |= a.kind == BundleAssetKind::Scene;
    auto* bundle = new AssetBundle(bytes ? std::string() : path, std::move(file));
    // Moved in before the registry takes its views: the keys must point at the member's strings,
    // which may not change while the bundle is registered.
    bundle->m_lowered = std::move(lowered);
    for (const std::string& p : bundle->m_lowered) {
        // A key left by a bundle that is gone views that bundle's text: it is replaced whole.
        if (auto it = s.owners.find(p); it != s.owners.end()) s.owners.erase(it);
        s.owners.emplace(std::string_view(p), bundle);
    }
    s.open.emplace_back(bundle);
    if (hasScenes) SceneAssets::EnsureInstalled();
    return bundle;
}

AssetBundle* AssetBundle::LoadFromFile(const std::string& path) { return Open(nullptr, path); }

// The parameter is this call's own buffer, so Open can move the bytes out of it.
AssetBundle* AssetBundle::LoadFromMemory(std::vector<uint8_t> bytes) { return Open(&bytes, std::string()); }

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path) {
    auto request = std::make_shared<AssetBundleCreateRequest>();
    // The path is captured by value because the work runs after this call has returned. A failed
    // open still completes the request, with a null bundle.
    detail::AssetSystem::Defer([request, path] {
        request->m_bundle = LoadFromFile(path);
        request->Complete();
    });
    return request;
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromMemoryAsync(std::vector<uint8_t> bytes) {
    auto request = std::make_shared<AssetBundleCreateRequest>();
    // The lambda's captures are const, but the buffer behind the shared pointer is not, so the
    // bytes can still be moved out instead of copied.
    auto held = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
    detail::AssetSystem::Defer([request, held] {
        request->m_bundle = LoadFromMemory(std::move(*held));
        request->Complete();
    });
    return request;
}

// The key.

bool AssetBundle::SetDecryptionKey(std::string_view key) {
    // The first key that is not empty is kept for the run. Setting "k1" twice returns true both
    // times; "k2" after it is refused and "k1" stays in use.
    BundlesState& s = B();
    if (key.empty()) {
        Debug::LogError("AssetBundle.SetDecryptionKey: the key is empty.");
        return false;
    }
    if (s.keyText) {
        if (*s.keyText == key) return true;
        Debug::LogError("AssetBundle.SetDecryptionKey: a different key was already set in this run; the new key is refused.");
        return false;
    }
    s.keyText = std::string(key);
    // Derived once here and reused by each later Open. Bundles that are already open are not read
    // again.
    s.key = DeriveBundleKey(key);
    return true;
}

void AssetBundle::ResetDecryptionKey() {
    // Clearing the text is what lets the next SetDecryptionKey accept a new key.
    B().keyText.reset();
    B().key = BundleKey{};
}

// The open bundles.

std::vector<AssetBundle*> AssetBundle::GetAllLoadedAssetBundles() {
    std::vector<AssetBundle*> out;
    for (const auto& r : B().open) {
        if (r) out.push_back(r.get());
    }
    return out;
}

AssetBundle* AssetBundle::FindBundleHolding(std::string_view assetPath) {
    BundlesState& s = B();
    // The keys are stored in lower case, so the path has to be lowered before the search.
    auto it = s.owners.find(detail::LowerAscii(assetPath));
    return it != s.owners.end() && it->second->alive() ? it->second : nullptr;
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
    // Works on a copy of the list, because each Unload removes its bundle from the registry's own.
    std::vector<AssetBundle*> all = GetAllLoadedAssetBundles();
    for (AssetBundle* b : all) b->Unload(unloadAllObjects);
}

// Takes the bundle out of the registry once. Unload closes first and then destroys the object,
// which closes it again through OnDestroyObject; m_closed makes that second call do nothing, so
// the first call's `destroyAssets` decides.
void AssetBundle::Close(bool destroyAssets) {
    if (m_closed) return;
    m_closed = true;
    BundlesState& s = B();
    for (const std::string& key : m_lowered) {
        auto it = s.owners.find(key);
        // The path may have passed to another bundle by now, so the entry is removed only if it
        // still points here.
        if (it != s.owners.end() && it->second == this) s.owners.erase(it);
    }
    std::erase_if(s.open, [this](const Ref<AssetBundle>& r) { return !r || r.get() == this; });
    if (destroyAssets) m_source->DestroyLoaded();
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    if (!alive()) return;
    // Closing has to come before the destruction: the other way round, OnDestroyObject would close
    // with false and the loaded assets would be kept even when true was asked for.
    Close(unloadAllLoadedObjects);
    Object::DestroyImmediate(this);
}

// A bundle destroyed without Unload closes as if by Unload(false): its paths become free and its
// loaded assets stay.
void AssetBundle::OnDestroyObject() { Close(false); }

// Contents.

bool AssetBundle::isStreamedSceneAssetBundle() const {
    // True only when there is at least one entry and all are scenes. A mixed bundle gives false,
    // though GetAllScenePaths still lists its scenes.
    const auto& assets = m_source->file().assets();
    if (assets.empty()) return false;
    for (const auto& a : assets) {
        if (a.kind != BundleAssetKind::Scene) return false;
    }
    return true;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> out;
    for (const auto& a : m_source->file().assets()) {
        if (a.kind != BundleAssetKind::Scene) out.push_back(a.path);
    }
    return out;
}

std::vector<std::string> AssetBundle::GetAllScenePaths() const {
    std::vector<std::string> out;
    for (const auto& a : m_source->file().assets()) {
        if (a.kind == BundleAssetKind::Scene) out.push_back(a.path);
    }
    return out;
}

bool AssetBundle::Contains(std::string_view name) const {
    // Find gives a negative index for an unknown name, so the sign is checked before the index is
    // used. A scene path counts as not contained.
    int i = m_source->Find(name);
    return i >= 0 && m_source->file().assets()[static_cast<size_t>(i)].kind != BundleAssetKind::Scene;
}

// Returns null for a closed bundle, an unknown name, a failed load or a type that does not match.
// The type is checked after loading, so an asset of the wrong type has been loaded all the same.
Object* AssetBundle::LoadAsset(std::string_view name, const TypeInfo* type) {
    if (m_closed) return nullptr;
    int i = m_source->Find(name);
    if (i < 0) return nullptr;
    Object* obj = m_source->Load(static_cast<size_t>(i));
    if (obj && type && !type->IsInstance(obj)) return nullptr;
    return obj;
}

std::vector<Object*> AssetBundle::LoadAllAssets(const TypeInfo* type) {
    std::vector<Object*> out;
    if (m_closed) return out;
    const auto& assets = m_source->file().assets();
    // Each entry that is not a scene is loaded, even if `type` then filters it out. Failed loads
    // are skipped, so positions in the result need not match those in the bundle.
    for (size_t i = 0; i < assets.size(); ++i) {
        if (assets[i].kind == BundleAssetKind::Scene) continue;
        Object* obj = m_source->Load(i);
        if (obj && (!type || type->IsInstance(obj))) out.push_back(obj);
    }
    return out;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(std::string_view name, const TypeInfo* type) {
    auto request = std::make_shared<AssetBundleRequest>();
    // The bundle may be unloaded before the deferred work runs. A Ref then reads null, and the
    // request completes with no asset.
    Ref<AssetBundle> self(this);
    // The name is copied into a string, since the caller's view may be gone by the time this runs.
    detail::AssetSystem::Defer([request, self, key = std::string(name), type] {
        if (AssetBundle* b = self.get()) {
            if (Object* obj = b->LoadAsset(key, type)) request->m_all.emplace_back(obj);
        }
        request->Complete();
    });
    return request;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAllAssetsAsync(const TypeInfo* type) {
    auto request = std::make_shared<AssetBundleRequest>();
    Ref<AssetBundle> self(this);
    // All the assets are loaded in this one deferred call, so the request goes from empty to
    // complete in a single step.
    detail::AssetSystem::Defer([request, self, type] {
        if (AssetBundle* b = self.get()) {
            for (Object* obj : b->LoadAllAssets(type)) request->m_all.emplace_back(obj);
        }
        request->Complete();
    });
    return request;
}

int64_t AssetBundle::GetAssetMemorySize(std::string_view name) const {
    // Scenes are measured too, unlike in Contains. An unknown name gives -1, which keeps it apart
    // from an asset of 0 bytes.
    int i = m_source->Find(name);
    return i < 0 ? -1 : static_cast<int64_t>(m_source->file().assets()[static_cast<size_t>(i)].size);
}

int64_t AssetBundle::memorySize() const { return static_cast<int64_t>(m_source->file().fileSize()); }

// References from content.

namespace detail {

// Finds the object behind a path in content, loading it if need be. Paths under "Resources/" go to
// the built-in resources and others to the bundle that holds them, which must be open already, as
// none is opened here. Failures are logged as warnings that start with `holder`, and give null.
Object* ResolveAssetReference(std::string_view path, std::string_view sub, const std::string& holder) {
    Object* obj = nullptr;
    // This test respects case, while the bundle look-up does not: "resources/x" is searched for in
    // the open bundles.
    if (path.starts_with("Resources/")) {
        obj = Resources::LoadBySourcePath(path);
        if (!obj) {
            Debug::LogWarning(holder + ": the built-in resource '" + std::string(path) + "' is missing.");
            return nullptr;
        }
    } else {
        AssetBundle* bundle = AssetBundle::FindBundleHolding(path);
        if (!bundle) {
            Debug::LogWarning(holder + ": the asset '" + std::string(path) + "' is not in a loaded AssetBundle.");
            return nullptr;
        }
        obj = bundle->LoadAsset(path);
        if (!obj) {
            Debug::LogWarning(holder + ": the asset '" + std::string(path) + "' could not be loaded.");
            return nullptr;
        }
    }
    if (sub.empty()) return obj;
    // Only Asset kinds have named parts. An object template is not an Asset, so asking for a part
    // of one gives the warning and null.
    auto* asset = dynamic_cast<Asset*>(obj);
    Object* part = asset ? asset->FindSubAsset(sub) : nullptr;
    if (!part) Debug::LogWarning(holder + ": '" + std::string(path) + "' has no part named '" + std::string(sub) + "'.");
    return part;
}

}  // namespace detail

}  // namespace engine
