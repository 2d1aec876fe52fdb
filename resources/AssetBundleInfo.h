#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/base/Object.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "resources/BundleSystemPool.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace zirvel {

struct AssetBundleData;

// The record of one loaded asset bundle: the open bundle, its index record, a reference count
// (one per asset path that uses the bundle, one per dependant bundle), weak references to user
// objects, the records of its dependencies, and the times that decide when it may be unloaded.
// The bundle manager owns it from the bundle's completion until a sweep or a restart disposes
// it; a disposed record is not used again.
//
// Game time below is engine::Time::time().
class AssetBundleInfo {
public:
    using OnUnloadedHandler = std::function<void(AssetBundleInfo*)>;

    AssetBundleInfo() = default;
    virtual ~AssetBundleInfo();
    AssetBundleInfo(const AssetBundleInfo&) = delete;
    AssetBundleInfo& operator=(const AssetBundleInfo&) = delete;

    // Run when the record is disposed; the loader registers itself here.
    OnUnloadedHandler onUnloaded;
    // The open bundle, or none.
    engine::Ref<engine::AssetBundle> bundle;
    // The lower-cased bundle file name; the key in the manager's map.
    std::string bundleName;
    // The index record (owned by the manager's index reader).
    AssetBundleData* data = nullptr;
    // Seconds a record stays after it became ready, and after its count dropped to 0.
    float minLifeTime = 5.0f;
    float minUnusedTime = 30.0f;
    int32_t refCount = 0;

    // The bundle name of the loader that made the record (most often bundleName itself, which
    // is then not stored twice).
    const std::string& loaderName() const { return m_loaderName.empty() ? bundleName : m_loaderName; }
    void set_loaderName(std::string_view name);

    bool isReady() const { return _isReady; }
    void set_isReady(bool ready) { _isReady = ready; }
    float readyTime() const { return _readyTime; }
    void set_readyTime(float time) { _readyTime = time; }
    float unusedTime() const { return _unusedTime; }

    void Retain();
    void Release();
    // User objects, held weakly. Retain(user) refuses a missing or destroyed user with the error
    // "Please set the user!" (false); the same user twice is kept once.
    bool Retain(engine::Object* user);
    void Release(engine::Object* user);
    // Live users, after dropping the destroyed ones.
    int UpdateReference();

    bool isUnused(bool force);
    bool isRecommendUnload(float thresholdTime) const { return _readyTime < thresholdTime; }
    // When ready, the ready time becomes now.
    void ResetLifeTime();

    // Takes one reference on the dependency's record (once per record).
    void AddDependency(AssetBundleInfo* target);

    // The bundle's main asset: the asset named first in the bundle, loaded on first use while
    // the record is ready. After the bundle was unloaded the asset loaded before stays.
    virtual engine::Object* mainObject();

    // mainObject, with `user` registered (null when the user is refused).
    engine::Object* Require(engine::Object* user);
    // The component's scene object is the user when the flag is set and both are alive, else
    // the component.
    engine::Object* Require(engine::Component* component, bool autoBindGameObject);
    // The main asset when it is a T (and then the user is registered), else null.
    template <class T>
    T* Require(engine::Object* user) {
        T* typed = dynamic_cast<T*>(mainObject());
        if (!typed || !Retain(user)) return nullptr;
        return typed;
    }
    // The asset of that name and type from the open bundle, or null; the user is registered only
    // when an asset came back.
    template <class T>
    T* LoadAsset(engine::Object* user, std::string_view name) {
        engine::AssetBundle* b = bundle.get();
        if (!b) return nullptr;
        T* asset = b->LoadAsset<T>(name);
        if (!asset || !Retain(user)) return nullptr;
        return asset;
    }

    // An instance of the main asset when it is an object template, registered as a user and
    // named like the template; null otherwise. The template's own active flag becomes `enable`.
    virtual engine::GameObject* Instantiate();
    virtual engine::GameObject* Instantiate(bool enable);
    virtual engine::GameObject* Instantiate(engine::Vector3 position, engine::Quaternion rotation, bool enable);

    // Unloads the bundle (keeping the assets loaded from it), gives back one reference on each
    // dependency, returns the pooled collections and calls onUnloaded. Once.
    virtual void Dispose();
    void UnloadBundle();
    void SetBundle(engine::AssetBundle* newBundle, double loadTime);

    // Borrowed from the bundle system's pools on first use; none until then.
    BundleSystem::SmallSet<AssetBundleInfo*>* deps = nullptr;
    // Names of the records that hold this one as a dependency (views of their bundleName).
    std::vector<std::string_view>* depChildren = nullptr;
    std::vector<engine::Ref<engine::Object>>* references = nullptr;

    bool disposed() const { return m_disposed; }

private:
    engine::GameObject* InstantiateMain(bool enable, const engine::Vector3* position, const engine::Quaternion* rotation);
    void ReturnCollections();
    bool LogsEnabled() const;
    std::string CategoryName() const;
    std::string_view DebugName() const;

    std::string m_loaderName;
    engine::Ref<engine::Object> _mainObject;
    float _readyTime = 0.0f;
    float _unusedTime = 0.0f;
    bool _isReady = false;
    bool m_disposed = false;
};

}  // namespace zirvel
