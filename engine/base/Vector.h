/*
 * Supplies the float vectors with two, three and four components that the engine does its
 * arithmetic with. They are plain values: operators take copies and return a new vector, while
 * compound assignments, Normalize and Set change the object itself. Short work such as sums, dot
 * products and interpolation is written inline here, and longer operations are just declared. The
 * three types name one another in conversions, so those constructors and the shared constants are
 * defined at the end, once the types are complete. Scalar helpers and the infinity value come from
 * Mathf.
 */
#pragma once

#include <cmath>

#include "engine/base/Mathf.h"

namespace engine {

// Vector2 names both larger types in its constructors before they are defined. A reference to an
// incomplete type is enough for a declaration, but the bodies have to wait until the end of the
// header.
struct Vector3;
struct Vector4;

namespace detail {
// Reports a bad component index and gives a scratch value to read or write.
float& BadVectorIndex(const char* type, int index);
}  // namespace detail

// Vectors compare equal when their squared distance is below 1e-10. Lengths below 1e-5 count
// as zero for normalising.
struct Vector2 {
    // Serves two tests: normalized compares a length with it, and == compares a squared distance
    // with its square, which saves the square root.
    static constexpr float kEpsilon = 1e-5f;
    static constexpr float kEpsilonNormalSqrt = 1e-15f;

    // The zero defaults matter to normalized, which returns Vector2() as its answer for a vector
    // that is too short.
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    // Explicit because the conversion drops components: z here, z and w in the next one. A caller
    // has to ask for that loss by name.
    explicit Vector2(const Vector3& v);
    explicit Vector2(const Vector4& v);

    // Declared plain const because a class is still incomplete inside its own body, so constexpr
    // members of its own type cannot be initialised here. The definitions below the types add
    // constexpr.
    static const Vector2 zero, one, up, down, left, right, positiveInfinity, negativeInfinity;

    // Returns a reference, so v[1] = 3 writes y. For an index outside 0..1 the reference comes
    // from BadVectorIndex, so a write through it leaves x and y alone.
    float& operator[](int i) {
        switch (i) {
            case 0: return x;
            case 1: return y;
            default: return detail::BadVectorIndex("Vector2", i);
        }
    }
    // Borrows the switch of the writable version. The cast does no harm to constants such as zero,
    // because the component is read and returned by value.
    float operator[](int i) const { return const_cast<Vector2&>(*this)[i]; }

    // Enough for comparing lengths, since squaring keeps their order. The squares overflow to
    // infinity once a component passes about 1.8e19.
    float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(x * x + y * y); }
    // For (3, 4) the length is 5 and the result (0.6, 0.8). A length at or below kEpsilon gives
    // the zero vector instead of a division by almost nothing. A NaN length fails the comparison
    // and gives zero too.
    Vector2 normalized() const {
        float m = magnitude();
        return m > kEpsilon ? Vector2(x / m, y / m) : Vector2();
    }
    // A vector that is too short becomes zero, so code that needs unit length has to check for
    // that case.
    void Normalize() { *this = normalized(); }
    void Set(float nx, float ny) { x = nx; y = ny; }

