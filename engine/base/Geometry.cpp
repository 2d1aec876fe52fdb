/*
 * Box and plane queries. The box tests first turn centre and half-size into min and max corners,
 * then work axis by axis. Both ray tests rely on Ray normalising its direction, which makes the
 * distances they report true lengths.
 */
#include "engine/base/Geometry.h"

#include <cmath>
#include <limits>

namespace engine {

bool Bounds::Contains(Vector3 p) const {
    Vector3 mn = min(), mx = max();
    return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
}

bool Bounds::Intersects(const Bounds& b) const {
    Vector3 amn = min(), amx = max(), bmn = b.min(), bmx = b.max();
    return amn.x <= bmx.x && amx.x >= bmn.x && amn.y <= bmx.y && amx.y >= bmn.y && amn.z <= bmx.z &&
           amx.z >= bmn.z;
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    // Slabs: the ray is inside the box between the latest entry and the earliest exit.
    Vector3 mn = min(), mx = max();
    Vector3 o = ray.origin, d = ray.direction();
    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        float oa = o[axis], da = d[axis], lo = mn[axis], hi = mx[axis];
        // A ray parallel to this axis never crosses its two faces, so it misses unless the origin
        // already lies between them. Skipping the axis also avoids dividing by almost zero.
        if (std::fabs(da) < 1e-12f) {
            if (oa < lo || oa > hi) {
                distance = 0.0f;
                return false;
            }
            continue;
        }
        // For faces at -1 and 1, origin -3 and direction 1, t1 is 2 and t2 is 4. A negative
        // direction meets the high face first, hence the swap.
        float t1 = (lo - oa) / da, t2 = (hi - oa) / da;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tEnter) tEnter = t1;
        if (t2 < tExit) tExit = t2;
    }
    // A negative exit puts the whole box behind the origin.
    if (tEnter > tExit || tExit < 0.0f) {
        distance = 0.0f;
        return false;
    }
    distance = tEnter;
    return true;
}

Vector3 Bounds::ClosestPoint(Vector3 p) const {
    Vector3 mn = min(), mx = max();
    return Vector3(Mathf::Clamp(p.x, mn.x, mx.x), Mathf::Clamp(p.y, mn.y, mx.y), Mathf::Clamp(p.z, mn.z, mx.z));
}

std::array<Vector3, 8> Bounds::GetCorners() const {
    Vector3 mn = min(), mx = max();
    std::array<Vector3, 8> c;
    // i = 5 gives max x, min y, max z.
    for (int i = 0; i < 8; ++i)
        c[i] = Vector3((i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z);
    return c;
}

// normal is declared before distance, so it is already set when distance reads it.
Plane::Plane(Vector3 a, Vector3 b, Vector3 c)
    : normal(Vector3::Cross(b - a, c - a).normalized()), distance(-Vector3::Dot(normal, a)) {}

bool Plane::Raycast(const Ray& ray, float& enter) const {
    float along = Vector3::Dot(ray.direction(), normal);
    float toPlane = -Vector3::Dot(ray.origin, normal) - distance;
    if (Mathf::Approximately(along, 0.0f)) {
        enter = 0.0f;
        return false;
    }
    enter = toPlane / along;
    return enter > 0.0f;
}

}  // namespace engine
