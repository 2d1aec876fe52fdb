/*
 * Two inputs drive the character: stick movement through Move, and a walk along an agent path that
 * MoveToDestination starts and Update watches. Stick input takes over: it stops a path being
 * walked, and Update does nothing while m_hasMove is set. m_arrivalPending marks a walk from the
 * accepted destination until Stopping, and the trigger callbacks read it to choose between using a
 * spot now and keeping it for the arrival. Both ways report their speed through UpdateActor.
 */
#include "actor/Character.h"

#include <algorithm>
#include <cmath>

#include "actor/Actor.h"
#include "actor/ActorLinks.h"
#include "engine/base/Mathf.h"
#include "engine/base/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace zirvel {

namespace {

// Where the remaining distance of a walk counts as none: the agent's own arrival tolerance.
constexpr float kArrived = 1e-4f;

// References hold plain components, so the interface is recovered by a cast; a null component
// gives null, which the callers test for.
IInteractable* InteractableOn(engine::Component* c) { return dynamic_cast<IInteractable*>(c); }

engine::Component* InteractableOf(const engine::Ref<engine::Object>& other) {
    auto* collider = dynamic_cast<engine::Component*>(other.get());
    if (!collider) return nullptr;
    for (engine::Component* c : collider->gameObject()->components()) {
        if (InteractableOn(c)) return c;
    }
    return nullptr;
}

}  // namespace

engine::NavMeshAgent* Character::agent() const { return dynamic_cast<engine::NavMeshAgent*>(m_Agent.get()); }
Actor* Character::actor() const { return dynamic_cast<Actor*>(m_Actor.get()); }

void Character::Link() {
    // Fills just the missing links, so the movement calls work even before Awake has run.
    if (!m_Agent) m_Agent = GetComponent<engine::NavMeshAgent>();
    if (!m_Actor) m_Actor = GetComponent<Actor>();
}

void Character::Awake() { Link(); }
void Character::OnDisable() { m_arrivalPending = false; }
void Character::Start() {
    m_Agent = GetComponent<engine::NavMeshAgent>();
    m_Actor = GetComponent<Actor>();
}

void Character::UpdateActor(float speed) {
    if (Actor* a = actor()) a->set_moveSpeed(speed);
}

bool Character::IsAutoMoving() const {
    engine::NavMeshAgent* a = agent();
    if (!a || !a->enabled()) return false;
    return (a->hasPath() && !a->isStopped) || m_hasMove;
}

void Character::TestGround() {
    // Raised by 0.1 so that a floor level with the feet lies below the start;
    // m_GroundCheckDistance is measured from this raised point.
    const engine::Vector3 from = transform()->position() + engine::Vector3::up * 0.1f;
    // The ray starts inside the actor's own capsule: its own colliders are not the ground.
    std::vector<engine::RaycastHit> hits =
        engine::Physics::RaycastAll(engine::Ray(from, engine::Vector3::down), m_GroundCheckDistance);
    const engine::RaycastHit* ground = nullptr;
    for (const engine::RaycastHit& h : hits) {
        engine::Collider* c = h.collider.get();
        if (!c || c->transform()->IsChildOf(transform())) continue;
        // The nearest hit is picked by comparison, so the order of the hits does not matter.
        if (!ground || h.distance < ground->distance) ground = &h;
    }
    m_IsGrounded = ground != nullptr;
    m_GroundNormal = ground ? ground->normal : engine::Vector3::up;
}

void Character::Move(engine::Vector3 move, bool hasMove) {
    Link();
    // A change of input is acted on once. Repeated calls without input must not report 0, or they
    // would overwrite the speed that Update sets during a path walk.
    if (hasMove != m_hasMove) {
        m_hasMove = hasMove;
        if (!hasMove) UpdateActor(0.0f);
    }
    if (!hasMove) return;
    engine::NavMeshAgent* a = agent();
    if (a && a->hasPath()) {
        a->isStopped = true;
        m_arrivalPending = false;
    }
    // Caps diagonal input: (1, 0, 1) has length 1.41 and becomes about (0.71, 0, 0.71), while
    // shorter input keeps its length and walks slower.
    if (move.magnitude() > 1.0f) move = move.normalized();
    engine::Transform* t = transform();
    move = t->InverseTransformDirection(move);
    TestGround();
    move = engine::Vector3::ProjectOnPlane(move, m_GroundNormal);
    // Angle from the facing, in radians. On flat ground, input straight to the right gives
    // atan2(1, 0) = 1.57 and a forward amount of 0, so the default turn runs at 1.57 * 180, about
    // 283 degrees per second.
    m_TurnAmount = std::atan2(move.x, move.z);
    m_ForwardAmount = move.z;
    const float dt = engine::Time::deltaTime();
    const float turnSpeed = engine::Mathf::Lerp(m_StationaryTurnSpeed, m_MovingTurnSpeed, m_ForwardAmount);
    t->Rotate(0.0f, m_TurnAmount * turnSpeed * dt, 0.0f);
    // Converted back to world space after the rotation, so the step already follows the new
    // facing.
    const engine::Vector3 step = t->TransformVector(move * dt * m_AnimSpeedMultiplier);
    if (a && a->isActiveAndEnabled()) a->Move(step);
    else t->set_position(t->position() + step);
    UpdateActor(move.magnitude() * m_AnimSpeedMultiplier);
}

