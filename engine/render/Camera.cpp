#include "engine/render/Camera.h"

#include <cmath>

#include "engine/base/Debug.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Screen.h"
#include "engine/scene/Transform.h"

namespace engine {

Camera* Camera::main() {
    for (GameObject* go : GameObject::FindGameObjectsWithTag("MainCamera")) {
        if (!go->activeInHierarchy()) continue;
        for (Camera* cam : go->GetComponents<Camera>())
            if (cam->isActiveAndEnabled()) return cam;
    }
    return nullptr;
}

float Camera::aspect() const {
    if (m_aspectSet) return m_aspect;
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

void Camera::set_aspect(float aspect) {
    if (!(aspect > 0.0f) || !std::isfinite(aspect)) {
        Debug::LogError("Camera aspect must be a positive number.");
        return;
    }
    m_aspect = aspect;
    m_aspectSet = true;
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    Matrix4x4 cameraToWorld = Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one);
    return Matrix4x4::Scale(Vector3(1.0f, 1.0f, -1.0f)) * cameraToWorld.inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    float a = aspect();
    if (m_orthographic) {
        float h = m_orthographicSize;
        return Matrix4x4::Ortho(-h * a, h * a, -h, h, m_near, m_far);
    }
    return Matrix4x4::Perspective(m_fieldOfView, a, m_near, m_far);
}

Vector3 Camera::WorldToViewportPoint(Vector3 position) const {
    Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(position);
    Vector4 clip = projectionMatrix() * Vector4(view, 1.0f);
    float distance = -view.z;
    if (clip.w == 0.0f) return Vector3(0.5f, 0.5f, distance);
    return Vector3((clip.x / clip.w + 1.0f) * 0.5f, (clip.y / clip.w + 1.0f) * 0.5f, distance);
}

Vector3 Camera::WorldToScreenPoint(Vector3 position) const {
    Vector3 v = WorldToViewportPoint(position);
    return Vector3(v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z);
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    float a = aspect();
    float nx = viewport.x * 2.0f - 1.0f;
    float ny = viewport.y * 2.0f - 1.0f;
    float halfHeight = m_orthographic
                           ? m_orthographicSize
                           : viewport.z * std::tan(m_fieldOfView * 3.14159265358979323846f / 360.0f);
    Vector3 view(nx * halfHeight * a, ny * halfHeight, -viewport.z);
    return cameraToWorldMatrix().MultiplyPoint3x4(view);
}

}  // namespace engine
