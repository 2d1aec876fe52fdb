/*
 * Small component-wise helpers over the engine's vectors and Mathf: clamping, cutting to a number
 * of decimals and blending. The vector overloads pass each component through the scalar one, and
 * nothing keeps state between calls.
 */
#include "core/base/ZirvelMath.h"

#include <cmath>

#include "engine/base/Mathf.h"

namespace zirvel {

using engine::Mathf;
using engine::Vector2;
using engine::Vector3;

Vector3 ZirvelMath::ClampVec3(Vector3 input, Vector3 min, Vector3 max) {
    return {Mathf::Clamp(input.x, min.x, max.x), Mathf::Clamp(input.y, min.y, max.y),
            Mathf::Clamp(input.z, min.z, max.z)};
}

float ZirvelMath::KeepValidNumber(float value, int digits) {
    if (digits < 1) return value;
    const float p = static_cast<float>(std::pow(10.0, digits));
    // 1e38 at 2 digits overflows to infinity here and a NaN stays NaN; the check below then hands
    // the input back instead of a non-finite result.
    const float scaled = value * p;
    // The floor stays a float: through a 32-bit integer, values past its range (30000 at 5
    // digits) would come back clipped.
    if (!std::isfinite(scaled)) return value;
    return std::floor(scaled) / p;
}

Vector3 ZirvelMath::KeepValidNumber(Vector3 value, int digits) {
    return {KeepValidNumber(value.x, digits), KeepValidNumber(value.y, digits), KeepValidNumber(value.z, digits)};
}

Vector2 ZirvelMath::KeepValidNumber(Vector2 value, int digits) {
    return {KeepValidNumber(value.x, digits), KeepValidNumber(value.y, digits)};
}

Vector3 ZirvelMath::Lerp(Vector3 source, Vector3 target, float step) {
    // A step of 1.5 becomes 1 and lands on target instead of running past it.
    step = Mathf::Clamp01(step);
    return {source.x + (target.x - source.x) * step, source.y + (target.y - source.y) * step,
            source.z + (target.z - source.z) * step};
}

}  // namespace zirvel
