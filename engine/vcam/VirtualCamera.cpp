/*
 * Runs the virtual cameras and the brains that show them. Enabling a camera or a brain puts it in
 * a shared list and, the first time, hooks a step in ahead of rendering that updates every active
 * brain. A brain takes the timeline's override if it has one, else the enabled camera with the
 * highest priority, and blends when its choice changes. Only the cameras it needs for that are
 * updated; each computes a position, rotation and lens from its targets. The brain then writes the
 * result to its own transform and to the Camera beside it.
 */
#include "engine/vcam/VirtualCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Mathf.h"
#include "engine/base/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Screen.h"

namespace engine {

namespace {

// Holds plain pointers, so a camera has to leave the list before it is destroyed; OnDisable and
// OnDestroy both see to that.
std::vector<CinemachineVirtualCameraBase*>& Cameras() {
    static std::vector<CinemachineVirtualCameraBase*> list;
    return list;
}

std::vector<Ref<CinemachineBrain>>& Brains() {
    static std::vector<Ref<CinemachineBrain>> list;
    return list;
}

// Grows with each enabling and is not cleared by the reset handler, so a later enabling has the
// higher stamp.
uint64_t& Stamp() {
    static uint64_t stamp = 0;
    return stamp;
}

void EnsureLatePhase() {
    // The initialiser of a static runs once, so the hook and the reset handler are added a single
    // time however many cameras and brains call this.
    static const bool wired = [] {
        // Before the cameras draw (order 0): after every LateUpdate of the frame.
        Engine::AddHook(
            EnginePhase::Render,
            [] {
                // Loops over a copy, because an update that enables or disables a brain changes
                // the list and would invalidate the iteration.
                std::vector<Ref<CinemachineBrain>> now = Brains();
                for (Ref<CinemachineBrain>& b : now) {
                    CinemachineBrain* brain = b.get();
                    if (!brain || !brain->isActiveAndEnabled()) continue;
                    brain->ManualUpdate(brain->m_IgnoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime());
                }
                std::erase_if(Brains(), [](Ref<CinemachineBrain>& b) { return !b.get(); });
            },
            -10, HookLifetime::Permanent);
        Engine::AddResetHandler([] {
            Brains().clear();
            Cameras().clear();
        });
        return true;
    }();
    (void)wired;
}

// The fraction of a remaining distance covered in `dt` when `damping` seconds cover 99% of it.
float DampFraction(float damping, float dt) {
    // A negative dt means there is no history to damp from, and zero damping means none is wanted;
    // either way the whole distance is covered, which also avoids dividing by zero.
    if (dt < 0.0f || damping <= 0.0f) return 1.0f;
    return 1.0f - std::exp(-4.60517f * dt / damping);
}

float DeltaAngle(float from, float to) {
    // The shortest signed turn, within -180..180. From 350 to 10, fmod gives -340 and the
    // correction makes it +20, not a long way back.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

// The composer's screen: fractions 0..1 from the top left corner; `tanH` and `tanV` are the
// tangents of half the horizontal and vertical fields of view.
struct Screen2 {
    float x, y;
};

// The rotation without roll that shows the direction `d` at screen point `at`.
Quaternion AimAt(Vector3 d, Screen2 at, float tanH, float tanV) {
    // The ray through the screen point in camera space. The centre (0.5, 0.5) gives (0, 0, 1); y
    // is negated because screen fractions grow downwards.
    const Vector3 p = Vector3((2.0f * at.x - 1.0f) * tanH, -(2.0f * at.y - 1.0f) * tanV, 1.0f).normalized();
    d = d.normalized();
    // Pitch first: it alone sets how high the point's ray climbs (the yaw keeps heights).
    const float r = std::sqrt(p.y * p.y + p.z * p.z);
    const float alpha = std::atan2(p.y, p.z);
    // Pitching the ray leaves it at height r * sin(alpha - pitch), which is solved here for d.y.
    // For the screen centre, r is 1 and alpha 0, so a direction with d.y = -0.5 gives a pitch of
    // 30 degrees downwards. The clamp takes the nearest reachable height when the direction is too
    // steep for this point.
    const float pitch = alpha - std::asin(std::clamp(d.y / r, -1.0f, 1.0f));
    const Vector3 q(p.x, p.y * std::cos(pitch) - p.z * std::sin(pitch), p.y * std::sin(pitch) + p.z * std::cos(pitch));
    // q is the ray after pitching; the yaw is what still separates its heading from that of d.
    const float yaw = std::atan2(d.x, d.z) - std::atan2(q.x, q.z);
    return Quaternion::Euler(pitch * Mathf::Rad2Deg, yaw * Mathf::Rad2Deg, 0.0f);
}

// Where the direction `d` shows for a camera turned by `rot` (far outside when behind it).
Screen2 ScreenPoint(Quaternion rot, Vector3 d, float tanH, float tanV) {
    const Vector3 p = Quaternion::Inverse(rot) * d;
    // Dividing by a z near zero or behind the camera would blow up or mirror the point. A value
    // far off the screen on the correct side keeps the later clamping to a zone edge working.
    if (p.z <= 1e-5f * d.magnitude()) return {p.x >= 0.0f ? 1e3f : -1e3f, p.y >= 0.0f ? -1e3f : 1e3f};
    return {0.5f + 0.5f * (p.x / p.z) / tanH, 0.5f - 0.5f * (p.y / p.z) / tanV};
}

// A range about a point of the screen: `half` each side.
float Clamp(float f, float point, float half) { return std::clamp(f, point - half, point + half); }

}  // namespace

// An entry naming both cameras wins at once, wherever it stands in the list. Otherwise the order
// is any-to-this, this-to-any, any-to-any, and within each kind the first entry counts. When
// nothing matches, `blend` is left untouched, which LookupBlend relies on to keep the default.
bool CinemachineBlenderSettings::GetBlendForVirtualCameras(const std::string& fromName, const std::string& toName,
                                                           CinemachineBlendDefinition& blend) const {
    const std::string any = kBlendFromAnyCameraLabel;
    const CinemachineCustomBlend* anyToMe = nullptr;
    const CinemachineCustomBlend* meToAny = nullptr;
    const CinemachineCustomBlend* anyToAny = nullptr;
    for (const CinemachineCustomBlend& b : m_CustomBlends) {
        const bool fromAny = b.m_From == any;
        const bool toAny = b.m_To == any;
        if (!fromAny && !toAny && b.m_From == fromName && b.m_To == toName) {
            blend = b.m_Blend;
            return true;
        }
        if (fromAny && !toAny && b.m_To == toName && !anyToMe) anyToMe = &b;
        if (!fromAny && toAny && b.m_From == fromName && !meToAny) meToAny = &b;
        if (fromAny && toAny && !anyToAny) anyToAny = &b;
    }
    const CinemachineCustomBlend* pick = anyToMe ? anyToMe : meToAny ? meToAny : anyToAny;
    if (!pick) return false;
    blend = pick->m_Blend;
    return true;
}

float CinemachineVirtualCameraBase::outputAspect() const {
    // The aspect handed over by a brain comes first, then the screen's, and 16:9 when the screen
    // has no size yet.
    if (m_aspect > 0.0f) return m_aspect;
    const int w = Screen::width();
    const int h = Screen::height();
    return w > 0 && h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 16.0f / 9.0f;
}

LensSettings LensSettings::Lerp(const LensSettings& a, const LensSettings& b, float t) {
    auto l = [t](float x, float y) { return x + (y - x) * t; };
    return {l(a.FieldOfView, b.FieldOfView), l(a.OrthographicSize, b.OrthographicSize), l(a.NearClipPlane, b.NearClipPlane),
            l(a.FarClipPlane, b.FarClipPlane), l(a.Dutch, b.Dutch)};
}

CameraState CameraState::Lerp(const CameraState& a, const CameraState& b, float t) {
    // Clamped here once; the position and lens interpolation below do not clamp and would
    // overshoot.
    t = std::clamp(t, 0.0f, 1.0f);
    return {Vector3::LerpUnclamped(a.position, b.position, t), Quaternion::Slerp(a.rotation, b.rotation, t),
            LensSettings::Lerp(a.lens, b.lens, t)};
}

float CinemachineBlendDefinition::Weight(float elapsed) const {
    // Also keeps a zero blend time out of the division below.
    if (m_Style == Style::Cut || m_Time <= 0.0f) return 1.0f;
    const float t = std::clamp(elapsed / m_Time, 0.0f, 1.0f);
    // Every style other than Cut and Linear is smoothed, starting and ending at zero slope: t =
    // 0.25 gives 0.0625 * 2.5 = 0.156.
    return m_Style == Style::Linear ? t : t * t * (3.0f - 2.0f * t);
}

const std::vector<CinemachineVirtualCameraBase*>& CinemachineVirtualCameraBase::AllCameras() { return Cameras(); }

void CinemachineVirtualCameraBase::OnEnable() {
    EnsureLatePhase();
    // A fresh stamp on each enabling makes this camera win over others of equal priority. Its old
    // state no longer counts, so the next update goes straight to the goal without damping.
    m_stamp = ++Stamp();
    m_previousValid = false;
    if (!m_listed) {
        Cameras().push_back(this);
        m_listed = true;
    }
}

void CinemachineVirtualCameraBase::OnDisable() {
    // Makes a second call harmless, as when OnDestroy follows OnDisable.
    if (!m_listed) return;
    std::erase(Cameras(), this);
    m_listed = false;
}

void CinemachineVirtualCameraBase::OnDestroy() { OnDisable(); }

void CinemachineVirtualCamera::UpdateCameraState(float deltaTime) {
    // A negative dt turns damping off for the first update after the state became invalid.
    const float dt = m_previousValid ? deltaTime : -1.0f;
    Transform* self = transform();
    Vector3 pos = self->position();
    Quaternion rot = self->rotation();
    const bool moved = m_Body != Body::DoNothing;
    const bool turned = m_Aim != Aim::DoNothing && m_LookAt.get();
    Transform* follow = m_Follow.get();
    switch (m_Body) {
        case Body::DoNothing: break;
        case Body::HardLockToTarget:
            if (follow) pos = follow->position();
            break;
        case Body::Transposer:
            if (follow) {
                const Vector3 offset = m_BindingMode == BindingMode::LockToTarget ? follow->rotation() * m_FollowOffset : m_FollowOffset;
                const Vector3 target = follow->position() + offset;
                // Damping continues from the last computed state and not from the transform, so
                // moving the object by hand in between does not shift the Transposer.
                const Vector3 from = m_previousValid ? m_state.position : target;
                const Vector3 d = target - from;
                pos = from + Vector3(d.x * DampFraction(m_XDamping, dt), d.y * DampFraction(m_YDamping, dt),
                                     d.z * DampFraction(m_ZDamping, dt));
            }
            break;
        case Body::TrackedDolly:
            if (CinemachinePath* path = m_Path.get()) {
                // The offset is turned by the path's orientation, so it keeps its place relative
                // to the track through bends and rolls. This body is not damped.
                const Quaternion frame = path->EvaluateOrientationAtUnit(m_PathPosition, m_PositionUnits);
                pos = path->EvaluatePositionAtUnit(m_PathPosition, m_PositionUnits) + frame * m_PathOffset;
            }
            break;
    }
    Transform* lookAt = m_LookAt.get();
    if (lookAt && m_Aim != Aim::DoNothing) {
        const Vector3 target = lookAt->position() + (m_Aim == Aim::Composer ? m_TrackedObjectOffset : Vector3());
        const Vector3 dir = target - pos;
        // With the target at the camera's own position there is no direction to look in, and the
        // current rotation is kept.
        if (dir.sqrMagnitude() > 1e-8f) {
            Quaternion want = Quaternion::LookRotation(dir, Vector3::up);
            if (m_Aim == Aim::Composer) {
                // Keeps the tangent finite and above zero, since ScreenPoint divides by it.
                const float vfov = std::clamp(m_Lens.FieldOfView, 1e-3f, 179.0f);
                const float tanV = std::tan(vfov * 0.5f * Mathf::Deg2Rad);
                const float tanH = std::min(tanV * outputAspect(), 1e4f);
                const Screen2 point{m_ScreenX, m_ScreenY};
                // Without a valid earlier aim the target is put exactly on the wanted screen
                // point, ignoring both zones.
                if (!m_previousValid || dt < 0.0f) {
                    want = AimAt(dir, point, tanH, tanV);
                } else {
                    const float deadW = std::max(m_DeadZoneWidth, 0.0f) * 0.5f;
                    const float deadH = std::max(m_DeadZoneHeight, 0.0f) * 0.5f;
                    // The soft zone is never smaller than the dead zone; otherwise the final hold
                    // would pull the target further in than the dead zone asks for.
                    const float softW = std::max(std::max(m_SoftZoneWidth, 0.0f) * 0.5f, deadW);
                    const float softH = std::max(std::max(m_SoftZoneHeight, 0.0f) * 0.5f, deadH);
                    // Shows where the target would appear if the camera kept its last aim. With
                    // m_ScreenX 0.5 and a dead zone 0.2 wide, x = 0.7 gets the edge 0.6, while x =
                    // 0.55 is its own edge and causes no turn.
                    const Screen2 seen = ScreenPoint(m_aimed, dir, tanH, tanV);
                    const Screen2 edge{Clamp(seen.x, point.x, deadW), Clamp(seen.y, point.y, deadH)};
                    if (edge.x == seen.x && edge.y == seen.y) {
                        want = m_aimed;  // inside the dead zone
                    } else {
                        // Towards the dead zone's nearest edge, each way by its own damping...
                        const Vector3 goal = AimAt(dir, edge, tanH, tanV).eulerAngles();
                        const Vector3 was = m_aimed.eulerAngles();
                        // DeltaAngle makes each angle take the short way round, so going from 350
                        // to 10 degrees turns by 20. The roll stays 0.
                        want = Quaternion::Euler(was.x + DeltaAngle(was.x, goal.x) * DampFraction(m_VerticalDamping, dt),
                                                 was.y + DeltaAngle(was.y, goal.y) * DampFraction(m_HorizontalDamping, dt), 0.0f);
                        // ...but never with the target outside the soft zone.
                        const Screen2 now = ScreenPoint(want, dir, tanH, tanV);
                        const Screen2 held{Clamp(now.x, point.x, softW), Clamp(now.y, point.y, softH)};
                        if (held.x != now.x || held.y != now.y) want = AimAt(dir, held, tanH, tanV);
                    }
                }
            }
            rot = want;
        }
    }
    // Stored before the dutch roll is added, because the composer measures the next frame's screen
    // point from an unrolled aim.
    m_aimed = rot;
    if (m_Lens.Dutch != 0.0f) rot = rot * Quaternion::AngleAxis(m_Lens.Dutch, Vector3::forward);
    m_state.position = pos;
    m_state.rotation = rot;
    m_state.lens = m_Lens;
    m_previousValid = true;
    // The object follows its state (without the dutch roll, which is the lens's).
    const Quaternion own = m_Lens.Dutch != 0.0f ? rot * Quaternion::AngleAxis(-m_Lens.Dutch, Vector3::forward) : rot;
    // A part set to DoNothing leaves the transform alone, so the object can still be moved or
    // turned by something else.
    if (moved) self->set_position(pos);
    if (turned) self->set_rotation(own);
}

CinemachineVirtualCameraBase* CinemachineBrain::ChooseCamera() {
    CinemachineVirtualCameraBase* best = nullptr;
    // The list holds exactly the enabled cameras of active objects (enabling and disabling keep it).
    for (CinemachineVirtualCameraBase* c : Cameras()) {
        // Among equal priorities the camera enabled last wins. The result is null when no camera
        // is enabled.
        if (!best || c->m_Priority > best->m_Priority ||
            (c->m_Priority == best->m_Priority && c->activationStamp() > best->activationStamp()))
            best = c;
    }
    return best;
}

Camera* CinemachineBrain::OutputCamera() const { return gameObject() ? gameObject()->GetComponent<Camera>() : nullptr; }

int CinemachineBrain::SetCameraOverride(int overrideId, CinemachineVirtualCameraBase* a, CinemachineVirtualCameraBase* b,
                                        float weightB) {
    // An id of 0 or less takes a new number. There is a single slot, so a second caller replaces
    // the first one's override.
    if (overrideId <= 0) overrideId = m_nextOverride++;
    m_overrideId = overrideId;
    m_overrideA = a;
    m_overrideB = b;
    m_overrideWeight = std::clamp(weightB, 0.0f, 1.0f);
    return overrideId;
}

void CinemachineBrain::ReleaseCameraOverride(int overrideId) {
    // An id that has since been replaced does nothing here, so a late release cannot end somebody
    // else's override.
    if (overrideId != m_overrideId || overrideId == 0) return;
    m_overrideId = 0;
    m_overrideA = nullptr;
    m_overrideB = nullptr;
}

CinemachineBlendDefinition CinemachineBrain::LookupBlend(const CinemachineVirtualCameraBase* from,
                                                         const CinemachineVirtualCameraBase* to) const {
    CinemachineBlendDefinition blend = m_DefaultBlend;
    if (const CinemachineBlenderSettings* custom = m_CustomBlends.get()) {
        const std::string fromName = from && from->gameObject() ? from->gameObject()->name() : std::string();
        const std::string toName = to && to->gameObject() ? to->gameObject()->name() : std::string();
        custom->GetBlendForVirtualCameras(fromName, toName, blend);
    }
    return blend;
}

void CinemachineBrain::ManualUpdate(float deltaTime) {
    CameraState state;
    bool has = false;
    Camera* output = OutputCamera();
    const float aspect = output ? output->aspect() : 0.0f;
    auto update = [aspect, deltaTime](CinemachineVirtualCameraBase* c) {
        // Lets the composer frame for the picture that is really drawn. Without a Camera beside
        // the brain, the virtual camera keeps the aspect it had.
        if (aspect > 0.0f) c->set_outputAspect(aspect);
        c->UpdateCameraState(deltaTime);
    };
    // An override whose first camera is gone counts as none, and the normal choice is made.
    CinemachineVirtualCameraBase* a = m_overrideId ? m_overrideA.get() : nullptr;
    if (a) {
        update(a);
        state = a->State();
        has = true;
        // The same camera in both places is updated once only; a second update would advance its
        // damping and axes twice in one frame.
        if (CinemachineVirtualCameraBase* b = m_overrideB.get(); b && b != a) {
            update(b);
            state = CameraState::Lerp(state, b->State(), m_overrideWeight);
        }
        // The choice below takes over again from where the timeline left the camera.
        m_live = m_overrideWeight >= 0.5f && m_overrideB.get() ? m_overrideB.get() : a;
        // Drops any blend in progress. After the override ends, a different choice blends from
        // m_live, while the same camera simply carries on.
        m_blendFrom = nullptr;
        m_blendFromSnapshot = false;
        m_blendWeight = 1.0f;
    } else {
        CinemachineVirtualCameraBase* live = ChooseCamera();
        if (live != m_live.get()) {
            const CinemachineBlendDefinition def = LookupBlend(m_live.get(), live);
            // The first camera shown after enabling is cut to, since there is no earlier picture
            // to blend from.
            const bool blend = m_hasOutput && live && def.m_Style != CinemachineBlendDefinition::Style::Cut && def.m_Time > 0.0f;
            m_activeBlend = def;
            if (blend) {
                // From what the camera showed: the outgoing camera while it is alive, else a snapshot.
                m_blendFrom = m_live.get();
                // Taken even when the outgoing camera is alive, so the blend can go on if that
                // camera is disabled or destroyed half-way.
                m_snapshot = m_output;
                m_blendFromSnapshot = !m_blendFrom.get();
                m_blendElapsed = 0.0f;
            } else {
                m_blendFrom = nullptr;
                m_blendFromSnapshot = false;
                m_blendWeight = 1.0f;
            }
            m_live = live;
            // A camera that was not live may hold an old state; damping from it would make the new
            // shot drift in from there.
            if (live) live->PreviousStateIsValid(false);
        }
        if (CinemachineVirtualCameraBase* cam = m_live.get()) {
            update(cam);
            state = cam->State();
            has = true;
            if (IsBlending()) {
                // A negative deltaTime does not run the blend backwards.
                m_blendElapsed += std::max(deltaTime, 0.0f);
                CameraState from = m_snapshot;
                if (CinemachineVirtualCameraBase* f = m_blendFrom.get(); f && f->isActiveAndEnabled()) {
                    // The outgoing camera goes on following its targets while it fades. Its newest
                    // state refreshes the snapshot, which takes over from there if the camera goes
                    // away.
                    update(f);
                    from = f->State();
                    m_snapshot = from;
                }
                m_blendWeight = m_activeBlend.Weight(m_blendElapsed);
                state = CameraState::Lerp(from, state, m_blendWeight);
                // The weight has already reached 1 on this update, so ending the blend causes no
                // jump. A blend of 2 seconds at 0.5 per update ends on the fourth.
                if (m_blendElapsed >= m_activeBlend.m_Time) {
                    m_blendFrom = nullptr;
                    m_blendFromSnapshot = false;
                    m_blendWeight = 1.0f;
                }
            }
        }
    }
    // With no camera to show, the brain's transform and Camera stay as they were.
    if (!has) return;
    m_output = state;
    m_hasOutput = true;
    transform()->set_position(state.position);
    transform()->set_rotation(state.rotation);
    if (Camera* camera = output) {
        camera->set_fieldOfView(state.lens.FieldOfView);
        camera->set_orthographicSize(state.lens.OrthographicSize);
        camera->set_nearClipPlane(state.lens.NearClipPlane);
        camera->set_farClipPlane(state.lens.FarClipPlane);
    }
}

void CinemachineBrain::OnEnable() {
    EnsureLatePhase();
    if (!m_listed) {
        Brains().push_back(this);
        m_listed = true;
    }
}

void CinemachineBrain::OnDisable() {
    // Takes the chance to drop entries of destroyed brains too.
    std::erase_if(Brains(), [this](Ref<CinemachineBrain>& b) { return b.get() == this || !b.get(); });
    m_listed = false;
    // Forgetting the live camera and the output makes the brain cut to its choice when enabled
    // again. An override set by a timeline is kept.
    m_live = nullptr;
    m_blendFrom = nullptr;
    m_blendFromSnapshot = false;
    m_hasOutput = false;
}

}  // namespace engine
