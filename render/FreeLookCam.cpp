/*
 * Turns a camera rig around its target, with yaw on the rig's own transform and tilt on the pivot.
 * Each frame the mouse has first say; without it, the rig may swing round behind a character that
 * moves automatically. Both paths set target rotations and ease towards them, sharing m_LookAngle
 * and the flags that tell manual from automatic turning. DetailLookCam adds depth of field, and
 * while enabled it hides the UI and pauses first person through optional callbacks.
 */
#include "render/FreeLookCam.h"

#include <cmath>

#include "core/base/GameDebug.h"
#include "core/base/ICharacterMotion.h"
#include "engine/base/Mathf.h"
#include "engine/base/Time.h"
#include "engine/dialogue/InputDeviceManager.h"
#include "engine/scene/GameObject.h"
#include "render/ImageEffectComponents.h"

namespace zirvel {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

namespace {
// Brings angles from 0 to 360 into -180 to 180: 350 becomes -10 and can be held against tilt
// limits on both sides of zero.
float Signed(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }
}  // namespace

void FreeLookCam::Awake() {
    PivotBasedCameraRig::Awake();
    engine::Transform* pivot = m_Pivot.get();
    if (!pivot) return;
    // The y and z kept here go into each later pivot rotation, so the tilt varies x alone.
    m_PivotEulers = pivot->rotation().eulerAngles();
    m_PivotTargetRot = pivot->localRotation();
    m_TransformTargetRot = transform()->localRotation();
}

void FreeLookCam::OnEnable() {
    // Read from the transforms again, so the next mouse move continues from the present pose and
    // not from angles held before the camera was disabled.
    m_LookAngle = transform()->localEulerAngles().y;
    if (engine::Transform* pivot = m_Pivot.get()) m_TiltAngle = Signed(pivot->localEulerAngles().x);
}

void FreeLookCam::SetTarget(engine::Transform* target) {
    if (m_Target.get() == target) return;
    // Comes before ResetCamPos, which works from m_Target.
    PivotBasedCameraRig::SetTarget(target);
    if (target) ResetCamPos(false);
    // Null when the result is no component; CheckAuto then declines to turn the camera.
    target_Char = dynamic_cast<engine::Component*>(FindCharacter(target));
}

void FreeLookCam::ResetCamPos(bool backFace) {
    engine::Transform* target = m_Target.get();
    if (!target) return;
    Vector3 dir = backFace ? target->forward() : -target->forward();
    // Flattened so that the rig gets yaw alone. A target facing straight up or down leaves no
    // direction, and the rotation is kept.
    dir.y = 0.0f;
    engine::Transform* self = transform();
    self->set_position(target->position());
    if (dir.sqrMagnitude() > 0.0f) self->set_rotation(Quaternion::LookRotation(dir));
    m_LookAngle = self->eulerAngles().y;
    m_TransformTargetRot = self->localRotation();
}

void FreeLookCam::WrapPos(Vector3 position, Quaternion rotation) {
    engine::Transform* self = transform();
    self->set_position(position);
    self->set_localRotation(rotation);
    // Without this the next mouse move would start from the old angle.
    m_LookAngle = rotation.eulerAngles().y;
    m_TransformTargetRot = self->localRotation();
}

void FreeLookCam::FollowTarget(float) {
    if (engine::Transform* target = m_Target.get()) transform()->set_position(target->position());
}

void FreeLookCam::Update() { HandleRotationMovement(); }

void FreeLookCam::HandleRotationMovement() {
    if (engine::Time::timeScale() < Mathf::Epsilon) return;
    if (!m_Pivot) return;
    const float dt = engine::Time::deltaTime();
    // Mouse input wins over the automatic turn. The idle timer counts frames with neither, and
    // after manipulatingInterval it clears m_manipulating, which lets CheckAuto act from the next
    // frame on.
    if (HandleManipulateRotate(dt)) return;
    if (CheckAuto(dt)) return;
    manipulateIntervalTimer += dt;
    if (manipulateIntervalTimer >= manipulatingInterval) m_manipulating = false;
}

bool FreeLookCam::HandleManipulateRotate(float dt) {
    const float x = engine::dialogue::InputDeviceManager::GetAxis("Mouse X");
    const float y = engine::dialogue::InputDeviceManager::GetAxis("Mouse Y");
    if (x == 0.0f && y == 0.0f) return false;
    m_LookAngle += x * m_TurnSpeed;
    m_TransformTargetRot = Quaternion::Euler(0.0f, m_LookAngle, 0.0f);
    if (m_VerticalAutoReturn) {
        // Here the tilt follows the strength of the movement and does not add up: with m_TiltMin
        // 45, a y of 0.5 gives -22.5, and a y of 0 gives level.
        m_TiltAngle = y > 0.0f ? Mathf::Lerp(0.0f, -m_TiltMin, y) : Mathf::Lerp(0.0f, m_TiltMax, -y);
    } else {
        m_TiltAngle = Mathf::Clamp(m_TiltAngle - y * m_TurnSpeed, -m_TiltMin, m_TiltMax);
    }
    m_PivotTargetRot = Quaternion::Euler(m_TiltAngle, m_PivotEulers.y, m_PivotEulers.z);
    engine::Transform* pivot = m_Pivot.get();
    engine::Transform* self = transform();
    if (m_TurnSmoothing > 0.0f) {
        // Each step covers a share of the remaining angle: a smoothing of 10 at 0.02 seconds turns
        // a fifth of it.
        pivot->set_localRotation(Quaternion::Slerp(pivot->localRotation(), m_PivotTargetRot, m_TurnSmoothing * dt));
        self->set_localRotation(Quaternion::Slerp(self->localRotation(), m_TransformTargetRot, m_TurnSmoothing * dt));
    } else {
        pivot->set_localRotation(m_PivotTargetRot);
        self->set_localRotation(m_TransformTargetRot);
    }
    GameDebug::LogWarning("FreeLook Manipulate");
    m_manipulating = true;
    m_autoing = false;
    manipulateIntervalTimer = 0.0f;
    return true;
}

bool FreeLookCam::CheckAuto(float dt) {
    engine::Transform* target = m_Target.get();
    if (!target) return false;
    // Both as plain numbers: a look angle wound past a full turn counts as far off.
    const float targetYaw = target->eulerAngles().y;
    // Two limits keep the turn from flickering: it starts at threshold_autoTurn, and m_autoing
    // carries it on below that until HandleAutoRotation gets within 5 degrees. With a threshold of
    // 30, a gap of 40 starts it and a gap of 20 continues it.
    const bool candidate = std::fabs(m_LookAngle - targetYaw) >= threshold_autoTurn ? true : m_autoing;
    auto* character = dynamic_cast<ICharacterMotion*>(target_Char.get());
    if (m_manipulating || !candidate || !character || !character->IsAutoMoving()) return false;
    m_autoing = true;
    HandleAutoRotation(dt);
    return true;
}

// Relies on its callers for a target and a pivot, both checked before it is reached.
void FreeLookCam::HandleAutoRotation(float dt) {
    engine::Transform* target = m_Target.get();
    engine::Transform* pivot = m_Pivot.get();
    engine::Transform* self = transform();
    const float targetYaw = target->eulerAngles().y;
    m_TransformTargetRot = Quaternion::Euler(0.0f, targetYaw, 0.0f);
    m_PivotTargetRot = Quaternion::Euler(m_AutoTilt, m_PivotEulers.y, m_PivotEulers.z);
    pivot->set_localRotation(Quaternion::Slerp(pivot->localRotation(), m_PivotTargetRot, m_AutoSmoothing * dt));
    self->set_localRotation(Quaternion::Slerp(self->localRotation(), m_TransformTargetRot, m_AutoSmoothing * dt));
    // Read back from the eased rotation, so the mouse takes over from the yaw the rig really has.
    m_LookAngle = self->localEulerAngles().y;
    if (std::fabs(m_LookAngle - targetYaw) < 5.0f) m_autoing = false;
}

void DetailLookCam::Awake() {
    FreeLookCam::Awake();
    m_gamma = GetComponentInChildren<GammaCorrection>(true);
    m_ppVolume = GetComponentInChildren<engine::PostProcessVolume>(true);
    engine::PostProcessVolume* volume = m_ppVolume.get();
    if (!volume || !volume->sharedProfile()) return;
    m_postprocess = volume->profile();
    engine::PostProcessProfile* profile = m_postprocess.get();
    m_dof = profile->GetSetting<engine::DepthOfField>();
    // An existing setting is reused; one is added when the profile has none.
    if (!m_dof) m_dof = profile->AddSettings<engine::DepthOfField>();
    if (!m_dof) return;
    m_dof->focusDistance.Override(2.8f);
    m_dof->focalLength.Override(180.0f);
    m_dof->aperture.Override(4.0f);
    // Configured now but left off; OnEnable and OnDisable switch it.
    m_dof->active = false;
}

void DetailLookCam::OnEnable() {
    FreeLookCam::OnEnable();
    if (m_dof && m_postprocess) m_dof->active = true;
    if (GammaCorrection* g = m_gamma.get()) g->set_enabled(false);
    // The flag records that this camera hid the UI, so OnDisable undoes just that and a repeated
    // OnEnable does not hide it twice. The pause below works the same way.
    if (!m_hidUI && CameraRigServices::setUIShown) {
        CameraRigServices::setUIShown(false);
        m_hidUI = true;
    }
    if (!m_paused && CameraRigServices::setFirstPersonPaused) {
        CameraRigServices::setFirstPersonPaused(true);
        m_paused = true;
    }
}

void DetailLookCam::OnDisable() {
    if (m_dof && m_postprocess) m_dof->active = false;
    if (GammaCorrection* g = m_gamma.get()) g->set_enabled(true);
    if (m_hidUI) {
        m_hidUI = false;
        if (CameraRigServices::setUIShown) CameraRigServices::setUIShown(true);
    }
    if (m_paused) {
        m_paused = false;
        if (CameraRigServices::setFirstPersonPaused) CameraRigServices::setFirstPersonPaused(false);
    }
}

}  // namespace zirvel
