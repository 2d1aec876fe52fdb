/*
 * Computes item positions and the background size from plain numbers, without touching any
 * component.
 */
#include "core/ui/ExListLayout.h"

#include <algorithm>

namespace zirvel {

engine::Vector2 ExListLayout::NextItemPosition(std::span<const float> heightsBefore) const {
    float y = boundTop;
    for (float h : heightsBefore) y += h;
    return {boundLeft, y};
}

engine::Vector2 ExListLayout::BackgroundSize(std::span<const float> heights, int count) const {
    float h = boundTop + boundBottom;
    // A negative count becomes 0 and one beyond the list is cut to its length, so the loop stays
    // within the span.
    const size_t n = std::min(heights.size(), static_cast<size_t>(std::max(count, 0)));
    for (size_t i = 0; i < n; ++i) h += heights[i];
    return {itemWidth + boundLeft + boundRight, h};
}

}  // namespace zirvel
