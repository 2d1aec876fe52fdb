/*
 * Evaluates a smooth curve through waypoints, open or looped, and moves a cart along it. Positions
 * are path units (waypoint index plus fraction), distance, or a normalized 0 to 1; curve
 * evaluation itself works in path units. Conversions go through m_cache, a table of running
 * lengths that PathLength has EnsureDistances fill, so PathLength must run before the table is
 * read. Those methods are const but write the table, rebuilding it when waypoints, looping or
 * resolution change. The cart standardizes its position, then asks the path for a point and a
 * rotation.
 */
#include "engine/vcam/CinemachinePath.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Time.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

Vector3 Bezier(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    const float u = 1.0f - t;
    return p0 * (u * u * u) + p1 * (3.0f * u * u * t) + p2 * (3.0f * u * t * t) + p3 * (t * t * t);
}

// The derivative of Bezier by t, not of unit length: at t = 0 it is 3 * (p1 - p0), three times the
// first waypoint's tangent.
Vector3 BezierTangent(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    const float u = 1.0f - t;
    return (p1 - p0) * (3.0f * u * u) + (p2 - p1) * (6.0f * u * t) + (p3 - p2) * (3.0f * t * t);
}

bool SamePoints(const std::vector<PathWaypoint>& a, const std::vector<PathWaypoint>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const PathWaypoint& x = a[i];
        const PathWaypoint& y = b[i];
        if (x.position.x != y.position.x || x.position.y != y.position.y || x.position.z != y.position.z ||
            x.tangent.x != y.tangent.x || x.tangent.y != y.tangent.y || x.tangent.z != y.tangent.z || x.roll != y.roll)
            return false;
    }
    return true;
}

}  // namespace

// Four waypoints give 3 when open and 4 when looped, the extra unit being the segment from the
// last back to the first.
float CinemachinePath::MaxPos() const {
    const int n = static_cast<int>(m_Waypoints.size());
    if (n == 0) return 0.0f;
    return static_cast<float>(m_Looped ? n : n - 1);
}

float CinemachinePath::StandardizePos(float pos) const {
    const float max = MaxPos();
    if (!std::isfinite(pos)) return 0.0f;
    if (m_Looped && max > 0.0f) {
        // fmod keeps the sign of pos, hence the shift below: with a max of 4, 4.5 becomes 0.5,
        // -0.5 becomes 3.5 and 4 becomes 0.
        pos = std::fmod(pos, max);
        if (pos < 0.0f) pos += max;
        return pos;
    }
    return std::clamp(pos, 0.0f, max);
}

// Callers deal with an empty list first, as % n would divide by zero.
void CinemachinePath::Segment(float pos, int& i, int& next, float& t) const {
    const int n = static_cast<int>(m_Waypoints.size());
    pos = StandardizePos(pos);
    i = static_cast<int>(std::floor(pos));
    // The end of an open path belongs to its last segment: with 4 waypoints, pos 3 gives i = 2 and
    // t = 1. A looped pos can reach n when adding max to a tiny negative value rounds up to max.
    if (i >= n - (m_Looped ? 0 : 1)) i = std::max(0, n - (m_Looped ? 1 : 2));
    t = pos - static_cast<float>(i);
    next = m_Looped ? (i + 1) % n : std::min(i + 1, n - 1);
}

Vector3 CinemachinePath::LocalPosition(float pos) const {
    if (m_Waypoints.empty()) return Vector3();
    if (m_Waypoints.size() == 1) return m_Waypoints[0].position;
    int i = 0, next = 0;
    float t = 0.0f;
    Segment(pos, i, next, t);
    const PathWaypoint& a = m_Waypoints[static_cast<size_t>(i)];
    const PathWaypoint& b = m_Waypoints[static_cast<size_t>(next)];
    // A waypoint's tangent is added when leaving it and subtracted when arriving, so the direction
    // stays continuous through it.
    return Bezier(a.position, a.position + a.tangent, b.position - b.tangent, b.position, t);
}

Vector3 CinemachinePath::LocalTangent(float pos) const {
    if (m_Waypoints.size() < 2) return m_Waypoints.empty() ? Vector3::forward : m_Waypoints[0].tangent;
    int i = 0, next = 0;
    float t = 0.0f;
    Segment(pos, i, next, t);
    const PathWaypoint& a = m_Waypoints[static_cast<size_t>(i)];
    const PathWaypoint& b = m_Waypoints[static_cast<size_t>(next)];
    return BezierTangent(a.position, a.position + a.tangent, b.position - b.tangent, b.position, t);
}

Vector3 CinemachinePath::EvaluatePosition(float pos) const { return transform()->TransformPoint(LocalPosition(pos)); }

