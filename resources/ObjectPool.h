#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "core/base/TypeName.h"
#include "engine/base/OrderedMap.h"

namespace zirvel {

// A plain record handed out by a typed pool. While out it holds the handler that takes it back;
// Dispose returns it, and a second Dispose does nothing.
class PoolableObject {
public:
    using ReturnHandler = std::function<void(PoolableObject*)>;

    virtual ~PoolableObject() = default;

    void SetPoolHandler(ReturnHandler handler) { returnObjectHandler = std::move(handler); }

    virtual void Dispose();
    virtual void OnGetObject() {}
    virtual void OnReturnObject() {}

    // None while the record is in its pool or was never handed out.
    ReturnHandler returnObjectHandler;
};

// ObjectPool<> is the plain base of the typed pools ObjectPool<T>.
template <class T = void>
class ObjectPool;

template <>
class ObjectPool<void> {
public:
    virtual ~ObjectPool() = default;
    virtual void ReleaseCurrentPool() {}
};

// Every typed pool under the name of its element type.
class ObjectPoolManager {
public:
    static ObjectPoolManager& Instance();

    // The first pool registered under a name stays.
    void AddObjectPool(const std::string& name, ObjectPool<>* pool);
    void ReleaseObjectPool(const std::string& name);
    void ReleaseAllObjectPool();
    // A pool going away takes its registration with it.
    void RemoveObjectPool(const std::string& name, ObjectPool<>* pool);

    engine::OrderedMap<std::string, ObjectPool<>*> opDict;
};

namespace detail {
// A record handed to the return handler of a pool of another type: logged, not queued.
void WrongPoolRecord(const std::type_info& poolType);
}  // namespace detail

// Records of one kind, from a first-in first-out queue that starts with 10 records and grows by
// 10 when it runs dry. The pool owns every record it made and never destroys one while it
// lives: a release only forgets the queued ones, which a later growth takes again before it
// makes new ones, so a holder's stale pointer never dangles.
template <class T>
class ObjectPool : public ObjectPool<> {
    static_assert(std::is_base_of_v<PoolableObject, T>, "pooled records derive from PoolableObject");
    static_assert(std::is_default_constructible_v<T>, "pooled records need a constructor without arguments");

public:
    // A pool of its own; the type's shared instance exists first (as it would from the type's
    // first use), so the registry keeps that one.
    explicit ObjectPool(int capacity) {
        (void)instance();
        Construct(capacity);
    }
    ~ObjectPool() override { ObjectPoolManager::Instance().RemoveObjectPool(TypeFullName(typeid(T)), this); }
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // The type's shared pool, made with capacity 10 on first use.
    static ObjectPool& instance() {
        static ObjectPool shared(SharedTag{}, 10);
        return shared;
    }

    // The oldest queued record of the shared pool, now out; the pool grows by addNumInterval
    // first when its queue is empty.
    static T* GetObject() { return instance().Take(); }

    void ReturnObject(T* record) {
        if (!record) return;
        record->returnObjectHandler = nullptr;
        record->OnReturnObject();
        pool.push_back(record);
    }

    // Records waiting in the queue.
    int Count() const { return static_cast<int>(pool.size()); }

    // Empties the queue and sets capacity to 0. Records out now still come back when disposed.
    void ReleaseCurrentPool() override {
        m_released.insert(m_released.end(), pool.begin(), pool.end());
        pool.clear();
        capacity = 0;
    }

    int addNumInterval = 10;
    std::deque<T*> pool;
    // Records made so far, less what a release dropped.
    int capacity = 0;
    PoolableObject::ReturnHandler returnObjectHandler;

private:
    struct SharedTag {};
    ObjectPool(SharedTag, int capacity) { Construct(capacity); }

    void Construct(int initial) {
        addNumInterval = 10;
        ObjectPoolManager::Instance().AddObjectPool(TypeFullName(typeid(T)), this);
        returnObjectHandler = [this](PoolableObject* record) {
            T* typed = dynamic_cast<T*>(record);
            if (!typed) {
                detail::WrongPoolRecord(typeid(T));
                return;
            }
            ReturnObject(typed);
        };
        if (initial <= 1) initial = 1;
        Grow(initial);
        capacity = initial;
    }

    void Grow(int count) {
        for (int i = 0; i < count; ++i) {
            if (!m_released.empty()) {
                pool.push_back(m_released.front());
                m_released.pop_front();
                continue;
            }
            m_owned.push_back(std::make_unique<T>());
            pool.push_back(m_owned.back().get());
        }
    }

    T* Take() {
        if (pool.empty()) {
            Grow(addNumInterval);
            capacity += addNumInterval;
        }
        T* record = pool.front();
        pool.pop_front();
        record->SetPoolHandler(returnObjectHandler);
        record->OnGetObject();
        return record;
    }

    std::vector<std::unique_ptr<T>> m_owned;
    // Records a release took out of the queue, oldest first.
    std::deque<T*> m_released;
};

}  // namespace zirvel
