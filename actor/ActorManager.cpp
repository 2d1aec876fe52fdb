/*
 * Lends actors out and takes them back through a pool. LoadActor reuses a pooled actor or makes
 * one, puts it under the story's container and starts loading its appearance; UnloadActor clears
 * it and either parks it under the pool object or destroys it. A ReusableActor entry on the
 * actor's object carries the pool state between the two. The manager also holds the player's
 * appearance record, which UpdatePlayerApp changes and loads into the player found through a hook.
 */
#include "actor/ActorManager.h"

#include "actor/Actor.h"
#include "core/base/GameDebug.h"
#include "core/base/GameRoot.h"
#include "core/base/ZirvelLayer.h"
#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"
#include "resources/ResourceManager.h"

namespace zirvel {

engine::Ref<ActorManager> ActorManager::m_instance;
std::function<engine::Transform*()> ActorManager::actorContainer;
std::function<Actor*()> ActorManager::findPlayer;
float ActorManager::disposeUnusedPlayerActorTime = 120.0f;

void ReusableActor::OutPool() {
    pooledAsPlayer = false;
    if (Actor* a = actor.get()) a->PrepareActor();
}

void ReusableActor::ReturnToPool() {
    if (Actor* a = actor.get()) a->ResetActor();
}

void ReusableActor::Dispose() {
    if (destroyed) return;
    // Destruction is immediate and takes this entry with it, so nothing may touch the entry or its
    // actor after this call.
    engine::Object::DestroyImmediate(gameObject());
}

bool ReusableActor::CanDispose() {
    Actor* a = actor.get();
    if (!a) return true;
    if (!a->isPlayer() && !pooledAsPlayer) return true;
    // With the default of 120 seconds, a player actor unloaded at time 300 may be disposed of from
    // 420 on.
    return engine::Time::time() - unusedTime >= ActorManager::disposeUnusedPlayerActorTime;
}

ActorManager* ActorManager::Instance() {
    if (m_instance) return m_instance.get();
    engine::GameObject* root = GameRoot::Ask();
    if (!root) return nullptr;
    m_instance = root->AddComponent<ActorManager>();
    m_instance->Init("ActorPool");
    GameDebug::LogWarning("ActorManager initialized");
    return m_instance.get();
}

void ActorManager::Init(const std::string& name) {
    ReusableManager::Init(name);
    if (engine::GameObject* pool = m_poolObject.get()) {
        pool->SetActive(true);
        pool->transform()->set_position(s_poolPosition);
    }
    ResourceManager* res = GameRoot::ExistingResources();
    // Without resources, or with a table that can't be read, m_appConfig stays as it was and
    // GetAppearanceById answers null while it is empty.
    std::optional<std::string> text = res ? res->LoadDataAsset("db/appearance.json") : std::nullopt;
    if (text) {
        if (auto table = ReadRoleAppearanceTable(*text)) m_appConfig = std::make_unique<RoleAppearanceTable>(std::move(*table));
    }
}

void ActorManager::OnDestroy() {
    // Only the registered instance clears the reference, so the end of another manager doesn't
    // drop the live one.
    if (m_instance.get() == this) m_instance = nullptr;
}

Actor* ActorManager::CreateActor(const std::string& name) {
    engine::GameObject* go = engine::GameObject::Create(name.empty() ? "actor" : name);
    go->transform()->set_position(s_poolPosition);
    Actor* actor = go->AddComponent<Actor>();
    // The uid exists only once the Actor component does, so an unnamed object starts as "actor"
    // and is renamed here, for example to "actor_uid_7".
    if (name.empty()) go->set_name("actor_uid_" + std::to_string(actor->uid));
    auto* entry = go->AddComponent<ReusableActor>();
    entry->actor = actor;
    entry->OutPool();
    return actor;
}

// The appearance data plays no part in the choice: the first pooled entry is taken. Null, also
// when that entry's actor is gone, makes LoadActor create a new one.
Actor* ActorManager::FindSuitableActorInPool(const AppearanceData*) {
    std::vector<Reusable*> items = PooledItems();
    if (items.empty()) return nullptr;
    auto* entry = dynamic_cast<ReusableActor*>(items.front());
    if (!entry) return nullptr;
    RemoveFromPool(entry);
    entry->OutPool();
    return entry->actor.get();
}

Actor* ActorManager::LoadActor(const AppearanceData* data, ShowActorItemType, int32_t animState,
                               std::function<void(Actor*)> callback, std::function<void()> onActorReadyAction,
                               AppearanceLevel lod) {
    Actor* actor = FindSuitableActorInPool(data);
    if (!actor) actor = CreateActor("");
    SetOriginPosition(actor, true);
    actor->SetActorLayer(static_cast<int>(ZirvelLayer::Player));
    // Both observers are set before LoadData, so they are in place even if loading finishes within
    // that call.
    if (callback) actor->ObserveSkeletonLoad(std::move(callback));
    actor->set_AnimState(animState);
    actor->ObserveActorReady(std::move(onActorReadyAction));
    actor->LoadData(data, lod);
    return actor;
}

void ActorManager::SetOriginPosition(Actor* actor, bool active) {
    if (!actor) return;
    engine::Transform* t = actor->transform();
    if (active) {
        engine::Transform* container = actorContainer ? actorContainer() : nullptr;
        // The world position is kept, so an actor fresh from the pool stays at the far pool
        // position until something places it.
        if (container && t->parent() != container) t->SetParent(container, true);
    } else if (engine::GameObject* pool = m_poolObject.get()) {
        if (t->parent() != pool->transform()) {
            t->SetParent(pool->transform(), false);
            // A zero local pose puts the actor exactly at the pool object's far position.
            t->set_localPosition(engine::Vector3(0, 0, 0));
            t->set_localRotation(engine::Quaternion::identity);
        }
    }
}

void ActorManager::UnloadActor(Actor* actor, bool exclude) {
    if (!actor || !actor->gameObject()) {
        GameDebug::LogWarning("[ActorManager] Unload actor warning, actor  destoryed , null");
        return;
    }
    actor->DisableMobileControl();
    actor->ClearDataBeforeReturnPool();
    auto* entry = actor->gameObject()->GetComponent<ReusableActor>();
    if (!entry) entry = actor->gameObject()->AddComponent<ReusableActor>();
    entry->actor = actor;
    entry->unusedTime = engine::Time::time();
    if (!exclude) {
        if (IsPooled(entry)) {
            GameDebug::LogError("[ActorManager] Unload actor error, actor : " + actor->gameObject()->name() + " is already in pool");
            return;
        }
        // Has to be read before ReturnToPool, whose reset clears the player flag; CanDispose
        // relies on this copy.
        entry->pooledAsPlayer = actor->isPlayer();
        AddToPool(entry);
        SetOriginPosition(actor, false);
        entry->ReturnToPool();
    } else {
        // The entry leaves the pool first, because Dispose destroys it at once and the pool would
        // be left holding a dead one.
        if (IsPooled(entry)) RemoveFromPool(entry);
        entry->Dispose();
    }
}

void ActorManager::UpdatePlayerAppearanceData(const AppearanceData* data) {
    if (data) m_playerData.Copy(data);
}

void ActorManager::UpdatePlayerApp(const AppearanceData* data) {
    // Null data leaves the record unchanged, and the player is then reloaded from what it already
    // holds.
    UpdatePlayerAppearanceData(data);
    if (Actor* player = findPlayer ? findPlayer() : nullptr) player->LoadData(&m_playerData, player->AppearanceLevel());
}

const RoleAppearanceData* ActorManager::GetAppearanceById(int32_t appearanceId) const {
    return m_appConfig ? m_appConfig->GetAppearanceById(appearanceId) : nullptr;
}

}  // namespace zirvel
