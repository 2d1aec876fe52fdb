#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Object.h"
#include "engine/lua/LuaRef.h"
#include "resources/AssetBundleData.h"
#include "resources/NameTable.h"
#include "resources/ObjectPool.h"

namespace engine {
class AssetBundle;
class GameObject;
}  // namespace engine

namespace zirvel {

class AssetBundleDataReader;
class AssetBundleInfo;
class AssetBundleLoader;
class AssetBundleManager;
class AsyncHttpDownload;
class AsyncResLoadRequest;

// The one place where the game loads and releases assets by asset path. One reference-counted
// record per path; the path's bundle comes from the bundle manager with its dependencies, and
// goes back to it when the last user of the path has unloaded it.
//
// Reference contract: every Load, LoadSync, LoadAssetBundleSync or Preload of a non-empty path
// takes one reference on the path whether or not the asset is found, and is matched by exactly
// one Unload of the same path. A callback handed to Load is called once when the bundle arrives
// (with the asset or null), even after its caller unloaded. A path's references drop at once; its
// bundle is unloaded only by the forced sweep of the next level change or by RemoveAll.
//
// Main thread only.
class ResourceManager {
public:
    using LoadCallback = std::function<void(engine::Object*)>;

    // The bundle mode: on unless inside an authoring editor without useBundlesInEditor (there is
    // no editor here, so always on). Copied into the bundle manager's AB_MODE.
    static inline bool UseBundles = true;
    static constexpr std::string_view packConfigFileName = "all_pack.json";

    // The record of one path; handed out by the typed pool, never made or freed directly.
    class LoadInfo : public PoolableObject {
    public:
        std::string path;
        // Loads of the path not yet matched by an unload.
        int32_t refCount = 0;
        // True while the record is out of its pool.
        bool active = false;
        // A request of this record is at the bundle manager and its completion has not come.
        bool waiting = false;
        // Waiting for the path's asset, in the order they were added.
        std::vector<LoadCallback> onComplete;
        // The loader of the path's bundle, none before the first request.
        std::shared_ptr<AssetBundleLoader> loader;
        // The bundle record this path holds its one reference on, if any.
        AssetBundleInfo* heldBundle = nullptr;

        void Retain() { ++refCount; }
        void Release() { --refCount; }
        void ResetRefCount() { refCount = 0; }
        int32_t RefCount() const { return refCount; }

        void OnGetObject() override;
        void OnReturnObject() override;
    };

    ResourceManager(engine::GameObject* root, bool useBundlesInEditor);
    ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Asynchronous: `callback` receives the path's first asset (or null) when the bundle is there;
    // at once when it already is.
    void Load(std::string_view path, LoadCallback callback, int priority = 0);
    // Load through a cancellable request (AsyncLoadRequestManager), started on the next frame;
    // null when there is no root to hold the request manager.
    AsyncResLoadRequest* LoadNew(std::string_view path, LoadCallback callback, int priority = 0);
    // The path's first asset now, or null; a bundle being loaded asynchronously is not waited for.
    engine::Object* LoadSync(std::string_view path);
    // The loaded bundle itself, or null.
    engine::AssetBundle* LoadAssetBundleSync(std::string_view path);
    // Starts the bundle load at priority 0 without a callback.
    void Preload(std::string_view path);
    void Unload(std::string_view path);

    // False for a path without a record; otherwise whether its load has finished (loaded or failed).
    bool IsLoadComplete(std::string_view path) const;
    // Whether the index holds the path's bundle.
    bool CheckAssetsExist(std::string_view path) const;
    // The text of a data asset under "Assets/GameRes/" (a JSON table), released at once; none
    // with a warning when it is missing or not text.
    std::optional<std::string> LoadDataAsset(std::string_view file);
    // Loads and registers the three UI fonts.
    void LoadFont();
    // Restart: every record and loaded bundle goes, the bundle manager starts afresh, the font
    // registry is cleared.
    void RemoveAll();

    void UnloadUnusedBundle(bool force);
    // Level change: the forced sweep, the child-search cache cleared, then FreeMemory.
    void FreeMemoryDeep();
    // A collection, at most once every 60 seconds of real time.
    void FreeMemory();
    void FreeGC();
    bool IsLoadingAssetBundles() const;
    std::string DumpCurrentLoadingAssetbundles() const;

