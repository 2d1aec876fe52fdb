/*
 * Implements the longer vector operations once as templates over the vector type, with thin
 * Vector2, Vector3 and Vector4 methods forwarding to them. Lengths are compared as squares, so a
 * root is taken only where a direction or an angle needs it. SmoothDamp keeps its state in the
 * caller's velocity, which must be passed back unchanged on the next call.
 */
#include "engine/base/Vector.h"

#include <string>

#include "engine/base/Debug.h"

namespace engine {

namespace detail {
float& BadVectorIndex(const char* type, int index) {
    Debug::LogError(std::string("Invalid ") + type + " index " + std::to_string(index) + "!");
    // A bad index must not touch memory outside the vector: reads give 0, writes are lost.
    thread_local float scratch;
    // Cleared on each call so that a value written through an earlier bad index is not read back.
    scratch = 0.0f;
    return scratch;
}
}  // namespace detail

namespace {

// Shared by the vector sizes: the critically damped spring of Mathf::SmoothDamp, with the
// speed cap on the length of the change and the overshoot test along the approach.
template <class V>
V SmoothDampVector(V current, V target, V& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates exp(-x) and stays within 0..1 for x >= 0, so long frames remain stable. At x =
    // 1 it gives 0.3683 against 0.3679.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    V change = current - target;
    V originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    float sqrLen = change.sqrMagnitude();
    if (sqrLen > maxChange * maxChange) change = change / std::sqrt(sqrLen) * maxChange;
    // When change was shortened, the spring pulls towards this nearer point; originalTarget is
    // kept for the overshoot test.
    target = current - change;

    V temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * decay;
    V output = target + (change + temp) * decay;

    // Positive when output lies beyond the target as seen from current: going from 0 to 10 and
    // landing on 10.2 gives 10 * 0.2, so the result snaps to 10.
    if (V::Dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        velocity = V();
    }
    return output;
}

template <class V>
V MoveTowardsVector(V current, V target, float maxDistanceDelta) {
    V delta = target - current;
    float sqrDist = delta.sqrMagnitude();
    // The zero test prevents a division by 0 below. A negative delta skips the arrival test and
    // moves away from the target. From (0, 0) to (3, 4) with a delta of 2 the result is (1.2,
    // 1.6).
    if (sqrDist == 0.0f || (maxDistanceDelta >= 0.0f && sqrDist <= maxDistanceDelta * maxDistanceDelta))
        return target;
    return current + delta / std::sqrt(sqrDist) * maxDistanceDelta;
}

template <class V>
V ClampMagnitudeVector(V v, float maxLength) {
    float sqrLen = v.sqrMagnitude();
    if (sqrLen > maxLength * maxLength) return v / std::sqrt(sqrLen) * maxLength;
    return v;
}

template <class V>
float AngleBetween(V from, V to) {
    float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    // Vectors too short to have a usable direction give 0 instead of a division by almost nothing.
    if (denominator < V::kEpsilonNormalSqrt) return 0.0f;
    float dot = Mathf::Clamp(V::Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(dot) * Mathf::Rad2Deg;
}

}  // namespace

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
    return MoveTowardsVector(current, target, maxDistanceDelta);
}
Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) { return ClampMagnitudeVector(v, maxLength); }
float Vector2::Angle(Vector2 from, Vector2 to) { return AngleBetween(from, to); }
Vector2 Vector2::SmoothDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothTime, float maxSpeed,
                            float deltaTime) {
    return SmoothDampVector(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    return MoveTowardsVector(current, target, maxDistanceDelta);
}
Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) { return ClampMagnitudeVector(v, maxLength); }
float Vector3::Angle(Vector3 from, Vector3 to) { return AngleBetween(from, to); }

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    // The axis decides the sign: from X to Y is 90 about +Z and -90 about -Z.
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
    float sqrLen = Dot(onNormal, onNormal);
    if (sqrLen < Mathf::Epsilon) return zero;
    // Dividing by the squared length allows a normal of another length than 1: (3, 4, 0) on (2, 0,
    // 0) gives a factor of 6 / 4 and the result (3, 0, 0).
    return onNormal * (Dot(v, onNormal) / sqrLen);
}

// With a zero normal Project returns zero, so v comes back unchanged.
Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float maxSpeed,
                            float deltaTime) {
    return SmoothDampVector(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

Vector4 Vector4::MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta) {
    return MoveTowardsVector(current, target, maxDistanceDelta);
}

Vector4 Vector4::Project(Vector4 a, Vector4 b) {
    float sqrLen = Dot(b, b);
    if (sqrLen < Mathf::Epsilon) return zero;
    return b * (Dot(a, b) / sqrLen);
}

}  // namespace engine
