#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Object.h"
#include "engine/scene/Routine.h"
#include "resources/BundleSystemPool.h"

namespace engine {
class AssetBundle;
}

namespace zirvel {

struct AssetBundleData;
class AssetBundleInfo;
class AssetBundleManager;

enum class LoadState : int32_t {
    State_None = 0,
    State_Loading = 1,
    State_Error = 2,
    State_Complete = 3,
};
const char* LoadStateName(LoadState state);

// Receives the record of a completed load, or none.
using LoadAssetCompleteHandler = std::function<void(AssetBundleInfo*)>;

// What a bundle load reports to the resource-load telemetry: the bundle's full name, the names of
// the assets in it (none when it could not be opened) and its dependencies. Empty until the
// telemetry component installs itself.
using ResLoadReport =
    std::function<void(std::string_view bundlePath, std::span<const std::string> assetNames,
                       std::span<const std::string_view> dependencies)>;
ResLoadReport& CollectResLoadHook();

// The exception being handled as the loaders log it: its message, a line break and its stack
// text. Call only inside a catch block.
std::string CurrentExceptionText();

// One asset bundle for the whole run: its index record, the loaders of its dependencies and the
// handlers of everybody who asked for it. The bundle manager makes and owns the loaders.
//
// Handlers run each in a guard of its own: one that throws is logged (its stack text as a
// warning) and the others still run, and the manager always hears of the completion.
class AssetBundleLoader : public std::enable_shared_from_this<AssetBundleLoader> {
public:
    static int32_t idCounter;

    AssetBundleLoader();
    virtual ~AssetBundleLoader() = default;
    AssetBundleLoader(const AssetBundleLoader&) = delete;
    AssetBundleLoader& operator=(const AssetBundleLoader&) = delete;

    // Called in the order they were added; each at most once.
    std::vector<LoadAssetCompleteHandler> onComplete;
    // The index record's full name; the requested name for a missing bundle.
    std::string bundleName;
    // None for a missing bundle.
    AssetBundleData* bundleData = nullptr;
    // The record once the bundle has loaded.
    AssetBundleInfo* bundleInfo = nullptr;
    engine::Ref<AssetBundleManager> bundleManager;
    LoadState state = LoadState::State_None;
    // One per dependency of the index record, same order; made at the first start.
    std::vector<std::shared_ptr<AssetBundleLoader>> depLoaders;
    int32_t id = 0;

    // Negative when this loader opens before `other`: the higher priority first, then the lower id.
    virtual int CompareTo(const AssetBundleLoader& other) const;
    // Begins or resumes the load; `sync` loads everything before returning.
    virtual void Start(bool sync);
    // Opens the bundle file (the base opens nothing).
    virtual void LoadBundle(bool sync);
    virtual bool isComplete() const;
    virtual void Complete();
    virtual void Error();
    // For logs ("Cant load AB : ... type: <class name>").
    virtual std::string_view className() const { return "AssetBundleLoader"; }

    int32_t prority() const { return _prority; }
    // A different value is stored and raises the dependencies (never lowers them).
    void set_prority(int32_t value);
    void RefreshPrority();

    // `name` is the dependant loader's own bundleName, which lives as long as that loader.
    void AddDepChildrenNameSet(std::string_view name);
    void RemoveDepChildrenNameSet(std::string_view name);
    // True while some bundle is loading this one as its dependency.
    bool IsLoadAsDepend() const { return !_depChildrenNameSet.empty(); }

    // Calls the handlers taken off the loader with bundleInfo, without telling the manager.
    void FireEvent();

    double loadStartTime() const { return _loadStartTime; }

    // Drops the handlers and dependency loaders (a restart: breaks cycles between loaders).
    virtual void Clear();

protected:
    // Takes the handler list off (so each runs once) and calls each in its own guard.
    void CallHandlers();

    int32_t _prority = 0;
    double _loadStartTime = 0.0;
    // Views of the dependants' names: every loader lives until the restart that clears all.
    BundleSystem::SmallSet<std::string_view> _depChildrenNameSet;

private:
    friend class AssetBundleManager;
    // Manager bookkeeping: a request slot taken for this loader's open; waiting in the queue.
    bool m_holdsSlot = false;
    bool m_inRequestQueue = false;
};

// The loader of every bundle the index holds: loads the dependencies, queues itself, and opens
// the bundle file from the first place that has it: the cache folder, the package folder, then
// the packaged folder.
//
// A start walks the dependencies depth first with a stack of its own, so that however long a
// chain the index describes, the call stack stays flat. A dependency that is already on the
// path of the walk (a cycle, which a bad index can hold) is not waited for: the bundles of a
// cycle load one after another, each opened once, and the manager logs the cycle.
class MobileAssetBundleLoader : public AssetBundleLoader {
public:
    void Start(bool sync) override;
    void LoadBundle(bool sync) override;
    void Complete() override;
    void Error() override;
    std::string_view className() const override { return "MobileAssetBundleLoader"; }
    void Clear() override;

    // Asynchronous opens of each place, as routines of the manager's component.
    virtual engine::Routine LoadFromCachedFile();
    virtual engine::Routine LoadFromPackage();
    virtual engine::Routine LoadFromPackCache();

    // The record is being disposed: back to the start state (priority 0), ready to load again.
    void OnBundleUnload(AssetBundleInfo* record);

    // Test hook: frames to wait before an asynchronous open starts (the open itself is real).
    static std::function<int(std::string_view bundleName)> openDelayFrames;

protected:
    // The first part of a start, for this loader alone: true when its dependencies are to be
    // started now (it went from State_None to State_Loading), false when the start is over.
    bool BeginStart(bool sync);
    // Makes depLoaders the first time (a bundle listed as its own dependency is left out).
    void MakeDepLoaders();
    void OnDepComplete(AssetBundleInfo* record);
    void CheckDepComplete(bool sync);
    // Waits the test delay, opens `file` asynchronously and completes.
    engine::Routine OpenAsync(std::string file);

    int32_t _currentLoadingDepCount = 0;
    engine::Ref<engine::AssetBundle> _bundle;
    bool _hasError = false;
    // The three places, formed at each open.
    std::string _assetBundleCachedFile;
    std::string _assetBundlePackFile;
    std::string _assetBundleSourceFile;

private:
    bool m_depLoadersMade = false;
    // While the dependencies are being started: a dependency that finishes at once must not
    // queue this loader before the count of the others is known.
    bool m_startingDeps = false;
    // On the path of the start under way, at this depth: a dependency met there again closes
    // a cycle, and is not waited for.
    bool m_onWalk = false;
    size_t m_walkDepth = 0;
};

// Variants of the mobile loader that form the packaged file when the open runs. The manager
// does not make them.
class AndroidAssetBundleLoader : public MobileAssetBundleLoader {
public:
    engine::Routine LoadFromPackage() override;
    std::string_view className() const override { return "AndroidAssetBundleLoader"; }
};

class IOSAssetBundleLoader : public MobileAssetBundleLoader {
public:
    engine::Routine LoadFromPackage() override;
    std::string_view className() const override { return "IOSAssetBundleLoader"; }
};

// The loader of a bundle the index lacks: every start fails at once (handlers receive none).
class MissAssetBundleLoader : public AssetBundleLoader {
public:
    void Start(bool sync) override;
    std::string_view className() const override { return "MissAssetBundleLoader"; }
};

}  // namespace zirvel
