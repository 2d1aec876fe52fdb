#pragma once

#include <string>
#include <vector>

#include "engine/assets/ScriptableObject.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Transform.h"
#include "engine/vcam/CinemachinePath.h"

namespace engine {

class Camera;

// What a virtual camera gives the real one.
struct LensSettings {
    float FieldOfView = 40.0f;  // vertical, degrees
    float OrthographicSize = 10.0f;
    float NearClipPlane = 0.1f;
    float FarClipPlane = 5000.0f;
    float Dutch = 0.0f;  // roll about the view direction, degrees

    static void Describe(TypeBuilder<LensSettings>& t) {
        t.Field("FieldOfView", &LensSettings::FieldOfView)
            .Field("OrthographicSize", &LensSettings::OrthographicSize)
            .Field("NearClipPlane", &LensSettings::NearClipPlane)
            .Field("FarClipPlane", &LensSettings::FarClipPlane)
            .Field("Dutch", &LensSettings::Dutch);
    }
    static LensSettings Lerp(const LensSettings& a, const LensSettings& b, float t);
};

// A pose and a lens.
struct CameraState {
    Vector3 position;
    Quaternion rotation = Quaternion::identity;
    LensSettings lens;

    static CameraState Lerp(const CameraState& a, const CameraState& b, float t);
};

// How the brain goes from one live camera to the next: at once, or over `m_Time` seconds
// eased in and out or linearly.
struct CinemachineBlendDefinition {
    enum class Style { Cut = 0, EaseInOut = 1, Linear = 2 };
    Style m_Style = Style::EaseInOut;
    float m_Time = 2.0f;

    static void Describe(TypeBuilder<CinemachineBlendDefinition>& t) {
        t.Field("m_Style", &CinemachineBlendDefinition::m_Style).Field("m_Time", &CinemachineBlendDefinition::m_Time);
    }
    // The blend's weight of the incoming camera after `elapsed` seconds.
    float Weight(float elapsed) const;
};

// A blend for one pair of cameras, by the names of their scene objects; either name may be
// "**ANY CAMERA**", which stands for every camera.
struct CinemachineCustomBlend {
    std::string m_From;
    std::string m_To;
    CinemachineBlendDefinition m_Blend;

    static void Describe(TypeBuilder<CinemachineCustomBlend>& t) {
        t.Field("m_From", &CinemachineCustomBlend::m_From).Field("m_To", &CinemachineCustomBlend::m_To).Field("m_Blend", &CinemachineCustomBlend::m_Blend);
    }
};

// The blends a brain uses for given pairs of cameras instead of its default one.
class CinemachineBlenderSettings : public ScriptableObject {
    ZIRVEL_TYPE(CinemachineBlenderSettings, ScriptableObject)

public:
    static constexpr const char* kBlendFromAnyCameraLabel = "**ANY CAMERA**";

    static void Describe(TypeBuilder<CinemachineBlenderSettings>& t) {
        t.Field("m_CustomBlends", &CinemachineBlenderSettings::m_CustomBlends);
    }

    std::vector<CinemachineCustomBlend> m_CustomBlends;

    // The blend from `fromName` to `toName`: the first entry naming both, else the first from
    // any camera to `toName`, else the first from `fromName` to any camera. False when none
    // matches (`blend` is then left alone).
    bool GetBlendForVirtualCameras(const std::string& fromName, const std::string& toName, CinemachineBlendDefinition& blend) const;
};

// A camera the brain may make live: the enabled one of highest priority (the most recently
// enabled among equals). Each frame the live cameras compute their state; the camera's own
// transform follows it.
class CinemachineVirtualCameraBase : public Behaviour {
    ZIRVEL_TYPE(CinemachineVirtualCameraBase, Behaviour)

public:
    static void Describe(TypeBuilder<CinemachineVirtualCameraBase>& t) {
        t.Field("m_Priority", &CinemachineVirtualCameraBase::m_Priority)
            .Field("m_Follow", &CinemachineVirtualCameraBase::m_Follow)
            .Field("m_LookAt", &CinemachineVirtualCameraBase::m_LookAt);
    }

    int m_Priority = 10;
    Ref<Transform> m_Follow;
    Ref<Transform> m_LookAt;

    int Priority() const { return m_Priority; }
    void set_Priority(int p) { m_Priority = p; }
    Transform* Follow() const { return m_Follow.get(); }
    void set_Follow(Transform* t) { m_Follow = t; }
    Transform* LookAt() const { return m_LookAt.get(); }
    void set_LookAt(Transform* t) { m_LookAt = t; }

