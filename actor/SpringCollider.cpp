#include "actor/SpringCollider.h"

#include <cmath>

#include "engine/scene/Transform.h"

namespace zirvel {

namespace {
bool Positive(float v) { return std::isfinite(v) && v > 0.0f; }

// Pushes `pos` out to the sphere of radius `r` about `centre`; false when it is outside.
bool PushOut(const engine::Vector3& centre, float r, const engine::Vector3& pos, engine::Vector3& p) {
    engine::Vector3 d = pos - centre;
    if (d.sqrMagnitude() > r * r) {
        p = pos;
        return false;
    }
    p = centre + d.normalized() * r;
    return true;
}
}  // namespace

bool SpringSphereCollider::HasRadius() const { return Positive(radius); }

bool SpringSphereCollider::CalcCollisionPoint(const engine::Vector3& pos, const engine::Vector3&, float br, engine::Vector3& p) {
    const engine::Transform* t = transform();
    const engine::Vector3 centre = t->TransformPoint(centerOffset);
    return PushOut(centre, t->lossyScale().x * radius + br, pos, p);
}

bool SpringCapsuleCollider::HasRadius() const { return Positive(startRadius) || Positive(endRadius); }

void SpringCapsuleCollider::UpdateBeforeBone() {
    const engine::Transform* t = transform();
    m_scale = t->lossyScale();
    m_center = t->TransformPoint(centerOffset);
    m_rotation = t->rotation();
    const int a = static_cast<int>(axis);
    const float s = a == 1 ? m_scale.y : a == 2 ? m_scale.z : m_scale.x;
    const engine::Vector3 unit = a == 1 ? engine::Vector3::up : a == 2 ? engine::Vector3::forward : engine::Vector3::right;
    const engine::Vector3 half = m_rotation * (unit * (s * length));
    m_start = m_center - half;
    m_end = m_center + half;
    m_segment = m_end - m_start;
}

bool SpringCapsuleCollider::CalcCollisionPoint(const engine::Vector3& pos, const engine::Vector3&, float br, engine::Vector3& p) {
    const int a = static_cast<int>(axis);
    const float s = a == 1 ? m_scale.y : a == 2 ? m_scale.z : m_scale.x;
    m_toPos = pos - m_start;
    const float len2 = m_segment.sqrMagnitude();
    float t = len2 > 0.0f ? engine::Vector3::Dot(m_toPos, m_segment) / len2 : 0.0f;
    t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
    engine::Vector3 closest;
    float r;
    if (t < 0.0001f) {
        closest = m_start;
        r = s * startRadius;
    } else if (t > 0.9999f) {
        closest = m_end;
        r = s * endRadius;
    } else {
        closest = m_start + m_segment * t;
        r = s * (startRadius + (endRadius - startRadius) * t);
    }
    return PushOut(closest, r + br, pos, p);
}

}  // namespace zirvel
