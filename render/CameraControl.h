#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/ik/LookAtIK.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Transform.h"
#include "render/CameraRig.h"
#include "render/FreeLookCam.h"
#include "render/ProtectCameraFromWallClip.h"

namespace zirvel {

enum class CameraMode { None = 0, FreeLook = 1, Auto = 2, DetailLook = 3 };

// The switcher of the player camera rig: it holds the target, enables the behaviour of the
// mode and the wall-clip guard, moves between free look and the close-up as the zoom crosses
// `_swtichToDetailDistance`, and gives the target a look-at IK aimed at the camera.
class CameraControl : public engine::Behaviour {
    ZIRVEL_TYPE(CameraControl, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<CameraControl>& t) {
        t.Field("_swtichToDetailDistance", &CameraControl::_swtichToDetailDistance);
    }

    float _swtichToDetailDistance = 1.5f;

    engine::Transform* MyCamera() const { return m_Cam.get(); }
    engine::Transform* target() const { return m_Target.get(); }
    ICharacterMotion* controlledPlayer() const;
    void set_controlledPlayer(engine::Component* character) { m_controlledPlayer = character; }
    CameraMode cameraMode() const { return m_CameraMode; }
    engine::LookAtIK* ikController() const { return m_ikController.get(); }
    FreeLookCam* freeLookCam() const { return _freeLookCam.get(); }
    AutoCam* autoCam() const { return _autoCam.get(); }
    DetailLookCam* detailLookCam() const { return _detailLookCam.get(); }
    ProtectCameraFromWallClip* protectCamera() const { return _protectCamera.get(); }

    // `reset` is accepted for callers and not used.
    void SetTarget(engine::Transform* target, bool reset = false);
    void SwitchCameraMode(CameraMode mode);
    void OverrideTiltLimit(float max, float min);
    void UpdateCameraPosImmediate();

    void Awake() override;
    void LateUpdate() override;

private:
    engine::Ref<FreeLookCam> _freeLookCam;
    engine::Ref<AutoCam> _autoCam;
    engine::Ref<ProtectCameraFromWallClip> _protectCamera;
    engine::Ref<DetailLookCam> _detailLookCam;
    engine::Ref<engine::Transform> m_Cam;
    engine::Ref<engine::Transform> m_Target;
    engine::Ref<engine::Component> m_controlledPlayer;
    CameraMode m_CameraMode = CameraMode::None;
    engine::Vector3 m_CamLocalPosition;
    engine::Quaternion m_CamLocalRotation;
    engine::Ref<engine::LookAtIK> m_ikController;
};

}  // namespace zirvel
