/*
 * Converts rotations between quaternions, Euler angles, axis-angle pairs and direction vectors,
 * and measures, inverts and interpolates them. Much of the arithmetic runs in double and is
 * narrowed to float for the result. LookRotation builds three axes for FromMatrix, or falls back
 * to FromToRotation when no right axis exists. Slerp and RotateTowards choose t and leave the
 * blending to SlerpUnclamped.
 */
#include "engine/base/Quaternion.h"

#include <cmath>

namespace engine {

namespace {

constexpr double kDeg2Rad = 3.14159265358979323846 / 180.0;
constexpr double kRad2Deg = 180.0 / 3.14159265358979323846;

// Degrees brought into [0, 360).
float WrapDegrees(double d) {
    d = std::fmod(d, 360.0);
    if (d < 0.0) d += 360.0;
    float f = static_cast<float>(d);
    if (f >= 360.0f) f = 0.0f;  // a value just below 360 that rounds up in float
    return f == 0.0f ? 0.0f : f;  // no -0
}

// Quaternion of a rotation matrix given by its rows (orthonormal).
Quaternion FromMatrix(double m00, double m01, double m02, double m10, double m11, double m12, double m20,
                      double m21, double m22) {
    double qx, qy, qz, qw;
    double trace = m00 + m11 + m22;
    // In each branch s is four times the component taken from the diagonal, so the choice keeps
    // the divisor away from 0. A half turn about X has diagonal 1, -1, -1 and trace -1: the second
    // branch gets s = 4, qx = 1 and qw = 0.
    if (trace > 0.0) {
        double s = std::sqrt(trace + 1.0) * 2.0;
        qw = 0.25 * s;
        qx = (m21 - m12) / s;
        qy = (m02 - m20) / s;
        qz = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        qw = (m21 - m12) / s;
        qx = 0.25 * s;
        qy = (m01 + m10) / s;
        qz = (m02 + m20) / s;
    } else if (m11 > m22) {
        double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        qw = (m02 - m20) / s;
        qx = (m01 + m10) / s;
        qy = 0.25 * s;
        qz = (m12 + m21) / s;
    } else {
        double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        qw = (m10 - m01) / s;
        qx = (m02 + m20) / s;
        qy = (m12 + m21) / s;
        qz = 0.25 * s;
    }
    double n = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
    return Quaternion(static_cast<float>(qx / n), static_cast<float>(qy / n), static_cast<float>(qz / n),
                      static_cast<float>(qw / n));
}

}  // namespace

// The product of three half-angle quaternions, multiplied out. Euler(90, 0, 0) has sx = cx =
// 0.7071 and gives (0.7071, 0, 0, 0.7071).
Quaternion Quaternion::Euler(float ex, float ey, float ez) {
    // Y * X * Z: Z is applied first.
    double hx = ex * kDeg2Rad * 0.5, hy = ey * kDeg2Rad * 0.5, hz = ez * kDeg2Rad * 0.5;
    double cx = std::cos(hx), sx = std::sin(hx);
    double cy = std::cos(hy), sy = std::sin(hy);
    double cz = std::cos(hz), sz = std::sin(hz);
    return Quaternion(static_cast<float>(cy * sx * cz + sy * cx * sz), static_cast<float>(sy * cx * cz - cy * sx * sz),
                      static_cast<float>(cy * cx * sz - sy * sx * cz), static_cast<float>(cy * cx * cz + sy * sx * sz));
}

Vector3 Quaternion::eulerAngles() const {
    double qx = x, qy = y, qz = z, qw = w;
    double n = qx * qx + qy * qy + qz * qz + qw * qw;
    if (n == 0.0) return Vector3::zero;
    // Using 2 / n instead of 2 gives the matrix of the normalized quaternion, so the length does
    // not affect the angles.
    double s = 2.0 / n;
    // The rotation matrix entries that the Y * X * Z order needs.
    double m00 = 1.0 - s * (qy * qy + qz * qz);
    double m02 = s * (qx * qz + qw * qy);
    double m10 = s * (qx * qy + qw * qz);
    double m11 = 1.0 - s * (qx * qx + qz * qz);
    double m12 = s * (qy * qz - qw * qx);
    double m20 = s * (qx * qz - qw * qy);
    double m22 = 1.0 - s * (qx * qx + qy * qy);

    // m12 is -sin X, while m02 and m22 carry a factor cos X, so this is |cos X| and ax stays
    // within -90..90. Larger pitches come back as an equal rotation: Euler(100, 0, 0) reads as
    // (80, 180, 180).
    double cosX = std::sqrt(m02 * m02 + m22 * m22);
    double ax = std::atan2(-m12, cosX);
    double ay, az;
    if (cosX > 1e-6) {
        ay = std::atan2(m02, m22);
        az = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: Y and Z turn about the same axis; put it all in Y.
        ay = std::atan2(-m20, m00);
        // At X = 90 the matrix depends on Y - Z alone, so Y = 50 with Z = 20 reads back as 30 and
        // 0.
        az = 0.0;
    }
    return Vector3(WrapDegrees(ax * kRad2Deg), WrapDegrees(ay * kRad2Deg), WrapDegrees(az * kRad2Deg));
}

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis) {
    double len = std::sqrt(double(axis.x) * axis.x + double(axis.y) * axis.y + double(axis.z) * axis.z);
    if (len < 1e-6) return identity;
    double half = angle * kDeg2Rad * 0.5;
    // Dividing by len lets the axis have another length than 1: 90 degrees about (0, 2, 0) gives s
    // = 0.3536 and y = 0.7071.
    double s = std::sin(half) / len;
    return Quaternion(static_cast<float>(axis.x * s), static_cast<float>(axis.y * s), static_cast<float>(axis.z * s),
                      static_cast<float>(std::cos(half)));
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
    Quaternion q = Normalize(*this);
    // Rounding can leave w just outside -1..1, where acos gives NaN. A negative w means more than
    // half a turn: -0.5 reads as 240 degrees.
    double qw = Mathf::Clamp(q.w, -1.0f, 1.0f);
    angle = static_cast<float>(2.0 * std::acos(qw) * kRad2Deg);
    double s = std::sqrt(1.0 - qw * qw);
    if (s < 1e-6) {
        axis = Vector3::right;
        return;
    }
    axis = Vector3(static_cast<float>(q.x / s), static_cast<float>(q.y / s), static_cast<float>(q.z / s));
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return identity;
    // The operand order of both cross products matters: swapping one would mirror the axes.
    // upwards need not be perpendicular to f, because u is rebuilt from f and r.
    Vector3 r = Vector3::Cross(upwards, f);
    float rLen = r.magnitude();
    if (rLen < 1e-6f) return FromToRotation(Vector3::forward, f);
    r = r / rLen;
    Vector3 u = Vector3::Cross(f, r);
    // Columns: right, up, forward.
    return FromMatrix(r.x, u.x, f.x, r.y, u.y, f.y, r.z, u.z, f.z);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized();
    Vector3 b = to.normalized();
    if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity;
    double d = Vector3::Dot(a, b);
    if (d >= 1.0 - 1e-7) return identity;
    if (d <= -1.0 + 1e-7) {
        // Opposite: half a turn about any axis normal to `from`.
        Vector3 axis = Vector3::Cross(Vector3::right, a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up, a);
        axis.Normalize();
        return Quaternion(axis.x, axis.y, axis.z, 0.0f);
    }
    // The cross product has length sin(angle), and with 1 + cos(angle) as w the ratio is the
    // tangent of the half angle, so normalizing is enough. Near 180 degrees both vanish, hence the
    // branch above.
    Vector3 c = Vector3::Cross(a, b);
    return Normalize(Quaternion(c.x, c.y, c.z, static_cast<float>(1.0 + d)));
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    double cosTheta = Dot(a, b);
    double sign = 1.0;
    // q and -q are the same rotation, so negating b takes the shorter arc.
    if (cosTheta < 0.0) {
        cosTheta = -cosTheta;
        sign = -1.0;
    }
    double wa, wb;
    if (cosTheta > 0.9999) {
        // Nearly the same: the arc is a line.
        wa = 1.0 - t;
        wb = t;
    } else {
        double theta = std::acos(cosTheta < 1.0 ? cosTheta : 1.0);
        double sinTheta = std::sin(theta);
        wa = std::sin((1.0 - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    wb *= sign;
    Quaternion r(static_cast<float>(wa * a.x + wb * b.x), static_cast<float>(wa * a.y + wb * b.y),
                 static_cast<float>(wa * a.z + wb * b.z), static_cast<float>(wa * a.w + wb * b.w));
    return Normalize(r);
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    // Also avoids a division by 0. With 90 degrees to go and a limit of 30, t is 1/3; a negative
    // limit turns away from `to`.
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

// The conjugate over the squared length, which also inverts non-unit quaternions. Zero stays zero
// here, whereas Normalize would give identity.
Quaternion Quaternion::Inverse(Quaternion q) {
    float n = Dot(q, q);
    if (n == 0.0f) return Quaternion(0.0f, 0.0f, 0.0f, 0.0f);
    float inv = 1.0f / n;
    return Quaternion(-q.x * inv, -q.y * inv, -q.z * inv, q.w * inv);
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    float d = Mathf::Min(std::fabs(Dot(a, b)), 1.0f);
    // Rotations closer than about 0.16 degrees count as equal, which makes RotateTowards return
    // `to` itself.
    return d > 1.0f - kEpsilon ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

}  // namespace engine
