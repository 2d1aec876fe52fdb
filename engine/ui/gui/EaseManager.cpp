/*
 * Computes easing curves and gives access to them by enum value, either as a function pointer or
 * evaluated directly. A table built at compile time holds one clamping function per curve; each
 * handles the ends itself and leaves the inside of the range to a shared switch. Get looks up the
 * table and Evaluate calls what Get returns, so both give the same values.
 */
#include "engine/ui/gui/EaseManager.h"

#include <array>
#include <cmath>
#include <utility>
#include <numbers>

namespace engine::gui {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kHalfPi = kPi * 0.5f;
// Overshoot of the Back curves (about 10% past the end).
constexpr float kBackOvershoot = 1.70158f;
// BackInOut halves the height of each part, so it uses a larger constant: 1.70158 * 1.525 is about
// 2.595.
constexpr float kBackOvershootInOut = kBackOvershoot * 1.525f;
// Period of the Elastic curves, as a share of the whole time.
constexpr float kElasticPeriod = 0.3f;
constexpr float kElasticPeriodInOut = 0.45f;

// Four parabolas of equal steepness, each shifted to its own lowest point at 0, 0.75, 0.9375 and
// 0.984375. As n equals d * d, neighbouring arcs meet at exactly 1 in theory. For t = 0.5 the
// second arc applies: t becomes about -0.0455 and the result is 0.0156 + 0.75 = 0.7656.
float BounceOut(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// A sine whose amplitude grows towards the end. At t = 0 the formula leaves a remainder of up to
// 2^-10, which the first check replaces with 0.
float ElasticIn(float t, float period) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    // A quarter period of shift makes the sine -1 at t = 1, so that the negated product arrives at
    // 1.
    float s = period / 4.0f;
    t -= 1.0f;
    return -(std::pow(2.0f, 10.0f * t) * std::sin((t - s) * (2.0f * kPi) / period));
}

// The mirror image of ElasticIn, with the oscillation fading out around 1. Here the remainder is
// at t = 1.
float ElasticOut(float t, float period) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    float s = period / 4.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * (2.0f * kPi) / period) + 1.0f;
}

}  // namespace

const char* EaseTypeName(EaseType type) {
    // The order must follow EaseType, since the value is the index. A name missing from the list
    // would leave a null pointer at the end, not a compile error.
    static const char* const kNames[kEaseTypeCount] = {
        "Linear",     "SineIn",      "SineOut",      "SineInOut", "QuadIn",     "QuadOut",      "QuadInOut",
        "CubicIn",    "CubicOut",    "CubicInOut",   "QuartIn",   "QuartOut",   "QuartInOut",   "QuintIn",
        "QuintOut",   "QuintInOut",  "ExpoIn",       "ExpoOut",   "ExpoInOut",  "CircIn",       "CircOut",
        "CircInOut",  "ElasticIn",   "ElasticOut",   "ElasticInOut", "BackIn",  "BackOut",      "BackInOut",
        "BounceIn",   "BounceOut",   "BounceInOut",
    };
    int i = static_cast<int>(type);
    // The enum is stored in a byte, so a number from a script can lie beyond the last curve; it
    // gets the same fallback as in EaseManager::Get.
    return i >= 0 && i < kEaseTypeCount ? kNames[i] : "Linear";
}

