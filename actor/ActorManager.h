#pragma once

#include <functional>
#include <memory>
#include <string>

#include "actor/AppearanceData.h"
#include "engine/base/Vector.h"
#include "resources/Reusable.h"

namespace zirvel {

class Actor;

// The pool entry of an actor, on the actor's own object.
class ReusableActor : public Reusable {
    ZIRVEL_TYPE(ReusableActor, Reusable)

public:
    void OutPool() override;
    void ReturnToPool() override;
    void Dispose() override;
    // A pooled former player stays for the root's idle time; every other actor may go.
    bool CanDispose() override;

    engine::Ref<Actor> actor;
    // Set when the actor entered the pool as the player (the reset clears the actor's own flag).
    bool pooledAsPlayer = false;
};

// Makes, hands out and takes back actors, keeps the pool of unused ones, the appearance table
// and the player's appearance record.
class ActorManager : public ReusableManager {
    ZIRVEL_TYPE(ActorManager, ReusableManager)

public:
    static constexpr engine::Vector3 s_poolPosition{9999.0f, -9999.0f, 9999.0f};

    // Made on first use on the game root's object; null without a root.
    static ActorManager* Instance();
    static ActorManager* Existing() { return m_instance.get(); }

    void Init(const std::string& name) override;
    static Actor* CreateActor(const std::string& name);
    Actor* FindSuitableActorInPool(const AppearanceData* data);
    Actor* LoadActor(const AppearanceData* data, ShowActorItemType showWhat, int32_t animState,
                     std::function<void(Actor*)> callback, std::function<void()> onActorReadyAction,
                     AppearanceLevel lod);
    void SetOriginPosition(Actor* actor, bool active);
    void UnloadActor(Actor* actor, bool exclude);

    AppearanceData* PlayerData() { return &m_playerData; }
    void UpdatePlayerAppearanceData(const AppearanceData* data);
    void UpdatePlayerApp(const AppearanceData* data);
    const RoleAppearanceData* GetAppearanceById(int32_t appearanceId) const;
    const RoleAppearanceTable* appConfig() const { return m_appConfig.get(); }
    void set_appConfig(std::unique_ptr<RoleAppearanceTable> table) { m_appConfig = std::move(table); }

    void OnDestroy() override;

    // Filled by the story subsystem: its actor container's object, made on first use, and the
    // player actor below it.
    static std::function<engine::Transform*()> actorContainer;
    static std::function<Actor*()> findPlayer;
    // Seconds a pooled player actor stays before a pool clear may dispose of it (the root's
    // setting).
    static float disposeUnusedPlayerActorTime;

private:
    static engine::Ref<ActorManager> m_instance;
    AppearanceData m_playerData;
    std::unique_ptr<RoleAppearanceTable> m_appConfig;
};

}  // namespace zirvel
