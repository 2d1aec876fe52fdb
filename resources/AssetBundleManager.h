#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/OrderedSet.h"
#include "engine/scene/Behaviour.h"
#include "resources/AssetBundleData.h"
#include "resources/NameTable.h"

namespace engine {
class AssetBundle;
}

namespace zirvel {

class AssetBundleDataReader;
class AssetBundleInfo;
class AssetBundleLoader;
class AssetBundlePathResolver;

using LoaderPtr = std::shared_ptr<AssetBundleLoader>;

// The loaded-bundle records by bundleName, in the order they were added. Owns the records.
class LoadedBundleMap {
public:
    LoadedBundleMap() = default;
    ~LoadedBundleMap();
    LoadedBundleMap(const LoadedBundleMap&) = delete;
    LoadedBundleMap& operator=(const LoadedBundleMap&) = delete;

    AssetBundleInfo* Find(std::string_view bundleName) const;
    // A record whose name is not in the map yet.
    void Add(std::unique_ptr<AssetBundleInfo> record);
    // Gives the record back to the caller; null when it is not in the map.
    std::unique_ptr<AssetBundleInfo> Remove(AssetBundleInfo* record);
    // Disposes (where not done yet) and deletes every record.
    void Clear();
    size_t size() const { return m_index.size(); }
    // The records in order.
    void AppendTo(std::vector<AssetBundleInfo*>& out) const;

private:
    struct NameOf {
        std::string_view operator()(const AssetBundleInfo& record) const;
    };
    void Compact();

    NameTable<AssetBundleInfo, NameOf> m_index;
    // Insertion order; removed records leave a hole until the next compaction.
    std::vector<std::unique_ptr<AssetBundleInfo>> m_order;
    size_t m_holes = 0;
};

// Progress of the running batch of asynchronous loads.
struct AssetBundleLoadProgress {
    float percent = 0.0f;  // never computed
    int32_t total = 0;     // loaders in the batch when it last grew
    int32_t complete = 0;  // total minus the loaders of the batch still loading
    AssetBundleLoader* loader = nullptr;  // the loader that completed last
};

// Turns asset paths into loaded asset bundles: reads the bundle index "dep.all", keeps one
// loader per bundle (reached by its full name; the other names it was requested by are aliases),
// loads every bundle's dependencies first, runs the asynchronous opens in priority order within
// a budget of requests in flight, keeps a record per loaded bundle with its reference count,
// and unloads the bundles nobody uses when asked to sweep.
//
// A component on the game root's scene object; main thread only. The asynchronous opens are
// routines of this component.
class AssetBundleManager : public engine::Behaviour {
public:
    using LoadAssetCompleteHandler = std::function<void(AssetBundleInfo*)>;
    using LoadProgressHandler = std::function<void(const AssetBundleLoadProgress&)>;

    struct LoadCount {
        std::string_view key;  // views its key in s_allLoadCounts
        int32_t count = 0;
    };

    // Bundle mode: asset paths become hashed bundle names that are looked up in the index. The
    // resource manager copies its own bundle switch here; on by default so that the host and
    // the tests work on packed bundles unless told otherwise.
    static inline bool AB_MODE = true;
    // The bundle-decryption key of this run: the setting "ASSETBUNDLE_KEY" of settings.json (or
    // its command-line override). There is no built-in key: without the setting no key is given
    // to the engine, and encrypted bundles do not open. Never logged.
    static std::string ASSETBUNDLE_KEY;
    static constexpr int32_t MAX_REQUEST = 1023;
    static inline int32_t KEEP_LOAD_COUNT = 50;
    // Requests per bundle file name, and the most-requested bundles.
    static std::unordered_map<std::string, LoadCount> s_allLoadCounts;
    static std::vector<LoadCount*> s_topLoadCounts;
    static LoadCount* s_minLoadCountCanKeep;
    // Resource versions of the index in use and of the packaged index (the hot-update steps
    // write them).
    static ResVersion version;
    static ResVersion local_version;
    // Diagnostics switch; nothing in the system sets it.
    static inline bool enableLog = false;

    AssetBundleManager();
    ~AssetBundleManager() override;

    // The application's data folder path, removed from asset paths before they are hashed.
    // Empty means nothing is removed. Init connects it to engine::Application::dataPath().
    static void SetDataPathForNames(std::string path);
    static const std::string& DataPathForNames();

    // "Assets/GameRes/db/appearance.json" -> "assets.gameres.db.appearance.json".
    static std::string ConvertToABName(std::string_view assetPath);
    // SHA-1 of the converted path in lower-case hexadecimal, then ".ab"; the path unchanged
    // outside bundle mode.
    static std::string GetHashABName(std::string_view path);

    // Sets the decryption key and reads the index: the cached copy in the cache folder when it
    // exists, else the packaged one (read as a plain file, then copied to the cache). Both are
    // read before Init returns; `callback` runs when the index was read or found missing.
    void Init(std::function<void()> callback = nullptr);
    // Reads an index from a stream ("ABDT" text form, "ABD?" binary form); a stream that is not
    // an index leaves the index in use as it is. Then the callback. The caller closes the stream.
    void Init(std::istream& stream, std::function<void()> callback);
    void InitComplete();

