/*
 * Declares the camera guard's tunable settings and the state it carries between frames. LateUpdate
 * writes that state, and the public getters report the result of its latest run.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Transform.h"

namespace zirvel {

// Keeps the rig's camera in front of what lies between the pivot and the camera, and turns the
// zoom axis ("Zooming") into the wanted camera distance between `zoomMinDistance` and
// `zoomMaxDistance`.
class ProtectCameraFromWallClip : public engine::Behaviour {
    ZIRVEL_TYPE(ProtectCameraFromWallClip, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<ProtectCameraFromWallClip>& t) {
        t.Field("clipMoveTime", &ProtectCameraFromWallClip::clipMoveTime)
            .Field("returnTime", &ProtectCameraFromWallClip::returnTime)
            .Field("sphereCastRadius", &ProtectCameraFromWallClip::sphereCastRadius)
            .Field("visualiseInEditor", &ProtectCameraFromWallClip::visualiseInEditor)
            .Field("closestDistance", &ProtectCameraFromWallClip::closestDistance)
            .Field("dontClipTag", &ProtectCameraFromWallClip::dontClipTag)
            .Field("zoomMaxDistance", &ProtectCameraFromWallClip::zoomMaxDistance)
            .Field("zoomMinDistance", &ProtectCameraFromWallClip::zoomMinDistance)
            .Field("zoomFactor", &ProtectCameraFromWallClip::zoomFactor);
    }

    // Smoothing times for moving in and moving back out; the shorter one makes the camera dodge an
    // obstacle quickly and return gently.
    float clipMoveTime = 0.05f;
    float returnTime = 0.4f;
    // Sets the probe's thickness and also how far in front of the pivot it starts.
    float sphereCastRadius = 0.1f;
    bool visualiseInEditor = false;
    float closestDistance = 0.5f;
    // Colliders whose rigidbody carries this tag do not push the camera in.
    std::string dontClipTag = "Player";
    float zoomMaxDistance = 10.0f;
    float zoomMinDistance = 1.0f;
    float zoomFactor = 0.2f;

    bool protecting() const { return m_protecting; }
    bool isZooming() const { return m_zooming; }
    // The wanted distance, which can be larger than currentDistance while an obstacle holds the
    // camera in.
    float ZoomingTargetDis() const { return m_OriginalDist; }
    float currentDistance() const { return m_CurrentDist; }

    void Start() override;
    void LateUpdate() override;

private:
    bool Ignored(const engine::Collider* c) const;
    void HandleZoomEvent(float targetDist);

    // Set together in Start; both stay empty when no suitable camera is found.
    engine::Ref<engine::Transform> m_Cam;
    engine::Ref<engine::Transform> m_Pivot;
    // Begins as the length of the camera's local position, then follows the zoom.
    float m_OriginalDist = 0.0f;
    // Carried from frame to frame by SmoothDamp; resetting it would make the motion jerk.
    float m_MoveVelocity = 0.0f;
    float m_CurrentDist = 0.0f;
    engine::Ray m_Ray;
    // Results of the current frame's probe, with no meaning between frames.
    std::vector<engine::RaycastHit> m_Hits;
    std::vector<engine::Collider*> m_Overlaps;
    bool m_protecting = false;
    bool m_zooming = false;
};

}  // namespace zirvel
