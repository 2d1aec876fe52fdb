/*
 * Keeps the list of enabled cameras and converts points between world, viewport and screen space.
 * OnEnable and OnDisable maintain the list, and main picks the tagged camera from it. The screen
 * conversions scale by the pixel size of the target texture, or of the screen without one, and
 * leave the rest to the viewport conversions, where the view spans 0 to 1. The z of a converted
 * point is its distance in front of the camera.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include <algorithm>

#include "engine/base/Debug.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Screen.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
std::vector<Camera*>& Enabled() {
    static std::vector<Camera*> cameras;
    return cameras;
}
}  // namespace

Camera* Camera::main() {
    // The enabled list holds exactly the cameras that are active and enabled: when at most one
    // of them is tagged, it is the answer and the scene need not be walked. With several, the
    // first in the scene's order wins, which only the walk knows.
    Camera* only = nullptr;
    // The increment below sits behind the tag test, so untagged cameras do not count. With none
    // tagged, the result is null without a walk through the scene.
    int tagged = 0;
    for (Camera* cam : Enabled())
        if (cam->gameObject()->CompareTag("MainCamera") && ++tagged == 1) only = cam;
    if (tagged <= 1) return only;
    for (GameObject* go : GameObject::FindGameObjectsWithTag("MainCamera")) {
        if (!go->activeInHierarchy()) continue;
        for (Camera* cam : go->GetComponents<Camera>())
            if (cam->isActiveAndEnabled()) return cam;
    }
    return nullptr;
}

float Camera::aspect() const {
    // A set aspect wins from then on, even when the target texture or the screen changes size.
    if (m_aspectSet) return m_aspect;
    // The casts avoid integer division: 1920 by 1080 gives about 1.78 and not 1.
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

void Camera::set_aspect(float aspect) {
    // Written as a negated comparison so that NaN, for which every ordering test is false, is
    // refused as well; std::isfinite refuses infinity.
    if (!(aspect > 0.0f) || !std::isfinite(aspect)) {
        Debug::LogError("Camera aspect must be a positive number.");
        return;
    }
    m_aspect = aspect;
    m_aspectSet = true;
}

namespace detail {
void ClearCameraList() { Enabled().clear(); }
}  // namespace detail

const char* CameraClearFlagsName(CameraClearFlags flags) {
    switch (flags) {
        case CameraClearFlags::Skybox: return "Skybox";
        case CameraClearFlags::SolidColor: return "SolidColor";
        case CameraClearFlags::Depth: return "Depth";
        case CameraClearFlags::Nothing: return "Nothing";
    }
    // Reached only by a value that is none of the enumerators, such as one cast from an integer.
    return "Skybox";
}

// Returns a copy, so a caller can enable or disable cameras while looping over it.
std::vector<Camera*> Camera::allCameras() { return Enabled(); }
int Camera::allCamerasCount() { return static_cast<int>(Enabled().size()); }

void Camera::Awake() { detail::EnsureRenderSystem(); }

void Camera::OnEnable() { Enabled().push_back(this); }

// Erasing keeps the order of the remaining cameras, so the list stays in the order of enabling.
void Camera::OnDisable() { std::erase(Enabled(), this); }

int Camera::pixelWidth() const {
    RenderTexture* rt = targetTexture();
    return rt ? rt->width() : Screen::width();
}

int Camera::pixelHeight() const {
    RenderTexture* rt = targetTexture();
    return rt ? rt->height() : Screen::height();
}

RenderTexture* Camera::targetTexture() const { return m_targetTexture.get(); }
void Camera::set_targetTexture(RenderTexture* rt) { m_targetTexture = rt; }

void Camera::AddCommandBuffer(CameraEvent evt, CommandBufferPtr buffer) {
    // Null buffers are dropped here, so the lists hold none.
    if (!buffer) return;
    m_buffers[static_cast<size_t>(evt)].push_back(std::move(buffer));
}

void Camera::RemoveCommandBuffer(CameraEvent evt, const CommandBufferPtr& buffer) {
    // Removes every entry equal to the buffer, also when it was added several times, but only for
    // this event.
    std::erase(m_buffers[static_cast<size_t>(evt)], buffer);
}

void Camera::RemoveCommandBuffers(CameraEvent evt) { m_buffers[static_cast<size_t>(evt)].clear(); }

void Camera::RemoveAllCommandBuffers() {
    for (auto& list : m_buffers) list.clear();
}

int Camera::commandBufferCount() const {
    size_t n = 0;
    for (const auto& list : m_buffers) n += list.size();
    return static_cast<int>(n);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    // The scale is fixed at one, so a scaled object does not stretch what its camera sees.
    Matrix4x4 cameraToWorld = Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one);
    // The camera looks along its own +z, while view space looks along -z, so z is negated last.
    // For an unrotated camera at the origin, a point at (0, 0, 5) gets view z -5.
    return Matrix4x4::Scale(Vector3(1.0f, 1.0f, -1.0f)) * cameraToWorld.inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    float a = aspect();
    if (m_orthographic) {
        // The orthographic size is half the visible height: size 5 with aspect 2 shows -10 to 10
        // across and -5 to 5 up.
        float h = m_orthographicSize;
        return Matrix4x4::Ortho(-h * a, h * a, -h, h, m_near, m_far);
    }
    return Matrix4x4::Perspective(m_fieldOfView, a, m_near, m_far);
}

Vector3 Camera::WorldToViewportPoint(Vector3 position) const {
    Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(position);
    Vector4 clip = projectionMatrix() * Vector4(view, 1.0f);
    float distance = -view.z;
    // Dividing by a zero w gives no usable position, so such a point is reported at the centre of
    // the view.
    if (clip.w == 0.0f) return Vector3(0.5f, 0.5f, distance);
    // After the division by w the visible range is -1 to 1, which maps to 0 to 1: -1 becomes 0, 0
    // becomes 0.5 and 1 becomes 1.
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
    // Dividing by 360 both halves the full angle and converts it to radians. With a 60 degree
    // field of view, z 10 and aspect 2, halfHeight is 10 * tan(30°), about 5.77, so viewport (1,
    // 0.5, 10) becomes view (11.55, 0, -10).
    float halfHeight = m_orthographic
                           ? m_orthographicSize
                           : viewport.z * std::tan(m_fieldOfView * 3.14159265358979323846f / 360.0f);
    Vector3 view(nx * halfHeight * a, ny * halfHeight, -viewport.z);
    return cameraToWorldMatrix().MultiplyPoint3x4(view);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(Vector3(screen.x / static_cast<float>(pixelWidth()),
                                        screen.y / static_cast<float>(pixelHeight()), screen.z));
}

// Two points at the same viewport position, one unit apart in depth, give the direction, which
// works for both projections. Starting at the near distance matters in perspective, where all
// points at distance 0 fall on the camera itself. The z passed in is ignored.
Ray Camera::ViewportPointToRay(Vector3 viewport) const {
    Vector3 nearPoint = ViewportToWorldPoint(Vector3(viewport.x, viewport.y, m_near));
    Vector3 farPoint = ViewportToWorldPoint(Vector3(viewport.x, viewport.y, m_near + 1.0f));
    return Ray(nearPoint, farPoint - nearPoint);
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    return ViewportPointToRay(Vector3(screen.x / static_cast<float>(pixelWidth()),
                                      screen.y / static_cast<float>(pixelHeight()), 0.0f));
}

}  // namespace engine
