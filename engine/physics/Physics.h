#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Mathf.h"
#include "engine/base/Object.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    Ref<Collider> collider;

    Transform* transform() const;
    Rigidbody* rigidbody() const;
};

// Collision queries over the colliders that take part (enabled, object active). Distances are
// measured from the ray's origin along its direction; a query whose direction is zero finds
// nothing. Rays do not hit colliders their origin lies inside.
class Physics {
public:
    static constexpr int32_t IgnoreRaycastLayer = 1 << 2;
    static constexpr int32_t DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int32_t AllLayers = ~0;

    // Whether queries that leave it to the global setting hit triggers (start: true).
    static bool queriesHitTriggers();
    static void set_queriesHitTriggers(bool on);
    static Vector3 gravity();
    static void set_gravity(Vector3 g);

    // The nearest hit.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                        int32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                        int32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return Raycast(ray.origin, ray.direction(), hit, maxDistance, layerMask, triggers);
    }
    // Whether anything is hit at all.
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                        int32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // One hit per collider (its nearest), in no promised order.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Mathf::Infinity,
                                              int32_t layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static void RaycastAll(const Ray& ray, float maxDistance, int32_t layerMask, QueryTriggerInteraction triggers,
                           std::vector<RaycastHit>& out);

    // A sphere of `radius` swept from `origin`. Colliders the sphere overlaps where it starts
    // are hit at distance 0, with a zero point and the normal against the sweep.
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                           float maxDistance = Mathf::Infinity, int32_t layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                           int32_t layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return SphereCast(ray.origin, radius, ray.direction(), hit, maxDistance, layerMask, triggers);
    }
    static std::vector<RaycastHit> SphereCastAll(const Ray& ray, float radius, float maxDistance = Mathf::Infinity,
                                                 int32_t layerMask = DefaultRaycastLayers,
                                                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Into `out` (cleared first), so a caller that probes every frame reuses its buffer.
    static void SphereCastAll(const Ray& ray, float radius, float maxDistance, int32_t layerMask,
                              QueryTriggerInteraction triggers, std::vector<RaycastHit>& out);

    // Colliders that touch or lie inside the sphere.
    static std::vector<Collider*> OverlapSphere(Vector3 position, float radius, int32_t layerMask = AllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static void OverlapSphere(Vector3 position, float radius, int32_t layerMask, QueryTriggerInteraction triggers,
                              std::vector<Collider*>& out);

    // Brings every collider's pose up to date with its transform now (queries and the fixed
    // step do it themselves).
    static void SyncTransforms();
};

}  // namespace engine
