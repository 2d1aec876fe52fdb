#pragma once

#include "engine/render/PostProcessEffects.h"
#include "engine/render/PostProcessing.h"
#include "render/CameraRig.h"
#include "render/ImageEffectComponents.h"

namespace zirvel {

// The free-look orbit: a swipe ("Mouse X", "Mouse Y" of the dialogue system's input manager)
// turns the rig and tilts the pivot; while the character walks on its own the rig swings back
// behind it, except within `manipulatingInterval` seconds of the last swipe.
class FreeLookCam : public PivotBasedCameraRig {
    ZIRVEL_TYPE(FreeLookCam, PivotBasedCameraRig)

public:
    static void Describe(engine::TypeBuilder<FreeLookCam>& t) {
        t.Field("m_MoveSpeed", &FreeLookCam::m_MoveSpeed)
            .Field("m_TurnSpeed", &FreeLookCam::m_TurnSpeed)
            .Field("m_TurnSmoothing", &FreeLookCam::m_TurnSmoothing)
            .Field("m_TiltMax", &FreeLookCam::m_TiltMax)
            .Field("m_TiltMin", &FreeLookCam::m_TiltMin)
            .Field("m_LockCursor", &FreeLookCam::m_LockCursor)
            .Field("m_VerticalAutoReturn", &FreeLookCam::m_VerticalAutoReturn)
            .Field("m_AutoSmoothing", &FreeLookCam::m_AutoSmoothing)
            .Field("m_AutoTilt", &FreeLookCam::m_AutoTilt)
            .Field("threshold_autoTurn", &FreeLookCam::threshold_autoTurn)
            .Field("manipulatingInterval", &FreeLookCam::manipulatingInterval);
    }

    static constexpr float k_LookDistance = 100.0f;

    float m_MoveSpeed = 1.0f;
    float m_TurnSpeed = 1.5f;
    float m_TurnSmoothing = 0.0f;
    float m_TiltMax = 75.0f;
    float m_TiltMin = 45.0f;
    bool m_LockCursor = false;
    bool m_VerticalAutoReturn = false;
    float m_AutoSmoothing = 0.4f;
    float m_AutoTilt = 20.0f;
    float threshold_autoTurn = 30.0f;
    float manipulatingInterval = 2.0f;

    float lookAngle() const { return m_LookAngle; }
    float tiltAngle() const { return m_TiltAngle; }
    bool manipulating() const { return m_manipulating; }
    bool autoing() const { return m_autoing; }

    void SetTarget(engine::Transform* target) override;
    // Puts the rig on the target, looking along its forward direction (behind it) or against it.
    void ResetCamPos(bool backFace);
    void OverrideTiltLimit(float max, float min) {
        m_TiltMax = max;
        m_TiltMin = min;
    }
    void WrapPos(engine::Vector3 position, engine::Quaternion rotation);

    void Awake() override;
    void OnEnable() override;
    void Update() override;

protected:
    void FollowTarget(float deltaTime) override;

private:
    void HandleRotationMovement();
    bool HandleManipulateRotate(float dt);
    bool CheckAuto(float dt);
    void HandleAutoRotation(float dt);

    float m_LookAngle = 0.0f;
    float m_TiltAngle = 0.0f;
    engine::Vector3 m_PivotEulers;
    engine::Quaternion m_PivotTargetRot;
    engine::Quaternion m_TransformTargetRot;
    bool m_manipulating = false;
    bool m_autoing = false;
    float manipulateIntervalTimer = 0.0f;
    engine::Ref<engine::Component> target_Char;
};

// The close-up: free look with depth of field, the UI hidden and first-person control paused
// while it is on. Every hide gets its show and every pause its resume, however it is switched.
class DetailLookCam : public FreeLookCam {
    ZIRVEL_TYPE(DetailLookCam, FreeLookCam)

public:
    static void Describe(engine::TypeBuilder<DetailLookCam>&) {}

    engine::PostProcessVolume* ppVolume() const { return m_ppVolume.get(); }
    engine::DepthOfField* dofSetting() const { return m_dof; }
    GammaCorrection* gamma() const { return m_gamma.get(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<engine::PostProcessVolume> m_ppVolume;
    engine::Ref<engine::PostProcessProfile> m_postprocess;
    engine::DepthOfField* m_dof = nullptr;  // owned by the profile above
    engine::Ref<GammaCorrection> m_gamma;
    bool m_hidUI = false;
    bool m_paused = false;
};

}  // namespace zirvel