    const CameraState& State() const { return m_state; }
    // Computes this frame's state; `deltaTime` < 0 means no damping (a cut, a first frame).
    virtual void UpdateCameraState(float deltaTime) = 0;
    // Forgets the damping history: the next update lands where it aims.
    void PreviousStateIsValid(bool valid) { m_previousValid = valid; }
    // Width over height of the picture this camera is framed for: the brain gives its camera's
    // before each update; until then the screen's.
    float outputAspect() const;
    void set_outputAspect(float aspect) { m_aspect = aspect > 0.0f && aspect < 1e6f ? aspect : 0.0f; }

    // The enabled cameras of active objects, in the order they were enabled.
    static const std::vector<CinemachineVirtualCameraBase*>& AllCameras();
    // Bumped whenever one is enabled, so that the most recent of equal priority wins.
    uint64_t activationStamp() const { return m_stamp; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    CameraState m_state;
    bool m_previousValid = false;
    float m_aspect = 0.0f;  // 0: the screen's

private:
    uint64_t m_stamp = 0;
    bool m_listed = false;
};

// A virtual camera in two stages. The body places it: DoNothing keeps its transform,
// HardLockToTarget puts it on the follow target, Transposer keeps it at `m_FollowOffset` from
// the follow target (in world axes, or in the target's own with LockToTarget), damped per axis,
// TrackedDolly puts it on `m_Path` at `m_PathPosition` (plus `m_PathOffset` in the path's frame
// there). The aim turns it: DoNothing keeps the rotation, HardLookAt looks straight at the look-at
// target, Composer looks at the target plus `m_TrackedObjectOffset` so that it sits at
// `m_ScreenX`, `m_ScreenY` of the screen (0, 0 the top left corner, 1, 1 the bottom right; the
// horizontal field of view comes from the vertical one and the output aspect). Around that point
// the composer leaves the camera still while the target stays within the dead zone
// (`m_DeadZoneWidth` x `m_DeadZoneHeight`, fractions of the screen), turns it with horizontal and
// vertical damping towards the dead zone's edge while the target is in the soft zone
// (`m_SoftZoneWidth` x `m_SoftZoneHeight`, at least the dead zone), and never lets the target
// leave the soft zone; yaw and pitch damp separately and the aim never rolls. Damping times are
// the seconds to cover 99% of the way; without history (a cut, a first frame) the camera turns
// straight onto the point.
class CinemachineVirtualCamera : public CinemachineVirtualCameraBase {
    ZIRVEL_TYPE(CinemachineVirtualCamera, CinemachineVirtualCameraBase)

public:
    enum class Body { DoNothing = 0, HardLockToTarget = 1, Transposer = 2, TrackedDolly = 3 };
    enum class Aim { DoNothing = 0, HardLookAt = 1, Composer = 2 };
    enum class BindingMode { WorldSpace = 0, LockToTarget = 1 };

    static void Describe(TypeBuilder<CinemachineVirtualCamera>& t) {
        t.Field("m_Lens", &CinemachineVirtualCamera::m_Lens)
            .Field("m_Body", &CinemachineVirtualCamera::m_Body)
            .Field("m_Aim", &CinemachineVirtualCamera::m_Aim)
            .Field("m_BindingMode", &CinemachineVirtualCamera::m_BindingMode)
            .Field("m_FollowOffset", &CinemachineVirtualCamera::m_FollowOffset)
            .Field("m_XDamping", &CinemachineVirtualCamera::m_XDamping)
            .Field("m_YDamping", &CinemachineVirtualCamera::m_YDamping)
            .Field("m_ZDamping", &CinemachineVirtualCamera::m_ZDamping)
            .Field("m_Path", &CinemachineVirtualCamera::m_Path)
            .Field("m_PathPosition", &CinemachineVirtualCamera::m_PathPosition)
            .Field("m_PositionUnits", &CinemachineVirtualCamera::m_PositionUnits)
            .Field("m_PathOffset", &CinemachineVirtualCamera::m_PathOffset)
            .Field("m_TrackedObjectOffset", &CinemachineVirtualCamera::m_TrackedObjectOffset)
            .Field("m_ScreenX", &CinemachineVirtualCamera::m_ScreenX)
            .Field("m_ScreenY", &CinemachineVirtualCamera::m_ScreenY)
            .Field("m_HorizontalDamping", &CinemachineVirtualCamera::m_HorizontalDamping)
            .Field("m_VerticalDamping", &CinemachineVirtualCamera::m_VerticalDamping)
            .Field("m_DeadZoneWidth", &CinemachineVirtualCamera::m_DeadZoneWidth)
            .Field("m_DeadZoneHeight", &CinemachineVirtualCamera::m_DeadZoneHeight)
            .Field("m_SoftZoneWidth", &CinemachineVirtualCamera::m_SoftZoneWidth)
            .Field("m_SoftZoneHeight", &CinemachineVirtualCamera::m_SoftZoneHeight);
    }

