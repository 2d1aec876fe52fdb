/*
 * Checks the distance scaling and the view depth as plain vector arithmetic, with no scene or
 * engine started. Tables of inputs and expected results go through the two static functions.
 */
#include <gtest/gtest.h>

#include "core/ui/WorldSpaceUIScale.h"

using engine::Vector3;
using zirvel::WorldSpaceUIScale;

namespace {

TEST(WorldSpaceUITest, ScaleFollowsViewDepth) {
    const Vector3 one(1, 1, 1);
    const Vector3 cap(6, 6, 6);
    struct Case {
        float depth;
        Vector3 base;
        Vector3 expected;
    };
    const Case cases[] = {
        {4.0f, one, one},
        {4.0f, Vector3(2, 0.5f, 3), Vector3(2, 0.5f, 3)},
        {2.0f, one, Vector3(0.6f, 0.6f, 0.6f)},
        {14.0f, one, Vector3(3, 3, 3)},
        {29.0f, one, cap},
        {40.0f, one, cap},
        {40.0f, Vector3(0.1f, 1, 2), Vector3(0.82f, 6, 6)},
        {0.0f, one, Vector3(0.2f, 0.2f, 0.2f)},
        {-1.0f, one, Vector3(0, 0, 0)},
        {-1.5f, one, Vector3(0, 0, 0)},
    };
    for (const Case& c : cases) {
        // The table follows base * (0.2 + 0.8 * depth / 4), held between 0 and the cap: depth 14
        // gives 3, depth 40 gives 8.2 and ends at 6, depth -1.5 gives -0.1 and ends at 0.
        const Vector3 s = WorldSpaceUIScale::Scale(c.base, 0.8f, 4, c.depth, cap);
        // Four decimals cut downwards: a value can end one step below.
        EXPECT_NEAR(s.x, c.expected.x, 1.5e-4f) << c.depth;
        EXPECT_NEAR(s.y, c.expected.y, 1.5e-4f) << c.depth;
        EXPECT_NEAR(s.z, c.expected.z, 1.5e-4f) << c.depth;
        // The tight upper bound shows that values are cut, not rounded up.
        EXPECT_LE(s.x, c.expected.x + 1e-6f);
    }
}

TEST(WorldSpaceUITest, ScaleIsCutToFourDecimalsAndClampedPerAxis) {
    const Vector3 s = WorldSpaceUIScale::Scale(Vector3(1, 1, 1), 0.5f, 3, 1.0f, Vector3(0.5f, 6, 6));
    // 0.5 + 0.5 / 3 = 0.666666...
    EXPECT_FLOAT_EQ(s.x, 0.5f);
    EXPECT_FLOAT_EQ(s.y, 0.6666f);
    // With a share of 0 the distance has no effect, even at depth 100.
    const Vector3 t = WorldSpaceUIScale::Scale(Vector3(1, 1, 1), 0.0f, 4, 100.0f, Vector3(6, 6, 6));
    EXPECT_FLOAT_EQ(t.x, 1.0f);
}

TEST(WorldSpaceUITest, ViewDepthIsAlongTheViewAxis) {
    struct Case {
        Vector3 cam, forward, panel;
        float depth;
    };
    // Sideways offset doesn't count, nor does the length of forward: (0, 0, 2) gives -2, not -4.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {0, 0, 4}, 4.0f},
        {{0, 0, 0}, {0, 0, 1}, {3, 0, 4}, 4.0f},
        {{1, 2, 3}, {0, 0, 2}, {1, 2, 1}, -2.0f},
        {{0, 0, 0}, {1, 0, 1}, {2, 0, 0}, 1.41421356f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(WorldSpaceUIScale::ViewDepth(c.cam, c.forward, c.panel), c.depth, 1e-5f);
}

}  // namespace
