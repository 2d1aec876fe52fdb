#include "resources/Reusable.h"

#include <utility>

#include "core/base/GameRoot.h"
#include "resources/ResourceManager.h"

namespace zirvel {

// Chain.

ReusableChain::ReusableChain(ReusableChain&& o) noexcept
    : m_hook(o.m_hook), m_head(std::exchange(o.m_head, nullptr)), m_tail(std::exchange(o.m_tail, nullptr)),
      m_size(std::exchange(o.m_size, 0)) {}

void ReusableChain::PushBack(Reusable* item) {
    ReusableHook& h = item->*m_hook;
    h.prev = m_tail;
    h.next = nullptr;
    if (m_tail) (m_tail->*m_hook).next = item;
    else m_head = item;
    m_tail = item;
    ++m_size;
}

void ReusableChain::Unlink(Reusable* item) {
    ReusableHook& h = item->*m_hook;
    if (h.prev) (h.prev->*m_hook).next = h.next;
    else m_head = h.next;
    if (h.next) (h.next->*m_hook).prev = h.prev;
    else m_tail = h.prev;
    h = {};
    --m_size;
}

Reusable* ReusableChain::NextOf(const Reusable* item) const { return (item->*m_hook).next; }

void ReusableChain::Reset() {
    m_head = m_tail = nullptr;
    m_size = 0;
}

// Items.

void Reusable::OnTeardown() {
    engine::Behaviour::OnTeardown();
    destroyed = true;
    // A parked item the engine destroys (its parking object or the root went) leaves the pool,
    // so that nothing hands out a dead object.
    if (m_owner) m_owner->Forget(this);
    OnDestroyedByEngine();
}

void ReusableGameObject::HoldPath(std::string assetPath) {
    path = std::move(assetPath);
    m_holds = !path.empty();
}

void ReusableGameObject::Dispose() {
    if (destroyed) return;
    // The teardown gives the path back.
    engine::Object::DestroyImmediate(gameObject());
}

void ReusableGameObject::OnDestroyedByEngine() { ReleasePath(); }

void ReusableGameObject::ReleasePath() {
    if (!m_holds) return;
    m_holds = false;
    if (ResourceManager* res = GameRoot::ExistingResources()) res->Unload(path);
}

// Manager.

ReusableManager::ReusableManager() : m_pool(&Reusable::m_poolHook) {}

ReusableManager::~ReusableManager() { ForgetAll(); }

void ReusableManager::Init(const std::string& name) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->SetParent(transform(), false);
    go->SetActive(false);
    m_poolObject = go;
}

std::vector<Reusable*> ReusableManager::PooledItems() const {
    std::vector<Reusable*> out;
    out.reserve(m_pool.size());
    for (Reusable* r = m_pool.front(); r; r = m_pool.NextOf(r)) out.push_back(r);
    return out;
}

void ReusableManager::AddToPool(Reusable* item) {
    if (item->m_owner) item->m_owner->RemoveFromPool(item);
    item->m_owner = this;
    m_pool.PushBack(item);
    OnParked(item);
}

void ReusableManager::RemoveFromPool(Reusable* item) {
    if (item->m_owner != this) return;
    if (item->m_keyChain) {
        item->m_keyChain->Unlink(item);
        item->m_keyChain = nullptr;
    }
    m_pool.Unlink(item);
    item->m_owner = nullptr;
}

void ReusableManager::LinkKey(ReusableChain& chain, Reusable* item) {
    chain.PushBack(item);
    item->m_keyChain = &chain;
}

void ReusableManager::Forget(Reusable* item) { RemoveFromPool(item); }

void ReusableManager::DetachAll(std::vector<engine::Ref<Reusable>>& out) {
    while (Reusable* item = m_pool.front()) {
        out.emplace_back(item);
        RemoveFromPool(item);
    }
}

void ReusableManager::ClearPool(bool force) {
    m_pool_temp.clear();
    DetachAll(m_pool_temp);
    // Disposing may destroy other parked items; the weak handles skip those.
    for (engine::Ref<Reusable>& ref : m_pool_temp) {
        Reusable* item = ref.get();
        if (!item) continue;
        if (force || item->CanDispose()) item->Dispose();
        else AddToPool(item);
    }
    m_pool_temp.clear();
}

void ReusableManager::OnTeardown() {
    engine::Behaviour::OnTeardown();
    // The parked items may outlive the manager by a moment of the same teardown.
    ForgetAll();
}

void ReusableManager::ForgetAll() {
    std::vector<engine::Ref<Reusable>> rest;
    DetachAll(rest);
}

}  // namespace zirvel
