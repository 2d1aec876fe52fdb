#pragma once

#include <vector>

namespace engine {

enum class WrapMode { Default = 0, Once = 1, Clamp = 1, Loop = 2, PingPong = 4, ClampForever = 8 };
enum class WeightedMode { None = 0, In = 1, Out = 2, Both = 3 };

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
    float inWeight = 1.0f / 3.0f;
    float outWeight = 1.0f / 3.0f;
    WeightedMode weightedMode = WeightedMode::None;
};

// A curve through keys, evaluated as the engine does: cubic Hermite segments from the keys'
// tangents (a segment whose side is weighted becomes a cubic Bezier in time and value), an
// infinite tangent holding the value to the next key, and the wrap modes outside the keys.
// Content writes it as {"keys": [{time, value, inTangent, outTangent, ...}], "preWrapMode",
// "postWrapMode"}.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys) : keys(std::move(keys)) {}
    // Straight from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

    float Evaluate(float time) const;
    int length() const { return static_cast<int>(keys.size()); }

    std::vector<Keyframe> keys;  // in time order
    WrapMode preWrapMode = WrapMode::Clamp;
    WrapMode postWrapMode = WrapMode::Clamp;
};

}  // namespace engine
