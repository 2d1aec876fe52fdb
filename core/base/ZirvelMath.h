#pragma once

#include "engine/base/Vector.h"

namespace zirvel {

class ZirvelMath {
public:
    // Each component clamped between the same components of min and max.
    static engine::Vector3 ClampVec3(engine::Vector3 input, engine::Vector3 min, engine::Vector3 max);
    // Cuts to `digits` decimals towards minus infinity (1.23456 -> 1.23, -1.231 -> -1.24);
    // digits below 1 leave the value as it is.
    static float KeepValidNumber(float value, int digits);
    static engine::Vector3 KeepValidNumber(engine::Vector3 value, int digits);
    static engine::Vector2 KeepValidNumber(engine::Vector2 value, int digits);
    // Step clamped to 0..1.
    static engine::Vector3 Lerp(engine::Vector3 source, engine::Vector3 target, float step);
};

}  // namespace zirvel