Vector3 CinemachinePath::EvaluateTangent(float pos) const { return transform()->TransformDirection(LocalTangent(pos)); }

Quaternion CinemachinePath::EvaluateOrientation(float pos) const {
    const Vector3 fwd = EvaluateTangent(pos);
    // A zero tangent gives no direction to look along, so the path's own rotation is returned and
    // roll is not applied.
    if (fwd.sqrMagnitude() < 1e-10f) return transform()->rotation();
    float roll = 0.0f;
    if (!m_Waypoints.empty()) {
        if (m_Waypoints.size() == 1) {
            roll = m_Waypoints[0].roll;
        } else {
            int i = 0, next = 0;
            float t = 0.0f;
            Segment(pos, i, next, t);
            // Roll is blended as a plain number: from 350 to 10 it passes through 180 at t = 0.5
            // instead of crossing 360.
            roll = m_Waypoints[static_cast<size_t>(i)].roll +
                   (m_Waypoints[static_cast<size_t>(next)].roll - m_Waypoints[static_cast<size_t>(i)].roll) * t;
        }
    }
    const Vector3 up = transform()->rotation() * Vector3::up;
    const Quaternion look = Quaternion::LookRotation(fwd, up);
    return look * Quaternion::AngleAxis(roll, Vector3::forward);
}

void CinemachinePath::EnsureDistances() const {
    const int resolution = std::max(1, m_Resolution);
    if (!m_cache.empty() && m_cachedLooped == m_Looped && m_cachedResolution == resolution && SamePoints(m_cachedFor, m_Waypoints))
        return;
    m_cachedFor = m_Waypoints;
    m_cachedLooped = m_Looped;
    m_cachedResolution = resolution;
    const float max = MaxPos();
    // Three segments at resolution 20 give 60 steps and 61 entries. The minimum of one step keeps
    // two entries in the table, which both conversions need to interpolate.
    const int samples = std::max(1, static_cast<int>(std::lround(max * static_cast<float>(resolution))));
    m_cache.assign(static_cast<size_t>(samples) + 1, 0.0f);
    Vector3 prev = LocalPosition(0.0f);
    const Vector3 scale = transform()->lossyScale();
    for (int s = 1; s <= samples; ++s) {
        // On a looped path the last sample is max, which wraps to 0 and so measures the closing
        // segment back to the start.
        const Vector3 p = LocalPosition(max * static_cast<float>(s) / static_cast<float>(samples));
        const Vector3 d = p - prev;
        // A running sum of chord lengths never decreases, as the lower_bound in ToNativePathUnits
        // requires.
        m_cache[static_cast<size_t>(s)] =
            m_cache[static_cast<size_t>(s - 1)] + Vector3(d.x * scale.x, d.y * scale.y, d.z * scale.z).magnitude();
        prev = p;
    }
}

float CinemachinePath::PathLength() const {
    if (m_Waypoints.size() < 2) return 0.0f;
    EnsureDistances();
    return m_cache.back();
}

float CinemachinePath::StandardizeUnit(float pos, PathPositionUnits units) const {
    if (units == PathPositionUnits::PathUnits) return StandardizePos(pos);
    const float len = units == PathPositionUnits::Distance ? PathLength() : 1.0f;
    if (!std::isfinite(pos) || len <= 0.0f) return 0.0f;
    // On a looped path of length 10, distance 12 becomes 2; a normalized -0.25 becomes 0.75.
    if (m_Looped) {
        pos = std::fmod(pos, len);
        if (pos < 0.0f) pos += len;
        return pos;
    }
    return std::clamp(pos, 0.0f, len);
}

float CinemachinePath::ToNativePathUnits(float pos, PathPositionUnits units) const {
    if (units == PathPositionUnits::PathUnits) return StandardizePos(pos);
    const float length = PathLength();
    if (length <= 0.0f) return 0.0f;
    float d = StandardizeUnit(pos, units);
    if (units == PathPositionUnits::Normalized) d *= length;
    // The samples are even in path units: find the one where the distance is reached.
    const auto it = std::lower_bound(m_cache.begin(), m_cache.end(), d);
    // s is kept between 1 and the last index so that s - 1 exists. With a table of 0, 2, 6 and d =
    // 3, s is 2 and f is 0.25, which is 1.25 steps along.
    const size_t s = static_cast<size_t>(std::max<std::ptrdiff_t>(1, std::min<std::ptrdiff_t>(it - m_cache.begin(),
                                                                                               static_cast<std::ptrdiff_t>(m_cache.size()) - 1)));
    const float d0 = m_cache[s - 1];
    const float d1 = m_cache[s];
    const float f = d1 > d0 ? (d - d0) / (d1 - d0) : 0.0f;
    const float step = MaxPos() / static_cast<float>(m_cache.size() - 1);
    return StandardizePos((static_cast<float>(s - 1) + f) * step);
}

