/*
 * Steers a camera round its follow target from two input axes. Each update first moves both axes,
 * then damps the follow point, turns the Y value into a height and radius on the ring curve, and
 * swings that offset round by the X value. The camera is then aimed at its look-at target, and the
 * result goes into m_state and onto the object's transform. The damped point and the axis speeds
 * carry over from one update to the next, so the result depends on the updates before it.
 */
#include "engine/vcam/FreeLook.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

float ReadEngineAxis(const std::string& name) { return Input::GetAxis(name); }

// The fraction of a remaining distance covered in `dt` when `damping` seconds cover 99% of it.
float DampFraction(float damping, float dt) {
    if (dt < 0.0f || damping <= 0.0f) return 1.0f;
    // 4.60517 is ln 100, so exp gives 0.01 once dt equals damping. With damping 1 and dt 0.5 the
    // fraction is about 0.9, and a second such step leaves 0.01 of the way, so the result does not
    // depend on how the time is cut into frames.
    return 1.0f - std::exp(-4.60517f * dt / damping);
}

// Cubic Hermite between a and b with tangents ta, tb (per unit of t).
float Hermite(float a, float b, float ta, float tb, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * a + (t3 - 2 * t2 + t) * ta + (-2 * t3 + 3 * t2) * b + (t3 - t2) * tb;
}

}  // namespace

AxisState::InputReader& AxisState::GetInputAxis() {
    // One reader shared by all axes; it is returned by reference so that assigning to the result
    // replaces it.
    static InputReader reader = &ReadEngineAxis;
    return reader;
}

float AxisState::Standardize(float value) const {
    if (!std::isfinite(value)) return std::isfinite(m_MinValue) ? m_MinValue : 0.0f;
    const float range = m_MaxValue - m_MinValue;
    if (!(range > 0.0f)) return m_MinValue;
    if (m_Wrap) {
        // For -180..180, 190 gives fmod(370, 360) = 10 and so -170. fmod keeps the sign of its
        // input, hence the added range below: -190 gives -10, then 350, and so 170. The maximum
        // itself wraps to the minimum.
        float v = std::fmod(value - m_MinValue, range);
        if (v < 0.0f) v += range;
        return m_MinValue + v;
    }
    return std::clamp(value, m_MinValue, m_MaxValue);
}

float AxisState::Normalized() const {
    const float range = m_MaxValue - m_MinValue;
    if (!(range > 0.0f)) return 0.0f;
    return std::clamp((Value - m_MinValue) / range, 0.0f, 1.0f);
}

bool AxisState::Update(float deltaTime) {
    if (!m_InputAxisName.empty()) {
        InputReader reader = GetInputAxis();
        m_InputAxisValue = reader ? reader(m_InputAxisName) : 0.0f;
    }
    const float before = Value;
    if (deltaTime < 0.0f || !std::isfinite(deltaTime)) {
        m_currentSpeed = 0.0f;
        Value = Standardize(Value);
        return Value != before;
    }
    float input = std::isfinite(m_InputAxisValue) ? std::clamp(m_InputAxisValue, -1.0f, 1.0f) : 0.0f;
    if (m_InvertInput) input = -input;
    const float target = input * std::max(m_MaxSpeed, 0.0f);
    // Speeding up (or turning round) takes the acceleration time to full speed, slowing down the
    // deceleration time from full speed to rest.
    const bool faster = std::abs(target) > std::abs(m_currentSpeed) || target * m_currentSpeed < 0.0f;
    const float time = faster ? m_AccelTime : m_DecelTime;
    if (time <= 0.0f || m_MaxSpeed <= 0.0f) {
        m_currentSpeed = target;
    } else {
        // The largest speed change in this update. With full speed 300, a time of 0.1 and
        // deltaTime 0.02 it is 60, so full speed is reached from rest in five updates.
        const float step = m_MaxSpeed / time * deltaTime;
        const float d = target - m_currentSpeed;
        m_currentSpeed = std::abs(d) <= step ? target : m_currentSpeed + (d > 0.0f ? step : -step);
    }
    float v = Value + m_currentSpeed * deltaTime;
    // Without this the speed would stay up while the value is pinned, and steering back would
    // first have to work it off. A wrapping axis keeps its speed across the seam.
    if (!m_Wrap && (v <= m_MinValue || v >= m_MaxValue)) m_currentSpeed = 0.0f;  // stopped at an end
    Value = Standardize(v);
    return Value != before;
}

// The X axis keeps the AxisState defaults, a wrapping -180..180 degrees. The Y axis is a clamped
// 0..1 position that full speed crosses in half a second.
CinemachineFreeLook::CinemachineFreeLook() {
    m_XAxis.m_InputAxisName = "Mouse X";
    m_YAxis.Value = 0.5f;
    m_YAxis.m_MaxSpeed = 2.0f;
    m_YAxis.m_AccelTime = 0.2f;
    m_YAxis.m_DecelTime = 0.1f;
    m_YAxis.m_InputAxisName = "Mouse Y";
    m_YAxis.m_MinValue = 0.0f;
    m_YAxis.m_MaxValue = 1.0f;
    m_YAxis.m_Wrap = false;
    m_Orbits = {{4.0f, 2.0f}, {2.0f, 4.0f}, {0.5f, 2.0f}};
}

