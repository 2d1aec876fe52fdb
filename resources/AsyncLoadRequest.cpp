/*
 * Queues asynchronous loads and hands each result to a callback, or releases it when the request
 * has been killed or has no callback. The manager's Update starts queued requests, and the
 * resource manager or prefab pool answers through CompletionHandler, which ends in Complete.
 * Killed requests go to a pool for reuse. Completions find their request in a slot table that
 * takes no lock, so requests must be created, completed and destroyed on one thread.
 */
#include "resources/AsyncLoadRequest.h"

#include <algorithm>

#include "core/base/GameDebug.h"
#include "core/base/GameRoot.h"
#include "engine/scene/Application.h"
#include "engine/scene/GameObject.h"
#include "resources/AssetBundleLoader.h"
#include "resources/PrefabPoolManager.h"
#include "resources/ResourceManager.h"

namespace zirvel {

// Request.

namespace {

// Live requests by slot; a slot's generation changes when its request goes, so that a late
// completion of a destroyed request finds nothing.
struct Slot {
    AsyncLoadRequest* request = nullptr;
    uint32_t generation = 0;
};
std::vector<Slot>& Slots() {
    static std::vector<Slot> slots;
    return slots;
}
std::vector<uint32_t>& FreeSlots() {
    static std::vector<uint32_t> free;
    return free;
}

}  // namespace

AsyncLoadRequest::AsyncLoadRequest() {
    auto& slots = Slots();
    auto& free = FreeSlots();
    if (free.empty()) {
        _slot = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    } else {
        _slot = free.back();
        free.pop_back();
    }
    slots[_slot].request = this;
}

AsyncLoadRequest::~AsyncLoadRequest() {
    Slot& s = Slots()[_slot];
    s.request = nullptr;
    ++s.generation;
    FreeSlots().push_back(_slot);
}

// Leaves loading, _loadingPath and the slot's generation alone: a load still in flight must reach
// Complete, which sees killed and releases the result.
void AsyncLoadRequest::InPool() {
    priority = 0;
    killed = true;
    onComplete = nullptr;
    path.clear();
}

void AsyncLoadRequest::OutPool() { killed = false; }

// The early return keeps a second kill from putting the same request in the pool twice.
void AsyncLoadRequest::Kill() {
    if (killed) return;
    if (_manager) {
        _manager->UnloadRequest(this);
    } else {
        InPool();
    }
}

void AsyncLoadRequest::Complete(engine::Object* result) {
    if (!killed && onComplete) {
        // Moved out while it runs, since it may kill the request (which clears onComplete); put
        // back when the request is still the caller's afterwards.
        Callback callback = std::move(onComplete);
        onComplete = nullptr;
        try {
            callback(result);
        } catch (...) {
            GameDebug::LogError(CurrentExceptionText());
        }
        if (!killed && !onComplete) onComplete = std::move(callback);
    } else {
        Unload(result);
    }
    loading = false;
}

// A handler made for slot 3 at generation 0 does nothing once that request is destroyed, since the
// slot's next owner has generation 1.
std::function<void(engine::Object*)> AsyncLoadRequest::CompletionHandler() {
    return [slot = _slot, generation = Slots()[_slot].generation](engine::Object* result) {
        const Slot& s = Slots()[slot];
        if (s.request && s.generation == generation) s.request->Complete(result);
    };
}

void AsyncResLoadRequest::Load() {
    if (!engine::Application::isPlaying()) return;
    // Set before the load begins: Complete may run inside this call, as it does for a null
    // manager, and its reset must come last.
    loading = true;
    // Copied because a kill clears path, while Unload still needs it to release the resource.
    _loadingPath = path;
    ResourceManager* res = GameRoot::AskResources();
    if (!res) {
        GameDebug::LogError("resourceManager is null");
        Complete(nullptr);
        return;
    }
    res->Load(_loadingPath, CompletionHandler(), priority);
}

// Releases by path, so a null result is handled too; clearing the path makes a repeated call do
// nothing.
void AsyncResLoadRequest::Unload(engine::Object*) {
    if (_loadingPath.empty()) return;
    if (ResourceManager* res = GameRoot::AskResources()) res->Unload(_loadingPath);
    _loadingPath.clear();
}

void AsyncPrefabLoadRequest::Load() {
    loading = true;
    _loadingPath = path;
    PrefabPoolManager* pool = PrefabPoolManager::Instance();
    if (!pool) {
        GameDebug::LogError("PrefabPoolManager is null");
        Complete(nullptr);
        return;
    }
    auto done = CompletionHandler();
    pool->LoadPrefab(_loadingPath, [done = std::move(done)](engine::GameObject* go) { done(go); }, priority);
}

// Releases by instance, so a result that is null or not a GameObject leaves nothing to give back.
void AsyncPrefabLoadRequest::Unload(engine::Object* result) {
    _loadingPath.clear();
    auto* go = dynamic_cast<engine::GameObject*>(result);
    if (!go) return;
    if (PrefabPoolManager* pool = PrefabPoolManager::Instance()) pool->UnloadPrefab(go, false);
}

// Manager.

engine::Ref<AsyncLoadRequestManager> AsyncLoadRequestManager::_instance;

// Looks for an existing component before adding one, so an empty cached reference does not create
// a second manager. Null without a root.
AsyncLoadRequestManager* AsyncLoadRequestManager::Instance() {
    if (AsyncLoadRequestManager* m = _instance.get()) return m;
    engine::GameObject* root = GameRoot::Ask();
    if (!root) return nullptr;
    AsyncLoadRequestManager* m = root->GetComponent<AsyncLoadRequestManager>();
    if (!m) m = root->AddComponent<AsyncLoadRequestManager>();
    _instance = m;
    return m;
}

AsyncLoadRequest* AsyncLoadRequestManager::TakeFromPool(const std::type_info& kind) {
    for (auto it = _requestPool.rbegin(); it != _requestPool.rend(); ++it) {
        AsyncLoadRequest* request = *it;
        if (!request->CanActive() || typeid(*request) != kind) continue;
        request->OutPool();
        // A reverse iterator's base() lies one past its element: for the last of three, it.base()
        // is index 3 and std::next(it).base() is index 2, the one to erase.
        _requestPool.erase(std::next(it).base());
        return request;
    }
    return nullptr;
}

// _requests keeps ownership; the waiting list and the pool hold raw pointers to the same requests.
AsyncLoadRequest* AsyncLoadRequestManager::Adopt(std::shared_ptr<AsyncLoadRequest> request) {
    request->_manager = this;
    _requests.push_back(std::move(request));
    return _requests.back().get();
}

AsyncLoadRequest* AsyncLoadRequestManager::Queue(AsyncLoadRequest* request, std::string_view path,
                                                 AsyncLoadRequest::Callback callback, int32_t priority) {
    request->path.assign(path);
    request->priority = priority;
    request->onComplete = std::move(callback);
    _requestList.push_back(request);
    return request;
}

void AsyncLoadRequestManager::UnloadRequest(AsyncLoadRequest* request) {
    auto it = std::find(_requestList.begin(), _requestList.end(), request);
    if (it != _requestList.end()) {
        // Erasing would shift entries under Update's index: with i at 2, removing entry 1 moves
        // entry 3 to 2, and the walk continues at 3 without it.
        if (_walking) *it = nullptr;
        else _requestList.erase(it);
    }
    request->InPool();
    _requestPool.push_back(request);
}

size_t AsyncLoadRequestManager::waitingCount() const {
    return static_cast<size_t>(std::count_if(_requestList.begin(), _requestList.end(),
                                             [](const AsyncLoadRequest* r) { return r != nullptr; }));
}

void AsyncLoadRequestManager::Update() {
    if (_requestList.empty()) return;
    _walking = true;
    // By index: requests queued by the loads' callbacks join the walk.
    for (size_t i = 0; i < _requestList.size(); ++i) {
        AsyncLoadRequest* request = _requestList[i];
        if (!request || !request->CanStart()) continue;
        // Out of the list before it starts, so a kill from its own callback finds nothing to blank.
        _requestList[i] = nullptr;
        request->Load();
    }
    _walking = false;
    _requestList.clear();
}

// Raw pointers go before their owner. Destroying a request changes its slot's generation, so a
// load finishing later is ignored.
void AsyncLoadRequestManager::OnDestroy() {
    if (_instance.get() == this) _instance = nullptr;
    _requestList.clear();
    _requestPool.clear();
    _requests.clear();
}

}  // namespace zirvel
