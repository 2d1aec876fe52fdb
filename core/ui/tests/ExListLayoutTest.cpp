/*
 * Checks the list's layout arithmetic on plain numbers, without UI objects: the position that
 * follows the heights already placed, and the background size for a given item count.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/ui/ExListLayout.h"

using zirvel::ExListLayout;

namespace {

TEST(ExListTest, ItemsStackUnderTheTopMargin) {
    ExListLayout l{.itemWidth = 100, .boundTop = 10, .boundBottom = 5, .boundLeft = 3, .boundRight = 4};
    const std::vector<float> heights = {20, 30};
    // An empty prefix gives the margin corner (3, 10); longer ones add their heights: 10 + 20 =
    // 30, then 30 + 30 = 60.
    const auto first = l.NextItemPosition(std::span(heights).first(0));
    const auto second = l.NextItemPosition(std::span(heights).first(1));
    const auto third = l.NextItemPosition(heights);
    EXPECT_EQ(first.x, 3);
    EXPECT_EQ(first.y, 10);
    EXPECT_EQ(second.y, 30);
    EXPECT_EQ(third.y, 60);
    const auto bg = l.BackgroundSize(heights, 2);
    EXPECT_EQ(bg.x, 107);
    EXPECT_EQ(bg.y, 65);  // 60 + boundBottom
}

TEST(ExListTest, BackgroundCountsTheFirstItemsOnly) {
    ExListLayout l{.itemWidth = 50, .boundTop = 1, .boundBottom = 2};
    const std::vector<float> heights = {10, 20, 40};
    struct Case {
        int count;
        float height;
    };
    // A count past the end stops at three items, 1 + 70 + 2 = 73; a negative count acts as zero, 1
    // + 2 = 3.
    const Case cases[] = {{0, 3}, {1, 13}, {3, 73}, {5, 73}, {-1, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(l.BackgroundSize(heights, c.count).y, c.height) << c.count;
        EXPECT_EQ(l.BackgroundSize(heights, c.count).x, 50) << c.count;
    }
}

}  // namespace
