#pragma once

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/base/Vector.h"
#include "engine/physics/Physics.h"

namespace engine {
class Collider;
class Rigidbody;
class Transform;
}  // namespace engine

namespace engine::detail {

// A collider's presence in Bullet's world: its collision object and the shape built for the
// scale it was last seen with.
struct ColliderBody {
    btCollisionObject object;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshData;  // mesh colliders: views of the arrays below
    std::vector<btVector3> meshVertices;
    std::vector<int> meshIndices;
    Vector3 builtScale{0.0f, 0.0f, 0.0f};
    bool shapeDirty = true;
    bool inWorld = false;

    // Rebuilds the shape for `collider` at world scale `scale`; false when it has no usable shape
    // (a mesh without triangles).
    bool Build(const Collider& collider, Vector3 scale);
    // The collision object's pose from the collider's transform and centre.
    void Place(const Collider& collider);
};

// The one collision world of the process (main thread). Colliders join while they take part;
// their transforms are watched so that only moved ones are brought up to date before a query.
class PhysicsWorld {
public:
    static PhysicsWorld& Get();

    void Add(Collider* collider);
    void Remove(Collider* collider);
    // A collider whose shape or pose must be rebuilt before the next query.
    void MarkDirty(Collider* collider);
    void AddBody(Rigidbody* body);
    void RemoveBody(Rigidbody* body);

    void Sync();
    // Motion of the rigid bodies, then trigger enter, stay and exit.
    void FixedStep(float dt);
    // A press of the first mouse button goes to the collider under the pointer.
    void DispatchMouse();
    void Clear();

    btCollisionWorld& world() { return *m_world; }
    bool hitTriggers = true;
    Vector3 gravity{0.0f, -9.81f, 0.0f};

    // Whether a collider passes a query's layer mask and trigger rule.
    static bool Accepts(const btCollisionObject* object, int32_t layerMask, bool hitTriggers);
    static Collider* ColliderOf(const btCollisionObject* object) {
        return static_cast<Collider*>(object->getUserPointer());
    }
    // Bounds the length of an endless ray to the world's extent, so that hit fractions keep
    // their precision.
    float ClampLength(Vector3 origin, float maxDistance, float margin) const;

private:
    PhysicsWorld();
    void SyncCollider(Collider* collider);
    void UpdateTriggers();

    btDefaultCollisionConfiguration m_config;
    btCollisionDispatcher m_dispatcher{&m_config};
    btNullPairCache m_pairs;
    btDbvtBroadphase m_broadphase{&m_pairs};
    std::unique_ptr<btCollisionWorld> m_world;

    std::vector<Collider*> m_colliders;        // taking part, in the order they joined
    std::vector<Collider*> m_dirty;            // shape or pose to rebuild
    std::vector<Transform*> m_moved;           // scratch of Sync
    std::vector<Rigidbody*> m_bodies;
    // Trigger pairs touching at the last step, keyed by the two instance ids (lower first).
    struct Pair {
        Ref<Collider> a, b;
        bool seen = false;
    };
    std::map<std::pair<int32_t, int32_t>, Pair> m_pairsTouching;
};

// Colliders touching `probe` (which is not in the world, or is skipped), each once, into `out`.
void TouchingQuery(btCollisionWorld& world, btCollisionObject& probe, int32_t layerMask, bool hitTriggers,
                   std::vector<Collider*>& out);

void EnsurePhysics();

}  // namespace engine::detail
