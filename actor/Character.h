#pragma once

#include "core/base/ICharacterMotion.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/scene/Behaviour.h"

namespace engine {
class NavMeshAgent;
}

namespace zirvel {

class Actor;

// Moves a player actor over the navigation mesh: by stick input relative to its facing
// (turning on the spot and while moving), or to a destination by path finding, slowing at the
// end and using the interaction spot it walked into once it arrives. The resulting speed goes
// to the actor, which drives the idle/walk/run blend with it.
class Character : public engine::Behaviour, public ICharacterMotion {
    ZIRVEL_TYPE(Character, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<Character>& t) {
        t.Field("m_MovingTurnSpeed", &Character::m_MovingTurnSpeed)
            .Field("m_StationaryTurnSpeed", &Character::m_StationaryTurnSpeed)
            .Field("m_AnimSpeedMultiplier", &Character::m_AnimSpeedMultiplier)
            .Field("m_GroundCheckDistance", &Character::m_GroundCheckDistance)
            .Field("slowingSpeed", &Character::slowingSpeed)
            .Field("turnSmoothing", &Character::turnSmoothing)
            .Field("turnSpeedThreshold", &Character::turnSpeedThreshold)
            .Message("OnTriggerEnter", &Character::OnTriggerEnter)
            .Message("OnTriggerExit", &Character::OnTriggerExit);
    }

    // Degrees per second per radian of turn, at full forward input and with none.
    float m_MovingTurnSpeed = 360.0f;
    float m_StationaryTurnSpeed = 180.0f;
    // Scales stick movement and the reported speed.
    float m_AnimSpeedMultiplier = 1.0f;
    float m_GroundCheckDistance = 0.1f;
    // Units per second of the final approach.
    float slowingSpeed = 0.175f;
    float turnSmoothing = 15.0f;
    float turnSpeedThreshold = 0.5f;
    // Share of the stopping distance at which the walk ends.
    static constexpr float stopDistanceProportion = 0.1f;

    bool m_IsGrounded = false;
    float m_TurnAmount = 0.0f;
    float m_ForwardAmount = 0.0f;
    engine::Vector3 m_GroundNormal;

    // Stick input of this frame or physics step, in world space, length up to 1.
    void Move(engine::Vector3 move, bool hasMove) override;
    // Walks there by path finding; a destination off the navigation mesh is refused with the
    // agent's warning and the character stays as it was.
    void MoveToDestination(engine::Vector3 destination);
    // Puts the actor there at once, standing.
    void MoveToDestinationDirect(engine::Vector3 destination, engine::Quaternion rotation);
    // While the agent is enabled and follows a path, or stick input is active.
    bool IsAutoMoving() const override;
    // The actor's move speed, while the actor is alive.
    void UpdateActor(float speed);

    engine::NavMeshAgent* agent() const;
    Actor* actor() const;
    engine::Component* currentInteractable() const { return m_currentInteractable.get(); }
    bool hasMove() const { return m_hasMove; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Ref<engine::Object> other);
    void OnTriggerExit(engine::Ref<engine::Object> other);

private:
    void Link();
    void Stopping();
    void Slowing(float distance, float stoppingDistance);
    void TestGround();

    engine::Ref<engine::Component> m_Actor;
    engine::Ref<engine::Component> m_Agent;
    engine::Ref<engine::Component> m_currentInteractable;
    bool m_hasMove = false;
    // A walk to a destination has not arrived yet: its arrival (the stop and the use of the
    // spot walked into) happens once.
    bool m_arrivalPending = false;
};

}  // namespace zirvel
