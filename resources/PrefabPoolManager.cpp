#include "resources/PrefabPoolManager.h"

#include <utility>

#include "core/base/GameDebug.h"
#include "core/base/GameRoot.h"
#include "engine/assets/Instantiate.h"
#include "engine/base/Time.h"
#include "engine/scene/Application.h"
#include "engine/scene/GameObject.h"
#include "resources/AsyncLoadRequest.h"
#include "resources/ResourceManager.h"

namespace zirvel {

engine::Ref<PrefabPoolManager> PrefabPoolManager::m_instance;

namespace {

constexpr const char* kNoCallback = "load prefab fail: callback is null";

ResourceManager* RootResources() { return GameRoot::AskResources(); }

}  // namespace

// The per-path queues go before the base's list: unlink the items from both first.
PrefabPoolManager::~PrefabPoolManager() { ForgetAll(); }

PrefabPoolManager* PrefabPoolManager::Instance() {
    if (PrefabPoolManager* pool = m_instance.get()) return pool;
    engine::GameObject* root = GameRoot::Ask();
    if (!root) return nullptr;
    PrefabPoolManager* pool = root->AddComponent<PrefabPoolManager>();
    if (!pool) return nullptr;
    pool->Init("PrefabPool");
    GameDebug::LogWarning("PrefabPoolManager initialized");
    m_instance = pool;
    return pool;
}

engine::GameObject* PrefabPoolManager::MakeInstance(engine::Object* asset, std::string_view path) {
    auto* templ = dynamic_cast<engine::GameObject*>(asset);
    if (!templ) return nullptr;
    engine::GameObject* go = engine::Instantiate(templ);
    if (!go) return nullptr;
    // Templates of their own marker kind keep it: one marker per instance.
    ReusablePrefab* marker = go->GetComponent<ReusablePrefab>();
    if (!marker) marker = go->AddComponent<ReusablePrefab>();
    marker->HoldPath(std::string(path));
    marker->instance = go;
    return go;
}

ReusablePrefab* PrefabPoolManager::TakeParked(std::string_view path) {
    auto it = m_byPath.find(path);
    if (it == m_byPath.end() || it->second.empty()) return nullptr;
    auto* marker = static_cast<ReusablePrefab*>(it->second.front());
    RemoveFromPool(marker);
    return marker;
}

ResourceManager* PrefabPoolManager::BeginLoad(std::string_view path, const Callback& callback) {
    if (!callback) {
        GameDebug::LogError(kNoCallback);
        return nullptr;
    }
    if (ReusablePrefab* parked = TakeParked(path)) {
        callback(parked->gameObject());
        return nullptr;
    }
    ResourceManager* res = RootResources();
    if (!res) {
        GameDebug::LogError("resourceManager is null");
        callback(nullptr);
    }
    return res;
}

void PrefabPoolManager::LoadPrefab(std::string_view path, Callback callback, int32_t priority) {
    ResourceManager* res = BeginLoad(path, callback);
    if (!res) return;
    res->Load(
        path,
        [path = std::string(path), callback = std::move(callback)](engine::Object* asset) {
            callback(MakeInstance(asset, path));
        },
        priority);
}

void PrefabPoolManager::LoadPrefabSync(std::string_view path, Callback callback) {
    ResourceManager* res = BeginLoad(path, callback);
    if (!res) return;
    callback(MakeInstance(res->LoadSync(path), path));
}

AsyncPrefabLoadRequest* PrefabPoolManager::LoadPrefabNew(std::string_view path, RequestCallback callback,
                                                         int32_t priority) {
    AsyncLoadRequestManager* requests = AsyncLoadRequestManager::Instance();
    if (!requests) return nullptr;
    return requests->GetAsyncRequest<AsyncPrefabLoadRequest>(path, std::move(callback), priority);
}

AsyncPrefabLoadRequest* PrefabPoolManager::LoadPrefabNew(std::deque<std::string> pathQueue, Callback callback) {
    engine::GameObject* root = engine::Application::isPlaying() ? GameRoot::Ask() : nullptr;
    if (root && ResourceManager::UseBundles) {
        ResourceManager* res = GameRoot::ExistingResources();
        while (!pathQueue.empty()) {
            std::string path = std::move(pathQueue.front());
            pathQueue.pop_front();
            if (path.empty() || !res || !res->CheckAssetsExist(path)) continue;
            return LoadPrefabNew(
                path,
                [callback = std::move(callback)](engine::Object* result) {
                    if (callback) callback(dynamic_cast<engine::GameObject*>(result));
                },
                0);
        }
        if (callback) callback(nullptr);
        return nullptr;
    }
    return LoadFromQueue(std::move(pathQueue), std::move(callback));
}

AsyncPrefabLoadRequest* PrefabPoolManager::LoadFromQueue(std::deque<std::string> pathQueue, Callback callback) {
    if (pathQueue.empty()) {
        if (callback) callback(nullptr);
        return nullptr;
    }
    std::string path = std::move(pathQueue.front());
    pathQueue.pop_front();
    return LoadPrefabNew(
        path,
        [rest = std::move(pathQueue), callback = std::move(callback)](engine::Object* result) mutable {
            if (auto* go = dynamic_cast<engine::GameObject*>(result)) {
                if (callback) callback(go);
            } else if (PrefabPoolManager* pool = Instance()) {
                pool->LoadFromQueue(std::move(rest), std::move(callback));
            } else if (callback) {
                callback(nullptr);
            }
        },
        0);
}

void PrefabPoolManager::UnloadPrefab(engine::GameObject* instance, bool exclude) {
    if (!instance || !instance->alive()) return;
    engine::Transform* parking = m_poolObject ? m_poolObject->transform() : nullptr;
    engine::Transform* t = instance->transform();
    if (t->parent() != parking) {
        t->SetParent(parking, true);
        t->set_position(kParkPosition);
    }
    ReusablePrefab* marker = instance->GetComponent<ReusablePrefab>();
    if (!marker) {
        engine::Object::Destroy(instance);
        return;
    }
    if (exclude) {
        marker->Dispose();
        return;
    }
    marker->instance = instance;
    marker->unusedTime = engine::Time::time();
    if (IsPooled(marker)) {
        GameDebug::LogWarning("PrefabPool unload prefab  \"" + instance->name() + "\" error prefab already in pool");
        return;
    }
    AddToPool(marker);
}

size_t PrefabPoolManager::ParkedCount(std::string_view path) const {
    auto it = m_byPath.find(path);
    return it == m_byPath.end() ? 0 : it->second.size();
}

void PrefabPoolManager::OnParked(Reusable* item) {
    // Only template markers are parked here.
    auto* marker = static_cast<ReusablePrefab*>(item);
    // An instance parked again goes back to the queue it left, without hashing its path.
    auto* entry = marker->m_pathPool == GetInstanceID() ? static_cast<PathMap::value_type*>(marker->m_pathEntry) : nullptr;
    if (!entry || entry->first != marker->path) {
        auto it = m_byPath.find(marker->path);
        if (it == m_byPath.end()) it = m_byPath.emplace(marker->path, MakeKeyChain()).first;
        entry = &*it;
        marker->m_pathEntry = entry;
        marker->m_pathPool = GetInstanceID();
    }
    LinkKey(entry->second, marker);
}

void PrefabPoolManager::OnDestroy() {
    if (m_instance.get() == this) m_instance = nullptr;
}

}  // namespace zirvel