float CinemachinePath::FromPathNativeUnits(float pos, PathPositionUnits units) const {
    pos = StandardizePos(pos);
    if (units == PathPositionUnits::PathUnits) return pos;
    const float length = PathLength();
    if (length <= 0.0f) return 0.0f;
    const float max = MaxPos();
    const float at = max > 0.0f ? pos / max * static_cast<float>(m_cache.size() - 1) : 0.0f;
    // At the end of an open path, at equals the last index; capping s one lower keeps s + 1 valid
    // and gives f = 1.
    const size_t s = std::min(static_cast<size_t>(std::floor(at)), m_cache.size() - 2);
    const float f = at - static_cast<float>(s);
    const float d = m_cache[s] + (m_cache[s + 1] - m_cache[s]) * f;
    return units == PathPositionUnits::Distance ? d : d / length;
}

// Takes p in world space and returns path units. Even samples choose the stretch to refine, so a
// nearer point that lies between samples can be missed when stepsPerSegment is low.
float CinemachinePath::FindClosestPoint(Vector3 p, int startSegment, int searchRadius, int stepsPerSegment) const {
    if (m_Waypoints.size() < 2) return 0.0f;
    const float max = MaxPos();
    float from = 0.0f, to = max;
    // startSegment 2 with searchRadius 1 covers 1 to 4; a negative value in either searches the
    // whole path. A looped range may run past the ends because evaluation wraps it.
    if (startSegment >= 0 && searchRadius >= 0) {
        from = static_cast<float>(startSegment - searchRadius);
        to = static_cast<float>(startSegment + searchRadius + 1);
        if (!m_Looped) {
            from = std::max(from, 0.0f);
            to = std::min(to, max);
        }
    }
    const int steps = std::max(1, stepsPerSegment);
    const float step = 1.0f / static_cast<float>(steps);
    float best = from;
    float bestD = (EvaluatePosition(from) - p).sqrMagnitude();
    for (float u = from + step; u <= to + 1e-5f; u += step) {
        const float d = (EvaluatePosition(u) - p).sqrMagnitude();
        if (d < bestD) {
            bestD = d;
            best = u;
        }
    }
    // Refine by halving the bracket about the best sample.
    float lo = best - step, hi = best + step;
    if (!m_Looped) {
        lo = std::max(lo, 0.0f);
        hi = std::min(hi, max);
    }
    // Each round drops a third of the bracket, so 24 rounds leave about 0.00006 of its width. This
    // finds the closest point only if the bracket holds a single minimum.
    for (int k = 0; k < 24; ++k) {
        const float a = lo + (hi - lo) / 3.0f;
        const float b = hi - (hi - lo) / 3.0f;
        if ((EvaluatePosition(a) - p).sqrMagnitude() < (EvaluatePosition(b) - p).sqrMagnitude()) hi = b;
        else lo = a;
    }
    return StandardizePos((lo + hi) * 0.5f);
}

void CinemachineDollyCart::SetCartPosition(float distanceAlongPath) {
    CinemachinePath* path = m_Path.get();
    if (!path) return;
    // Storing the standardized value keeps m_Position in range: a looped cart wraps round, and on
    // an open path it stops at the end.
    m_Position = path->StandardizeUnit(distanceAlongPath, m_PositionUnits);
    transform()->set_position(path->EvaluatePositionAtUnit(m_Position, m_PositionUnits));
    transform()->set_rotation(path->EvaluateOrientationAtUnit(m_Position, m_PositionUnits));
}

// Speed is in m_PositionUnits per second, so under Normalized a speed of 0.5 covers half the path
// each second.
void CinemachineDollyCart::Step(float deltaTime) { SetCartPosition(m_Position + m_Speed * deltaTime); }

// This hook and the two below each compare with the one chosen method, so the cart advances in
// only one of them and is not stepped twice in a frame.
void CinemachineDollyCart::Update() {
    if (m_UpdateMethod == UpdateMethod::Update) Step(Time::deltaTime());
}

void CinemachineDollyCart::FixedUpdate() {
    if (m_UpdateMethod == UpdateMethod::FixedUpdate) Step(Time::fixedDeltaTime());
}

void CinemachineDollyCart::LateUpdate() {
    if (m_UpdateMethod == UpdateMethod::LateUpdate) Step(Time::deltaTime());
}

}  // namespace engine
