/*
 * Turns a head transform towards a target in LateUpdate, blending from its current rotation by
 * weight. With fadeByArea off, it aims straight at the target with the weight it was given. With
 * it on, each frame first moves the weight by the result of InArea, then moves a stored aim point,
 * then rotates. OnEnable resets the exit flag and the aim point's state, so an earlier run does
 * not carry over.
 */
#include "engine/ik/LookAtIK.h"

#include <cmath>

#include "engine/base/Mathf.h"
#include "engine/base/Time.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
// Angle in degrees, or 0 when either vector is almost zero. The clamp matters because rounding can
// push the quotient just past 1, where acos gives NaN.
float AngleBetween(Vector3 a, Vector3 b) {
    float d = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    if (d < 1e-15f) return 0.0f;
    return std::acos(Mathf::Clamp(Vector3::Dot(a, b) / d, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}
}  // namespace

void LookAtIK::OnEnable() {
    m_exiting = false;
    m_aimSet = false;
}

bool LookAtIK::InArea() const {
    const Transform* t = target.get();
    const Transform* h = head ? head.get() : transform();
    if (!t) return false;
    Vector3 from = h->position();
    Vector3 forward = h->forward();
    Vector3 to = t->position();
    Vector3 flatForward(forward.x, 0.0f, forward.z);
    // Height is dropped on both sides. A target straight above the head gives a zero vector and so
    // an angle of 0, which leaves the decision to the vertical test.
    float horizontal = AngleBetween(flatForward, Vector3(to.x - from.x, 0.0f, to.z - from.z));
    Vector3 along = to - from;
    float flat = std::sqrt(along.x * along.x + along.z * along.z);
    // Elevation above or below the horizontal plane through the head: 1 up and 1 across gives 45
    // degrees.
    float vertical = std::fabs(std::atan2(along.y, flat)) * Mathf::Rad2Deg;
    return horizontal <= areaAngle_Horizontal && vertical <= areaAngle_Vertical_Max;
}

void LookAtIK::LateUpdate() {
    Transform* t = target.get();
    Transform* h = head ? head.get() : transform();
    if (!t) return;
    if (!fadeByArea) {
        Vector3 dir = t->position() - h->position();
        if (weight <= 0.0f || dir.sqrMagnitude() < 1e-12f) return;
        h->set_rotation(Quaternion::Slerp(h->rotation(), Quaternion::LookRotation(dir), weight));
        return;
    }
    const float dt = Time::deltaTime();
    const bool in = !m_exiting && ikEnabled && InArea();
    const float goal = in ? 1.0f : 0.0f;
    const float rate = in ? enterAreaSpeed : exitAreaSpeed;
    if (std::fabs(weight - goal) > 0.01f) {
        // Covers a share of the remaining gap: with dt 0.1 and rate 4, a weight of 0 goes to 0.4
        // and then 0.64. Such steps need not land on the goal, so within 0.01 the weight snaps to
        // it.
        weight = Mathf::Lerp(weight, goal, dt * rate);
    } else {
        weight = goal;
        if (m_exiting) {
            // Exiting makes the goal 0, so the component switches off only once the weight has
            // reached 0 and the head is back in its own pose.
            set_enabled(false);
            return;
        }
    }
    // The aim point glides after the target so that the head turns smoothly.
    Vector3 goalPoint = t->position();
    if (!m_aimSet) {
        // The first aim starts on the target; otherwise the head would sweep in from wherever
        // m_aim last was.
        m_aim = goalPoint;
        m_aimSet = true;
    } else if ((goalPoint - m_aim).magnitude() > 0.01f) {
        m_aim = Vector3::Lerp(m_aim, goalPoint, dt * ikSpeed);
    } else {
        m_aim = goalPoint;
    }
    Vector3 dir = m_aim - h->position();
    // Tested after the aim point has moved, so the point keeps following the target even at weight
    // 0. A direction of almost no length gives no usable rotation.
    if (weight <= 0.0f || dir.sqrMagnitude() < 1e-12f) return;
    Quaternion look = Quaternion::LookRotation(dir);
    h->set_rotation(Quaternion::Slerp(h->rotation(), look, weight));
}

}  // namespace engine
