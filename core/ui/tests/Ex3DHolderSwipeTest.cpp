/*
 * Checks how a drag becomes whole degrees of turn.
 */
#include <gtest/gtest.h>

#include "core/ui/Ex3DHolderSwipe.h"

using engine::Vector2;
using zirvel::Ex3DHolderSwipe;

namespace {

TEST(Ex3DHolderTest, SwipeRounding) {
    struct Case {
        Vector2 delta;
        float degrees;
    };
    // Turns go against dx and halves go to the even neighbour: 2.5 gives -2, 3.5 gives -4. A dx of
    // 1.4 gives 0 rather than -1, and dx must exceed dy in size.
    const Case cases[] = {
        {{1.5f, 0}, -2},  {{1.4f, 0}, 0},   {{2.5f, 0}, -2},   {{3.5f, 0}, -4}, {{-3.5f, 1}, 4},
        {{-1.5f, 0}, 2},  {{0.5f, 0}, 0},   {{10, 9.9f}, -10}, {{10, 10}, 0},   {{3, -12}, 0},
        {{0, 0}, 0},      {{-2.6f, 2.5f}, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ex3DHolderSwipe::TurnDegrees(c.delta), c.degrees) << c.delta.x << "," << c.delta.y;
}

}  // namespace
