/*
 * Four independent camera behaviours, each armed by a call and then advanced by its own Update
 * until it disarms itself. CameraTranslate and CameraChangeState move towards a goal,
 * CameraAnimEventHandle waits for an event or a timeout, and CameraVibration swings around a
 * stored position. Calling the arming method only records state; apart from an instant move, the
 * motion happens over later frames.
 */
#include "render/CameraMoves.h"

#include "core/base/GameDebug.h"
#include "engine/base/Mathf.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Message.h"

namespace zirvel {

using engine::Mathf;
using engine::Vector3;

void CameraTranslate::MoveTo(engine::Transform* target, bool animate) {
    if (!target) {
        GameDebug::LogWarning("CameraTranslate.MoveTo: no target");
        return;
    }
    if (InstantMove && !animate) {
        transform()->SetPositionAndRotation(target->position(), target->rotation());
        return;
    }
    _target = target;
    _moveStart = transform()->position();
    _moveElapsed = 0.0f;
    _moving = true;
}

engine::AnimationState* CameraTranslate::FaceState() {
    auto* anim = GetComponent<engine::Animation>();
    if (!anim) {
        GameDebug::LogWarning("CameraTranslate on " + name() + " has no animation to play");
        return nullptr;
    }
    // The state is checked together with its clip, so both callers can rely on a playable state
    // whenever the result is not null.
    engine::AnimationState* state = anim->GetState(kFaceClip);
    if (!state || !state->clip) {
        GameDebug::LogWarning("CameraTranslate on " + name() + " has no clip \"nielian\"");
        return nullptr;
    }
    return state;
}

void CameraTranslate::MoveToNearPlace(bool, std::function<void()>) {
    engine::AnimationState* state = FaceState();
    if (!state) return;
    state->speed = 1.5f;
    GetComponent<engine::Animation>()->Play();
}

void CameraTranslate::MoveToFarPlace(bool, std::function<void()>) {
    engine::AnimationState* state = FaceState();
    if (!state) return;
    // Playing backwards has to begin at the clip's end, since a negative speed runs time down
    // towards 0.
    state->time = state->length();
    state->speed = -1.5f;
    GetComponent<engine::Animation>()->Play();
}

void CameraTranslate::Update() {
    if (!_moving) return;
    engine::Transform* target = _target.get();
    if (!target) {
        // The target went away: the move ends where the camera is.
        _moving = false;
        return;
    }
    _moveElapsed += engine::Time::deltaTime();
    // A duration of 0 or less arrives at once.
    const float t = moveDuration > 0.0f ? _moveElapsed / moveDuration : 2.0f;
    if (t <= 1.0f) {
        // The start is fixed but the target's position is read every frame, so a target that moves
        // is still met.
        transform()->set_position(Vector3::Lerp(_moveStart, target->position(), translateCurve.Evaluate(t)));
        // The field of view blends from its current value, not from a stored start, so the easing
        // builds up frame by frame.
        if (auto* cam = GetComponent<engine::Camera>())
            cam->set_fieldOfView(Mathf::Lerp(cam->fieldOfView(), _targetFov, fovCurve.Evaluate(t)));
        return;
    }
    transform()->set_position(target->position());
    _moving = false;
    // The callback is moved out and cleared before the call, so it can set a new callback or start
    // another move without losing it here.
    std::function<void()> done = std::move(callback);
    callback = nullptr;
    if (done) done();
}

void CameraChangeState::Start() {
    camera = GetComponent<engine::Camera>();
    m_isMove = false;
}

void CameraChangeState::MoveCamera(Vector3 goal, float s) {
    endLocalPos = goal;
    speed = s;
    m_isMove = true;
}

void CameraChangeState::Update() {
    if (!m_isMove) return;
    engine::Transform* t = transform();
    // A speed of 0 or less arrives at once, never stalls.
    Vector3 p = speed > 0.0f ? Vector3::Lerp(t->localPosition(), endLocalPos, speed * engine::Time::deltaTime()) : endLocalPos;
    t->set_localPosition(p);
    if ((p - endLocalPos).magnitude() <= 0.01f) m_isMove = false;
}

void CameraAnimEventHandle::Awake() {
    // The function-local static registers the message once, however many handles wake up.
    static const bool registered = [] {
        engine::MessageRegistry::Register<CameraAnimEventHandle>("AnimEnd", &CameraAnimEventHandle::AnimEnd);
        return true;
    }();
    (void)registered;
}

void CameraAnimEventHandle::InitAnimEventData(std::function<void()> end, float dead) {
    onAnimEnd = std::move(end);
    deadTime = dead;
    invoked = false;
    timer = 0.0f;
}

void CameraAnimEventHandle::AnimEnd() {
    if (invoked) return;
    // Set before the callback runs, so a callback that arms the handle again through
    // InitAnimEventData is not undone afterwards.
    invoked = true;
    if (onAnimEnd) onAnimEnd();
}

void CameraAnimEventHandle::Update() {
    // With a dead time of 0 or less the timer never fires, and only the animation event can report
    // the end.
    if (invoked || timer >= deadTime) return;
    timer += engine::Time::deltaTime();
    if (timer >= deadTime) AnimEnd();
}

const std::vector<Vector3>& CameraVibration::randomDirectionList() {
    static const std::vector<Vector3> list = {{0, 1, 0},  {-1, 1, 0}, {-1, 0, 0}, {-1, -1, 0},
                                              {0, -1, 0}, {1, -1, 0}, {1, 0, 0},  {1, 1, 0}};
    return list;
}

void CameraVibration::ShakeCamera(float shakeTime, Vector3 direction, engine::AnimationCurve speedCurve,
                                  engine::AnimationCurve maxOffsetCurve) {
    // A call during a running shake is ignored; otherwise the displaced position would be stored
    // as the original one. The negated comparison also turns away NaN.
    if (!(shakeTime > 0.0f) || m_isShaking) return;
    m_isShaking = true;
    m_offset = 0.0f;
    m_originalCameraPos = transform()->localPosition();
    if (direction.sqrMagnitude() == 0.0f) {
        const auto& list = randomDirectionList();
        direction = list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
    }
    m_timer = 0.0f;
    m_flag = 1.0f;
    m_shakeTime = shakeTime;
    // Unit length makes m_offset a true distance along the direction, comparable with the reach
    // curve.
    m_shakeDirection = direction.normalized();
    m_shakeSpeedCurve = std::move(speedCurve);
    m_shakeMaxOffsetCurve = std::move(maxOffsetCurve);
}

void CameraVibration::Update() {
    if (!m_isShaking) return;
    const float dt = engine::Time::deltaTime();
    m_timer += dt;
    engine::Transform* t = transform();
    if (m_timer >= m_shakeTime) {
        m_isShaking = false;
        // Restoring the stored position removes whatever offset and rounding the steps have added
        // up.
        t->set_localPosition(m_originalCameraPos);
        return;
    }
    const float p = m_timer / m_shakeTime;
    // The curves are read by progress from 0 to 1. A speed of 2 at a frame time of 0.02 moves
    // 0.04, forwards or backwards by m_flag.
    const float step = m_shakeSpeedCurve.Evaluate(p) * dt * m_flag;
    m_offset += step;
    t->set_localPosition(t->localPosition() + m_shakeDirection * step);
    const float m = m_shakeMaxOffsetCurve.Evaluate(p);
    // The sign of travel must match the side, so an overshoot turns round only once. With a reach
    // of 0.1, an offset of 0.12 flips the flag to -1, and it stays so until the offset falls to
    // -0.1.
    if ((m_flag > 0.0f && m_offset >= m) || (m_flag < 0.0f && m_offset <= -m)) m_flag = -m_flag;
}

}  // namespace zirvel
