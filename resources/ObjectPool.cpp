/*
 * Returns records through the handler they carry and keeps a by-name registry of pools. The
 * registry stores plain pointers and owns no pool, so a pool must remove itself before it dies.
 */
#include "resources/ObjectPool.h"

#include "engine/base/Debug.h"

namespace zirvel {

void PoolableObject::Dispose() {
    if (!returnObjectHandler) return;
    // The handler clears itself while it runs; call a copy.
    ReturnHandler handler = returnObjectHandler;
    handler(this);
}

ObjectPoolManager& ObjectPoolManager::Instance() {
    static ObjectPoolManager manager;
    return manager;
}

void ObjectPoolManager::AddObjectPool(const std::string& name, ObjectPool<>* pool) { opDict.insert(name, pool); }

void ObjectPoolManager::ReleaseObjectPool(const std::string& name) {
    if (ObjectPool<>** pool = opDict.get(name)) (*pool)->ReleaseCurrentPool();
}

void ObjectPoolManager::ReleaseAllObjectPool() {
    for (auto& [name, pool] : opDict) pool->ReleaseCurrentPool();
}

void ObjectPoolManager::RemoveObjectPool(const std::string& name, ObjectPool<>* pool) {
    ObjectPool<>** registered = opDict.get(name);
    // The pointer is compared because a separate pool shares its name with the type's shared pool;
    // destroying the former must not unregister the latter.
    if (registered && *registered == pool) opDict.erase(name);
}

namespace detail {

void WrongPoolRecord(const std::type_info& poolType) {
    engine::Debug::LogError("A record of another type cannot return to the pool of " + TypeFullName(poolType));
}

}  // namespace detail

}  // namespace zirvel
