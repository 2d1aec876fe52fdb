/*
 * Scalar maths: extremes of a list, interpolation and smoothing of values and angles in degrees,
 * rounding, powers of two and gamma conversion. The angle functions first reduce the difference to
 * the shorter way round, then proceed as for plain numbers. Nothing is kept between calls;
 * SmoothDamp's running velocity belongs to the caller.
 */
#include "engine/base/Mathf.h"

#include <climits>

namespace engine {

float Mathf::Min(std::span<const float> values) {
    if (values.empty()) return 0.0f;
    // Starting from the first element rather than 0 keeps lists of only positive values right.
    float m = values[0];
    for (float v : values) m = v < m ? v : m;
    return m;
}

float Mathf::Max(std::span<const float> values) {
    if (values.empty()) return 0.0f;
    float m = values[0];
    for (float v : values) m = v > m ? v : m;
    return m;
}

int Mathf::Min(std::span<const int> values) {
    if (values.empty()) return 0;
    int m = values[0];
    for (int v : values) m = v < m ? v : m;
    return m;
}

int Mathf::Max(std::span<const int> values) {
    if (values.empty()) return 0;
    int m = values[0];
    for (int v : values) m = v > m ? v : m;
    return m;
}

float Mathf::LerpAngle(float a, float b, float t) {
    // From 350 to 10 the wrapped difference is 20, so t = 0.5 gives 360: the result is not wrapped
    // back.
    float delta = Repeat(b - a, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return a + delta * Clamp01(t);
}

float Mathf::SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // Cubic 3t² - 2t³, flat at both ends; t = 0.25 becomes about 0.156.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

// Signed shortest turn: 10 to 350 wraps to 340 and becomes -20. Exactly half a turn stays +180.
float Mathf::DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    // Within reach the target is returned as given, not as current + delta, which may be whole
    // turns away from it.
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    // Spring of angular frequency 2 / smoothTime; the exponential decay is the usual Padé
    // approximation, stable for any step length.
    smoothTime = Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTarget = target;

    // Limits the gap the spring sees, so a distant target cannot pull faster than about maxSpeed.
    // The target moves to match, which is why the overshoot test below needs originalTarget.
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;

    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;

    // Never pass the target.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        velocity = 0.0f;
    }
    return output;
}

float Mathf::SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                             float deltaTime) {
    // Moves the target to within half a turn of current, so the spring takes the shorter way.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

float Mathf::Round(float f) {
    float r = std::round(f);  // halves away from zero
    // 2.5 gives 2 * round(1.25) = 2, and 3.5 gives 2 * round(1.75) = 4.
    if (std::fabs(f - std::trunc(f)) == 0.5f) {
        // A half: take the even neighbour.
        r = 2.0f * std::round(f * 0.5f);
    }
    return r;
}

int Mathf::ToInt(float whole) {
    if (std::isnan(whole)) return 0;
    // INT_MAX has no exact float, so the test is against 2^31; -2^31 is exact and may be cast.
    // Casting an out-of-range value or NaN would be undefined.
    if (whole >= 2147483648.0f) return INT_MAX;
    if (whole < -2147483648.0f) return INT_MIN;
    return static_cast<int>(whole);
}

int Mathf::NextPowerOfTwo(int value) {
    if (value <= 0) return 0;
    if (value > (1 << 30)) return 0;  // 2^31 does not fit
    // Subtracting 1 first lets a power of two map to itself. For 5, 4 (binary 100) is smeared to
    // 111, and adding 1 gives 8.
    uint32_t v = static_cast<uint32_t>(value) - 1;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return static_cast<int>(v + 1);
}

int Mathf::ClosestPowerOfTwo(int value) {
    if (value <= 0) return 0;
    if (value > (1 << 30)) return 1 << 30;
    int next = NextPowerOfTwo(value);
    int prev = next >> 1;
    // Ties go up: 12 is 4 away from both 8 and 16 and gives 16, while 11 gives 8.
    return (value - prev < next - value) ? prev : next;
}

// The sRGB curve below 1 and a plain 2.2 power from there on; both give 1 at 1. Negative input
// stays on the linear part, whereas LinearToGammaSpace turns it into 0.
float Mathf::GammaToLinearSpace(float value) {
    if (value <= 0.04045f) return value / 12.92f;
    if (value < 1.0f) return std::pow((value + 0.055f) / 1.055f, 2.4f);
    return std::pow(value, 2.2f);
}

float Mathf::LinearToGammaSpace(float value) {
    if (value <= 0.0f) return 0.0f;
    if (value <= 0.0031308f) return value * 12.92f;
    if (value < 1.0f) return 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f;
    return std::pow(value, 0.45454545f);
}

}  // namespace engine
