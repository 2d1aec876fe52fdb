/*
 * Turns sphere and capsule colliders into world-space shapes once per simulation update and
 * answers point queries from that cached shape, so a query is as fresh as the last
 * UpdateBeforeBone.
 */
#include "actor/SpringCollider.h"

#include <cmath>

#include "engine/scene/Transform.h"

namespace zirvel {

namespace {
// NaN and infinity count as no radius too, so such a collider is dropped by the manager.
bool Positive(float v) { return std::isfinite(v) && v > 0.0f; }

}  // namespace

bool SpringSphereCollider::HasRadius() const { return Positive(radius); }

void SpringSphereCollider::UpdateBeforeBone() {
    const engine::Transform* t = transform();
    m_shape.kind = Shape::Kind::Sphere;
    m_shape.a = t->TransformPoint(centerOffset);
    // Only the x scale feeds the radius: scale (2, 1, 1) with radius 0.5 gives 1.
    m_shape.r0 = t->lossyScale().x * radius;
}

bool SpringSphereCollider::CalcCollisionPoint(const engine::Vector3& pos, const engine::Vector3&, float br, engine::Vector3& p) {
    return Collide(m_shape, pos, br, p);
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
    // The length runs from the centre to each end: 0.2 at scale 1 makes a segment of 0.4, with the
    // radii on top.
    const engine::Vector3 half = m_rotation * (unit * (s * length));
    m_shape.kind = Shape::Kind::Capsule;
    m_shape.a = m_center - half;
    m_shape.seg = half * 2.0f;
    m_shape.len2 = m_shape.seg.sqrMagnitude();
    m_shape.r0 = s * startRadius;
    m_shape.r1 = s * endRadius;
}

bool SpringCapsuleCollider::CalcCollisionPoint(const engine::Vector3& pos, const engine::Vector3&, float br, engine::Vector3& p) {
    return Collide(m_shape, pos, br, p);
}

}  // namespace zirvel
