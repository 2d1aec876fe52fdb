#pragma once

#include <memory>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class Rigidbody;

namespace detail {
struct ColliderBody;
class PhysicsWorld;
}  // namespace detail

// A shape in the collision world. It takes part while it is enabled and its object is active;
// its pose follows its transform (centre in local space, scaled with the object). Triggers are
// reported to scripts of the objects that touch them; queries may skip them.
class Collider : public Behaviour {
    ZIRVEL_TYPE(Collider, Behaviour)

public:
    static void Describe(TypeBuilder<Collider>& t) { t.Field("isTrigger", &Collider::m_isTrigger); }

    ~Collider() override;

    bool isTrigger() const { return m_isTrigger; }
    void set_isTrigger(bool on) { m_isTrigger = on; }
    // The world-space box around the shape; empty (at the object's position) while it takes no
    // part in the collision world.
    Bounds bounds() const;
    // The rigid body on this object or the nearest parent that has one.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

protected:
    Collider();
    // Field changes that alter the shape rebuild it before the next query.
    void ShapeChanged();

private:
    friend class detail::PhysicsWorld;
    friend struct detail::ColliderBody;

    bool m_isTrigger = false;
    std::unique_ptr<detail::ColliderBody> m_body;
};

class BoxCollider final : public Collider {
    ZIRVEL_TYPE(BoxCollider, Collider)

public:
    static void Describe(TypeBuilder<BoxCollider>& t) {
        t.Field("center", &BoxCollider::m_center).Field("size", &BoxCollider::m_size);
    }

    Vector3 center() const { return m_center; }
    void set_center(Vector3 c);
    Vector3 size() const { return m_size; }
    void set_size(Vector3 s);

private:
    friend struct detail::ColliderBody;
    Vector3 m_center;
    Vector3 m_size{1.0f, 1.0f, 1.0f};
};

class SphereCollider final : public Collider {
    ZIRVEL_TYPE(SphereCollider, Collider)

public:
    static void Describe(TypeBuilder<SphereCollider>& t) {
        t.Field("center", &SphereCollider::m_center).Field("radius", &SphereCollider::m_radius);
    }

    Vector3 center() const { return m_center; }
    void set_center(Vector3 c);
    float radius() const { return m_radius; }
    void set_radius(float r);

private:
    friend struct detail::ColliderBody;
    Vector3 m_center;
    float m_radius = 0.5f;
};

// Height includes both caps; `direction` is the axis it lies along (0 x, 1 y, 2 z).
class CapsuleCollider final : public Collider {
    ZIRVEL_TYPE(CapsuleCollider, Collider)

public:
    static void Describe(TypeBuilder<CapsuleCollider>& t) {
        t.Field("center", &CapsuleCollider::m_center)
            .Field("radius", &CapsuleCollider::m_radius)
            .Field("height", &CapsuleCollider::m_height)
            .Field("direction", &CapsuleCollider::m_direction);
    }

    Vector3 center() const { return m_center; }
    void set_center(Vector3 c);
    float radius() const { return m_radius; }
    void set_radius(float r);
    float height() const { return m_height; }
    void set_height(float h);
    int direction() const { return m_direction; }
    void set_direction(int axis);

private:
    friend struct detail::ColliderBody;
    Vector3 m_center;
    float m_radius = 0.5f;
    float m_height = 2.0f;
    int m_direction = 1;
};

// Triangles in the object's local space (content: `vertices` and `triangles`, three indices a
// triangle). Only a triangle's front face (clockwise seen from outside) is hit by rays.
class MeshCollider final : public Collider {
    ZIRVEL_TYPE(MeshCollider, Collider)

public:
    static void Describe(TypeBuilder<MeshCollider>& t) {
        t.Field("vertices", &MeshCollider::m_vertices).Field("triangles", &MeshCollider::m_triangles);
    }

    const std::vector<Vector3>& vertices() const { return m_vertices; }
    const std::vector<int>& triangles() const { return m_triangles; }
    // Indices out of range or a count that is not a multiple of three are refused (logged).
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);

private:
    friend struct detail::ColliderBody;
    std::vector<Vector3> m_vertices;
    std::vector<int> m_triangles;
};

}  // namespace engine
