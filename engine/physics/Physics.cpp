/*
 * Answers ray, sphere sweep and overlap queries against the Bullet world owned by PhysicsWorld. A
 * cast first empties its result, then builds a Query, which checks the input and syncs the
 * colliders; CastRay or CastSphere runs the Bullet test, and a callback turns raw hits into
 * RaycastHit records. The nearest-hit and all-hits forms share these callbacks and differ by one
 * flag. OverlapSphere needs no direction or length, so it does its own check and sync before the
 * test.
 */
#include "engine/physics/Physics.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/PhysicsWorld.h"
#include "engine/scene/Transform.h"

namespace engine {

using detail::PhysicsWorld;

namespace {

btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 Vec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// An explicit Ignore or Collide overrides the global setting.
bool HitTriggers(QueryTriggerInteraction q) {
    if (q == QueryTriggerInteraction::UseGlobal) return PhysicsWorld::Get().hitTriggers;
    return q == QueryTriggerInteraction::Collide;
}

// What every query starts with: colliders up to date, a usable direction and length.
struct Query {
    Vector3 origin, dir;
    float length = 0.0f;
    bool ok = false;

    Query(Vector3 o, Vector3 d, float maxDistance, float margin) : origin(o), dir(d.normalized()) {
        // The negated comparison also refuses a NaN distance, while infinity passes and is left to
        // ClampLength. Adding the origin's components finds a NaN in any of them with one test. A
        // refused query returns before Sync and leaves ok false.
        if (dir.sqrMagnitude() == 0.0f || !(maxDistance >= 0.0f) || std::isnan(o.x + o.y + o.z)) return;
        PhysicsWorld& w = PhysicsWorld::Get();
        w.Sync();
        // The margin is the sphere's radius for sweeps and 0 for rays.
        length = w.ClampLength(o, maxDistance, margin);
        ok = true;
    }
};

// Nearest or every hit of a ray. Hits on a face seen from behind (the origin inside a convex
// shape, the back of a triangle) are not hits.
struct RayHits : btCollisionWorld::RayResultCallback {
    int32_t layerMask;
    bool triggers;
    bool all;
    Vector3 origin, dir;
    float length;
    std::vector<RaycastHit>* out;

    RayHits(const Query& q, int32_t mask, bool hitTriggers, bool every, std::vector<RaycastHit>* hits)
        : layerMask(mask), triggers(hitTriggers), all(every), origin(q.origin), dir(q.dir), length(q.length), out(hits) {
        // This flag acts on triangles; the normal test in addSingleResult deals with other shapes.
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return PhysicsWorld::Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), layerMask, triggers);
    }
    // Bullet passes over hits beyond m_closestHitFraction, so lowering it narrows the search. With
    // `all` set it is left alone, because a near collider must not hide those behind it.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A normal pointing along the ray means the face is seen from behind: direction (0, 0, 1)
        // drops normal (0, 0, 1) and keeps (0, 0, -1). Returning the unchanged fraction lets the
        // search go on as if nothing was hit.
        if (n.dot(Bt(dir)) > 0.0f) return m_closestHitFraction;
        Collider* c = PhysicsWorld::ColliderOf(r.m_collisionObject);
        float f = r.m_hitFraction;
        RaycastHit* slot = nullptr;
        if (!all) {
            if (out->empty()) out->emplace_back();
            slot = &out->front();
            m_closestHitFraction = f;
        } else {
            // A mesh can report several triangles, but each collider keeps one entry. With length
            // 10, a first hit at fraction 0.5 is stored as 5; a later 0.7 is dropped and a later
            // 0.2 overwrites it with 2.
            for (RaycastHit& h : *out) {
                if (h.collider.get() == c) {
                    if (h.distance <= f * length) return m_closestHitFraction;
                    slot = &h;
                }
            }
            if (!slot) slot = &out->emplace_back();
        }
        m_collisionObject = r.m_collisionObject;
        slot->distance = f * length;
        slot->point = origin + dir * slot->distance;
        slot->normal = Vec(n.normalized());
        slot->collider = c;
        return m_closestHitFraction;
    }
};

struct SweepHits : btCollisionWorld::ConvexResultCallback {
    int32_t layerMask;
    bool triggers;
    bool all;
    Vector3 dir;
    float length;
    std::vector<RaycastHit>* out;

    SweepHits(const Query& q, int32_t mask, bool hitTriggers, bool every, std::vector<RaycastHit>* hits)
        : layerMask(mask), triggers(hitTriggers), all(every), dir(q.dir), length(q.length), out(hits) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return PhysicsWorld::Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), layerMask, triggers);
    }
    // Keeps the nearest hit per collider, or a single one overall when `all` is false, since then
    // whatever entry exists is the rival. On equal distances the first one stays.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        Collider* c = PhysicsWorld::ColliderOf(r.m_hitCollisionObject);
        float f = r.m_hitFraction;
        float d = f * length;
        RaycastHit* slot = nullptr;
        for (RaycastHit& h : *out) {
            if (all ? h.collider.get() == c : true) {
                if (h.distance <= d) return m_closestHitFraction;
                slot = &h;
            }
        }
        if (!slot) slot = &out->emplace_back();
        if (!all) m_closestHitFraction = f;
        slot->collider = c;
        slot->distance = d;
        // At fraction 0 the sphere has not moved yet, so there is no contact from the sweep to
        // report.
        if (f <= 0.0f) {
            // Overlapping where the sweep starts.
            slot->point = Vector3();
            slot->normal = -dir;
        } else {
            btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                             : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            // The point is taken as world space as it stands, while the normal may come in the
            // object's space and need rotating.
            slot->point = Vec(r.m_hitPointLocal);
            slot->normal = Vec(n.normalized());
        }
        return m_closestHitFraction;
    }
};

