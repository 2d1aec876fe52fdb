/*
 * Followers pick a target, step once per engine phase, and move only in the phase that
 * m_UpdateType names. Start, FixedUpdate, LateUpdate and ManualUpdate live in the base class,
 * which hands the frame time to FollowTarget. AutoCam implements that by gliding its root to the
 * target and turning by an amount carried over between steps, so its result depends on earlier
 * calls.
 */
#include "render/CameraRig.h"

#include <cmath>

#include "core/base/GameDebug.h"
#include "core/base/ICharacterMotion.h"
#include "engine/base/Mathf.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/Application.h"
#include "engine/scene/GameObject.h"

namespace zirvel {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Turns `from` towards `to` by `t` of the angle between them, lengths blended alike.
Vector3 SlerpVector(Vector3 from, Vector3 to, float t) {
    t = Mathf::Clamp01(t);
    float la = from.magnitude(), lb = to.magnitude();
    // A vector of almost no length has no direction to turn, so a straight blend is used.
    if (la < 1e-6f || lb < 1e-6f) return Vector3::Lerp(from, to, t);
    Vector3 a = from / la, b = to / lb;
    float dot = Mathf::Clamp(Vector3::Dot(a, b), -1.0f, 1.0f);
    float angle = std::acos(dot);
    if (angle < 1e-5f) return Vector3::Lerp(from, to, t);
    Vector3 axis = Vector3::Cross(a, b);
    // Opposite vectors have no cross product to turn about, so a perpendicular axis is built, from
    // up when `a` lies close to the x axis.
    if (axis.sqrMagnitude() < 1e-12f) axis = Vector3::Cross(a, std::fabs(a.x) < 0.9f ? Vector3::right : Vector3::up);
    Vector3 dir = Quaternion::AngleAxis(angle * t * Mathf::Rad2Deg, axis.normalized()) * a;
    // Lengths 2 and 4 at t 0.5 give a result of length 3.
    return dir * (la + (lb - la) * t);
}

}  // namespace

ICharacterMotion* FindCharacter(engine::Transform* target) {
    if (!target) return nullptr;
    for (engine::Component* c : target->gameObject()->GetComponentsInChildren<engine::Component>(true)) {
        // The character type is reached by a cast, so every component under the target is a
        // candidate and the first match wins.
        if (auto* m = dynamic_cast<ICharacterMotion*>(c)) return m;
    }
    return nullptr;
}

void AbstractTargetFollower::FindAndTargetPlayer() {
    if (engine::GameObject* player = engine::GameObject::FindWithTag("Player")) SetTarget(player->transform());
}

void AbstractTargetFollower::Start() {
    if (m_AutoTargetPlayer && !m_Target) FindAndTargetPlayer();
    // Looked up after the automatic targeting, so a player found there also gets its rigid body.
    if (engine::Transform* t = m_Target.get()) targetRigidbody = t->GetComponent<engine::Rigidbody>();
}

void AbstractTargetFollower::Step(UpdateType type) {
    engine::Transform* t = m_Target.get();
    // Runs in every phase, also those in which this rig does not move, so an inactive target is
    // replaced early.
    if (m_AutoTargetPlayer && (!t || !t->gameObject()->activeInHierarchy())) FindAndTargetPlayer();
    if (m_UpdateType == type) FollowTarget(engine::Time::deltaTime());
}

void AbstractTargetFollower::FixedUpdate() { Step(UpdateType::FixedUpdate); }
void AbstractTargetFollower::LateUpdate() { Step(UpdateType::LateUpdate); }
void AbstractTargetFollower::ManualUpdate() { Step(UpdateType::ManualUpdate); }

void PivotBasedCameraRig::Awake() {
    auto* cam = GetComponentInChildren<engine::Camera>(true);
    // The camera must sit below a child of the rig; otherwise m_Cam and m_Pivot stay empty.
    if (!cam || cam->gameObject() == gameObject() || !cam->transform()->parent()) {
        GameDebug::LogWarning("camera rig " + name() + " has no camera under a pivot; it stays where it is");
        return;
    }
    m_Cam = cam->transform();
    m_Pivot = cam->transform()->parent();
}

void AutoCam::FollowTarget(float dt) {
    engine::Transform* target = m_Target.get();
    // The spin below is divided by dt, so a step without elapsed time is skipped.
    if (!(dt > 0.0f) || !target) return;
    engine::Transform* self = transform();
    Vector3 f = -target->forward();
    Vector3 u = target->up();
    const bool playing = engine::Application::isPlaying();
    if (m_FollowVelocity && playing) {
        // A target without a rigid body never moves fast enough to be followed by its velocity.
        engine::Rigidbody* body = targetRigidbody.get();
        // At or under the speed limit the direction stays the one taken from the target's forward
        // axis.
        if (body && body->velocity.magnitude() > m_TargetVelocityLowerLimit) f = -body->velocity.normalized();
        u = Vector3::up;
        m_CurrentTurnAmount = Mathf::SmoothDamp(m_CurrentTurnAmount, 1.0f, m_TurnSpeedVelocityChange, m_SmoothTurnTime,
                                                Mathf::Infinity, dt);
    } else {
        // The heading on the ground plane: f of (1, 0, 0) gives 90 degrees.
        float a = std::atan2(f.x, f.z) * Mathf::Rad2Deg;
        if (m_SpinTurnLimit > 0.0f) {
            // DeltaAngle wraps around the circle: 350 to 10 counts as 20 degrees, which over 0.1
            // seconds is a spin of 200 per second.
            float spin = Mathf::Abs(Mathf::DeltaAngle(m_LastFlatAngle, a)) / dt;
            // With a limit of 90, a spin of 67.5 or less gives 1, 78.75 gives 0.5, and 90 or more
            // gives 0.
            float desired = Mathf::InverseLerp(m_SpinTurnLimit, m_SpinTurnLimit * 0.75f, spin);
            // Turning is cut back quickly when a spin starts and returns slowly once it ends.
            float time = m_CurrentTurnAmount > desired ? 0.1f : 1.0f;
            if (playing) {
                m_CurrentTurnAmount = Mathf::SmoothDamp(m_CurrentTurnAmount, desired, m_TurnSpeedVelocityChange, time,
                                                        Mathf::Infinity, dt);
            } else {
                m_CurrentTurnAmount = desired;
            }
        } else {
            m_CurrentTurnAmount = 1.0f;
        }
        m_LastFlatAngle = a;
    }
    self->set_position(Vector3::Lerp(self->position(), target->position(), dt * m_MoveSpeed));
    if (!m_FollowTilt) {
        f.y = 0.0f;
        if (f.sqrMagnitude() < Mathf::Epsilon) f = -self->forward();
    }
    // Uses the up axis left by the previous step; the next line updates it for the following one.
    Quaternion wanted = Quaternion::LookRotation(f, m_RollUp);
    m_RollUp = m_RollSpeed > 0.0f ? SlerpVector(m_RollUp, u, m_RollSpeed * dt) : Vector3::up;
    // A turn amount of 0 leaves the rotation unchanged while the position keeps following.
    self->set_rotation(Quaternion::Lerp(self->rotation(), wanted, m_TurnSpeed * m_CurrentTurnAmount * dt));
}

}  // namespace zirvel
