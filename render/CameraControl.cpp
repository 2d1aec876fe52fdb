/*
 * Runs a camera rig by switching between the camera behaviours that sit on the same object, so
 * that at most one of them moves the camera at a time. Awake finds them and turns them off,
 * SetTarget hands them the transform to follow, and SwitchCameraMode enables the one that fits the
 * mode. While the player zooms, LateUpdate changes between free look and close-up by distance and
 * turns the character's gaze on or off.
 */
#include "render/CameraControl.h"

#include <typeinfo>

#include "core/base/GameDebug.h"
#include "core/base/ICharacterMotion.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"

namespace zirvel {

namespace {

// The component of exactly that class (a close-up is a free look too, but not the free look).
template <class T>
T* Exactly(engine::GameObject* go) {
    // Comparing the dynamic type leaves out derived classes, which a dynamic_cast would let
    // through. An exact match also makes the static_cast valid.
    for (engine::Component* c : go->components())
        if (typeid(*c) == typeid(T)) return static_cast<T*>(c);
    return nullptr;
}

// Accepts null, so a rig may lack some of the behaviours.
void Enable(engine::Behaviour* b, bool on) {
    if (b) b->set_enabled(on);
}

}  // namespace

// Casts across from the stored component to the interface; the result is null when no player is
// set.
ICharacterMotion* CameraControl::controlledPlayer() const { return dynamic_cast<ICharacterMotion*>(m_controlledPlayer.get()); }

void CameraControl::Awake() {
    engine::GameObject* go = gameObject();
    _freeLookCam = Exactly<FreeLookCam>(go);
    _autoCam = Exactly<AutoCam>(go);
    _protectCamera = Exactly<ProtectCameraFromWallClip>(go);
    _detailLookCam = Exactly<DetailLookCam>(go);
    Enable(_freeLookCam.get(), false);
    Enable(_autoCam.get(), false);
    Enable(_protectCamera.get(), false);
    Enable(_detailLookCam.get(), false);
    if (auto* cam = GetComponentInChildren<engine::Camera>(true)) {
        m_Cam = cam->transform();
        m_CamLocalPosition = cam->transform()->localPosition();
        m_CamLocalRotation = cam->transform()->localRotation();
    } else {
        GameDebug::LogWarning("camera rig " + name() + " has no camera");
    }
}

void CameraControl::SetTarget(engine::Transform* target, bool) {
    m_Target = target;
    if (!target) {
        // Without a target nothing may keep following, so the mode goes to None before the
        // behaviours receive the null target below. A new target leaves the mode as it was.
        SwitchCameraMode(CameraMode::None);
        m_controlledPlayer = nullptr;
    } else {
        m_controlledPlayer = dynamic_cast<engine::Component*>(FindCharacter(target));
    }
    if (FreeLookCam* f = _freeLookCam.get()) f->SetTarget(target);
    if (AutoCam* a = _autoCam.get()) a->SetTarget(target);
    if (DetailLookCam* d = _detailLookCam.get()) d->SetTarget(target);
    if (!target) return;
    // A character that already has this component keeps its own settings; the values below apply
    // only to one added here.
    m_ikController = target->gameObject()->GetComponentInChildren<engine::LookAtIK>(true);
    if (m_ikController) return;
    // The character looks at the camera in the close-up.
    auto* ik = target->gameObject()->AddComponent<engine::LookAtIK>();
    ik->ikSpeed = 4.0f;
    ik->areaAngle_Horizontal = 60.0f;
    ik->areaAngle_Vertical_Max = 70.0f;
    ik->enterAreaSpeed = 4.0f;
    ik->exitAreaSpeed = 2.0f;
    // Uses the camera found in Awake, which therefore has to run before the first target is set.
    ik->target = m_Cam.get();
    ik->set_enabled(false);
    m_ikController = ik;
}

void CameraControl::SwitchCameraMode(CameraMode mode) {
    m_CameraMode = mode;
    Enable(_freeLookCam.get(), mode == CameraMode::FreeLook);
    Enable(_autoCam.get(), mode == CameraMode::Auto);
    Enable(_detailLookCam.get(), mode == CameraMode::DetailLook);
    // The wall guard works alongside every mode except None.
    Enable(_protectCamera.get(), mode != CameraMode::None);
}

void CameraControl::OverrideTiltLimit(float max, float min) {
    if (FreeLookCam* f = _freeLookCam.get()) f->OverrideTiltLimit(max, min);
    if (DetailLookCam* d = _detailLookCam.get()) d->OverrideTiltLimit(max, min);
}

void CameraControl::UpdateCameraPosImmediate() {
    engine::Transform* target = m_Target.get();
    if (!target) return;
    if (FreeLookCam* f = _freeLookCam.get()) f->ResetCamPos(true);
    if (AutoCam* a = _autoCam.get()) a->SetTarget(target);
    if (DetailLookCam* d = _detailLookCam.get()) d->SetTarget(target);
}

void CameraControl::LateUpdate() {
    ProtectCameraFromWallClip* guard = _protectCamera.get();
    // Acts only during a zoom that the wall guard isn't overriding, so a camera pushed in by a
    // wall doesn't trigger the close-up.
    if (!guard || guard->protecting() || !guard->isZooming()) return;
    engine::LookAtIK* ik = m_ikController.get();
    if (guard->ZoomingTargetDis() <= _swtichToDetailDistance) {
        if (m_CameraMode != CameraMode::DetailLook) SwitchCameraMode(CameraMode::DetailLook);
        if (ik) {
            // The first pass enables the component; later ones, with it already running, ask it to
            // turn the gaze on.
            if (ik->enabled()) ik->ToggleIK(true);
            else ik->set_enabled(true);
        }
    } else {
        if (m_CameraMode != CameraMode::FreeLook) SwitchCameraMode(CameraMode::FreeLook);
        // Only switches the gaze off and leaves the component enabled.
        if (ik) ik->ToggleIK(false);
    }
}

}  // namespace zirvel