void Character::MoveToDestination(engine::Vector3 destination) {
    Link();
    engine::NavMeshAgent* a = agent();
    if (!a) return;
    // A refused destination (off the mesh, no path, agent off) leaves the walk as it was.
    if (!a->SetDestination(destination)) return;
    // An earlier arrival, slow approach or stick move leaves the agent stopped, and the new path
    // would not be walked.
    a->isStopped = false;
    m_arrivalPending = true;
}

void Character::MoveToDestinationDirect(engine::Vector3 destination, engine::Quaternion rotation) {
    Link();
    if (engine::NavMeshAgent* a = agent()) {
        a->Warp(destination);
        a->isStopped = true;
    }
    m_arrivalPending = false;
    transform()->set_rotation(rotation);
    UpdateActor(0.0f);
}

void Character::Update() {
    if (m_hasMove) return;
    engine::NavMeshAgent* a = agent();
    // A path still being computed has to be left alone here, because the check below takes a
    // missing path for one that was taken away and would cancel the arrival.
    if (!a || !a->isActiveAndEnabled() || !a->isOnNavMesh() || a->pathPending()) return;
    float speed = a->desiredVelocity().magnitude();
    // A path taken away by someone else (reset, agent switched off) ends the walk where it is.
    if (m_arrivalPending && !a->hasPath()) m_arrivalPending = false;
    if (m_arrivalPending) {
        const float d = a->remainingDistance();
        const float s = a->stoppingDistance;
        // With a stopping distance of 0.5 the walk slows from 0.5 and ends at 0.05. With 0 the
        // fixed tolerance decides, and as this test comes first, the divisions by s are not
        // reached with s = 0.
        if (d <= std::max(stopDistanceProportion * s, kArrived)) {
            Stopping();
            speed = 0.0f;
        } else if (d <= s) {
            Slowing(d, s);
            speed = engine::Mathf::Lerp(slowingSpeed, 0.0f, 1.0f - d / s);
        }
    }
    UpdateActor(speed);
}

void Character::Stopping() {
    engine::NavMeshAgent* a = agent();
    a->isStopped = true;
    transform()->set_position(a->destination());
    // Cleared before the interaction, so a walk that Interact starts keeps its own pending
    // arrival.
    m_arrivalPending = false;
    if (IInteractable* spot = InteractableOn(m_currentInteractable.get())) spot->Interact();
}

// Replaces the agent on the last stretch by moving the transform directly. m_arrivalPending stays
// set, so Update keeps calling this until the distance is short enough for Stopping.
void Character::Slowing(float distance, float stoppingDistance) {
    engine::NavMeshAgent* a = agent();
    a->isStopped = true;
    const float p = 1.0f - distance / stoppingDistance;
    engine::Transform* t = transform();
    // Without a spot or an interaction point the target is the present rotation, and the blend
    // changes nothing.
    engine::Quaternion target = t->rotation();
    if (IInteractable* spot = InteractableOn(m_currentInteractable.get())) {
        if (engine::Transform* at = spot->InteractionPoint()) target = at->rotation();
    }
    t->set_rotation(engine::Quaternion::Lerp(t->rotation(), target, p));
    t->set_position(engine::Vector3::MoveTowards(t->position(), a->destination(), slowingSpeed * engine::Time::deltaTime()));
}

void Character::OnTriggerEnter(engine::Ref<engine::Object> other) {
    engine::Component* c = InteractableOf(other);
    IInteractable* spot = InteractableOn(c);
    if (!spot) return;
    spot->OnCharacterEnter();
    // Standing: used at once. On the way to a destination (the slow final approach included,
    // where the agent is already stopped): used on arrival, once.
    if (!m_arrivalPending) spot->Interact();
    else m_currentInteractable = c;
}

void Character::OnTriggerExit(engine::Ref<engine::Object> other) {
    IInteractable* spot = InteractableOn(InteractableOf(other));
    if (!spot) return;
    spot->OnCharacterLeave();
    m_currentInteractable = nullptr;
}

}  // namespace zirvel