    friend Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
    // Multiplies component by component, so (2, 3) * (4, 5) is (8, 15); use Dot for the scalar
    // product. The larger types offer this through Scale and have no such operator.
    friend Vector2 operator*(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    friend Vector2 operator/(Vector2 a, Vector2 b) { return {a.x / b.x, a.y / b.y}; }
    friend Vector2 operator*(Vector2 a, float d) { return {a.x * d, a.y * d}; }
    friend Vector2 operator*(float d, Vector2 a) { return {a.x * d, a.y * d}; }
    // The divisor is not checked: by the floating-point rules, dividing by zero gives infinity or
    // NaN components.
    friend Vector2 operator/(Vector2 a, float d) { return {a.x / d, a.y / d}; }
    // Built on the binary operator so that both forms give the same result. The operand is a copy,
    // so v += v reads the old value throughout.
    Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    Vector2& operator*=(float d) { return *this = *this * d; }
    Vector2& operator/=(float d) { return *this = *this / d; }
    // Tolerant equality does not chain. With y at 0, x values 0 and 8e-6 are equal, and so are
    // 8e-6 and 1.6e-5, yet 0 and 1.6e-5 are not, as their squared distance is 2.56e-10. Do not use
    // it for keys in hashed or ordered containers.
    friend bool operator==(Vector2 a, Vector2 b) { return (a - b).sqrMagnitude() < kEpsilon * kEpsilon; }
    friend bool operator!=(Vector2 a, Vector2 b) { return !(a == b); }
    // Exact component comparison (for tests and hashing), unlike the tolerant ==.
    bool Equals(Vector2 o) const { return x == o.x && y == o.y; }

    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    static Vector2 Scale(Vector2 a, Vector2 b) { return a * b; }
    static Vector2 Min(Vector2 a, Vector2 b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
    static Vector2 Max(Vector2 a, Vector2 b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
    // t goes through Clamp01 first, so the result stays between a and b. Use LerpUnclamped to run
    // past the ends.
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    // From (0, 0) to (10, 20) with t = 1.5 this gives (15, 30). At t = 1 rounding can leave the
    // result slightly off b, so compare it with == rather than Equals.
    static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
    // A quarter turn counter-clockwise that keeps the length: (1, 0) becomes (0, 1).
    static Vector2 Perpendicular(Vector2 v) { return {-v.y, v.x}; }
    // The normal must have unit length, or the correction is scaled by its squared length.
    // Example: (1, -1) against (0, 1) has dot -1, so (0, -2) is subtracted and (1, 1) comes out.
    // Flipping the normal gives the same answer.
    static Vector2 Reflect(Vector2 direction, Vector2 normal) { return direction - 2.0f * Dot(normal, direction) * normal; }
    static Vector2 ClampMagnitude(Vector2 v, float maxLength);
    // Unsigned angle in degrees, 0..180; 0 when either vector is (nearly) zero.
    static float Angle(Vector2 from, Vector2 to);
    // Positive counter-clockwise.
    static float SignedAngle(Vector2 from, Vector2 to) {
        // The cross term tells the direction of the turn. From (1, 0) to (0, 1) it is 1, giving
        // +90; with the arguments swapped it is -1, giving -90.
        return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
    }
    static Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothTime, float maxSpeed,
                              float deltaTime);
    // Runs without a speed limit. Mind the argument count: with five arguments the last one is
    // deltaTime, with six the fifth is maxSpeed. velocity is taken by reference, so keep one
    // variable for each smoothed value and pass it again on the next call.
    static Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothTime, float deltaTime) {
        return SmoothDamp(current, target, velocity, smoothTime, Mathf::Infinity, deltaTime);
    }
};

// Follows the rules of Vector2 with a z component, and adds Cross. Multiplying two of these with *
// does not compile, so the caller has to choose between Dot, Cross and Scale.
struct Vector3 {
    static constexpr float kEpsilon = 1e-5f;
    static constexpr float kEpsilonNormalSqrt = 1e-15f;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // Leaves z at its default of 0. Unlike the conversion from Vector2, it is not explicit, so {x,
    // y} can stand where a Vector3 is expected.
    constexpr Vector3(float x_, float y_) : x(x_), y(y_) {}
    explicit constexpr Vector3(Vector2 v, float z_ = 0.0f) : x(v.x), y(v.y), z(z_) {}
    explicit Vector3(const Vector4& v);

    static const Vector3 zero, one, up, down, left, right, forward, back, positiveInfinity, negativeInfinity;

    float& operator[](int i) {
        switch (i) {
            case 0: return x;
            case 1: return y;
            case 2: return z;
            default: return detail::BadVectorIndex("Vector3", i);
        }
    }
    float operator[](int i) const { return const_cast<Vector3&>(*this)[i]; }

    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    Vector3 normalized() const {
        float m = magnitude();
        return m > kEpsilon ? Vector3(x / m, y / m, z / m) : Vector3();
    }
    void Normalize() { *this = normalized(); }
    void Set(float nx, float ny, float nz) { x = nx; y = ny; z = nz; }