    // Asynchronous: `handler` receives the bundle's record (or none) once the bundle and all its
    // dependencies have loaded, at the earliest in the next frame.
    LoaderPtr Load(std::string_view path, LoadAssetCompleteHandler handler);
    LoaderPtr Load(std::string_view path, int32_t priority, LoadAssetCompleteHandler handler);
    // Loads now, dependencies first; the loader's bundleInfo is none when the bundle is missing
    // from the index or in the middle of an asynchronous load (which is not waited for).
    LoaderPtr LoadSync(std::string_view path, int32_t priority = 0);

    // Unloads the records nobody uses (a level change sweeps with force). Without force nothing
    // goes while a batch is loading. Logs a summary line.
    void UnloadUnusedBundle(bool force);
    void CheckUnusedBundle() { UnloadUnusedBundle(false); }
    // Drops every loader and record and stops the loads under way (restart).
    void RemoveAll();

    bool isCurrentLoading() const { return _isCurrentLoading; }
    std::string DumpLoadingQueue() const;
    bool CheckBundleFileExist(std::string_view path) const;
    std::optional<std::string> GetAssetBundleFullName(std::string_view shortFileName) const;
    AssetBundleInfo* GetBundleInfo(std::string_view key) const;
    void RemoveBundle(std::string_view key);
    bool IsAssetbundleLoading(AssetBundleInfo* record) const;
    static bool CanKeepLoad(std::string_view name);

    // The index in a stream, or null when it is not one or did not read completely (logged).
    static std::unique_ptr<AssetBundleDataReader> ReadDepFile(std::istream& stream);
    // The records of the new index that the local one lacks or whose hash differs, in the new
    // index's order.
    static std::vector<AssetBundleShortData> GetChangeList(const AssetBundleDataReader* localReader,
                                                           const AssetBundleDataReader* newReader);

    // Called by the loaders.
    LoaderPtr CreateLoader(std::string abFileName, std::string_view oriName);
    void Enqueue(AssetBundleLoader* loader);
    void LoadBundle(AssetBundleLoader* loader, bool sync);
    void LoadComplete(AssetBundleLoader* loader);
    void LoadError(AssetBundleLoader* loader);
    // A loader met a cycle in the index, closed by the dependency of `from` on `to`: true when
    // it is to be logged now (the first time, and only for the first few cycles of the run;
    // then one line says that no more are logged). The loader then logs it with
    // LogDependencyCycle and the path from `to` through its dependencies back to it.
    bool NoteDependencyCycle(std::string_view from, std::string_view to);
    static void LogDependencyCycle(std::span<const std::string_view> path);
    // Counts restarts (RemoveAll), so that work in progress notices one made by a handler it called.
    uint32_t generation() const { return m_generation; }
    // Takes ownership of `record` (a new one when null) and stores it under its bundleName.
    AssetBundleInfo* CreateBundleInfo(AssetBundleLoader* loader, AssetBundleInfo* record, engine::AssetBundle* bundle,
                                      double loadTime);
    void RemoveBundleInfo(AssetBundleInfo* record);

    const AssetBundleDataReader* depInfoReader() const { return _depInfoReader.get(); }
    // The shared resolver of the run.
    static AssetBundlePathResolver& pathResolver();
    const AssetBundleLoadProgress& progress() const { return _progress; }
    LoadProgressHandler onProgress;

    // Inspection, for diagnostics and tests.
    int32_t requestRemain() const { return _requestRemain; }
    size_t loadedBundleCount() const { return _loadedAssetBundle.size(); }
    // The loaded records in the map's order.
    std::vector<AssetBundleInfo*> LoadedBundles() const;
    // The loader cached under a name (a full name or an alias), or null.
    AssetBundleLoader* FindLoader(std::string_view name) const;
    size_t requestQueueSize() const { return _requestQueue.size(); }
    size_t currentLoadQueueSize() const { return _currentLoadQueue.size(); }
    size_t nonCompleteLoaderCount() const { return _nonCompleteLoaderSet.size(); }
    size_t thisTimeLoaderCount() const { return _thisTimeLoaderSet.size(); }

    void Update() override;
    void OnDestroy() override;

protected:
    // Makes a new platform loader.
    virtual LoaderPtr CreateLoader();

private:
    void LoadDepInfo();
    void CheckNewLoaders();
    void CheckQueue();
    static void UpdateLoadCount(const std::string& name);
    static LoadCount* FindSmallestLoadCount();
    void SetReader(std::unique_ptr<AssetBundleDataReader> reader);

    int32_t _requestRemain = MAX_REQUEST;
    std::vector<LoaderPtr> _requestQueue;
    engine::OrderedSet<LoaderPtr> _currentLoadQueue;
    engine::OrderedSet<LoaderPtr> _nonCompleteLoaderSet;
    engine::OrderedSet<LoaderPtr> _thisTimeLoaderSet;
    LoadedBundleMap _loadedAssetBundle;
    // Full names and the aliases they were requested by.
    std::unordered_map<std::string, LoaderPtr> _loaderCache;
    bool _isCurrentLoading = false;
    AssetBundleLoadProgress _progress;
    std::unique_ptr<AssetBundleDataReader> _depInfoReader;
    // Indexes replaced while loaders still point into them; dropped at RemoveAll.
    std::vector<std::unique_ptr<AssetBundleDataReader>> m_retiredReaders;
    std::function<void()> _initCallback;
    uint32_t m_generation = 0;
    // The closing links of the cycles logged, "from\nto".
    std::unordered_set<std::string> m_reportedCycles;
};

}  // namespace zirvel
