#pragma once

#include <cstdint>

namespace engine::gui {

// The standard easing curves. Values are stable: scripts pass them as numbers.
enum class EaseType : uint8_t {
    Linear,
    SineIn,
    SineOut,
    SineInOut,
    QuadIn,
    QuadOut,
    QuadInOut,
    CubicIn,
    CubicOut,
    CubicInOut,
    QuartIn,
    QuartOut,
    QuartInOut,
    QuintIn,
    QuintOut,
    QuintInOut,
    ExpoIn,
    ExpoOut,
    ExpoInOut,
    CircIn,
    CircOut,
    CircInOut,
    ElasticIn,
    ElasticOut,
    ElasticInOut,
    BackIn,
    BackOut,
    BackInOut,
    BounceIn,
    BounceOut,
    BounceInOut,
};

inline constexpr int kEaseTypeCount = static_cast<int>(EaseType::BounceInOut) + 1;

// Names as scripts see them, indexed by the enum value.
const char* EaseTypeName(EaseType type);

}  // namespace engine::gui
