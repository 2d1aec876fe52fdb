#pragma once

#include <span>

#include "engine/base/Vector.h"

namespace zirvel {

// The stacking arithmetic of ExList: items one under another from the top margin, the
// background wrapping them and the margins.
struct ExListLayout {
    float itemWidth = 0.0f;
    float boundTop = 0.0f;
    float boundBottom = 0.0f;
    float boundLeft = 0.0f;
    float boundRight = 0.0f;

    // Where an item goes when `heightsBefore` are the heights of the items already placed.
    engine::Vector2 NextItemPosition(std::span<const float> heightsBefore) const;
    // The background around the first `count` of `heights` (fewer when the list is shorter).
    engine::Vector2 BackgroundSize(std::span<const float> heights, int count) const;
};

}  // namespace zirvel