// The callback must get the same length as the ray's end point, as it turns Bullet's fractions
// back into distances with it.
void CastRay(const Query& q, int32_t mask, bool triggers, bool all, std::vector<RaycastHit>& out) {
    RayHits cb(q, mask, triggers, all, &out);
    btVector3 from = Bt(q.origin), to = Bt(q.origin + q.dir * q.length);
    PhysicsWorld::Get().world().rayTest(from, to, cb);
}

void CastSphere(const Query& q, float radius, int32_t mask, bool triggers, bool all, std::vector<RaycastHit>& out) {
    btSphereShape sphere(std::max(radius, 0.0f));
    // A sweep needs a path; one of no length still finds what overlaps at the start.
    float length = std::max(q.length, 1e-4f);
    btTransform from(btQuaternion::getIdentity(), Bt(q.origin));
    btTransform to(btQuaternion::getIdentity(), Bt(q.origin + q.dir * length));
    SweepHits cb(q, mask, triggers, all, &out);
    // Fractions refer to the path really swept, so the callback needs the lengthened value and not
    // q.length.
    cb.length = length;
    PhysicsWorld::Get().world().convexSweepTest(&sphere, from, to, cb, 0.0f);
    // Removes what only the lengthening found. For a requested length of 0, a hit at fraction 0.5
    // lies at 0.00005 and goes, while an overlap at distance 0 stays.
    if (q.length < length) std::erase_if(out, [&q](const RaycastHit& h) { return h.distance > q.length; });
}

}  // namespace

// A default RaycastHit, as left by a miss, has no collider and gives null here.
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

bool Physics::queriesHitTriggers() { return PhysicsWorld::Get().hitTriggers; }
void Physics::set_queriesHitTriggers(bool on) { PhysicsWorld::Get().hitTriggers = on; }
Vector3 Physics::gravity() { return PhysicsWorld::Get().gravity; }
void Physics::set_gravity(Vector3 g) { PhysicsWorld::Get().gravity = g; }

void Physics::SyncTransforms() { PhysicsWorld::Get().Sync(); }

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int32_t layerMask,
                      QueryTriggerInteraction triggers) {
    // Reset before the input check, so a refused query does not leave an earlier hit in the
    // caller's variable.
    hit = RaycastHit();
    Query q(origin, direction, maxDistance, 0.0f);
    if (!q.ok) return false;
    // The buffer keeps its capacity between calls on the same thread, which spares an allocation
    // per ray. It also keeps its entries, hence the clear.
    thread_local std::vector<RaycastHit> hits;
    hits.clear();
    CastRay(q, layerMask, HitTriggers(triggers), false, hits);
    if (hits.empty()) return false;
    hit = std::move(hits.front());
    return true;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    // This still looks for the nearest hit and then discards it.
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int32_t layerMask,
                                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    RaycastAll(ray, maxDistance, layerMask, triggers, hits);
    return hits;
}

void Physics::RaycastAll(const Ray& ray, float maxDistance, int32_t layerMask, QueryTriggerInteraction triggers,
                         std::vector<RaycastHit>& out) {
    // Clearing first means a refused query yields an empty list rather than old results.
    out.clear();
    Query q(ray.origin, ray.direction(), maxDistance, 0.0f);
    if (q.ok) CastRay(q, layerMask, HitTriggers(triggers), true, out);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         int32_t layerMask, QueryTriggerInteraction triggers) {
    hit = RaycastHit();
    Query q(origin, direction, maxDistance, radius);
    if (!q.ok) return false;
    thread_local std::vector<RaycastHit> hits;
    hits.clear();
    // With `all` false the callback stores at most one entry, so the front is the nearest hit.
    CastSphere(q, radius, layerMask, HitTriggers(triggers), false, hits);
    if (hits.empty()) return false;
    hit = std::move(hits.front());
    return true;
}

std::vector<RaycastHit> Physics::SphereCastAll(const Ray& ray, float radius, float maxDistance,
                                               int32_t layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    SphereCastAll(ray, radius, maxDistance, layerMask, triggers, hits);
    return hits;
}

void Physics::SphereCastAll(const Ray& ray, float radius, float maxDistance, int32_t layerMask,
                            QueryTriggerInteraction triggers, std::vector<RaycastHit>& out) {
    out.clear();
    Query q(ray.origin, ray.direction(), maxDistance, radius);
    // A collider already overlapped at the start is listed too, at distance 0.
    if (q.ok) CastSphere(q, radius, layerMask, HitTriggers(triggers), true, out);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 position, float radius, int32_t layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    OverlapSphere(position, radius, layerMask, triggers, out);
    return out;
}

void Physics::OverlapSphere(Vector3 position, float radius, int32_t layerMask, QueryTriggerInteraction triggers,
                            std::vector<Collider*>& out) {
    out.clear();
    // Refuses negative and NaN radii; 0 is allowed and tests a single point.
    if (!(radius >= 0.0f)) return;
    PhysicsWorld& w = PhysicsWorld::Get();
    w.Sync();
    btSphereShape sphere(radius);
    // The probe is a temporary object that is not added to the world. It holds a plain pointer to
    // the sphere, which is declared first and so outlives it.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(position)));
    detail::TouchingQuery(w.world(), probe, layerMask, HitTriggers(triggers), out);
}

}  // namespace engine
