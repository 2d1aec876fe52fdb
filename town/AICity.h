#pragma once

#include <memory>
#include <vector>

#include "engine/base/Object.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"

namespace zirvel {

class Actor;
class AICity;
class AIBehaviour;

enum class AICityBehaviour { None = 0, Saying = 1 };

// One NPC slot of the city: a pose, a strategy, and the actor bound to it while it is near the
// player. It decides once per second.
class AIObject {
public:
    // Each new slot takes the counter's value; never reset.
    static int AIObjectIndex;

    AIObject(AICity* city, AIBehaviour* behaviour);
    virtual ~AIObject() = default;

    virtual void OnDispose() {}
    virtual void StartDoBehaviour();
    virtual void DoBehaviour(float dt) { currentBehaviourTime += dt; }
    // Stores the pose and puts the bound actor there.
    virtual void SetPositionAndRotation(engine::Vector3 position, engine::Quaternion rotation);
    virtual void DoLookAtTarget(engine::Object*) {}

    void BindTarget(Actor* actor);
    // The actor is left where it stands.
    void UnbindTarget();
    void OnUpdateAI(float dt);
    bool ChangeBehaviour();
    // Release: range >= 1024, or >= 64 while not facing.
    bool ToHide() const;
    // Binding: facing and 16 < range <= 576.
    bool ToShow() const;

    int Index() const { return _index; }
    Actor* TargetActor() const;
    float CurrentBehaviourTime() const { return currentBehaviourTime; }
    AICityBehaviour CurrentBehaviour() const { return currentBehaviour; }
    bool faceMainRole() const { return _faceMainRole; }
    float fromMainRoleRange() const { return _fromMainRoleRange; }

    engine::Vector3 position;
    engine::Quaternion rotation;

protected:
    int _index;
    float _aiUpdateCD = 1.0f;
    float _aiUpdateTime = 0.0f;
    bool _faceMainRole = false;
    float _fromMainRoleRange = 0.0f;
    AICity* aiCity;
    AIBehaviour* aiBehaviour;
    engine::Ref<Actor> target;
    float currentBehaviourTime = 0.0f;
    AICityBehaviour currentBehaviour = AICityBehaviour::None;

    friend class AICity;
};

// A slot that owns its bound actor: disposing it unloads the actor.
class AICityNPC : public AIObject {
public:
    using AIObject::AIObject;
    void OnDispose() override;
};

// The decision strategy shared by slots.
class AIBehaviour {
public:
    explicit AIBehaviour(AICity* city) : aiCity(city) {}
    virtual ~AIBehaviour() = default;

    virtual AICityBehaviour GetNextBehaviour(AIObject*) { return AICityBehaviour::None; }
    virtual void StartDoNothing(AIObject*) {}
    virtual void StartDoSaying(AIObject*) {}

    // Squared distance from the main player to the slot; the largest float without either.
    float GetSqrDistanceForMainRole(const AIObject* obj) const;
    // Whether the direction to targetPos lies within `angle` degrees of the player's forward.
    bool IsInFaceAngleForMainRole(engine::Vector3 targetPos, float angle) const;
    AICityBehaviour GetBehaviour(const AIObject* obj) const { return obj ? obj->CurrentBehaviour() : AICityBehaviour::None; }
    float GetBebeviourTime(const AIObject* obj) const { return obj ? obj->CurrentBehaviourTime() : 0.0f; }

protected:
    AICity* aiCity;
};

// Keeps every slot idle.
class AIBehaviourOnlyIdle : public AIBehaviour {
public:
    using AIBehaviour::AIBehaviour;
};

// Lets a slot say something when the player stays close.
class AIBehaviourOnlySaying : public AIBehaviour {
public:
    using AIBehaviour::AIBehaviour;
    AICityBehaviour GetNextBehaviour(AIObject* obj) override;
    void StartDoSaying(AIObject* obj) override;
};

// The city AI: binds free actors to slots in front of the main player and releases far ones.
class AICity {
public:
    // Made on first call; a new engine run starts without one.
    static AICity* Instance();

    // The frame step, run by the game root after each frame's updates.
    void OnUpdate();
    void StartCityAI() { Working = true; }
    void EndCityAI();
    // Disposes every slot (unloading its actor), unloads the free pool. Working and the main
    // player stay.
    void ClearAllObject();
    Actor* MainPlayer() const;
    void set_MainPlayer(Actor* actor);
    // Appends an actor to the free pool; none is ignored.
    void PrepareActor(Actor* actor);
    AIObject* CreateAINPC(Actor* actor, engine::Vector3 position, engine::Quaternion rotation, AICityBehaviour aiType);
    AIObject* CreateAINPC(Actor* actor, engine::Vector3 position, engine::Quaternion rotation, AIBehaviour* ai);
    AIObject* CreateAIIdleNPC(Actor* actor, engine::Vector3 position, engine::Quaternion rotation);

    const std::vector<std::unique_ptr<AIObject>>& slots() const { return _aiObjects; }
    // The free pool, first to be bound first.
    std::vector<Actor*> freeActors() const;

    bool Working = false;

private:
    AICity();

    std::vector<std::unique_ptr<AIObject>> _aiObjects;
    std::vector<AIObject*> _tempAiObjects;
    engine::Ref<Actor> _cityMainPlayer;
    std::unique_ptr<AIBehaviourOnlyIdle> _aiOnlyIdle;
    std::unique_ptr<AIBehaviourOnlySaying> _aiOnlySaying;
    std::vector<engine::Ref<Actor>> _unbindActors;
};

}  // namespace zirvel
