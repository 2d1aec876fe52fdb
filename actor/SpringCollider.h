#pragma once

#include <cstdint>

#include "actor/SpringBone.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/scene/Behaviour.h"

namespace zirvel {

// A body region that pushes spring-bone tips out of it. The base pushes nothing; the sphere
// and the capsule below are the shapes content uses.
class SpringCollider : public engine::Behaviour {
    ZIRVEL_TYPE(SpringCollider, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<SpringCollider>& t) {
        t.Field("centerOffset", &SpringCollider::centerOffset).Field("part", &SpringCollider::part);
    }

    // Whether `pos` (a tip of radius `br`, world space) lies inside; `p` is where it is pushed
    // to (or `pos` when it is outside).
    virtual bool CalcCollisionPoint(const engine::Vector3& pos, const engine::Vector3& prevPos, float br,
                                    engine::Vector3& p) {
        (void)prevPos;
        (void)br;
        p = pos;
        return false;
    }
    // Once per simulation update, before the bones.
    virtual void UpdateBeforeBone() {}
    // A collider of no size can push nothing: the manager leaves it out with a warning.
    virtual bool HasRadius() const { return true; }

    engine::Vector3 Center() const { return centerOffset; }
    void set_Center(engine::Vector3 c) { centerOffset = c; }

    engine::Vector3 centerOffset{0.0f, 0.0f, 0.0f};
    ColliderPart part = ColliderPart::None;
};

class SpringSphereCollider : public SpringCollider {
    ZIRVEL_TYPE(SpringSphereCollider, SpringCollider)

public:
    static void Describe(engine::TypeBuilder<SpringSphereCollider>& t) { t.Field("radius", &SpringSphereCollider::radius); }

    bool CalcCollisionPoint(const engine::Vector3& pos, const engine::Vector3& prevPos, float br, engine::Vector3& p) override;
    bool HasRadius() const override;

    float radius = 0.5f;
};

class SpringCapsuleCollider : public SpringCollider {
    ZIRVEL_TYPE(SpringCapsuleCollider, SpringCollider)

public:
    enum class Axis : int32_t { X = 0, Y = 1, Z = 2 };

    static void Describe(engine::TypeBuilder<SpringCapsuleCollider>& t) {
        t.Field("axis", &SpringCapsuleCollider::axis)
            .Field("length", &SpringCapsuleCollider::length)
            .Field("startRadius", &SpringCapsuleCollider::startRadius)
            .Field("endRadius", &SpringCapsuleCollider::endRadius);
    }

    void Awake() override { UpdateBeforeBone(); }
    bool CalcCollisionPoint(const engine::Vector3& pos, const engine::Vector3& prevPos, float br, engine::Vector3& p) override;
    void UpdateBeforeBone() override;
    bool HasRadius() const override;

    Axis axis = Axis::X;
    float length = 0.2f;
    float startRadius = 0.1f;
    float endRadius = 0.1f;

private:
    engine::Vector3 m_scale{1.0f, 1.0f, 1.0f};
    engine::Vector3 m_center;
    engine::Quaternion m_rotation = engine::Quaternion::identity;
    engine::Vector3 m_start;
    engine::Vector3 m_end;
    engine::Vector3 m_segment;
    engine::Vector3 m_toPos;
};

}  // namespace zirvel
