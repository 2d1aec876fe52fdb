#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/BundleFile.h"
#include "engine/base/Object.h"
#include "engine/scene/AsyncOperation.h"

namespace engine {

class AssetBundle;
class TypeInfo;
namespace detail {
class AssetSource;
}

// An asynchronous bundle open; `assetBundle` is set (or stays null) when it is done.
class AssetBundleCreateRequest final : public AsyncOperation {
public:
    AssetBundle* assetBundle() const;

private:
    friend class AssetBundle;
    Ref<AssetBundle> m_bundle;
};

// An asynchronous asset load from a bundle.
class AssetBundleRequest final : public AsyncOperation {
public:
    Object* asset() const { return m_all.empty() ? nullptr : m_all.front().get(); }
    std::vector<Object*> allAssets() const;

private:
    friend class AssetBundle;
    std::vector<Ref<Object>> m_all;
};

// An open bundle of our container format (BundleFile.h). Its assets load on request, once each
// (a second load returns the same object). Asset names are kept as the content tool wrote them
// (project-relative paths, such as "Assets/GameRes/ui/x.prefab") and are looked up ignoring ASCII
// case. Scenes are not loaded as assets: they are listed by GetAllScenePaths and loaded through
// SceneManager::LoadSceneAsync while their bundle is open.
//
// Two bundles holding a same asset path cannot be open at once (the second open is refused, as
// the same files are already loaded). Encrypted bundles are read with the key given once per
// run to SetDecryptionKey.
class AssetBundle final : public Object {
public:
    // Null, with an error logged, when the file is missing, is not a bundle, or is refused.
    static AssetBundle* LoadFromFile(const std::string& path);
    static AssetBundle* LoadFromMemory(std::vector<uint8_t> bytes);
    // Complete in a later frame (at the end of the next frame), with the same results.
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path);
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromMemoryAsync(std::vector<uint8_t> bytes);

    // The key text of encrypted bundles. Once per run: setting the same key again is accepted,
    // another key is refused with an error (false).
    static bool SetDecryptionKey(std::string_view key);
    // Open bundles in the order they were opened.
    static std::vector<AssetBundle*> GetAllLoadedAssetBundles();
    // The open bundle holding this asset or scene path, or null.
    static AssetBundle* FindBundleHolding(std::string_view assetPath);
    // Closes every bundle; with true their loaded assets are destroyed too.
    static void UnloadAllAssetBundles(bool unloadAllObjects);
    // Engine side: a new run has no key yet.
    static void ResetDecryptionKey();

    // The file path it was opened from ("" from memory).
    const std::string& path() const { return m_path; }
    bool isStreamedSceneAssetBundle() const;
    // Asset names in bundle order (scenes excluded).
    std::vector<std::string> GetAllAssetNames() const;
    std::vector<std::string> GetAllScenePaths() const;
    bool Contains(std::string_view name) const;

    // The asset of that name, or null (also when it is not of `type`, null for any type).
    Object* LoadAsset(std::string_view name, const TypeInfo* type = nullptr);
    template <class T>
    T* LoadAsset(std::string_view name) {
        return dynamic_cast<T*>(LoadAsset(name, nullptr));
    }
    // Every asset in bundle order, those of `type` only when given.
    std::vector<Object*> LoadAllAssets(const TypeInfo* type = nullptr);
    template <class T>
    std::vector<T*> LoadAllAssets() {
        std::vector<T*> out;
        for (Object* o : LoadAllAssets(nullptr)) {
            if (T* t = dynamic_cast<T*>(o)) out.push_back(t);
        }
        return out;
    }
    std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string_view name, const TypeInfo* type = nullptr);
    std::shared_ptr<AssetBundleRequest> LoadAllAssetsAsync(const TypeInfo* type = nullptr);

    // Closes the bundle (this object is destroyed). With false, assets already loaded from it
    // stay valid; with true they are destroyed (handles to them read null). Instances made from
    // its templates stay either way.
    void Unload(bool unloadAllLoadedObjects);

    // Payload bytes of one asset (its stored size), or -1 when the bundle has no such asset.
    int64_t GetAssetMemorySize(std::string_view name) const;
    // Bytes of the open file.
    int64_t memorySize() const;

    // Engine-internal.
    detail::AssetSource& source() { return *m_source; }
    const detail::AssetSource& source() const { return *m_source; }

protected:
    void OnDestroyObject() override;

private:
    AssetBundle(std::string path, std::shared_ptr<const BundleFile> file);
    ~AssetBundle() override;
    static AssetBundle* Open(std::vector<uint8_t>* bytes, const std::string& path);
    void Close(bool destroyAssets);

    std::string m_path;
    std::unique_ptr<detail::AssetSource> m_source;
    // The lower-cased asset paths, which the registry of open bundles views as its keys.
    std::vector<std::string> m_lowered;
    bool m_closed = false;
};

}  // namespace engine
