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

    // The collider as its last UpdateBeforeBone left it, in world space: a sphere (centre `a`,
    // radius r0) or a capsule (segment from `a` along `seg`, radius r0 at its start and r1 at its
    // end). Other shapes answer through CalcCollisionPoint only.
    struct Shape {
        enum class Kind : uint8_t { Other, Sphere, Capsule };
        Kind kind = Kind::Other;
        engine::Vector3 a;
        engine::Vector3 seg;
        float len2 = 0.0f;
        float r0 = 0.0f;
        float r1 = 0.0f;
    };
    const Shape& shape() const { return m_shape; }
    // Pushes `pos` (a tip of radius `br`) out of a sphere or capsule shape; false when outside.
    [[gnu::always_inline]] static bool Collide(const Shape& shape, const engine::Vector3& pos, float br, engine::Vector3& p) {
        if (shape.kind == Shape::Kind::Sphere) return PushOut(shape.a, shape.r0 + br, pos, p);
        // The point of the segment closest to `pos`, with the radius there.
        float t = shape.len2 > 0.0f ? engine::Vector3::Dot(pos - shape.a, shape.seg) / shape.len2 : 0.0f;
        t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
        if (t < 0.0001f) return PushOut(shape.a, shape.r0 + br, pos, p);
        if (t > 0.9999f) return PushOut(shape.a + shape.seg, shape.r1 + br, pos, p);
        return PushOut(shape.a + shape.seg * t, shape.r0 + (shape.r1 - shape.r0) * t + br, pos, p);
    }
    // Pushes `pos` out to the sphere of radius `r` about `centre`; false when it is outside.
    [[gnu::always_inline]] static bool PushOut(const engine::Vector3& centre, float r, const engine::Vector3& pos, engine::Vector3& p) {
        const engine::Vector3 d = pos - centre;
        if (d.sqrMagnitude() > r * r) {
            p = pos;
            return false;
        }
        p = centre + d.normalized() * r;
        return true;
    }

    engine::Vector3 Center() const { return centerOffset; }
    void set_Center(engine::Vector3 c) { centerOffset = c; }

    engine::Vector3 centerOffset{0.0f, 0.0f, 0.0f};
    ColliderPart part = ColliderPart::None;

protected:
    Shape m_shape;
};

class SpringSphereCollider : public SpringCollider {
    ZIRVEL_TYPE(SpringSphereCollider, SpringCollider)

public:
    static void Describe(engine::TypeBuilder<SpringSphereCollider>& t) { t.Field("radius", &SpringSphereCollider::radius); }

    void Awake() override { UpdateBeforeBone(); }
    bool CalcCollisionPoint(const engine::Vector3& pos, const engine::Vector3& prevPos, float br, engine::Vector3& p) override;
    // Caches the centre and the scaled radius: the body regions colliders sit on do not move
    // while the bones of one update are stepped.
    void UpdateBeforeBone() override;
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
};

}  // namespace zirvel
