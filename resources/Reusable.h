#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/base/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace zirvel {

class Reusable;
class ReusableManager;

// Links of one chain of parked items (intrusive, so parking and unparking never allocate and
// an item knows in O(1) whether and where it is parked).
struct ReusableHook {
    Reusable* prev = nullptr;
    Reusable* next = nullptr;
};

// A chain of parked items, oldest first, threaded through one hook of the items.
class ReusableChain {
public:
    explicit ReusableChain(ReusableHook Reusable::*hook) : m_hook(hook) {}
    ReusableChain(const ReusableChain&) = delete;
    ReusableChain& operator=(const ReusableChain&) = delete;
    ReusableChain(ReusableChain&& o) noexcept;

    void PushBack(Reusable* item);
    void Unlink(Reusable* item);
    Reusable* front() const { return m_head; }
    Reusable* NextOf(const Reusable* item) const;
    bool empty() const { return m_head == nullptr; }
    size_t size() const { return m_size; }
    // Forgets every item without touching their hooks (the caller resets them).
    void Reset();

private:
    ReusableHook Reusable::*m_hook;
    Reusable* m_head = nullptr;
    Reusable* m_tail = nullptr;
    size_t m_size = 0;
};

// Marks a scene object as poolable. Managers park such objects under an inactive child of
// their own and hand them out again.
class Reusable : public engine::Behaviour {
    ZIRVEL_TYPE(Reusable, engine::Behaviour)

public:
    // Called when the item leaves a pool for use.
    virtual void OutPool() {}
    // Called when the item goes back.
    virtual void ReturnToPool() {}
    // Ends the item.
    virtual void Dispose() {}
    // Whether a non-forced clear may dispose the item.
    virtual bool CanDispose() { return true; }

    // Whether a manager holds the item parked.
    bool parked() const { return m_owner != nullptr; }

    // Game time in seconds when the item was last parked.
    float unusedTime = 0.0f;
    // Set when the engine destroys the component.
    bool destroyed = false;

protected:
    void OnTeardown() override;
    // The engine is destroying the component (whatever asked for it), after it left its pool.
    virtual void OnDestroyedByEngine() {}

private:
    friend class ReusableChain;
    friend class ReusableManager;

    ReusableManager* m_owner = nullptr;
    ReusableHook m_poolHook;
    // A manager's own index of its parked items (the template pool's per-path queues).
    ReusableHook m_keyHook;
    ReusableChain* m_keyChain = nullptr;
};

// A poolable object that holds one resource reference of `path` while it exists.
class ReusableGameObject : public Reusable {
    ZIRVEL_TYPE(ReusableGameObject, Reusable)

public:
    // Unless already destroyed: destroys the scene object at once and gives back the path's
    // reference.
    void Dispose() override;

    // Takes over the reference the caller holds on `assetPath`; it is given back exactly once,
    // by Dispose or when the engine destroys the object some other way.
    void HoldPath(std::string assetPath);
    // Whether the reference of `path` is still held.
    bool holdsReference() const { return m_holds; }

    // The asset path whose resource reference the object holds.
    std::string path;

protected:
    void OnDestroyedByEngine() override;

private:
    void ReleasePath();
    bool m_holds = false;
};

// The marker on the root of every template instance the template pool made.
class ReusablePrefab : public ReusableGameObject {
    ZIRVEL_TYPE(ReusablePrefab, ReusableGameObject)

public:
    // The scene object of the template instance.
    engine::Ref<engine::GameObject> instance;

private:
    friend class PrefabPoolManager;
    // The queue entry of the path this marker was last parked under, and the pool that owns it
    // (by instance id, never reused); the pool checks both and the path before using it.
    void* m_pathEntry = nullptr;
    int32_t m_pathPool = 0;
};

// Base of the managers that park poolable objects under an inactive child and clear them.
class ReusableManager : public engine::Behaviour {
    ZIRVEL_TYPE(ReusableManager, engine::Behaviour)

public:
    ReusableManager();
    ~ReusableManager() override;

    // Creates the parking object of that name under the manager's own object, inactive.
    virtual void Init(const std::string& name);

    // Parked items in order, oldest first.
    std::vector<Reusable*> PooledItems() const;
    size_t poolCount() const { return m_pool.size(); }
    bool IsPooled(const Reusable* item) const { return item && item->m_owner == this; }

    // With force disposes every parked item; without, only those whose CanDispose is true, the
    // others staying parked in their order.
    void ClearPool(bool force);

    // The inactive parking object.
    engine::Ref<engine::GameObject> m_poolObject;

protected:
    // Appends the item at the end of the pool (the caller checked it is not parked).
    void AddToPool(Reusable* item);
    // Takes a parked item out of the pool.
    void RemoveFromPool(Reusable* item);
    // Called after an item joined the pool, so that a manager can index it (LinkKey).
    virtual void OnParked(Reusable* /*item*/) {}
    // Puts a parked item into one chain of the manager's own index; it leaves that chain by
    // itself whenever it leaves the pool.
    static void LinkKey(ReusableChain& chain, Reusable* item);
    // An empty chain for the manager's index.
    static ReusableChain MakeKeyChain() { return ReusableChain(&Reusable::m_keyHook); }

    void OnTeardown() override;
    // Unparks every item without disposing any (a manager whose index goes first calls it).
    void ForgetAll();

private:
    friend class Reusable;
    // The engine is destroying a parked item.
    void Forget(Reusable* item);
    // Empties the pool into `out`, oldest first, unlinking every item.
    void DetachAll(std::vector<engine::Ref<Reusable>>& out);

    ReusableChain m_pool;
    // Scratch list of a clear.
    std::vector<engine::Ref<Reusable>> m_pool_temp;
};

}  // namespace zirvel
