#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/base/Object.h"
#include "engine/scene/Behaviour.h"

namespace zirvel {

class AsyncLoadRequestManager;

// A cancellable asynchronous load: handed out at once, started on the next frame, and its
// result goes to onComplete unless the caller has killed the request meanwhile, in which case
// the result is given back at once. Requests are pooled by the manager, which owns them: a
// request pointer stays valid while the manager lives; callers Kill their requests to recycle
// them.
class AsyncLoadRequest {
public:
    using Callback = std::function<void(engine::Object*)>;

    virtual ~AsyncLoadRequest();
    AsyncLoadRequest(const AsyncLoadRequest&) = delete;
    AsyncLoadRequest& operator=(const AsyncLoadRequest&) = delete;

    virtual void Load() = 0;
    // Gives back the result of a killed request.
    virtual void Unload(engine::Object* result) = 0;
    virtual void InPool();
    virtual void OutPool();

    // Back to the pool; the result of a load in flight is then given back when it arrives.
    void Kill();
    // The load's result (null for a failed load).
    void Complete(engine::Object* result);

    bool CanStart() const { return !loading && onComplete && !path.empty(); }
    bool CanActive() const { return !loading && killed; }
    bool IsLoading() const { return loading; }

    Callback onComplete;
    std::string path;
    bool loading = false;
    bool killed = false;
    int32_t priority = 0;

protected:
    AsyncLoadRequest();
    // The result callback for the loader: does nothing once the manager (and the request) is gone.
    // It names the request by a slot and generation, so it is small enough to be copied without
    // an allocation.
    std::function<void(engine::Object*)> CompletionHandler();

    // The path of the load in flight; kept when a kill clears `path`.
    std::string _loadingPath;

private:
    friend class AsyncLoadRequestManager;
    AsyncLoadRequestManager* _manager = nullptr;
    uint32_t _slot = 0;
};

// Loads a plain asset through the resource manager.
class AsyncResLoadRequest : public AsyncLoadRequest {
public:
    // Only while the program is playing; without a resource manager the load fails at once.
    void Load() override;
    // Gives back the reference the load took; the asset itself is shared by the path's users.
    void Unload(engine::Object* result) override;
};

// Loads an object-template instance through the template pool.
class AsyncPrefabLoadRequest : public AsyncLoadRequest {
public:
    // Without a pool (no root) the load fails at once.
    void Load() override;
    // An instance delivered to a killed request is parked in the template pool (it keeps its
    // path's reference); a missing one needs nothing.
    void Unload(engine::Object* result) override;
};

// Starts the waiting requests each frame and keeps the pool. One per run, on the root's object.
class AsyncLoadRequestManager : public engine::Behaviour {
public:
    // The manager on the root's object, added when missing; null without a root.
    static AsyncLoadRequestManager* Instance();

    // A request of kind R for the path: a reusable pooled one (newest first) or a new one, queued
    // to start on the next update.
    template <class R>
    R* GetAsyncRequest(std::string_view path, AsyncLoadRequest::Callback callback, int32_t priority) {
        static_assert(std::is_base_of_v<AsyncLoadRequest, R>);
        AsyncLoadRequest* request = TakeFromPool(typeid(R));
        if (!request) request = Adopt(std::make_shared<R>());
        return static_cast<R*>(Queue(request, path, std::move(callback), priority));
    }
    void UnloadRequest(AsyncLoadRequest* request);

    void Update() override;
    void OnDestroy() override;

    size_t poolSize() const { return _requestPool.size(); }
    size_t waitingCount() const;

private:
    AsyncLoadRequest* TakeFromPool(const std::type_info& kind);
    AsyncLoadRequest* Adopt(std::shared_ptr<AsyncLoadRequest> request);
    AsyncLoadRequest* Queue(AsyncLoadRequest* request, std::string_view path, AsyncLoadRequest::Callback callback,
                            int32_t priority);

    static engine::Ref<AsyncLoadRequestManager> _instance;

    std::vector<std::shared_ptr<AsyncLoadRequest>> _requests;  // every request made, owned here
    std::vector<AsyncLoadRequest*> _requestPool;                // newest last
    // Waiting to start. During the walk a request that leaves is blanked rather than erased, so
    // the walk neither skips nor repeats an entry.
    std::vector<AsyncLoadRequest*> _requestList;
    bool _walking = false;
};

}  // namespace zirvel
