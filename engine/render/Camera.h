#pragma once

#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/base/Matrix4x4.h"
#include "engine/base/Vector.h"
#include "engine/scene/Behaviour.h"

namespace engine {

// A (headless) camera: the projection settings and the point conversions between world,
// viewport and screen. Left-handed world, the camera looks along its object's +Z; camera space
// is right-handed with the view along -Z, as the projection matrices expect.
class Camera : public Behaviour {
    ZIRVEL_TYPE(Camera, Behaviour)

public:
    static void Describe(TypeBuilder<Camera>& t) {
        t.Field("fieldOfView", &Camera::m_fieldOfView)
            .Field("nearClipPlane", &Camera::m_near)
            .Field("farClipPlane", &Camera::m_far)
            .Field("orthographic", &Camera::m_orthographic)
            .Field("orthographicSize", &Camera::m_orthographicSize)
            .Field("depth", &Camera::m_depth);
    }

    // The first enabled camera whose object is active and tagged "MainCamera"; null when none.
    static Camera* main();

    // Vertical field of view in degrees.
    float fieldOfView() const { return m_fieldOfView; }
    void set_fieldOfView(float degrees) { m_fieldOfView = degrees; }
    // Width over height; follows the screen until set, and again after ResetAspect.
    float aspect() const;
    void set_aspect(float aspect);
    void ResetAspect() { m_aspectSet = false; }
    float nearClipPlane() const { return m_near; }
    void set_nearClipPlane(float d) { m_near = d; }
    float farClipPlane() const { return m_far; }
    void set_farClipPlane(float d) { m_far = d; }
    bool orthographic() const { return m_orthographic; }
    void set_orthographic(bool on) { m_orthographic = on; }
    // Half the vertical extent of the orthographic view, in world units.
    float orthographicSize() const { return m_orthographicSize; }
    void set_orthographicSize(float size) { m_orthographicSize = size; }
    float depth() const { return m_depth; }
    void set_depth(float depth) { m_depth = depth; }
    int pixelWidth() const;
    int pixelHeight() const;

    // World to camera space (scale of the object ignored, z negated).
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const { return worldToCameraMatrix().inverse(); }
    Matrix4x4 projectionMatrix() const;

    // x, y: 0..1 across the view (bottom left is 0, 0); z: distance in front of the camera in
    // world units. A point behind the camera gives a mirrored x, y and a negative z.
    Vector3 WorldToViewportPoint(Vector3 position) const;
    // The viewport point in pixels.
    Vector3 WorldToScreenPoint(Vector3 position) const;
    // The inverse of WorldToViewportPoint: z is the distance in front of the camera.
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;

private:
    float m_fieldOfView = 60.0f;
    float m_aspect = 1.0f;
    bool m_aspectSet = false;
    float m_near = 0.3f;
    float m_far = 1000.0f;
    bool m_orthographic = false;
    float m_orthographicSize = 5.0f;
    float m_depth = 0.0f;
};

}  // namespace engine
