#pragma once

#include "engine/base/Color.h"
#include "engine/base/Vector.h"

namespace engine::gui {

// The value a tween animates: up to four floats, read as the type the tween was made with.
// `d` carries the first component in double precision for single-value tweens.
struct TweenValue {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
    double d = 0.0;

    constexpr TweenValue() = default;

    Vector2 vec2() const { return {x, y}; }
    void set_vec2(Vector2 v) { x = v.x; y = v.y; z = 0.0f; w = 0.0f; d = v.x; }
    Vector3 vec3() const { return {x, y, z}; }
    void set_vec3(Vector3 v) { x = v.x; y = v.y; z = v.z; w = 0.0f; d = v.x; }
    Vector4 vec4() const { return {x, y, z, w}; }
    void set_vec4(Vector4 v) { x = v.x; y = v.y; z = v.z; w = v.w; d = v.x; }
    Color color() const { return {x, y, z, w}; }
    void set_color(Color c) { x = c.r; y = c.g; z = c.b; w = c.a; d = c.r; }
    void set_float(float v) { *this = TweenValue(); x = v; d = v; }

    float operator[](int i) const;
    float& operator[](int i);

    void SetZero() { *this = TweenValue(); }
};

}  // namespace engine::gui
