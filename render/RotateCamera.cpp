/*
 * Moves cameras by player input in two ways. RotateCamera records the camera's pose when a touch
 * begins and computes each later pose from that record and the whole drag offset, so errors do not
 * add up over a drag. GyroCamera adds scaled gyroscope readings to an angle kept near a resting
 * pose, then writes the pose anew each LateUpdate. Initialize has to run before that, which Start
 * takes care of.
 */
#include "render/RotateCamera.h"

#include <cmath>

#include "core/base/UserInputManager.h"
#include "engine/base/Debug.h"
#include "engine/base/Format.h"
#include "engine/base/Mathf.h"
#include "engine/input/Input.h"
#include "engine/scene/Transform.h"

namespace zirvel {

using engine::Mathf;
using engine::Vector2;
using engine::Vector3;

namespace {
// Maps an angle in 0 to 360 to the range -180 to 180: 350 becomes -10. It takes off one turn at
// most and leaves negative input alone.
float Signed(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }
}  // namespace

RotateCamera::RotateCamera(engine::Camera* camera, Vector3 center, float scale, float horHalfAngleLimit,
                           float verHalfAngleLimit)
    : _camera(camera), _center(center), _scale(scale), _horHalfAngleLimit(horHalfAngleLimit),
      _verHalfAngleLimit(verHalfAngleLimit) {
    // In the signed range the drag works in, so that a start near 0 or 180 does not put the
    // limits on the far side of the circle.
    Vector3 angles = camera ? camera->transform()->eulerAngles() : Vector3();
    // With a start yaw of 350 and a half angle of 30 the limits are -40 and 20.
    _minHor = Signed(angles.y) - horHalfAngleLimit;
    _maxHor = Signed(angles.y) + horHalfAngleLimit;
    _minVer = Signed(angles.x) - verHalfAngleLimit;
    _maxVer = Signed(angles.x) + verHalfAngleLimit;
}

float RotateCamera::Limit(float value, float min, float max, bool& outside) {
    value = Signed(value);
    // Noted before the clamp hides it, since Stop needs to know that the drag went past a limit. A
    // value exactly on the limit counts as inside.
    outside = value < min || value > max;
    return Mathf::Clamp(value, min, max);
}

void RotateCamera::Update() {
    if (!_camera || engine::Input::touchCount() == 0) return;
    engine::Touch touch = engine::Input::GetTouch(0);
    switch (touch.phase) {
        case engine::TouchPhase::Began:
            _startPos = touch.position;
            _camStartPos = _camera->transform()->position();
            _camStartAngles = _camera->transform()->eulerAngles();
            break;
        case engine::TouchPhase::Moved:
            Drag(touch.position - _startPos);
            break;
        case engine::TouchPhase::Ended:
            Stop();
            break;
        default:
            break;
    }
}

void RotateCamera::Drag(Vector2 offset) {
    _currDistance = offset;
    // The larger component picks the axis anew on each move; a tie goes to vertical. A half angle
    // of 0 locks that axis.
    if (std::fabs(offset.x) > std::fabs(offset.y)) {
        if (_horHalfAngleLimit == 0.0f) return;
        float yaw = Limit(_camStartAngles.y - offset.x * _scale, _minHor, _maxHor, _outofHor);
        TurnHorizontal(_camStartPos, Signed(_camStartAngles.y), yaw);
    } else {
        if (_verHalfAngleLimit == 0.0f) return;
        float pitch = Limit(_camStartAngles.x - offset.y * _scale, _minVer, _maxVer, _outofVer);
        TurnVertical(_camStartPos, Signed(_camStartAngles.x), pitch);
    }
    _dragging = true;
}

void RotateCamera::Stop() {
    engine::Transform* t = _camera->transform();
    if (_outofHor) {
        float yaw = Signed(t->eulerAngles().y);
        // With a positive scale, a drag to negative x raises the yaw, so it ran into the maximum
        // and the nudge is -2; a drag to positive x gets +2.
        TurnHorizontal(t->position(), yaw, yaw + (_currDistance.x < 0.0f ? -2.0f : 2.0f));
        _outofHor = false;
    } else if (_outofVer) {
        float pitch = Signed(t->eulerAngles().x);
        TurnVertical(t->position(), pitch, pitch + (_currDistance.y < 0.0f ? -2.0f : 2.0f));
        _outofVer = false;
    }
    _dragging = false;
}

void RotateCamera::TurnHorizontal(Vector3 from, float fromAngle, float angle) {
    engine::Transform* t = _camera->transform();
    float a = (fromAngle - angle) * Mathf::Deg2Rad;
    Vector3 v = from - _center;
    float c = std::cos(a), s = std::sin(a);
    // Turns the offset from the centre about the vertical axis, so height and distance to the
    // centre are kept.
    t->set_position(_center + Vector3(c * v.x + s * v.z, v.y, c * v.z - s * v.x));
    Vector3 e = t->eulerAngles();
    t->set_eulerAngles(Vector3(e.x, angle, e.z));
}

void RotateCamera::TurnVertical(Vector3 from, float fromAngle, float angle) {
    engine::Transform* t = _camera->transform();
    float b = (fromAngle - angle) * Mathf::Deg2Rad;
    Vector3 v = from - _center;
    float c = std::cos(b), s = std::sin(b);
    // Works in the world's y-z plane, whatever the yaw; x stays as it was.
    t->set_position(_center + Vector3(v.x, c * v.y + s * v.z, c * v.z - s * v.y));
    Vector3 e = t->eulerAngles();
    t->set_eulerAngles(Vector3(angle, e.y, e.z));
}

void GyroCamera::Initialize() {
    mTransform = transform();
    m_cur_euler = transform()->localEulerAngles();
    m_camera_init_euler = m_cur_euler;
    m_camera_init_position = transform()->localPosition();
}

void GyroCamera::OnEnable() { UserInputManager::Instance()->OpenGyro(); }

void GyroCamera::OnDisable() {
    // Uses existing() and accepts null, so switching off does not depend on the input manager
    // still being there.
    if (UserInputManager* m = UserInputManager::existing()) m->CloseGyro();
}

void GyroCamera::Start() { Initialize(); }

void GyroCamera::LateUpdate() {
    UserInputManager* input = UserInputManager::existing();
    engine::Transform* t = mTransform.get();
    if (!input || !input->HasGyro() || !t) return;
    engine::Gyroscope& gyro = engine::Input::gyro();
    switch (m_gyro_input_type) {
        case GyroInputType::RotateRate: m_gyro_input = gyro.rotationRate(); break;
        case GyroInputType::RotateRateUniased: m_gyro_input = gyro.rotationRateUnbiased(); break;
        case GyroInputType::UserAcceleration: m_gyro_input = gyro.userAcceleration(); break;
        default:
            engine::Debug::LogError(engine::Format("GyroInputTypeNot defined: {0}", static_cast<int>(m_gyro_input_type)));
            break;
    }
    m_gyro_input = m_gyro_input * m_gyro_factor;
    m_cur_euler += Vector3(-m_gyro_input.x, -m_gyro_input.y, 0.0f);
    const float mx = std::fabs(m_gyro_max_x), my = std::fabs(m_gyro_max_y);
    // The limits lie around the resting angle: at rest 358 with a maximum of 5 the range is 353 to
    // 363. The running angle is not wrapped at 360, so the clamp holds across it. fabs makes a
    // negative maximum work like a positive one.
    m_cur_euler.x = Mathf::Clamp(m_cur_euler.x, m_camera_init_euler.x - mx, m_camera_init_euler.x + mx);
    m_cur_euler.y = Mathf::Clamp(m_cur_euler.y, m_camera_init_euler.y - my, m_camera_init_euler.y + my);
    m_cur_euler.z = 0.0f;
    // A zero lookAtTarget means no target, so the camera tilts in place; the world origin itself
    // cannot serve as the point.
    if (lookAtTarget == Vector3()) {
        t->set_localEulerAngles(m_cur_euler);
        return;
    }
    // Around the point by the deviation from rest, so that the resting pose stays put.
    t->set_localEulerAngles(m_camera_init_euler);
    // Back to rest before turning, as RotateAround adds to the present pose and would otherwise
    // pile up frame after frame.
    t->set_localPosition(m_camera_init_position);
    t->RotateAround(lookAtTarget, Vector3::up, m_cur_euler.y - m_camera_init_euler.y);
    Vector3 d = lookAtTarget - t->position();
    // A horizontal axis at right angles to the line of sight, taken after the yaw turn so that it
    // fits the new position. With the target straight above or below, d.x and d.z are 0, there is
    // no such axis, and the pitch turn is skipped.
    Vector3 axis = Vector3(d.z, 0.0f, -d.x).normalized();
    if (axis.sqrMagnitude() > 0.0f) t->RotateAround(lookAtTarget, axis, m_cur_euler.x - m_camera_init_euler.x);
}

}  // namespace zirvel
