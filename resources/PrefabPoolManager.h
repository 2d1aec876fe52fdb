#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/base/Object.h"
#include "engine/base/Vector.h"
#include "resources/Reusable.h"

namespace engine {
class GameObject;
}

namespace zirvel {

class AsyncPrefabLoadRequest;
class ResourceManager;

// Turns object templates, addressed by asset path, into live scene objects and takes them back,
// keeping returned instances parked under the inactive "PrefabPool" object for reuse. Every
// instance it makes carries one reference of its template's path, held by its ReusablePrefab
// marker while the instance exists (live or parked) and given back when it is disposed or
// destroyed.
//
// Reuse is O(1): parked markers are kept in one queue per path (oldest first) besides the
// pool's overall order. Main thread only.
class PrefabPoolManager : public ReusableManager {
    ZIRVEL_TYPE(PrefabPoolManager, ReusableManager)

public:
    using Callback = std::function<void(engine::GameObject*)>;
    using RequestCallback = std::function<void(engine::Object*)>;

    static constexpr engine::Vector3 kParkPosition{9999.0f, 9999.0f, 9999.0f};

    ~PrefabPoolManager() override;

    // The pool on the root's object, made on first use; null when no root can exist.
    static PrefabPoolManager* Instance();
    // The pool when one exists; never makes one.
    static PrefabPoolManager* Existing() { return m_instance.get(); }

    // The oldest parked instance of the path, at once; else the template is loaded
    // asynchronously and instantiated. The callback gets the instance or null.
    void LoadPrefab(std::string_view path, Callback callback, int32_t priority = 0);
    // The same, with a synchronous load; the callback always runs before this returns.
    void LoadPrefabSync(std::string_view path, Callback callback);
    // A cancellable request served by LoadPrefab on the next frame; null without a root.
    AsyncPrefabLoadRequest* LoadPrefabNew(std::string_view path, RequestCallback callback, int32_t priority = 0);
    // Falls back along the queue: the first path whose bundle exists. Null (the callback given
    // nothing at once) when none does.
    AsyncPrefabLoadRequest* LoadPrefabNew(std::deque<std::string> pathQueue, Callback callback);
    // Parks the instance for reuse, or with `exclude` destroys it and gives its path back. An
    // object that never came from the pool is destroyed at the end of the frame.
    void UnloadPrefab(engine::GameObject* instance, bool exclude = false);

    // Parked instances of a path.
    size_t ParkedCount(std::string_view path) const;

    void OnDestroy() override;

protected:
    void OnParked(Reusable* item) override;

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // Makes the instance of a loaded template and gives it its marker; null for no template.
    static engine::GameObject* MakeInstance(engine::Object* asset, std::string_view path);
    ReusablePrefab* TakeParked(std::string_view path);
    // What both loads do first: refuse a missing callback, serve a parked instance, find the
    // resource manager. The manager when the template still has to be loaded, else null (the
    // callback was dealt with).
    ResourceManager* BeginLoad(std::string_view path, const Callback& callback);
    AsyncPrefabLoadRequest* LoadFromQueue(std::deque<std::string> pathQueue, Callback callback);

    static engine::Ref<PrefabPoolManager> m_instance;
    // Parked markers by path, oldest first.
    using PathMap = std::unordered_map<std::string, ReusableChain, Hash, std::equal_to<>>;
    PathMap m_byPath;
};

}  // namespace zirvel