FreeLookOrbit CinemachineFreeLook::GetOrbit(int rig) const {
    static const FreeLookOrbit defaults[3] = {{4.0f, 2.0f}, {2.0f, 4.0f}, {0.5f, 2.0f}};
    // The rig is made valid before it is used as an index. With two rings in the list, Bottom (2)
    // then reads index 1.
    if (rig < Top || rig > Bottom) rig = Middle;
    FreeLookOrbit o;
    if (m_Orbits.empty()) o = defaults[rig];
    else o = m_Orbits[std::min<size_t>(static_cast<size_t>(rig), m_Orbits.size() - 1)];
    o.m_Height *= m_orbitScale;
    o.m_Radius *= m_orbitScale;
    return o;
}

FreeLookOrbit CinemachineFreeLook::OrbitAt(float y) const {
    y = std::isfinite(y) ? std::clamp(y, 0.0f, 1.0f) : 0.5f;
    const FreeLookOrbit top = GetOrbit(Top), mid = GetOrbit(Middle), bottom = GetOrbit(Bottom);
    // Two segments, bottom to middle and middle to top. Their ends keep the straight line's
    // tangent; at the middle ring the tangent bends towards the one through both outer rings.
    const float c = std::clamp(m_SplineCurvature, 0.0f, 1.0f);
    // Half the span between the outer rings, because the two segments together cover two units of
    // t. At curvature 1 both segments have this same tangent at the middle ring, so the curve
    // passes it without a corner.
    const float midTanH = (top.m_Height - bottom.m_Height) * 0.5f;
    const float midTanR = (top.m_Radius - bottom.m_Radius) * 0.5f;
    FreeLookOrbit a = bottom, b = mid;
    float t = y * 2.0f;
    bool upper = false;
    if (y > 0.5f) {
        a = mid;
        b = top;
        t = (y - 0.5f) * 2.0f;
        upper = true;
    }
    const float segH = b.m_Height - a.m_Height;
    const float segR = b.m_Radius - a.m_Radius;
    // With the default rings, curvature 0.2 and y = 0.75, the upper segment has t = 0.5, bendH =
    // 1.95 and bendR = -1.6, giving height 2.99 and radius 3.05 where a straight line gives 3 and
    // 3.
    const float bendH = segH + (midTanH - segH) * c;
    const float bendR = segR + (midTanR - segR) * c;
    FreeLookOrbit o;
    o.m_Height = Hermite(a.m_Height, b.m_Height, upper ? bendH : segH, upper ? segH : bendH, t);
    o.m_Radius = Hermite(a.m_Radius, b.m_Radius, upper ? bendR : segR, upper ? segR : bendR, t);
    return o;
}

void CinemachineFreeLook::UpdateCameraState(float deltaTime) {
    // A negative dt makes the follow point jump to the target when there is no earlier state to
    // damp from. The axes still receive the real deltaTime.
    const float dt = m_previousValid ? deltaTime : -1.0f;
    m_XAxis.Update(deltaTime);
    m_YAxis.Update(deltaTime);
    Transform* self = transform();
    Vector3 pos = self->position();
    Quaternion rot = self->rotation();
    Transform* follow = m_Follow.get();
    const bool moved = follow != nullptr;
    if (follow) {
        const Vector3 target = follow->position();
        if (m_previousValid && dt >= 0.0f) {
            const Vector3 d = target - m_anchor;
            m_anchor = m_anchor + Vector3(d.x * DampFraction(m_XDamping, dt), d.y * DampFraction(m_YDamping, dt),
                                          d.z * DampFraction(m_ZDamping, dt));
        } else {
            m_anchor = target;
        }
        Quaternion frame = Quaternion::identity;
        if (m_BindingMode == BindingMode::LockToTarget) {
            frame = follow->rotation();
        } else if (m_BindingMode == BindingMode::LockToTargetWithWorldUp) {
            const Vector3 f = follow->rotation() * Vector3::forward;
            // Only the target's heading counts, so its pitch and roll do not tilt the orbit. A
            // target facing straight up or down has no heading, and the frame then stays at the
            // world's axes.
            if (f.x * f.x + f.z * f.z > 1e-8f) frame = Quaternion::LookRotation(Vector3(f.x, 0.0f, f.z), Vector3::up);
        }
        const FreeLookOrbit o = OrbitAt(m_YAxis.Value);
        const Quaternion heading = frame * Quaternion::AngleAxis(m_XAxis.Value, Vector3::up);
        pos = m_anchor + heading * Vector3(0.0f, o.m_Height, -o.m_Radius);
    }
    Transform* lookAt = m_LookAt.get() ? m_LookAt.get() : follow;
    bool turned = false;
    if (lookAt) {
        const Vector3 dir = lookAt->position() - pos;
        if (dir.sqrMagnitude() > 1e-8f) {
            rot = Quaternion::LookRotation(dir, Vector3::up);
            turned = true;
        }
    }
    // Taken before the dutch roll, which goes into the state but not onto the object. A roll
    // written to the transform could be read back as the starting rotation and be added again.
    const Quaternion own = rot;
    if (m_Lens.Dutch != 0.0f) rot = rot * Quaternion::AngleAxis(m_Lens.Dutch, Vector3::forward);
    m_state.position = pos;
    m_state.rotation = rot;
    m_state.lens = m_Lens;
    m_previousValid = true;
    if (moved) self->set_position(pos);
    if (turned) self->set_rotation(own);
}

}  // namespace engine
