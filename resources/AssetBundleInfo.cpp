/*
 * Tracks who still uses a loaded bundle and decides when it may go. Two kinds of use exist side by
 * side: the plain count, and a list of user objects that empties itself as they are destroyed.
 * isUnused needs both to be at nothing before it looks at the clock. AddDependency links two
 * records in both directions, and Dispose undoes those links before the pooled collections go
 * back.
 */
#include "resources/AssetBundleInfo.h"

#include <algorithm>

#include "core/base/GameDebug.h"
#include "engine/assets/Instantiate.h"
#include "engine/base/Format.h"
#include "engine/base/Time.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "resources/AssetBundleData.h"
#include "resources/AssetBundleManager.h"

namespace zirvel {

namespace {
using DepSetPool = BundleSystem::HashSetPool<AssetBundleInfo*>;
using NameListPool = BundleSystem::ListPool<std::string_view>;
using UserListPool = BundleSystem::ListPool<engine::Ref<engine::Object>>;

// The length test must come first: for a shorter name the unsigned size() - 5 would wrap and
// substr would throw.
bool EndsWithJson(std::string_view s) { return s.size() >= 5 && s.substr(s.size() - 5) == ".json"; }
}  // namespace

// Only hands back the pooled collections. References held on dependencies are given back by
// Dispose, which has to run before this.
AssetBundleInfo::~AssetBundleInfo() { ReturnCollections(); }

void AssetBundleInfo::set_loaderName(std::string_view name) {
    if (name == bundleName) m_loaderName.reset();
    else m_loaderName = std::make_unique<std::string>(name);
}

bool AssetBundleInfo::LogsEnabled() const { return AssetBundleManager::enableLog && !EndsWithJson(DebugName()); }

std::string_view AssetBundleInfo::DebugName() const { return data ? data->debugName : std::string_view(); }

std::string AssetBundleInfo::CategoryName() const {
    // Without an index record the type is the enumeration's zero value.
    const AssetBundleExportType type = data ? data->compositeType : AssetBundleExportType{};
    switch (type) {
        case AssetBundleExportType::Asset: return "Asset";
        case AssetBundleExportType::Root: return "Root";
        case AssetBundleExportType::Standalone: return "Standalone";
        case AssetBundleExportType::RootAsset: return "RootAsset";
    }
    // A value the enumeration does not name prints as its number.
    return engine::ToString(static_cast<int>(type));
}

void AssetBundleInfo::Retain() {
    ++refCount;
    if (LogsEnabled()) {
        GameDebug::LogWarning("<color=green>retain assetbundle</color>: " + std::string(DebugName()) +
                              "   refCount: " + engine::ToString(refCount));
    }
}

void AssetBundleInfo::Release() {
    --refCount;
    // The unused wait starts here. With the default of 30 seconds, a count going from 1 to 0 at
    // time 100 keeps the record until after 130; going from 2 to 1 leaves the time alone.
    if (refCount <= 0) _unusedTime = engine::Time::time();
    if (LogsEnabled()) {
        GameDebug::LogWarning("<color=red>release assetbundle</color>: " + std::string(DebugName()) +
                              "   refCount: " + engine::ToString(refCount));
    }
}

// Leaves refCount untouched. As a user is listed once however often it is retained, a single
// Release(user) removes it.
bool AssetBundleInfo::Retain(engine::Object* user) {
    if (!user || !user->alive()) {
        GameDebug::LogError("Please set the user!");
        return false;
    }
    if (!references) references = UserListPool::Get();
    for (const auto& r : *references) {
        if (r.get() == user) return true;
    }
    references->emplace_back(user);
    return true;
}

void AssetBundleInfo::Release(engine::Object* user) {
    if (!references || !user) return;
    auto it = std::find_if(references->begin(), references->end(), [user](const auto& r) { return r.get() == user; });
    if (it != references->end()) references->erase(it);
}

int AssetBundleInfo::UpdateReference() {
    if (!references) return 0;
    std::erase_if(*references, [](const engine::Ref<engine::Object>& r) { return !r; });
    return static_cast<int>(references->size());
}

// Being forced skips only the two waits, never the readiness, count or user tests. With the
// defaults, a record ready at 10 and released at 20 becomes unused just after 50, since both
// comparisons are strict. One that was never released has an unused time of 0, so early in the
// game that wait runs from time 0.
bool AssetBundleInfo::isUnused(bool force) {
    if (!_isReady || refCount > 0 || UpdateReference() != 0) return false;
    if (force) return true;
    const float now = engine::Time::time();
    return now - _readyTime > minLifeTime && now - _unusedTime > minUnusedTime;
}

void AssetBundleInfo::ResetLifeTime() {
    if (_isReady) _readyTime = engine::Time::time();
}

void AssetBundleInfo::AddDependency(AssetBundleInfo* target) {
    if (!target) return;
    if (!deps) deps = DepSetPool::Get();
    // A target already in the set takes no second reference, which matches Dispose giving back one
    // per set entry.
    if (!deps->insert(target)) return;
    target->Retain();
    if (!target->depChildren) target->depChildren = NameListPool::Get();
    // This is a view, not a copy: bundleName must not change while the target lists it, and
    // Dispose takes it out again.
    target->depChildren->push_back(bundleName);
}

engine::Object* AssetBundleInfo::mainObject() {
    // An asset already loaded is returned whatever the state of the record. If it was destroyed,
    // it is loaded again as long as the record is ready and the bundle open.
    if (!_mainObject && _isReady) {
        if (engine::AssetBundle* b = bundle.get()) {
            std::vector<std::string> names = b->GetAllAssetNames();
            if (!names.empty()) _mainObject = b->LoadAsset(names.front());
        }
    }
    return _mainObject.get();
}

engine::Object* AssetBundleInfo::FirstOfAllAssets() {
    // Needs the open bundle even for an object kept from before, unlike mainObject.
    engine::AssetBundle* b = bundle.get();
    if (!b) return nullptr;
    if (engine::Object* kept = m_firstOfAll.get()) return kept;
    // Loading all assets again gives the same first one while it lives (the assets before it
    // did not load then and do not now).
    std::vector<engine::Object*> all = b->LoadAllAssets();
    m_firstOfAll = all.empty() ? nullptr : all.front();
    return m_firstOfAll.get();
}

engine::Object* AssetBundleInfo::Require(engine::Object* user) {
    // The load comes before the user check, so a refused user still leaves the asset loaded. A
    // valid user is registered even when there is no main asset.
    engine::Object* main = mainObject();
    if (!Retain(user)) return nullptr;
    return main;
}

engine::Object* AssetBundleInfo::Require(engine::Component* component, bool autoBindGameObject) {
    engine::Object* user = component;
    if (autoBindGameObject && component && component->alive() && component->gameObject() &&
        component->gameObject()->alive()) {
        // Binding to the scene object makes the use last until that object is destroyed, not just
        // the component. A null component falls through to Retain, which refuses it.
        user = component->gameObject();
    }
    return Require(user);
}

engine::GameObject* AssetBundleInfo::InstantiateMain(bool enable, const engine::Vector3* position,
                                                     const engine::Quaternion* rotation) {
    auto* prefab = dynamic_cast<engine::GameObject*>(mainObject());
    if (!prefab) return nullptr;
    // Set on the shared template before cloning and not restored afterwards.
    prefab->SetActive(enable);
    engine::GameObject* instance =
        position ? engine::Instantiate(prefab, *position, *rotation) : engine::Instantiate(prefab);
    if (!instance) return nullptr;
    instance->set_name(prefab->name());
    // The instance keeps the record in use while it lives; once destroyed, UpdateReference drops
    // it without a matching Release.
    Retain(instance);
    return instance;
}

engine::GameObject* AssetBundleInfo::Instantiate() { return Instantiate(true); }

engine::GameObject* AssetBundleInfo::Instantiate(bool enable) { return InstantiateMain(enable, nullptr, nullptr); }

engine::GameObject* AssetBundleInfo::Instantiate(engine::Vector3 position, engine::Quaternion rotation, bool enable) {
    return InstantiateMain(enable, &position, &rotation);
}

void AssetBundleInfo::ReturnCollections() {
    // Each field is nulled as its collection goes back, so the destructor running after Dispose
    // returns nothing twice.
    if (deps) DepSetPool::Release(std::exchange(deps, nullptr));
    if (depChildren) NameListPool::Release(std::exchange(depChildren, nullptr));
    if (references) UserListPool::Release(std::exchange(references, nullptr));
}

void AssetBundleInfo::Dispose() {
    if (m_disposed) return;
    // Set before any other work, so a call arriving again from the handler returns at once.
    m_disposed = true;
    UnloadBundle();
    if (deps) {
        for (AssetBundleInfo* dep : *deps) {
            // A dependency disposed earlier has no list left, but its record must still exist,
            // because its count is lowered below.
            if (dep->depChildren) {
                auto& names = *dep->depChildren;
                auto it = std::find(names.begin(), names.end(), std::string_view(bundleName));
                if (it != names.end()) names.erase(it);
            }
            dep->Release();
        }
    }
    ReturnCollections();
    if (onUnloaded) {
        // Moved to a local and called last: the handler finds the record already emptied, and no
        // member is touched after it returns.
        OnUnloadedHandler handler = std::move(onUnloaded);
        onUnloaded = nullptr;
        handler(this);
    }
}

void AssetBundleInfo::UnloadBundle() {
    if (engine::AssetBundle* b = bundle.get()) {
        if (LogsEnabled()) {
            GameDebug::LogWarning("<color=red>Unload</color> : " + CategoryName() + " >> " +
                                  std::string(DebugName()));
        }
        b->Unload(false);
    }
    // From here on mainObject can only answer with an asset it loaded earlier; a second call finds
    // no bundle and does nothing.
    bundle.reset();
}

void AssetBundleInfo::SetBundle(engine::AssetBundle* newBundle, double loadTime) {
    bundle = newBundle;
    if (LogsEnabled()) {
        std::string time = engine::ToString(loadTime);
        // A load time of 0.025 gives 25 and is shown in red, 0.015 gives 15 and stays plain.
        if (loadTime * 1000.0 > 20.0) time = "<color=red>" + time + "</color>";
        GameDebug::LogWarning("Load : " + CategoryName() + " >> " + std::string(DebugName()) + " >> " +
                              time);
    }
}

}  // namespace zirvel
