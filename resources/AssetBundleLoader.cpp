/*
 * Carries an asset bundle from request to record. A start walks the bundle's dependencies; a
 * loader with nothing left to wait for goes into the manager's queue, and the manager calls back
 * LoadBundle to open the file. Complete then has the manager make the record, runs the waiting
 * handlers and reports to the manager, while failures go through Error with no record. Handlers
 * also join loaders to each other, since a dependant counts down as its dependencies finish or
 * fail. The state goes from none to loading to complete or error, and unloading the record takes
 * it back to none.
 */
#include "resources/AssetBundleLoader.h"

#include <exception>
#include <utility>

#include "core/base/GameClock.h"
#include "core/base/GameDebug.h"
#include "engine/assets/AssetBundle.h"
#include "engine/base/Debug.h"
#include "engine/base/Files.h"
#include "resources/AssetBundleData.h"
#include "resources/AssetBundleInfo.h"
#include "resources/AssetBundleManager.h"
#include "resources/AssetBundlePathResolver.h"

namespace zirvel {

// Shared by all loaders. The constructor and each base Start draw from it, so a loader's id is
// renewed when it starts, and loaders of equal priority are sorted in the order of their latest
// start.
int32_t AssetBundleLoader::idCounter = 0;
std::function<int(std::string_view)> MobileAssetBundleLoader::openDelayFrames;

const char* LoadStateName(LoadState state) {
    switch (state) {
        case LoadState::State_None: return "State_None";
        case LoadState::State_Loading: return "State_Loading";
        case LoadState::State_Error: return "State_Error";
        case LoadState::State_Complete: return "State_Complete";
    }
    return "State_None";
}

ResLoadReport& CollectResLoadHook() {
    static ResLoadReport hook;
    return hook;
}

std::string CurrentExceptionText() {
    try {
        // Rethrowing lets the catch clauses sort the exception by type. With no exception in hand,
        // this statement ends the program through std::terminate.
        throw;
    } catch (const std::exception& e) {
        std::string text = e.what();
        const auto* withStack = dynamic_cast<const engine::ExceptionWithStack*>(&e);
        text += '\n';
        // An exception that carries its own stack shows where it was thrown. For others the stack
        // is taken here, so it shows only the place that caught it.
        text += withStack ? withStack->stackTrace() : engine::Debug::StackText();
        return text;
    } catch (...) {
        return "unknown exception\n" + engine::Debug::StackText();
    }
}

// Base loader.

AssetBundleLoader::AssetBundleLoader() : id(idCounter++) {}

// With priority 5 and id 9 against priority 0 and id 2 the result is -1, so the first one opens
// earlier; at equal priorities id 2 goes before id 9. The values are compared, not subtracted, so
// extreme priorities cannot overflow.
int AssetBundleLoader::CompareTo(const AssetBundleLoader& other) const {
    if (_prority != other._prority) return _prority > other._prority ? -1 : 1;
    if (id != other.id) return id < other.id ? -1 : 1;
    return 0;
}

void AssetBundleLoader::Start(bool /*sync*/) {
    id = idCounter++;
    _loadStartTime = GameClock::frameTime;
}

void AssetBundleLoader::LoadBundle(bool /*sync*/) {}

bool AssetBundleLoader::isComplete() const {
    return state == LoadState::State_Error || state == LoadState::State_Complete;
}

void AssetBundleLoader::CallHandlers() {
    // The list is moved off before the first call. A handler that adds to onComplete therefore
    // fills the emptied member instead of changing the vector being walked, and its addition waits
    // for the next completion.
    std::vector<LoadAssetCompleteHandler> handlers = std::move(onComplete);
    onComplete.clear();
    for (auto& handler : handlers) {
        if (!handler) continue;
        try {
            handler(bundleInfo);
        } catch (...) {
            GameDebug::LogWarning(CurrentExceptionText());
        }
    }
}

void AssetBundleLoader::Complete() {
    // A handler may restart the whole bundle system, which drops this loader.
    auto self = shared_from_this();
    // The handlers run before the manager hears of the completion. A handler that requests more
    // bundles has them noted by the time LoadComplete decides whether the batch is over.
    CallHandlers();
    if (AssetBundleManager* manager = bundleManager.get()) manager->LoadComplete(this);
}

void AssetBundleLoader::Error() {
    auto self = shared_from_this();
    CallHandlers();
    if (AssetBundleManager* manager = bundleManager.get()) manager->LoadError(this);
}

void AssetBundleLoader::FireEvent() {
    auto self = shared_from_this();
    CallHandlers();
}

void AssetBundleLoader::set_prority(int32_t value) {
    if (value == _prority) return;
    _prority = value;
    RefreshPrority();
}

void AssetBundleLoader::RefreshPrority() {
    // Raising never lowers, so the walk ends on cycles too; a stack of its own keeps long
    // chains off the call stack. Nothing here runs callbacks, so plain pointers are safe.
    std::vector<AssetBundleLoader*> pending{this};
    // If this loader has priority 5 and its dependencies have 2 and 7, the first is raised to 5
    // and pushed so that its own dependencies are looked at, while the second keeps 7 and is not
    // walked further.
    while (!pending.empty()) {
        AssetBundleLoader* loader = pending.back();
        pending.pop_back();
        for (const auto& dep : loader->depLoaders) {
            if (dep && dep->_prority < loader->_prority) {
                dep->_prority = loader->_prority;
                pending.push_back(dep.get());
            }
        }
    }
}

void AssetBundleLoader::AddDepChildrenNameSet(std::string_view name) { _depChildrenNameSet.insert(name); }

void AssetBundleLoader::RemoveDepChildrenNameSet(std::string_view name) { _depChildrenNameSet.erase(name); }

void AssetBundleLoader::Clear() {
    onComplete.clear();
    depLoaders.clear();
    _depChildrenNameSet.clear();
}

// Mobile loader.

bool MobileAssetBundleLoader::BeginStart(bool sync) {
    AssetBundleLoader::Start(sync);
    // Error sets this flag, and from then on a start of this loader fails at once without trying
    // the file again. The handlers still run, with no record.
    if (_hasError) {
        state = LoadState::State_Error;
        Error();
        return false;
    }
    switch (state) {
        case LoadState::State_None:
            // Set before the dependencies are made and walked, so that a second start reaching
            // this loader meanwhile ends in the loading case below.
            state = LoadState::State_Loading;
            MakeDepLoaders();
            _currentLoadingDepCount = 0;
            m_startingDeps = true;
            return true;
        case LoadState::State_Loading:
            // A load is already under way, and its completion will also serve a handler added
            // since it began.
            return false;
        case LoadState::State_Error:
            Error();
            return false;
        case LoadState::State_Complete:
            // The record exists, so this completion skips making one and serves the newly added
            // handlers.
            Complete();
            return false;
    }
    return false;
}

void MobileAssetBundleLoader::MakeDepLoaders() {
    AssetBundleManager* manager = bundleManager.get();
    // Made once and kept when the record is unloaded, so a reload uses the same dependency
    // loaders. Clear resets the flag.
    if (m_depLoadersMade || !manager) return;
    m_depLoadersMade = true;
    if (bundleData) {
        depLoaders.reserve(bundleData->dependencies.size());
        for (std::string_view name : bundleData->dependencies) {
            // The empty second argument leaves out the lookup by short name. A name the index
            // lacks still gives a loader, one that fails when started, so the dependant is told
            // and does not wait forever.
            LoaderPtr dep = manager->CreateLoader(std::string(name), std::string_view());
            if (dep.get() == this) {
                // A bundle never depends on itself: it would wait for itself, and its record
                // would hold itself.
                if (manager->NoteDependencyCycle(bundleName, bundleName)) {
                    const std::string_view path[] = {bundleName, bundleName};
                    AssetBundleManager::LogDependencyCycle(path);
                }
                continue;
            }
            depLoaders.push_back(std::move(dep));
        }
    }
    // The priority may have been set before there were dependency loaders to receive it, so it is
    // handed down now.
    RefreshPrority();
}

void MobileAssetBundleLoader::Start(bool sync) {
    using MobilePtr = std::shared_ptr<MobileAssetBundleLoader>;
    AssetBundleManager* manager = bundleManager.get();
    if (!manager) return;
    const uint32_t generation = manager->generation();
    // One frame per loader on the path: the loader and its next dependency to start.
    struct Frame {
        MobilePtr loader;
        size_t next = 0;
    };
    std::vector<Frame> path;
    auto enter = [&path](MobilePtr loader) {
        loader->m_onWalk = true;
        loader->m_walkDepth = path.size();
        path.push_back(Frame{std::move(loader)});
    };
    if (!BeginStart(sync)) return;
    enter(std::static_pointer_cast<MobileAssetBundleLoader>(shared_from_this()));

    // Suppose A needs B and C, and B needs C. The path grows to A, B, C; C has no dependencies and
    // is queued first. B is popped with a count of 1, then A meets C again, still loading, and is
    // popped with a count of 2. C's completion queues B and leaves A at 1, and B's completion
    // queues A.
    while (!path.empty()) {
        // Handlers run during the walk may restart the bundle system, which drops every loader.
        if (manager->generation() != generation) {
            for (Frame& f : path) f.loader->m_onWalk = false;
            return;
        }
        Frame& top = path.back();
        MobileAssetBundleLoader& loader = *top.loader;
        if (top.next < loader.depLoaders.size()) {
            // The index moves on before the dependency is looked at, so each way out of this block
            // goes on to the next one.
            LoaderPtr dep = loader.depLoaders[top.next++];
            if (!dep) continue;
            auto* mobile = dynamic_cast<MobileAssetBundleLoader*>(dep.get());
            if (mobile && mobile->m_onWalk) {
                // The dependency waits for this loader further up the path.
                if (manager->NoteDependencyCycle(loader.bundleName, mobile->bundleName)) {
                    std::vector<std::string_view> cycle;
                    // The depth noted on entry tells where the cycle begins. For A needing B and B
                    // needing A, the walk stands at B with A at depth 0, and the list becomes A,
                    // B, A.
                    for (size_t i = mobile->m_walkDepth; i < path.size(); ++i) cycle.push_back(path[i].loader->bundleName);
                    cycle.push_back(mobile->bundleName);
                    AssetBundleManager::LogDependencyCycle(cycle);
                }
            } else if (!dep->isComplete()) {
                if (!sync) {
                    // Counted before the dependency starts, because one that fails at once runs
                    // the handler below from inside its own start.
                    ++loader._currentLoadingDepCount;
                    std::weak_ptr<AssetBundleLoader> weak = top.loader;
                    // The handler holds the dependant weakly. The dependant already holds the
                    // dependency in depLoaders, and a strong pointer back would keep both alive.
                    dep->onComplete.push_back([weak](AssetBundleInfo* record) {
                        if (auto l = weak.lock()) static_cast<MobileAssetBundleLoader&>(*l).OnDepComplete(record);
                    });
                }
                dep->AddDepChildrenNameSet(loader.bundleName);
                if (mobile) {
                    // Entering may reallocate the path and leave the reference to its top frame
                    // dangling, so the loop turns around right after this without touching it.
                    if (mobile->BeginStart(sync)) enter(std::static_pointer_cast<MobileAssetBundleLoader>(dep));
                } else {
                    dep->Start(sync);
                }
                continue;
            }
            dep->AddDepChildrenNameSet(loader.bundleName);
            continue;
        }
        // Every dependency is started: open now (sync) or queue once they are complete.
        MobilePtr done = std::move(top.loader);
        path.pop_back();
        done->m_onWalk = false;
        done->m_startingDeps = false;
        done->CheckDepComplete(sync);
    }
}

void MobileAssetBundleLoader::OnDepComplete(AssetBundleInfo* /*record*/) {
    // Failed dependencies count down as well, since Error runs the same handlers. The bundle then
    // opens without them.
    --_currentLoadingDepCount;
    if (!m_startingDeps) CheckDepComplete(false);
}

void MobileAssetBundleLoader::CheckDepComplete(bool sync) {
    AssetBundleManager* manager = bundleManager.get();
    // A loader that has meanwhile failed or completed is not opened again.
    if (!manager || state != LoadState::State_Loading) return;
    if (sync) {
        // A synchronous walk keeps no count: it comes to a loader only after it has gone through
        // that loader's dependencies.
        manager->LoadBundle(this, true);
    } else if (_currentLoadingDepCount <= 0) {
        manager->Enqueue(this);
    }
}

void MobileAssetBundleLoader::LoadBundle(bool sync) {
    AssetBundleManager* manager = bundleManager.get();
    if (!manager) return;
    // A name from the index becomes a file path only when it is a bundle file name: anything
    // else could reach outside the bundle folders.
    if (!AssetBundlePathResolver::IsBundleFileName(bundleName)) {
        GameDebug::LogError("refused to open bundle \"" + bundleName + "\": not a bundle file name");
        // The manager has taken a request slot before this call. Failing through Error reports
        // back to it, which returns the slot.
        Error();
        return;
    }
    AssetBundlePathResolver& resolver = AssetBundlePathResolver::getInstance();
    _assetBundleCachedFile = resolver.BundleCacheDir() + "/" + bundleName;
    _assetBundlePackFile = resolver.BundlePackageDir() + "/" + bundleName;
    _assetBundleSourceFile = resolver.GetBundleSourceFile(bundleName);
    if (sync) {
        // The packaged folder is the fallback. A cached file wins over one in the package folder,
        // as in the asynchronous choice below.
        const std::string* file = &_assetBundleSourceFile;
        if (engine::FileUtil::FileExists(_assetBundleCachedFile)) file = &_assetBundleCachedFile;
        else if (engine::FileUtil::FileExists(_assetBundlePackFile)) file = &_assetBundlePackFile;
        _bundle = engine::AssetBundle::LoadFromFile(*file);
        Complete();
        return;
    }
    engine::Routine routine = engine::FileUtil::FileExists(_assetBundleCachedFile) ? LoadFromCachedFile()
                              : engine::FileUtil::FileExists(_assetBundlePackFile) ? LoadFromPackCache()
                                                                                    : LoadFromPackage();
    // The routine runs on the manager, so RemoveAll, which stops the manager's coroutines, also
    // stops an open that is still waiting.
    manager->StartCoroutine(std::move(routine));
}

engine::Routine MobileAssetBundleLoader::OpenAsync(std::string file) {
    // The routine keeps its loader alive while it waits.
    auto self = shared_from_this();
    int delay = openDelayFrames ? openDelayFrames(bundleName) : 0;
    for (int i = 0; i < delay; ++i) co_await engine::NextFrame();
    // The path is a by-value parameter and lives in the coroutine's own frame, so it does not
    // depend on the member strings, which Complete empties.
    auto request = engine::AssetBundle::LoadFromFileAsync(file);
    co_await request;
    _bundle = request->assetBundle();
    Complete();
}

engine::Routine MobileAssetBundleLoader::LoadFromCachedFile() {
    if (state == LoadState::State_Error) co_return;
    co_await OpenAsync(_assetBundleCachedFile);
}

engine::Routine MobileAssetBundleLoader::LoadFromPackCache() { return OpenAsync(_assetBundlePackFile); }

engine::Routine MobileAssetBundleLoader::LoadFromPackage() { return OpenAsync(_assetBundleSourceFile); }

engine::Routine AndroidAssetBundleLoader::LoadFromPackage() {
    // Replaces the path LoadBundle has just stored, so that this variant opens what the resolver
    // answers at this moment.
    _assetBundleSourceFile = AssetBundlePathResolver::getInstance().GetBundleSourceFile(bundleName);
    return OpenAsync(_assetBundleSourceFile);
}

engine::Routine IOSAssetBundleLoader::LoadFromPackage() {
    _assetBundleSourceFile = AssetBundlePathResolver::getInstance().GetBundleSourceFile(bundleName);
    return OpenAsync(_assetBundleSourceFile);
}

void MobileAssetBundleLoader::Complete() {
    auto self = shared_from_this();
    AssetBundleManager* manager = bundleManager.get();
    // Only the first completion after a load makes a record. A start of an already complete loader
    // comes here with the record in place and goes straight on to the report and the handlers.
    if (!bundleInfo && manager) {
        state = LoadState::State_Complete;
        bundleInfo = manager->CreateBundleInfo(this, nullptr, _bundle.get(), GameClock::frameTime - _loadStartTime);
        bundleInfo->set_isReady(true);
        std::weak_ptr<AssetBundleLoader> weak = self;
        // The record holds its loader weakly, so the callback does nothing once the loader is
        // gone.
        bundleInfo->onUnloaded = [weak](AssetBundleInfo* record) {
            if (auto loader = weak.lock()) static_cast<MobileAssetBundleLoader&>(*loader).OnBundleUnload(record);
        };
        for (const auto& dep : depLoaders) {
            if (!dep) continue;
            // The dependency's record is null when it failed, or when it belongs to a cycle and
            // has not been opened yet.
            bundleInfo->AddDependency(dep->bundleInfo);
            // Until its dependants' names are gone, IsAssetbundleLoading counts the dependency as
            // loading and a sweep passes over it.
            dep->RemoveDepChildrenNameSet(bundleName);
        }
    }
    // The places are formed again at the next open.
    std::string().swap(_assetBundleCachedFile);
    std::string().swap(_assetBundlePackFile);
    std::string().swap(_assetBundleSourceFile);
    if (const ResLoadReport& report = CollectResLoadHook(); report && bundleInfo) {
        std::vector<std::string> names;
        if (engine::AssetBundle* bundle = bundleInfo->bundle.get()) names = bundle->GetAllAssetNames();
        std::span<const std::string_view> deps;
        if (bundleData) deps = bundleData->dependencies;
        // A report that throws is logged here, so the handlers and the manager still hear of the
        // completion.
        try {
            report(bundleData ? bundleData->fullName : std::string_view(bundleName), names, deps);
        } catch (...) {
            GameDebug::LogWarning(CurrentExceptionText());
        }
    }
    _bundle.reset();
    AssetBundleLoader::Complete();
}

void MobileAssetBundleLoader::OnBundleUnload(AssetBundleInfo* record) {
    // CreateBundleInfo may dispose an older record of the same name while this loader is
    // completing. bundleInfo is still null then, so the call is ignored and the complete state
    // stays.
    if (record != bundleInfo) return;
    bundleInfo = nullptr;
    state = LoadState::State_None;
    _prority = 0;
}

void MobileAssetBundleLoader::Error() {
    auto self = shared_from_this();
    for (const auto& dep : depLoaders) {
        if (dep) dep->RemoveDepChildrenNameSet(bundleName);
    }
    // State and record are set before the handlers run, so they receive null and see a loader that
    // has finished.
    _hasError = true;
    state = LoadState::State_Error;
    bundleInfo = nullptr;
    AssetBundleLoader::Error();
}

void MobileAssetBundleLoader::Clear() {
    AssetBundleLoader::Clear();
    // The base has dropped the dependency loaders, so the next start has to make them anew.
    m_depLoadersMade = false;
}

// Missing bundle.

void MissAssetBundleLoader::Start(bool sync) {
    AssetBundleLoader::Start(sync);
    // The state is set before Error runs the handlers, so isComplete already holds for them.
    state = LoadState::State_Error;
    AssetBundleLoader::Error();
}

}  // namespace zirvel
