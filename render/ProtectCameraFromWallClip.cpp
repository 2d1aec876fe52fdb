/*
 * Pulls a camera along its pivot's backward axis to stay in front of obstacles. Each LateUpdate
 * probes from the pivot towards the camera, turns the nearest accepted hit into a distance, lets
 * the zoom axis adjust the wanted distance, and then smooths the current distance towards the
 * smaller of the two. Start must find a camera below a pivot first; otherwise LateUpdate returns
 * at once.
 */
#include "render/ProtectCameraFromWallClip.h"

#include <algorithm>

#include "core/base/GameDebug.h"
#include "engine/base/Mathf.h"
#include "engine/base/Time.h"
#include "engine/dialogue/InputDeviceManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"

namespace zirvel {

using engine::Mathf;
using engine::Vector3;

void ProtectCameraFromWallClip::Start() {
    auto* cam = GetComponentInChildren<engine::Camera>(true);
    if (!cam || !cam->transform()->parent() || cam->gameObject() == gameObject()) {
        GameDebug::LogWarning("wall-clip guard on " + name() + " has no camera under a pivot; the camera stays where it is");
        return;
    }
    m_Cam = cam->transform();
    m_Pivot = cam->transform()->parent();
    m_OriginalDist = m_Cam->localPosition().magnitude();
    m_CurrentDist = m_OriginalDist;
}

// A solid collider without a rigidbody is never ignored, because the tag is read from the body.
bool ProtectCameraFromWallClip::Ignored(const engine::Collider* c) const {
    if (c->isTrigger()) return true;
    engine::Rigidbody* body = c->attachedRigidbody();
    return body && body->CompareTag(dontClipTag);
}

void ProtectCameraFromWallClip::LateUpdate() {
    engine::Transform* cam = m_Cam.get();
    engine::Transform* pivot = m_Pivot.get();
    if (!cam || !pivot) return;
    float targetDist = m_OriginalDist;
    Vector3 forward = pivot->forward();
    // Starts one radius in front of the pivot and points backwards. With radius 0.1 and wanted
    // distance 5, the sphere travels 5.1 and its centre ends 5 behind the pivot.
    m_Ray = engine::Ray(pivot->position() + forward * sphereCastRadius, -forward);
    // A start inside something solid: probe with a ray from a little further in front.
    engine::Physics::OverlapSphere(m_Ray.origin, sphereCastRadius, engine::Physics::AllLayers,
                                   engine::QueryTriggerInteraction::UseGlobal, m_Overlaps);
    bool initialIntersect = std::any_of(m_Overlaps.begin(), m_Overlaps.end(),
                                        [this](const engine::Collider* c) { return !Ignored(c); });
    if (initialIntersect) {
        m_Ray.origin = m_Ray.origin + forward * sphereCastRadius;
        engine::Physics::RaycastAll(m_Ray, m_OriginalDist - sphereCastRadius, engine::Physics::DefaultRaycastLayers,
                                    engine::QueryTriggerInteraction::UseGlobal, m_Hits);
    } else {
        engine::Physics::SphereCastAll(m_Ray, sphereCastRadius, m_OriginalDist + sphereCastRadius,
                                       engine::Physics::DefaultRaycastLayers, engine::QueryTriggerInteraction::UseGlobal,
                                       m_Hits);
    }
    std::sort(m_Hits.begin(), m_Hits.end(),
              [](const engine::RaycastHit& a, const engine::RaycastHit& b) { return a.distance < b.distance; });
    bool hitSomething = false;
    float nearest = Mathf::Infinity;
    for (const engine::RaycastHit& hit : m_Hits) {
        const engine::Collider* c = hit.collider.get();
        if (!c || hit.distance >= nearest || Ignored(c)) continue;
        nearest = hit.distance;
        // Points behind the pivot have negative local z, so a hit at z = -3 gives distance 3.
        targetDist = -pivot->InverseTransformPoint(hit.point).z;
        hitSomething = true;
    }
    // Runs before the minimum below because it may change m_OriginalDist.
    HandleZoomEvent(targetDist);
    targetDist = std::min(m_OriginalDist, targetDist);
    m_protecting = hitSomething;
    const float time = m_CurrentDist > targetDist ? clipMoveTime : returnTime;
    m_CurrentDist = Mathf::SmoothDamp(m_CurrentDist, targetDist, m_MoveVelocity, time, Mathf::Infinity,
                                      engine::Time::deltaTime());
    // The lower limit wins over the obstacle: a target of 0.3 with closestDistance 0.5 leaves the
    // camera at 0.5.
    m_CurrentDist = std::max(closestDistance, m_CurrentDist);
    cam->set_localPosition(Vector3(0.0f, 0.0f, -m_CurrentDist));
}

void ProtectCameraFromWallClip::HandleZoomEvent(float targetDist) {
    const float zoom = engine::dialogue::InputDeviceManager::GetAxis("Zooming") * zoomFactor;
    m_zooming = zoom != 0.0f;
    // A positive axis moves closer: target 5 and zoom 0.2 make the wanted distance 4.8. When an
    // obstacle holds the target below zoomMinDistance, input is ignored and the wanted distance
    // survives.
    if (targetDist >= zoomMinDistance && zoom != 0.0f)
        m_OriginalDist = Mathf::Clamp(targetDist - zoom, zoomMinDistance, zoomMaxDistance);
}

}  // namespace zirvel
