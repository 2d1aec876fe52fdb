/*
 * Turns a position on the path into a point, direction and rotation, and converts between position
 * units. Curves are evaluated at native positions, so a distance or fraction first goes through
 * ToNativePathUnits, which looks it up in a table of summed sample lengths. BuildCache fills that
 * table when first needed and it is reused until InvalidateDistanceCache. Curve arithmetic stays
 * in local space; the Evaluate methods take the result to world space.
 */
#include "scene/MapPath.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Transform.h"

namespace zirvel {

using engine::Quaternion;
using engine::Vector3;

namespace {

// fmod keeps the sign of v, so negative results are shifted up: with length 4, -0.5 becomes 3.5,
// while 4 becomes 0.
float Wrap(float v, float length) {
    if (length <= 0.0f) return 0.0f;
    float r = std::fmod(v, length);
    return r < 0.0f ? r + length : r;
}

}  // namespace

float MapPath::MaxPos() const {
    int n = static_cast<int>(m_Waypoints.size());
    if (n < 2) return 0.0f;
    return static_cast<float>(m_Looped ? n : n - 1);
}

float MapPath::StandardizePos(float pos) const {
    float max = MaxPos();
    if (m_Looped && max > 0.0f) {
        pos = Wrap(pos, max);
        return pos;
    }
    return std::clamp(pos, 0.0f, max);
}

void MapPath::Segment(float pos, int& from, int& to, float& t) const {
    int n = static_cast<int>(m_Waypoints.size());
    float p = StandardizePos(pos);
    int segments = m_Looped ? n : n - 1;
    // The last native position is the end of the last segment, not the start of another. On an
    // open path of four way-points, 3 gives from 2 and t 1; without the limit, from would be 3 and
    // to would wrap to 0. Callers ensure two way-points, since a single one on an open path would
    // give from -1.
    from = std::min(static_cast<int>(std::floor(p)), segments - 1);
    t = p - static_cast<float>(from);
    to = (from + 1) % n;
}

void MapPath::Controls(float pos, Vector3 (&p)[4], float& t) const {
    int a, b;
    Segment(pos, a, b, t);
    const Waypoint& w0 = m_Waypoints[a];
    const Waypoint& w1 = m_Waypoints[b];
    p[0] = w0.position;
    p[1] = w0.position + w0.tangent;
    p[2] = w1.position - w1.tangent;
    p[3] = w1.position;
}

Vector3 MapPath::LocalPosition(float pos) const {
    if (m_Waypoints.empty()) return Vector3{0, 0, 0};
    if (m_Waypoints.size() == 1) return m_Waypoints[0].position;
    Vector3 p[4];
    float t;
    Controls(pos, p, t);
    float u = 1.0f - t;
    return p[0] * (u * u * u) + p[1] * (3.0f * u * u * t) + p[2] * (3.0f * u * t * t) + p[3] * (t * t * t);
}

Vector3 MapPath::LocalTangent(float pos) const {
    if (m_Waypoints.empty()) return Vector3{0, 0, 1};
    if (m_Waypoints.size() == 1) return m_Waypoints[0].tangent;
    Vector3 p[4];
    float t;
    Controls(pos, p, t);
    // Derivative of the curve in LocalPosition, left unnormalised: at t 0 it is three times the
    // way-point's tangent.
    float u = 1.0f - t;
    return (p[1] - p[0]) * (3.0f * u * u) + (p[2] - p[1]) * (6.0f * u * t) + (p[3] - p[2]) * (3.0f * t * t);
}

Vector3 MapPath::EvaluatePosition(float pos) const { return transform()->TransformPoint(LocalPosition(pos)); }
Vector3 MapPath::EvaluateTangent(float pos) const { return transform()->TransformDirection(LocalTangent(pos)); }

Quaternion MapPath::EvaluateOrientation(float pos) const {
    Vector3 forward = EvaluateTangent(pos);
    // The tangent vanishes at a way-point with a zero handle; with no direction to face, the
    // object's own rotation is returned, without roll.
    if (forward.sqrMagnitude() < 1e-10f) return transform()->rotation();
    float roll = 0.0f;
    if (m_Waypoints.size() == 1) {
        roll = m_Waypoints[0].roll;
    } else if (m_Waypoints.size() > 1) {
        int a, b;
        float t;
        Segment(pos, a, b, t);
        // Blended as plain numbers: 350 to 10 degrees is 180 halfway, not 0.
        roll = m_Waypoints[a].roll + (m_Waypoints[b].roll - m_Waypoints[a].roll) * t;
    }
    Quaternion q = Quaternion::LookRotation(forward, transform()->up());
    return q * Quaternion::AngleAxis(roll, Vector3::forward);
}

void MapPath::BuildCache() const {
    if (m_cacheValid) return;
    // Stored with the table because conversions must use the resolution it was built with, even if
    // m_Resolution has changed since. An open path of four way-points at 20 gives 60 samples and
    // 61 entries.
    m_cacheResolution = std::max(1, m_Resolution);
    int samples = static_cast<int>(std::round(MaxPos() * static_cast<float>(m_cacheResolution)));
    // The leading zero keeps back() valid even for a path without way-points.
    m_distances.assign(1, 0.0f);
    Vector3 last = LocalPosition(0.0f);
    for (int i = 1; i <= samples; ++i) {
        Vector3 p = LocalPosition(static_cast<float>(i) / static_cast<float>(m_cacheResolution));
        m_distances.push_back(m_distances.back() + (p - last).magnitude());
        last = p;
    }
    m_cacheValid = true;
}

float MapPath::PathLength() const {
    BuildCache();
    return m_distances.back();
}

float MapPath::StandardizeUnit(float pos, PositionUnits units) const {
    switch (units) {
        case PositionUnits::PathUnits: return StandardizePos(pos);
        case PositionUnits::Distance: {
            float length = PathLength();
            return m_Looped && length > 0.0f ? Wrap(pos, length) : std::clamp(pos, 0.0f, length);
        }
        case PositionUnits::Normalized: return m_Looped ? Wrap(pos, 1.0f) : std::clamp(pos, 0.0f, 1.0f);
    }
    return pos;
}

float MapPath::ToNativePathUnits(float pos, PositionUnits units) const {
    if (units == PositionUnits::PathUnits) return pos;
    float length = PathLength();
    if (length <= 0.0f) return 0.0f;
    float distance = StandardizeUnit(pos, units);
    if (units == PositionUnits::Normalized) distance *= length;
    // Finds the first entry beyond the distance. With entry 30 at 6.0 and entry 31 at 6.2,
    // distance 6.1 gives lo 30, f 0.5 and, at resolution 20, native 1.525. Entry 0 is 0 and the
    // distance is not negative, so hi is at least 1.
    auto it = std::upper_bound(m_distances.begin(), m_distances.end(), distance);
    if (it == m_distances.end()) return MaxPos();
    size_t hi = static_cast<size_t>(it - m_distances.begin());
    size_t lo = hi - 1;
    float span = m_distances[hi] - m_distances[lo];
    float f = span > 0.0f ? (distance - m_distances[lo]) / span : 0.0f;
    return (static_cast<float>(lo) + f) / static_cast<float>(m_cacheResolution);
}

float MapPath::FromPathNativeUnits(float pos, PositionUnits units) const {
    if (units == PositionUnits::PathUnits) return pos;
    // Needed for Distance too, because this call builds the table and sets m_cacheResolution, both
    // used below.
    float length = PathLength();
    float p = StandardizePos(pos) * static_cast<float>(m_cacheResolution);
    size_t lo = std::min(static_cast<size_t>(std::floor(p)), m_distances.size() - 1);
    size_t hi = std::min(lo + 1, m_distances.size() - 1);
    float f = p - static_cast<float>(lo);
    float distance = m_distances[lo] + (m_distances[hi] - m_distances[lo]) * f;
    if (units == PositionUnits::Normalized) return length > 0.0f ? distance / length : 0.0f;
    return distance;
}

Vector3 MapPath::EvaluatePositionAtUnit(float pos, PositionUnits units) const {
    return EvaluatePosition(ToNativePathUnits(pos, units));
}
Quaternion MapPath::EvaluateOrientationAtUnit(float pos, PositionUnits units) const {
    return EvaluateOrientation(ToNativePathUnits(pos, units));
}
Vector3 MapPath::EvaluateTangentAtUnit(float pos, PositionUnits units) const {
    return EvaluateTangent(ToNativePathUnits(pos, units));
}

}  // namespace zirvel
