#pragma once

#include "engine/base/Color.h"
#include "engine/base/Vector.h"

namespace engine::gui {

// The value a tween animates: up to four floats, read as the type the tween was made with.
struct TweenValue {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr TweenValue() = default;
    constexpr TweenValue(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    Vector2 vec2() const { return {x, y}; }
    void set_vec2(Vector2 v) { x = v.x; y = v.y; z = 0.0f; w = 0.0f; }
    Vector3 vec3() const { return {x, y, z}; }
    void set_vec3(Vector3 v) { x = v.x; y = v.y; z = v.z; w = 0.0f; }
    Vector4 vec4() const { return {x, y, z, w}; }
    void set_vec4(Vector4 v) { x = v.x; y = v.y; z = v.z; w = v.w; }
    Color color() const { return {x, y, z, w}; }
    void set_color(Color c) { x = c.r; y = c.g; z = c.b; w = c.a; }
    void set_float(float v) { *this = TweenValue(); x = v; }

    float operator[](int i) const;
    float& operator[](int i);

    void SetZero() { *this = TweenValue(); }
};

}  // namespace engine::gui
