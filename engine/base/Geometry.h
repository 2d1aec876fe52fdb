#pragma once

#include <array>

#include "engine/base/Vector.h"

namespace engine {

// Axis-aligned 2D rectangle from (x, y) with width and height. A negative width or height
// makes an empty rectangle for Contains and Overlaps.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    constexpr Rect(Vector2 position, Vector2 size) : x(position.x), y(position.y), width(size.x), height(size.y) {}
    static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return Rect(xmin, ymin, xmax - xmin, ymax - ymin);
    }

    static const Rect zero;

    float xMin() const { return x; }
    float xMax() const { return x + width; }
    float yMin() const { return y; }
    float yMax() const { return y + height; }
    // Moving one edge keeps the opposite edge where it is.
    void set_xMin(float v) {
        float old = x + width;
        x = v;
        width = old - x;
    }
    void set_xMax(float v) { width = v - x; }
    void set_yMin(float v) {
        float old = y + height;
        y = v;
        height = old - y;
    }
    void set_yMax(float v) { height = v - y; }

    Vector2 position() const { return Vector2(x, y); }
    Vector2 size() const { return Vector2(width, height); }
    Vector2 center() const { return Vector2(x + width / 2.0f, y + height / 2.0f); }
    void set_center(Vector2 c) {
        x = c.x - width / 2.0f;
        y = c.y - height / 2.0f;
    }
    Vector2 min() const { return Vector2(xMin(), yMin()); }
    Vector2 max() const { return Vector2(xMax(), yMax()); }

    // Minimum edges inclusive, maximum edges exclusive.
    bool Contains(Vector2 p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
    bool Contains(Vector3 p) const { return Contains(Vector2(p)); }
    // Touching edges do not overlap.
    bool Overlaps(const Rect& o) const {
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }

    friend bool operator==(const Rect& a, const Rect& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
    friend bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }
};

inline constexpr Rect Rect::zero{};

// A ray: origin and a unit direction (normalised when set).
struct Ray {
    Vector3 origin;

    Ray() = default;
    Ray(Vector3 origin_, Vector3 direction) : origin(origin_), m_direction(direction.normalized()) {}

    Vector3 direction() const { return m_direction; }
    void set_direction(Vector3 d) { m_direction = d.normalized(); }
    Vector3 GetPoint(float distance) const { return origin + m_direction * distance; }

private:
    Vector3 m_direction{0.0f, 0.0f, 1.0f};
};

// Axis-aligned box by centre and half-size.
struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    Bounds(Vector3 center_, Vector3 size) : center(center_), extents(size * 0.5f) {}

    Vector3 size() const { return extents * 2.0f; }
    void set_size(Vector3 s) { extents = s * 0.5f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    void set_min(Vector3 v) { SetMinMax(v, max()); }
    void set_max(Vector3 v) { SetMinMax(min(), v); }
    void SetMinMax(Vector3 mn, Vector3 mx) {
        extents = (mx - mn) * 0.5f;
        center = mn + extents;
    }

    void Encapsulate(Vector3 point) { SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point)); }
    void Encapsulate(const Bounds& b) {
        Encapsulate(b.center - b.extents);
        Encapsulate(b.center + b.extents);
    }
    void Expand(float amount) { extents += Vector3(amount, amount, amount) * 0.5f; }
    void Expand(Vector3 amount) { extents += amount * 0.5f; }

    // Faces count as inside.
    bool Contains(Vector3 p) const;
    // Touching boxes intersect.
    bool Intersects(const Bounds& b) const;
    bool IntersectRay(const Ray& ray) const {
        float d;
        return IntersectRay(ray, d);
    }
    // `distance` is where the ray enters the box; it is negative when the origin is inside.
    bool IntersectRay(const Ray& ray, float& distance) const;
    // The point of the box nearest to p (p itself when inside).
    Vector3 ClosestPoint(Vector3 p) const;
    float SqrDistance(Vector3 p) const { return (ClosestPoint(p) - p).sqrMagnitude(); }

    // Corner i takes max on an axis where bit 0 (x), 1 (y) or 2 (z) of i is set, min otherwise.
    std::array<Vector3, 8> GetCorners() const;

    friend bool operator==(const Bounds& a, const Bounds& b) { return a.center == b.center && a.extents == b.extents; }
    friend bool operator!=(const Bounds& a, const Bounds& b) { return !(a == b); }
};

// Plane n . p + distance = 0 with a unit normal.
struct Plane {
    Vector3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;

    Plane() = default;
    Plane(Vector3 inNormal, Vector3 inPoint) : normal(inNormal.normalized()), distance(-Vector3::Dot(normal, inPoint)) {}
    Plane(Vector3 inNormal, float d) : normal(inNormal.normalized()), distance(d) {}
    // Through three points; the normal is (b - a) x (c - a), normalised.
    Plane(Vector3 a, Vector3 b, Vector3 c);

    void SetNormalAndPosition(Vector3 inNormal, Vector3 inPoint) { *this = Plane(inNormal, inPoint); }
    Plane flipped() const {
        Plane p;
        p.normal = -normal;
        p.distance = -distance;
        return p;
    }
    void Flip() { *this = flipped(); }

    float GetDistanceToPoint(Vector3 p) const { return Vector3::Dot(normal, p) + distance; }
    // True on the side the normal points to.
    bool GetSide(Vector3 p) const { return GetDistanceToPoint(p) > 0.0f; }
    bool SameSide(Vector3 a, Vector3 b) const {
        float da = GetDistanceToPoint(a), db = GetDistanceToPoint(b);
        return (da > 0.0f && db > 0.0f) || (da <= 0.0f && db <= 0.0f);
    }
    Vector3 ClosestPointOnPlane(Vector3 p) const { return p - normal * GetDistanceToPoint(p); }
    // `enter` is the distance along the ray to the plane: false when the ray is parallel
    // (enter 0) or points away (enter negative: the plane is behind the origin).
    bool Raycast(const Ray& ray, float& enter) const;
};

}  // namespace engine