namespace {

// The curve inside (0, 1); with a constant type the switch folds away.
inline float Curve(EaseType type, float t) {
    switch (type) {
    case EaseType::Linear: return t;
    case EaseType::SineIn: return 1.0f - std::cos(t * kHalfPi);
    case EaseType::SineOut: return std::sin(t * kHalfPi);
    case EaseType::SineInOut: return -0.5f * (std::cos(kPi * t) - 1.0f);
    case EaseType::QuadIn: return t * t;
    case EaseType::QuadOut: return -t * (t - 2.0f);
    // The InOut curves run the In shape in the first half and the Out shape in the second, each at
    // half height. Here t = 0.25 gives 0.5 * 0.5 * 0.5 = 0.125, and t = 0.75 gives 0.875.
    case EaseType::QuadInOut:
        t *= 2.0f;
        if (t < 1.0f) return 0.5f * t * t;
        t -= 1.0f;
        return -0.5f * (t * (t - 2.0f) - 1.0f);
    case EaseType::CubicIn: return t * t * t;
    case EaseType::CubicOut: t -= 1.0f; return t * t * t + 1.0f;
    case EaseType::CubicInOut:
        t *= 2.0f;
        if (t < 1.0f) return 0.5f * t * t * t;
        // Shifting by 2 puts the second half in [-1, 0), so the power ends at 0: t = 0.75 becomes
        // -0.5 and yields 0.5 * (-0.125 + 2) = 0.9375.
        t -= 2.0f;
        return 0.5f * (t * t * t + 2.0f);
    case EaseType::QuartIn: return t * t * t * t;
    // An even power loses the sign of the shifted t, so it is subtracted from 1, where the odd
    // powers of Cubic and Quint are added.
    case EaseType::QuartOut: t -= 1.0f; return -(t * t * t * t - 1.0f);
    case EaseType::QuartInOut:
        t *= 2.0f;
        if (t < 1.0f) return 0.5f * t * t * t * t;
        t -= 2.0f;
        return -0.5f * (t * t * t * t - 2.0f);
    case EaseType::QuintIn: return t * t * t * t * t;
    case EaseType::QuintOut: t -= 1.0f; return t * t * t * t * t + 1.0f;
    case EaseType::QuintInOut:
        t *= 2.0f;
        if (t < 1.0f) return 0.5f * t * t * t * t * t;
        t -= 2.0f;
        return 0.5f * (t * t * t * t * t + 2.0f);
    // Near t = 0 this tends to 2^-10, about 0.001, and not to 0; the exact end values come from
    // Clamped.
    case EaseType::ExpoIn: return std::pow(2.0f, 10.0f * (t - 1.0f));
    case EaseType::ExpoOut: return -std::pow(2.0f, -10.0f * t) + 1.0f;
    case EaseType::ExpoInOut:
        t *= 2.0f;
        if (t < 1.0f) return 0.5f * std::pow(2.0f, 10.0f * (t - 1.0f));
        return 0.5f * (-std::pow(2.0f, -10.0f * (t - 1.0f)) + 2.0f);
    // The root needs t within [-1, 1], which the clamping before this call ensures.
    case EaseType::CircIn: return -(std::sqrt(1.0f - t * t) - 1.0f);
    case EaseType::CircOut: t -= 1.0f; return std::sqrt(1.0f - t * t);
    case EaseType::CircInOut:
        t *= 2.0f;
        if (t < 1.0f) return -0.5f * (std::sqrt(1.0f - t * t) - 1.0f);
        t -= 2.0f;
        return 0.5f * (std::sqrt(1.0f - t * t) + 1.0f);
    case EaseType::ElasticIn: return ElasticIn(t, kElasticPeriod);
    case EaseType::ElasticOut: return ElasticOut(t, kElasticPeriod);
    case EaseType::ElasticInOut:
        if (t < 0.5f) return 0.5f * ElasticIn(t * 2.0f, kElasticPeriodInOut);
        return 0.5f * ElasticOut(t * 2.0f - 1.0f, kElasticPeriodInOut) + 0.5f;
    // Negative until t reaches about 0.63, where the bracket changes sign: t = 0.5 gives about
    // -0.088.
    case EaseType::BackIn: return t * t * ((kBackOvershoot + 1.0f) * t - kBackOvershoot);
    case EaseType::BackOut:
        t -= 1.0f;
        return t * t * ((kBackOvershoot + 1.0f) * t + kBackOvershoot) + 1.0f;
    case EaseType::BackInOut:
        t *= 2.0f;
        if (t < 1.0f) return 0.5f * (t * t * ((kBackOvershootInOut + 1.0f) * t - kBackOvershootInOut));
        t -= 2.0f;
        return 0.5f * (t * t * ((kBackOvershootInOut + 1.0f) * t + kBackOvershootInOut) + 2.0f);
    // BounceIn is BounceOut reversed in time and value, so only one set of arcs has to be kept.
    case EaseType::BounceIn: return 1.0f - BounceOut(1.0f - t);
    case EaseType::BounceOut: return BounceOut(t);
    case EaseType::BounceInOut:
        if (t < 0.5f) return 0.5f * (1.0f - BounceOut(1.0f - t * 2.0f));
        return 0.5f * BounceOut(t * 2.0f - 1.0f) + 0.5f;
    }
    // Reached only by a value without a case, which then behaves as Linear.
    return t;
}

// The curve is a template argument, so each instance is a plain function whose address fits
// EaseManager::Function.
template <EaseType E>
float Clamped(float t) {
    if (!(t > 0.0f)) return 0.0f;  // also NaN
    if (t >= 1.0f) return 1.0f;
    return Curve(E, t);
}

template <size_t... I>
constexpr std::array<EaseManager::Function, sizeof...(I)> MakeTable(std::index_sequence<I...>) {
    return {&Clamped<static_cast<EaseType>(I)>...};
}

constexpr auto kCurves = MakeTable(std::make_index_sequence<kEaseTypeCount>{});

}  // namespace

EaseManager::Function EaseManager::Get(EaseType type) {
    int i = static_cast<int>(type);
    // Entry 0 is Linear, the fallback for values out of range. The result is never null.
    return kCurves[i >= 0 && i < kEaseTypeCount ? i : 0];
}

float EaseManager::Evaluate(EaseType type, float t) { return Get(type)(t); }

}  // namespace engine::gui
