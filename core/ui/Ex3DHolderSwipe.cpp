/*
 * Turns a swipe movement into a rotation angle, ignoring vertical and tiny movements.
 */
#include "core/ui/Ex3DHolderSwipe.h"

#include <cmath>

#include "engine/base/Mathf.h"

namespace zirvel {

float Ex3DHolderSwipe::TurnDegrees(engine::Vector2 delta) {
    // Equal sizes count as vertical. A movement of (5.4, 2) gives -5, and (1.4, 0) rounds to 1 and
    // gives 0.
    if (!(std::fabs(delta.x) > std::fabs(delta.y))) return 0.0f;
    const float whole = engine::Mathf::Round(delta.x);
    if (std::fabs(whole) < 2.0f) return 0.0f;
    return -whole;
}

}  // namespace zirvel
