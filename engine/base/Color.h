/*
 * Holds colours in two forms, four floats for arithmetic and four bytes for compact storage, with
 * implicit conversions between them. Going to bytes clamps and rounds, so values outside 0..1 and
 * fine fractions are lost, while going to floats only divides by 255. Arithmetic on the float form
 * is componentwise and covers alpha as well as the colour channels. Its equality operator goes
 * through Vector4 and that type's tolerance, with Equals as the exact test.
 */
#pragma once

#include <cstdint>

#include "engine/base/Mathf.h"
#include "engine/base/Vector.h"

namespace engine {

// Linear RGBA in floats (usually 0..1, not clamped).
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    // A default colour is fully transparent, with alpha 0, while the constructor below gives alpha
    // 1 when only three channels are passed.
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    explicit constexpr Color(Vector4 v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
    explicit constexpr operator Vector4() const { return Vector4(r, g, b, a); }

    // Only declared here because the class is still incomplete at this point; the inline constexpr
    // definitions after the class supply the values.
    static const Color red, green, blue, white, black, yellow, cyan, magenta, gray, grey, clear;

    float& operator[](int i) {
        switch (i) {
            case 0: return r;
            case 1: return g;
            case 2: return b;
            case 3: return a;
            default: return detail::BadVectorIndex("Color", i);
        }
    }
    // Reuses the switch above. The cast serves only for reading, and returning by value keeps
    // callers from writing into a const colour.
    float operator[](int i) const { return const_cast<Color&>(*this)[i]; }

    // Luma with the usual 0.299 / 0.587 / 0.114 weights.
    float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    float maxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }
    // sRGB conversions of the colour channels; alpha is kept.
    Color linear() const {
        return Color(Mathf::GammaToLinearSpace(r), Mathf::GammaToLinearSpace(g), Mathf::GammaToLinearSpace(b), a);
    }
    Color gamma() const {
        return Color(Mathf::LinearToGammaSpace(r), Mathf::LinearToGammaSpace(g), Mathf::LinearToGammaSpace(b), a);
    }

    static Color Lerp(Color x, Color y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }
    static Color LerpUnclamped(Color x, Color y, float t) {
        return Color(x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t);
    }

    friend Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
    friend Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
    friend Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
    friend Color operator*(Color x, float d) { return {x.r * d, x.g * d, x.b * d, x.a * d}; }
    friend Color operator*(float d, Color x) { return x * d; }
    friend Color operator/(Color x, float d) { return {x.r / d, x.g / d, x.b / d, x.a / d}; }
    Color& operator+=(Color o) { return *this = *this + o; }
    Color& operator-=(Color o) { return *this = *this - o; }
    Color& operator*=(Color o) { return *this = *this * o; }
    Color& operator*=(float d) { return *this = *this * d; }
    // Within the vector tolerance.
    friend bool operator==(Color x, Color y) { return Vector4(x) == Vector4(y); }
    friend bool operator!=(Color x, Color y) { return !(x == y); }
    // Exact comparison, so a NaN channel makes a colour unequal even to itself.
    bool Equals(Color o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// RGBA in bytes.
struct Color32 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Each channel clamped to 0..1, times 255, rounded half to even.
    Color32(Color c)
        : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}
    operator Color() const { return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }

    static Color32 Lerp(Color32 x, Color32 y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }
    static Color32 LerpUnclamped(Color32 x, Color32 y, float t);

    friend bool operator==(Color32 x, Color32 y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }
    friend bool operator!=(Color32 x, Color32 y) { return !(x == y); }

private:
    // Clamping comes before the cast so that the value fits a byte. For 0.5 the product is 127.5,
    // which rounds to the even 128; 2.0 clamps to 1 and gives 255.
    static uint8_t ToByte(float f) { return static_cast<uint8_t>(Mathf::RoundToInt(Mathf::Clamp01(f) * 255.0f)); }
};

inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::yellow{1.0f, 0.921568632f, 0.0156862754f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

inline Color32 Color32::LerpUnclamped(Color32 x, Color32 y, float t) {
    auto ch = [t](uint8_t p, uint8_t q) {
        // Bytes promote to int, so q - p may be negative: from 200 to 100 at t = 0.25 this is 200
        // - 25 = 175.
        float v = p + (q - p) * t;
        // With t outside 0..1 the value can leave the byte range, and clamping before the cast
        // stops it from wrapping: 0 to 255 at t = 2 gives 510, stored as 255.
        return static_cast<uint8_t>(Mathf::Clamp(Mathf::ToInt(v), 0, 255));
    };
    return Color32(ch(x.r, y.r), ch(x.g, y.g), ch(x.b, y.b), ch(x.a, y.a));
}

}  // namespace engine
