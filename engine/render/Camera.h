#pragma once

#include <array>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/base/Geometry.h"
#include "engine/base/Color.h"
#include "engine/render/CommandBuffer.h"
#include "engine/base/Matrix4x4.h"
#include "engine/base/Vector.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class RenderTexture;

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
const char* CameraClearFlagsName(CameraClearFlags flags);

// What a component on a camera's object hears while that camera renders. Image effects take
// the camera's image as `source` and write `destination` (the next effect's source, or the
// camera's target, which is null for the screen); only components whose hasImageEffect() is
// true take part, in component order.
class CameraCallbacks {
public:
    virtual ~CameraCallbacks() = default;
    virtual void OnPreCull() {}
    virtual void OnPreRender() {}
    virtual void OnPostRender() {}
    virtual bool hasImageEffect() const { return false; }
    virtual void OnRenderImage(RenderTexture* source, RenderTexture* destination) {
        (void)source;
        (void)destination;
    }
};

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
            .Field("depth", &Camera::m_depth)
            .Field("cullingMask", &Camera::m_cullingMask)
            .Field("clearFlags", &Camera::m_clearFlags)
            .Field("backgroundColor", &Camera::m_backgroundColor)
            .Field("allowHDR", &Camera::m_allowHDR)
            .Field("allowMSAA", &Camera::m_allowMSAA)
            .Field("useOcclusionCulling", &Camera::m_useOcclusionCulling);
    }

    // The first enabled camera whose object is active and tagged "MainCamera"; null when none.
    static Camera* main();
    // Enabled cameras of active objects, in the order they were enabled.
    static std::vector<Camera*> allCameras();
    static int allCamerasCount();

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
    // The target texture's size, or the screen's.
    int pixelWidth() const;
    int pixelHeight() const;

    int cullingMask() const { return m_cullingMask; }
    void set_cullingMask(int mask) { m_cullingMask = mask; }
    CameraClearFlags clearFlags() const { return m_clearFlags; }
    void set_clearFlags(CameraClearFlags flags) { m_clearFlags = flags; }
    Color backgroundColor() const { return m_backgroundColor; }
    void set_backgroundColor(Color c) { m_backgroundColor = c; }
    // Null: the camera draws to the screen.
    RenderTexture* targetTexture() const;
    void set_targetTexture(RenderTexture* rt);
    bool allowHDR() const { return m_allowHDR; }
    void set_allowHDR(bool on) { m_allowHDR = on; }
    bool allowMSAA() const { return m_allowMSAA; }
    void set_allowMSAA(bool on) { m_allowMSAA = on; }
    bool useOcclusionCulling() const { return m_useOcclusionCulling; }
    void set_useOcclusionCulling(bool on) { m_useOcclusionCulling = on; }

    // Command buffers run at camera events, in the order they were added. Adding one twice at
    // the same event runs it twice, as the engine does.
    void AddCommandBuffer(CameraEvent evt, CommandBufferPtr buffer);
    void RemoveCommandBuffer(CameraEvent evt, const CommandBufferPtr& buffer);
    void RemoveCommandBuffers(CameraEvent evt);
    void RemoveAllCommandBuffers();
    const std::vector<CommandBufferPtr>& GetCommandBuffers(CameraEvent evt) const {
        return m_buffers[static_cast<size_t>(evt)];
    }
    int commandBufferCount() const;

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
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // From the near plane through the point (z ignored), away from the camera.
    Ray ViewportPointToRay(Vector3 viewport) const;
    Ray ScreenPointToRay(Vector3 screen) const;

    void OnEnable() override;
    void OnDisable() override;
    void Awake() override;

private:
    float m_fieldOfView = 60.0f;
    float m_aspect = 1.0f;
    bool m_aspectSet = false;
    float m_near = 0.3f;
    float m_far = 1000.0f;
    bool m_orthographic = false;
    float m_orthographicSize = 5.0f;
    float m_depth = 0.0f;
    int m_cullingMask = -1;
    CameraClearFlags m_clearFlags = CameraClearFlags::Skybox;
    Color m_backgroundColor{0.19f, 0.3f, 0.47f, 0.0f};
    Ref<RenderTexture> m_targetTexture;
    bool m_allowHDR = true;
    bool m_allowMSAA = true;
    bool m_useOcclusionCulling = true;
    std::array<std::vector<CommandBufferPtr>, kCameraEventCount> m_buffers;
};

}  // namespace engine
