#include <gtest/gtest.h>

#include <vector>

#include "core/ui/TextProLayout.h"

using engine::Vector2;
using engine::Vector3;
using zirvel::TextProLayout;

namespace {

// A quad of w x h with its lower-left corner at (x, y), in the order the generator writes.
void AddQuad(std::vector<Vector3>& v, float x, float y, float w, float h) {
    v.push_back({x, y + h, 0});
    v.push_back({x + w, y + h, 0});
    v.push_back({x + w, y, 0});
    v.push_back({x, y, 0});
}

Vector3 Mid(const std::vector<Vector3>& v, int c) {
    return (v[static_cast<size_t>(c) * 4] + v[static_cast<size_t>(c) * 4 + 2]) * 0.5f;
}

TEST(TextProTest, OffsetsFromSettings) {
    const TextProLayout l = TextProLayout::Compute(1.5f, 25, 1.0f, Vector2(200, 100));
    EXPECT_FLOAT_EQ(l.lineSpace, 37.5f);
    EXPECT_FLOAT_EQ(l.textSpace, 25.0f);
    // The font-size half is an integer: 25 / 2 = 12.
    EXPECT_FLOAT_EQ(l.xOffset, 88.0f);
    EXPECT_FLOAT_EQ(l.yOffset, 38.0f);
}

TEST(TextProTest, LinesBecomeColumnsFromTheRight) {
    // "ab" / "" / "cde": lines start at 0, 2, 2; 5 visible characters.
    std::vector<Vector3> v;
    for (int c = 0; c < 5; ++c) AddQuad(v, c * 20.0f, 0, 18 + c, 20);
    const std::vector<Vector3> before = v;
    const std::vector<int> starts = {0, 2, 2};
    const TextProLayout l = TextProLayout::Compute(1.0f, 20, 1.5f, Vector2(100, 200));
    l.Apply(v, starts, 5);
    struct Case {
        int c;
        float x, y;
    };
    // Column 0 at x 40; the empty line is skipped but still counts as column 1; column 2 at 0.
    const Case cases[] = {{0, 40, 90}, {1, 40, 60}, {2, 0, 90}, {3, 0, 60}, {4, 0, 30}};
    for (const Case& c : cases) {
        const Vector3 m = Mid(v, c.c);
        EXPECT_FLOAT_EQ(m.x, c.x) << c.c;
        EXPECT_FLOAT_EQ(m.y, c.y) << c.c;
        // Moved, not scaled.
        const size_t q = static_cast<size_t>(c.c) * 4;
        EXPECT_FLOAT_EQ(v[q + 1].x - v[q].x, before[q + 1].x - before[q].x);
        EXPECT_FLOAT_EQ(v[q].y - v[q + 3].y, before[q].y - before[q + 3].y);
    }
}

TEST(TextProTest, LastLineEndsAtTheVisibleCount) {
    std::vector<Vector3> v;
    for (int c = 0; c < 4; ++c) AddQuad(v, c * 10.0f, 0, 10, 10);
    const std::vector<Vector3> before = v;
    const TextProLayout l = TextProLayout::Compute(1.0f, 10, 1.0f, Vector2(10, 10));
    l.Apply(v, std::vector<int>{1}, 3);
    // Character 0 lies before the first line, character 3 beyond the visible count.
    EXPECT_EQ(v[0].x, before[0].x);
    EXPECT_EQ(v[12].x, before[12].x);
    EXPECT_FLOAT_EQ(Mid(v, 1).y, 0.0f);
    EXPECT_FLOAT_EQ(Mid(v, 2).y, -10.0f);
    // More lines than quads: nothing out of range is touched.
    l.Apply(v, std::vector<int>{0, 2, 9}, 20);
}

}  // namespace