    friend Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
    friend Vector3 operator*(Vector3 a, float d) { return {a.x * d, a.y * d, a.z * d}; }
    friend Vector3 operator*(float d, Vector3 a) { return {a.x * d, a.y * d, a.z * d}; }
    friend Vector3 operator/(Vector3 a, float d) { return {a.x / d, a.y / d, a.z / d}; }
    Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    Vector3& operator*=(float d) { return *this = *this * d; }
    Vector3& operator/=(float d) { return *this = *this / d; }
    friend bool operator==(Vector3 a, Vector3 b) { return (a - b).sqrMagnitude() < kEpsilon * kEpsilon; }
    friend bool operator!=(Vector3 a, Vector3 b) { return !(a == b); }
    // Zero and negative zero are equal here, so a hash paired with it must give both the same
    // value. A NaN component makes a vector unequal even to itself.
    bool Equals(Vector3 o) const { return x == o.x && y == o.y && z == o.z; }

    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Perpendicular to both inputs, and zero when they are parallel. Order matters: Cross(right,
    // up) is (0, 0, 1), which is forward, and Cross(up, right) is back.
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Magnitude(Vector3 v) { return v.magnitude(); }
    static float SqrMagnitude(Vector3 v) { return v.sqrMagnitude(); }
    static Vector3 Normalize(Vector3 v) { return v.normalized(); }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // Overloads the static Scale by argument count: one argument changes this vector, two return a
    // new one.
    void Scale(Vector3 s) { *this = Scale(*this, s); }
    // Works on each component separately, so the result may equal neither input: (1, 5, 2) and (3,
    // 4, 2) give (1, 4, 2). Min and Max together give the corners of the box around two points.
    static Vector3 Min(Vector3 a, Vector3 b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static Vector3 Max(Vector3 a, Vector3 b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
    static Vector3 ClampMagnitude(Vector3 v, float maxLength);
    // Zero when onNormal is zero.
    static Vector3 Project(Vector3 v, Vector3 onNormal);
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
    // Needs a unit normal, as in Vector2: (0, -1, 1) against up gives (0, 1, 1).
    static Vector3 Reflect(Vector3 direction, Vector3 normal) { return direction - 2.0f * Dot(normal, direction) * normal; }
    // Unsigned angle in degrees, 0..180; 0 when either vector is (nearly) zero.
    static float Angle(Vector3 from, Vector3 to);
    // Sign from which side of the plane normal to `axis` the turn goes (0 counts as positive).
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
    static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float maxSpeed,
                              float deltaTime);
    static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float deltaTime) {
        return SmoothDamp(current, target, velocity, smoothTime, Mathf::Infinity, deltaTime);
    }
};

// Treats w like the other components: it counts in length, equality, Dot and interpolation. Two
// vectors that differ just in w are therefore unequal.
struct Vector4 {
    static constexpr float kEpsilon = 1e-5f;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vector4(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // w is 0 unless given. For use with 4x4 transforms, pass 1 for a position, since with 0 the
    // translation drops out.
    explicit constexpr Vector4(Vector3 v, float w_ = 0.0f) : x(v.x), y(v.y), z(v.z), w(w_) {}
    explicit constexpr Vector4(Vector2 v, float z_ = 0.0f, float w_ = 0.0f) : x(v.x), y(v.y), z(z_), w(w_) {}

    static const Vector4 zero, one, positiveInfinity, negativeInfinity;

    float& operator[](int i) {
        switch (i) {
            case 0: return x;
            case 1: return y;
            case 2: return z;
            case 3: return w;
            default: return detail::BadVectorIndex("Vector4", i);
        }
    }
    float operator[](int i) const { return const_cast<Vector4&>(*this)[i]; }

    float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector4 normalized() const {
        float m = magnitude();
        return m > kEpsilon ? Vector4(x / m, y / m, z / m, w / m) : Vector4();
    }
    void Normalize() { *this = normalized(); }
    void Set(float nx, float ny, float nz, float nw) { x = nx; y = ny; z = nz; w = nw; }

    friend Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
    friend Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
    friend Vector4 operator-(Vector4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
    friend Vector4 operator*(Vector4 a, float d) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
    friend Vector4 operator*(float d, Vector4 a) { return a * d; }
    friend Vector4 operator/(Vector4 a, float d) { return {a.x / d, a.y / d, a.z / d, a.w / d}; }
    Vector4& operator+=(Vector4 o) { return *this = *this + o; }
    Vector4& operator-=(Vector4 o) { return *this = *this - o; }
    Vector4& operator*=(float d) { return *this = *this * d; }
    Vector4& operator/=(float d) { return *this = *this / d; }
    friend bool operator==(Vector4 a, Vector4 b) { return (a - b).sqrMagnitude() < kEpsilon * kEpsilon; }
    friend bool operator!=(Vector4 a, Vector4 b) { return !(a == b); }
    bool Equals(Vector4 o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }

    static float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Distance(Vector4 a, Vector4 b) { return (a - b).magnitude(); }
    static Vector4 Scale(Vector4 a, Vector4 b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
    static Vector4 Min(Vector4 a, Vector4 b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
    }
    static Vector4 Max(Vector4 a, Vector4 b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
    }
    static Vector4 Lerp(Vector4 a, Vector4 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t) { return a + (b - a) * t; }
    static Vector4 MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta);
    static Vector4 Project(Vector4 a, Vector4 b);
};

// These bodies read members of types defined after the declarations, so they cannot move up into
// the classes. Being inline lets several source files include the header.
inline Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}
inline Vector2::Vector2(const Vector4& v) : x(v.x), y(v.y) {}
inline Vector3::Vector3(const Vector4& v) : x(v.x), y(v.y), z(v.z) {}

// Constant initialisation means these values are ready before dynamic initialisers run, so other
// globals may use them. Being inline, they share one definition across source files.
inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};
// Compare infinite vectors with Equals. The == operator subtracts, and infinity minus infinity is
// NaN, which is not below the tolerance.
inline constexpr Vector2 Vector2::positiveInfinity{Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector2 Vector2::negativeInfinity{-Mathf::Infinity, -Mathf::Infinity};

inline constexpr Vector3 Vector3::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::right{1.0f, 0.0f, 0.0f};
// With right on +x and up on +y, forward is +z; code that builds directions by hand has to keep to
// these axes.
inline constexpr Vector3 Vector3::forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::back{0.0f, 0.0f, -1.0f};
inline constexpr Vector3 Vector3::positiveInfinity{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector3 Vector3::negativeInfinity{-Mathf::Infinity, -Mathf::Infinity, -Mathf::Infinity};

inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Vector4 Vector4::positiveInfinity{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector4 Vector4::negativeInfinity{-Mathf::Infinity, -Mathf::Infinity, -Mathf::Infinity,
                                                   -Mathf::Infinity};

}  // namespace engine