    // The script runtime's full collection, installed by the script manager; empty until then.
    static std::function<void()>& FullScriptCollect();

    // --- Folders and hot-update steps (ResourceManagerHotUpdate.cpp) ---
    enum class AssetType : int32_t { Default = 0, ABS = 4 };
    // Read order of LoadFile: Default cache, package, packaged; SkipCache package, packaged;
    // ForceCache cache only.
    enum class ReadMethodType : int32_t { Default = 0, SkipCache = 1, ForceCache = 2 };

    // Folders end in "/"; ABS adds the bundle sub-folder.
    static std::string BundleCacheDir(AssetType type);
    static std::string BundlePackageDir(AssetType type);
    static std::string GetRuntimeBundlePath(AssetType type);
    // "" when the file exists nowhere (or the name is not a safe relative name).
    static std::string LoadTextFile(std::string_view name);
    static std::optional<std::vector<uint8_t>> LoadFile(std::string_view name, AssetType type, ReadMethodType method);

    // Reads the local index (repairing a missing or unreadable cached copy) and sets the versions.
    bool LoadLocalDepFile();
    // Reads a downloaded index from the cache folder.
    bool LoadNewDepFile(std::string_view name);
    // Bundles of the new index absent from the local one or with another hash; an empty list
    // (logged) before both indexes were read.
    std::vector<AssetBundleShortData> GetUpdateFileList() const;
    // Puts the downloaded index in place of the cached one. False when it is missing or when no
    // downloaded index was read.
    bool CompleteHotUpdate(std::string_view name);
    // Deletes the cached bundles, the pack configuration and the extracted packages.
    static void ClearCachedAssetBundles();
    // ClearCachedAssetBundles, then LoadLocalDepFile.
    bool RepairHotUpdate();
    // Only while playing (else null / nothing): a new "downloader" object with a download of
    // url + "/" + fileName into `dir`, started on the next frame; the scripts may pause it.
    AsyncHttpDownload* DownloadPackageFile(std::string url, std::string fileName, std::string md5, int32_t size,
                                           std::string dir, engine::lua::LuaFunctionRef callback);
    // Only while playing: a new "uncompressor" object extracting the archive into outPath.
    void UncompressPackageFile(std::string fileName, std::string filePath, std::string outPath,
                               engine::lua::LuaFunctionRef callback);

    AssetBundleManager* assetBundleManager() const;
    // The record of a path, or null (diagnostics and tests).
    const LoadInfo* FindLoadInfo(std::string_view path) const;
    size_t loadInfoCount() const { return _resLoadInfos.size(); }

private:
    struct PathOf {
        std::string_view operator()(const LoadInfo& info) const { return info.path; }
    };
    // Keyed by each record's own path, which stays put while the record is in the map.
    using InfoMap = NameTable<LoadInfo, PathOf>;

    LoadInfo* GetLoader(std::string_view path);
    LoadInfo* Find(std::string_view path) const;
    // The completion handler of a request made for `record`.
    std::function<void(AssetBundleInfo*)> MakeCompletion(LoadInfo* record, bool preload);
    void OnBundleArrived(LoadInfo* record, const std::string& path, bool preload, AssetBundleInfo* bundleInfo);
    // Takes the record's one bundle reference when its loader has a record and it holds none.
    void HoldBundle(LoadInfo* record);
    void DestroyLoadInfo(LoadInfo* record);
    void RemoveLoadInfo(LoadInfo* record);
    void ReleaseHeldBundle(LoadInfo* record);
    // Calls each callback with the asset, each in its own guard.
    static void InvokeAll(std::vector<LoadCallback>& callbacks, engine::Object* asset);

    engine::Ref<AssetBundleManager> _assetBundleManager;
    InfoMap _resLoadInfos;
    std::unique_ptr<AssetBundleDataReader> _localDataReader;
    std::unique_ptr<AssetBundleDataReader> _newDataReader;
    float _collectGCMinInterval = 60.0f;
    double _lastGCTime = 0.0;
};

}  // namespace zirvel
