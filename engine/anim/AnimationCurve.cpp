/*
 * Evaluates keyframe curves: Evaluate first brings a time outside the keys back into their range,
 * then finds the two keys around it and interpolates with Segment. Segment uses the Hermite form,
 * or a Bezier solved for time when a side is weighted. Keys must be in time order, since both the
 * range and the search rely on it.
 */
#include "engine/anim/AnimationCurve.h"

#include <cmath>

namespace engine {

namespace {

float Hermite(float t, float p0, float m0, float m1, float p1) {
    float t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * p0 + (t3 - 2 * t2 + t) * m0 + (t3 - t2) * m1 + (-2 * t3 + 3 * t2) * p1;
}

float Bezier(float s, float a, float b, float c, float d) {
    float u = 1.0f - s;
    return u * u * u * a + 3 * u * u * s * b + 3 * u * s * s * c + s * s * s * d;
}

bool Weighted(WeightedMode m, WeightedMode side) {
    return (static_cast<int>(m) & static_cast<int>(side)) != 0;
}

float Segment(const Keyframe& k0, const Keyframe& k1, float time) {
    float dt = k1.time - k0.time;
    if (dt <= 0.0f) return k1.value;
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
    const bool weighted = Weighted(k0.weightedMode, WeightedMode::Out) || Weighted(k1.weightedMode, WeightedMode::In);
    if (!weighted) {
        // Tangents are slopes per unit of time, so they are scaled by dt to fit t in 0..1: keys
        // (0, 0) and (2, 4) with slope 2 give 2 at time 1.
        float t = (time - k0.time) / dt;
        return Hermite(t, k0.value, k0.outTangent * dt, k1.inTangent * dt, k1.value);
    }
    // Unweighted sides have the weight 1/3 that makes the Bezier equal the Hermite form.
    float w0 = Weighted(k0.weightedMode, WeightedMode::Out) ? k0.outWeight : 1.0f / 3.0f;
    float w1 = Weighted(k1.weightedMode, WeightedMode::In) ? k1.inWeight : 1.0f / 3.0f;
    float x1 = k0.time + w0 * dt, y1 = k0.value + w0 * dt * k0.outTangent;
    float x2 = k1.time - w1 * dt, y2 = k1.value - w1 * dt * k1.inTangent;
    // The Bezier parameter whose time is `time`: x(s) rises monotonically for weights in 0..1.
    float lo = 0.0f, hi = 1.0f, s = 0.5f;
    for (int i = 0; i < 40; ++i) {
        s = 0.5f * (lo + hi);
        if (Bezier(s, k0.time, x1, x2, k1.time) < time) lo = s;
        else hi = s;
    }
    return Bezier(s, k0.value, y1, y2, k1.value);
}

float Wrap(float time, float start, float end, WrapMode mode) {
    float span = end - start;
    if (span <= 0.0f) return start;
    if (mode == WrapMode::Loop) {
        // fmod keeps the sign of its first argument, so times before the start need one span
        // added: over 0..2, -0.5 becomes 1.5.
        float r = std::fmod(time - start, span);
        if (r < 0.0f) r += span;
        return start + r;
    }
    if (mode == WrapMode::PingPong) {
        // The second half of the double span runs back: over 0..2, 2.5 gives 1.5.
        float r = std::fmod(time - start, 2.0f * span);
        if (r < 0.0f) r += 2.0f * span;
        return start + (r <= span ? r : 2.0f * span - r);
    }
    return time < start ? start : end;
}

}  // namespace

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, 0.0f, slope}, {t1, v1, slope, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0.0f, 0.0f}, {t1, value, 0.0f, 0.0f}});
}

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0.0f;
    if (keys.size() == 1) return keys[0].value;
    const float start = keys.front().time, end = keys.back().time;
    // Comparisons with NaN are false, so it would slip past the range checks and come out as NaN.
    if (std::isnan(time)) return keys.front().value;
    if (time < start) time = Wrap(time, start, end, preWrapMode);
    else if (time > end) time = Wrap(time, start, end, postWrapMode);
    if (time >= end) return keys.back().value;
    size_t i = 1;
    while (i + 1 < keys.size() && keys[i].time < time) ++i;
    // Must come before Segment, which for an infinite tangent would still give the previous key's
    // value here.
    if (time == keys[i].time) return keys[i].value;
    return Segment(keys[i - 1], keys[i], time);
}

}  // namespace engine