    LensSettings m_Lens;
    Body m_Body = Body::DoNothing;
    Aim m_Aim = Aim::DoNothing;
    BindingMode m_BindingMode = BindingMode::WorldSpace;
    Vector3 m_FollowOffset = Vector3(0.0f, 0.0f, -10.0f);
    float m_XDamping = 1.0f;
    float m_YDamping = 1.0f;
    float m_ZDamping = 1.0f;
    Ref<CinemachinePath> m_Path;
    float m_PathPosition = 0.0f;
    PathPositionUnits m_PositionUnits = PathPositionUnits::PathUnits;
    Vector3 m_PathOffset;
    Vector3 m_TrackedObjectOffset;
    float m_ScreenX = 0.5f;
    float m_ScreenY = 0.5f;
    float m_HorizontalDamping = 0.5f;
    float m_VerticalDamping = 0.5f;
    float m_DeadZoneWidth = 0.0f;
    float m_DeadZoneHeight = 0.0f;
    float m_SoftZoneWidth = 0.8f;
    float m_SoftZoneHeight = 0.8f;

    void UpdateCameraState(float deltaTime) override;

private:
    Quaternion m_aimed = Quaternion::identity;  // last rotation of the aim, without the dutch roll
};

// On a camera: each frame after the late updates it picks the live virtual camera, blends
// from the previous one when the live one changes (the outgoing camera keeps updating during the
// blend), and gives the camera the resulting pose and lens. The blend is the one
// `m_CustomBlends` gives for the pair of cameras' object names, else `m_DefaultBlend`. A timeline may
// override the choice (SetCameraOverride) until it releases it. Blend time runs on the scaled
// frame time unless `m_IgnoreTimeScale`.
class CinemachineBrain : public Behaviour {
    ZIRVEL_TYPE(CinemachineBrain, Behaviour)

public:
    static void Describe(TypeBuilder<CinemachineBrain>& t) {
        t.Field("m_DefaultBlend", &CinemachineBrain::m_DefaultBlend)
            .Field("m_CustomBlends", &CinemachineBrain::m_CustomBlends)
            .Field("m_IgnoreTimeScale", &CinemachineBrain::m_IgnoreTimeScale);
    }

    CinemachineBlendDefinition m_DefaultBlend;
    Ref<CinemachineBlenderSettings> m_CustomBlends;
    bool m_IgnoreTimeScale = false;

    // The blend from one camera to another: the custom one for their pair, else the default.
    CinemachineBlendDefinition LookupBlend(const CinemachineVirtualCameraBase* from, const CinemachineVirtualCameraBase* to) const;
    // The blend chosen at the last change of live camera.
    const CinemachineBlendDefinition& ActiveBlend() const { return m_activeBlend; }

    CinemachineVirtualCameraBase* ActiveVirtualCamera() const { return m_live.get(); }
    bool IsBlending() const { return m_blendFrom.get() != nullptr || m_blendFromSnapshot; }
    // 0..1 while blending, else 1.
    float BlendWeight() const { return m_blendWeight; }
    Camera* OutputCamera() const;

    // The timeline's choice: `a`, or a mix of `a` and `b` with `weightB` of `b`. Returns an id for
    // ReleaseCameraOverride.
    int SetCameraOverride(int overrideId, CinemachineVirtualCameraBase* a, CinemachineVirtualCameraBase* b, float weightB);
    void ReleaseCameraOverride(int overrideId);

    // The highest priority among the enabled cameras (null when there is none).
    static CinemachineVirtualCameraBase* ChooseCamera();

    // One step (the frame's late phase does this for every enabled brain).
    void ManualUpdate(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<CinemachineVirtualCameraBase> m_live;
    Ref<CinemachineVirtualCameraBase> m_blendFrom;
    CameraState m_snapshot;
    bool m_blendFromSnapshot = false;
    float m_blendElapsed = 0.0f;
    float m_blendWeight = 1.0f;
    CinemachineBlendDefinition m_activeBlend;
    int m_overrideId = 0;
    int m_nextOverride = 1;
    Ref<CinemachineVirtualCameraBase> m_overrideA;
    Ref<CinemachineVirtualCameraBase> m_overrideB;
    float m_overrideWeight = 0.0f;
    bool m_hasOutput = false;
    CameraState m_output;
    bool m_listed = false;
};

}  // namespace engine
