/*
 * Turns collider components into Bullet shapes and poses and keeps the physics world told of
 * changes. Enabling and disabling add and remove the collider, while setters store a value and go
 * through ShapeChanged, which marks the body dirty instead of rebuilding at once. Build bakes size
 * and scale into the shape; Place puts the centre, position and rotation into the object's world
 * transform.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Debug.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

using detail::PhysicsWorld;

namespace {

btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float MaxOf(float a, float b) { return a > b ? a : b; }

// A mesh has no centre of its own and gets the zero vector, so its vertices sit directly in the
// object's local space.
Vector3 CenterOf(const Collider& c) {
    if (auto* b = dynamic_cast<const BoxCollider*>(&c)) return b->center();
    if (auto* s = dynamic_cast<const SphereCollider*>(&c)) return s->center();
    if (auto* k = dynamic_cast<const CapsuleCollider*>(&c)) return k->center();
    return Vector3();
}

}  // namespace

namespace detail {

// Returns false when no shape could be made; builtScale and shapeDirty then keep their old values.
bool ColliderBody::Build(const Collider& collider, Vector3 scale) {
    Vector3 s = Abs(scale);
    // The shape goes first because a triangle mesh shape holds a plain pointer into meshData,
    // which in turn reads meshVertices and meshIndices in place.
    shape.reset();
    meshData.reset();
    if (auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        Vector3 half = Abs(box->m_size) * 0.5f;
        // Size (2, -4, 1) under scale (-1, 1, 3) gives half extents (1, 2, 1.5); signs don't
        // matter to a symmetric box.
        half = {half.x * s.x, half.y * s.y, half.z * s.z};
        // Bullet keeps the faces where they are: its margin lies inside the half extents.
        shape = std::make_unique<btBoxShape>(Bt(half));
    } else if (auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
        // A sphere can't be stretched, so the largest axis decides: radius 0.5 under scale (1, 3,
        // 2) becomes 1.5.
        float r = std::fabs(sphere->m_radius) * std::max({s.x, s.y, s.z});
        shape = std::make_unique<btSphereShape>(r);
    } else if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
        int axis = std::clamp(capsule->m_direction, 0, 2);
        float axial = axis == 0 ? s.x : axis == 1 ? s.y : s.z;
        float across = axis == 0 ? MaxOf(s.y, s.z) : axis == 1 ? MaxOf(s.x, s.z) : MaxOf(s.x, s.y);
        float r = std::fabs(capsule->m_radius) * across;
        float h = std::fabs(capsule->m_height) * axial;
        // Bullet wants the length between the cap centres, not the full height. Height 2 and
        // radius 0.5 at scale 1 give 1; with the radius widened to 1 it is 0 and the capsule
        // becomes a sphere.
        float cylinder = std::max(0.0f, h - 2.0f * r);
        if (axis == 0) shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
        else if (axis == 1) shape = std::make_unique<btCapsuleShape>(r, cylinder);
        else shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
    } else if (auto* mesh = dynamic_cast<const MeshCollider*>(&collider)) {
        // Content gives the arrays as they are: Bullet must never read past them.
        const size_t n = mesh->m_vertices.size();
        // Passing this test also proves there is at least one vertex, which the access to
        // meshVertices[0] below relies on.
        if (mesh->m_triangles.size() < 3 || mesh->m_triangles.size() % 3 != 0 ||
            std::any_of(mesh->m_triangles.begin(), mesh->m_triangles.end(),
                        [n](int i) { return i < 0 || static_cast<size_t>(i) >= n; })) {
            Debug::LogWarning("MeshCollider " + collider.name() + " has no usable triangles and takes no part in physics.");
            return false;
        }
        meshVertices.clear();
        // The signed scale is used here, since a mesh, unlike the other shapes, looks different
        // when mirrored.
        for (Vector3 v : mesh->m_vertices) meshVertices.push_back(btVector3(v.x * scale.x, v.y * scale.y, v.z * scale.z));
        meshIndices = mesh->m_triangles;
        // A mirrored scale turns the winding around; keep the front faces outside.
        if (scale.x * scale.y * scale.z < 0.0f) {
            for (size_t i = 0; i + 2 < meshIndices.size(); i += 3) std::swap(meshIndices[i + 1], meshIndices[i + 2]);
        }
        // Bullet keeps these pointers without copying, so both vectors must stay untouched while
        // the shape lives. The vertex stride is sizeof(btVector3) because it holds a fourth,
        // unused float.
        meshData = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(meshIndices.size() / 3), meshIndices.data(), static_cast<int>(3 * sizeof(int)),
            static_cast<int>(meshVertices.size()), meshVertices[0].m_floats, static_cast<int>(sizeof(btVector3)));
        shape = std::make_unique<btBvhTriangleMeshShape>(meshData.get(), true);
    }
    if (!shape) return false;
    object.setCollisionShape(shape.get());
    builtScale = scale;
    shapeDirty = false;
    return true;
}

// Scale is left out of the transform because the shape already contains it.
void ColliderBody::Place(const Collider& collider) {
    const Transform* t = collider.transform();
    Vector3 c = CenterOf(collider);
    Vector3 p = t->TransformPoint(c);
    Quaternion q = t->rotation();
    object.setWorldTransform(btTransform(btQuaternion(q.x, q.y, q.z, q.w), Bt(p)));
}

}  // namespace detail

Collider::Collider() = default;
Collider::~Collider() = default;

void Collider::OnEnable() { PhysicsWorld::Get().Add(this); }
void Collider::OnDisable() { PhysicsWorld::Get().Remove(this); }
// A new parent can change the world scale that is baked into the shape.
void Collider::OnTransformParentChanged() { ShapeChanged(); }

void Collider::ShapeChanged() {
    if (!m_body) return;
    m_body->shapeDirty = true;
    PhysicsWorld::Get().MarkDirty(this);
}

// Sync runs before the box is read, so pending field and transform changes are included.
Bounds Collider::bounds() const {
    if (!m_body || !m_body->inWorld) return Bounds(transform()->position(), Vector3());
    PhysicsWorld::Get().Sync();
    btVector3 mn, mx;
    m_body->object.getCollisionShape()->getAabb(m_body->object.getWorldTransform(), mn, mx);
    Bounds b;
    b.SetMinMax(Vector3(mn.x(), mn.y(), mn.z()), Vector3(mx.x(), mx.y(), mx.z()));
    return b;
}

Rigidbody* Collider::attachedRigidbody() const { return GetComponentInParent<Rigidbody>(true); }

void BoxCollider::set_center(Vector3 c) {
    m_center = c;
    ShapeChanged();
}
void BoxCollider::set_size(Vector3 s) {
    m_size = s;
    ShapeChanged();
}
void SphereCollider::set_center(Vector3 c) {
    m_center = c;
    ShapeChanged();
}
void SphereCollider::set_radius(float r) {
    m_radius = r;
    ShapeChanged();
}
void CapsuleCollider::set_center(Vector3 c) {
    m_center = c;
    ShapeChanged();
}
void CapsuleCollider::set_radius(float r) {
    m_radius = r;
    ShapeChanged();
}
void CapsuleCollider::set_height(float h) {
    m_height = h;
    ShapeChanged();
}
// The value is stored unclamped; Build limits it to 0..2, so 5 acts as the z axis.
void CapsuleCollider::set_direction(int axis) {
    m_direction = axis;
    ShapeChanged();
}

// Everything is checked before anything is moved, so a refused call keeps the old mesh. Empty
// lists pass here, but Build then finds no usable triangles.
void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
    if (triangles.size() % 3 != 0) {
        Debug::LogError("MeshCollider.SetMesh: the triangle list must hold three indices per triangle.");
        return;
    }
    for (int i : triangles) {
        if (i < 0 || static_cast<size_t>(i) >= vertices.size()) {
            Debug::LogError("MeshCollider.SetMesh: a triangle index lies outside the vertex list.");
            return;
        }
    }
    m_vertices = std::move(vertices);
    m_triangles = std::move(triangles);
    ShapeChanged();
}

}  // namespace engine
