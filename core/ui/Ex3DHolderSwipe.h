#pragma once

#include "engine/base/Vector.h"

namespace zirvel {

// How far a swipe turns the held model about the world's vertical axis.
struct Ex3DHolderSwipe {
    // Degrees for a swipe movement since the last event: a mostly horizontal movement rounded
    // to a whole number (halves to even), negated; 0 when it is mostly vertical or rounds to
    // less than 2 in size.
    static float TurnDegrees(engine::Vector2 delta);
};

}  // namespace zirvel
