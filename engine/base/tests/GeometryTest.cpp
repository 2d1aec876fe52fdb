/*
 * Checks colour, rectangle, box, plane and ray types with small inputs whose answers can be worked
 * out by hand. The tests build their own values and pass nothing on, so they can run in any order.
 * Inside the Rect and Bounds tests order does matter: one object is edited step by step, and later
 * expectations rest on the earlier edits. The edge rules differ by type: a rectangle leaves out
 * its max edges, while a box counts its faces as inside.
 */
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

using namespace engine;

TEST(Color, OperatorsLerpAndConversions) {
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
    // Lerp limits t to 1, so 3 gives the end colour; the unclamped form extrapolates, alpha
    // included.
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 3.0f), Color::white);
    EXPECT_EQ(Color::LerpUnclamped(Color::clear, Color(1, 1, 1, 1), 2.0f), Color(2, 2, 2, 2));
    // Scaling by a number also scales alpha, from 1 to 0.5.
    EXPECT_EQ(Color::red * 0.5f, Color(0.5f, 0, 0, 0.5f));
    EXPECT_EQ(Color(1, 0.5f, 0.25f, 1) * Color(0.5f, 0.5f, 0.5f, 0.5f), Color(0.5f, 0.25f, 0.125f, 0.5f));
    EXPECT_NEAR(Color(1, 1, 1).grayscale(), 1.0f, 1e-6f);
    EXPECT_NEAR(Color::red.grayscale(), 0.299f, 1e-6f);
    EXPECT_EQ(Color::grey, Color::gray);
    // Alpha is not converted.
    Color lin = Color(0.5f, 0.5f, 0.5f, 0.5f).linear();
    EXPECT_NEAR(lin.r, 0.214041f, 1e-5f);
    EXPECT_EQ(lin.a, 0.5f);
    EXPECT_NEAR(lin.gamma().r, 0.5f, 1e-5f);

    struct Case { float in; uint8_t out; };
    // Inputs are clamped first, then rounded to nearest: 0.5 * 255 = 127.5 gives 128, and 191.25
    // gives 191.
    const Case cases[] = {{0, 0}, {1, 255}, {-1, 0}, {2, 255}, {0.5f, 128}, {0.2f, 51}, {0.75f, 191}};
    for (const auto& c : cases) EXPECT_EQ(Color32(Color(c.in, 0, 0, 1)).r, c.out) << c.in;
    Color back = Color32(10, 20, 30, 255);
    EXPECT_NEAR(back.g, 20.0f / 255.0f, 1e-7f);
    // Byte interpolation truncates instead: 127.5 gives 127, not the 128 of the conversion above.
    EXPECT_EQ(Color32::Lerp(Color32(0, 0, 0, 0), Color32(200, 100, 50, 255), 0.5f), Color32(100, 50, 25, 127));
    // 400 and 510 saturate at 255 instead of wrapping round.
    EXPECT_EQ(Color32::LerpUnclamped(Color32(0, 0, 0, 0), Color32(200, 100, 50, 255), 2.0f), Color32(255, 200, 100, 255));
}

TEST(Rect, EdgesContainsOverlaps) {
    Rect r(1, 2, 4, 6);
    EXPECT_EQ(r.xMax(), 5.0f);
    EXPECT_EQ(r.yMax(), 8.0f);
    EXPECT_EQ(r.center(), Vector2(3, 5));
    // Min edges in, max edges out.
    EXPECT_TRUE(r.Contains(Vector2(1, 2)));
    EXPECT_FALSE(r.Contains(Vector2(5, 4)));
    EXPECT_FALSE(r.Contains(Vector2(3, 8)));
    EXPECT_TRUE(r.Contains(Vector2(4.999f, 7.999f)));
    // With a negative width the x range is empty, so even a point between the two edges is
    // outside.
    EXPECT_FALSE(Rect(0, 0, -2, 2).Contains(Vector2(-1, 1)));
    EXPECT_TRUE(r.Overlaps(Rect(4, 7, 10, 10)));
    EXPECT_FALSE(r.Overlaps(Rect(5, 2, 1, 1)));  // touching edges
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 5, 8), r);
    Rect m = r;
    // Moving one edge keeps the opposite one, so the width grows from 4 to 5. Moving the centre
    // keeps the size.
    m.set_xMin(0);
    EXPECT_EQ(m.xMax(), 5.0f);
    EXPECT_EQ(m.width, 5.0f);
    m.set_yMax(10);
    EXPECT_EQ(m.height, 8.0f);
    m.set_center(Vector2(0, 0));
    EXPECT_EQ(m.center(), Vector2(0, 0));
    EXPECT_EQ(m.size(), Vector2(5, 8));
}

TEST(Bounds, EncapsulateContainsCornersDistances) {
    Bounds b(Vector3(0, 0, 0), Vector3(2, 2, 2));
    EXPECT_EQ(b.min(), Vector3(-1, -1, -1));
    EXPECT_EQ(b.max(), Vector3(1, 1, 1));
    EXPECT_TRUE(b.Contains(Vector3(1, 1, 1)));  // faces count
    EXPECT_FALSE(b.Contains(Vector3(1.01f, 0, 0)));
    // Only the sides that must move do: max x becomes 3 and min z becomes -2. The centre follows,
    // x = (-1 + 3) / 2 = 1.
    b.Encapsulate(Vector3(3, 0, -2));
    EXPECT_EQ(b.min(), Vector3(-1, -1, -2));
    EXPECT_EQ(b.max(), Vector3(3, 1, 1));
    EXPECT_EQ(b.center, Vector3(1, 0, -0.5f));
    // The added box spans y from 4.5 to 5.5, so the height is 5.5 + 1 = 6.5.
    b.Encapsulate(Bounds(Vector3(0, 5, 0), Vector3(1, 1, 1)));
    EXPECT_EQ(b.max(), Vector3(3, 5.5f, 1));
    EXPECT_EQ(b.size(), Vector3(4, 6.5f, 3));

    Bounds u(Vector3(0, 0, 0), Vector3(2, 4, 6));
    auto corners = u.GetCorners();
    std::set<std::tuple<float, float, float>> seen;
    // Absolute values alone would accept one corner repeated eight times; the set proves that all
    // the sign combinations occur.
    for (const auto& c : corners) {
        EXPECT_EQ(std::fabs(c.x), 1.0f);
        EXPECT_EQ(std::fabs(c.y), 2.0f);
        EXPECT_EQ(std::fabs(c.z), 3.0f);
        seen.insert({c.x, c.y, c.z});
    }
    EXPECT_EQ(seen.size(), 8u);
    EXPECT_EQ(corners[0], u.min());
    EXPECT_EQ(corners[7], u.max());
    EXPECT_EQ(corners[1], Vector3(1, -2, -3));

    // Each axis is clamped on its own: x 5 to 1, z -10 to -3. A point inside comes back unchanged.
    EXPECT_EQ(u.ClosestPoint(Vector3(5, 0, -10)), Vector3(1, 0, -3));
    EXPECT_EQ(u.ClosestPoint(Vector3(0.5f, 0.5f, 0.5f)), Vector3(0.5f, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(u.SqrDistance(Vector3(4, 6, 0)), 9.0f + 16.0f);
    EXPECT_EQ(u.SqrDistance(Vector3(0, 0, 0)), 0.0f);
    EXPECT_TRUE(u.Intersects(Bounds(Vector3(2, 0, 0), Vector3(2, 2, 2))));  // touching
    EXPECT_FALSE(u.Intersects(Bounds(Vector3(2.1f, 0, 0), Vector3(2, 2, 2))));
}

TEST(Bounds, IntersectRay) {
    Bounds b(Vector3(0, 0, 10), Vector3(2, 2, 2));
    struct Case { Vector3 origin, dir; bool hit; float dist; };
    // In the last row y falls from 5 to 1 after 4 raw steps, where z is 9.5 and inside the box; 4
    // * sqrt(2) = 5.656854.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, true, 9},
        {{0, 0, 0}, {0, 0, -1}, false, 0},     // box behind
        {{5, 0, 0}, {0, 0, 1}, false, 0},      // parallel, outside the slab
        {{0.5f, 0.5f, 0}, {0, 0, 1}, true, 9}, // parallel, inside the slabs
        {{0, 0, 10}, {1, 0, 0}, true, -1},     // from inside: entry behind the origin
        {{-5, 0, 10}, {1, 0, 0}, true, 4},
        {{0, 5, 0}, {0, -0.5f, 1}, true, 0},   // enters through the near face; checked below
        {{0, 5, 5.5f}, {0, -1, 1}, true, 5.656854f},  // direction is normalised
    };
    for (const auto& c : cases) {
        float d = 123;
        bool hit = b.IntersectRay(Ray(c.origin, c.dir), d);
        EXPECT_EQ(hit, c.hit) << c.origin.x << "," << c.origin.y << "," << c.origin.z;
        // A hit listed with distance 0 skips the distance check here. The start value 123 makes a
        // hit that never writes d fail.
        if (c.hit && c.dist != 0) {
            EXPECT_NEAR(d, c.dist, 1e-4f);
        }
    }
    float d;
    // The ray passes y = 1 at z = 8, before the box begins at z = 9, so the later crossing is the
    // entry: y = 5 - 4.5 = 0.5.
    ASSERT_TRUE(b.IntersectRay(Ray(Vector3(0, 5, 0), Vector3(0, -0.5f, 1)), d));
    Vector3 entry = Ray(Vector3(0, 5, 0), Vector3(0, -0.5f, 1)).GetPoint(d);
    EXPECT_NEAR(entry.y, 0.5f, 1e-4f);
    EXPECT_NEAR(entry.z, 9.0f, 1e-4f);
}

TEST(Plane, DistanceSideRaycast) {
    // The stored distance is minus the dot product of normal and point, so y = 5 gives 5 - 3 = 2.
    Plane p(Vector3(0, 2, 0), Vector3(0, 3, 0));  // y = 3, normal up
    EXPECT_EQ(p.normal, Vector3::up);
    EXPECT_EQ(p.distance, -3.0f);
    EXPECT_EQ(p.GetDistanceToPoint(Vector3(5, 5, 5)), 2.0f);
    EXPECT_TRUE(p.GetSide(Vector3(0, 4, 0)));
    // A point on the plane itself is not on the positive side.
    EXPECT_FALSE(p.GetSide(Vector3(0, 3, 0)));
    EXPECT_TRUE(p.SameSide(Vector3(0, 0, 0), Vector3(9, 1, 9)));
    EXPECT_FALSE(p.SameSide(Vector3(0, 0, 0), Vector3(9, 4, 9)));
    EXPECT_EQ(p.ClosestPointOnPlane(Vector3(1, 10, 2)), Vector3(1, 3, 2));
    float enter;
    EXPECT_TRUE(p.Raycast(Ray(Vector3(0, 0, 0), Vector3(0, 1, 0)), enter));
    EXPECT_FLOAT_EQ(enter, 3.0f);
    // A miss still writes enter: negative for a plane behind the ray, 0 for a parallel one. Only
    // the return value tells a hit.
    EXPECT_FALSE(p.Raycast(Ray(Vector3(0, 0, 0), Vector3(0, -1, 0)), enter));
    EXPECT_FLOAT_EQ(enter, -3.0f);
    EXPECT_FALSE(p.Raycast(Ray(Vector3(0, 0, 0), Vector3(1, 0, 0)), enter));
    EXPECT_EQ(enter, 0.0f);
    // Winding sets the normal: (0,0,1) cross (1,0,0) points up, and swapping the last two points
    // would flip it.
    Plane tri(Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(1, 0, 0));
    EXPECT_EQ(tri.normal, Vector3::up);
    EXPECT_EQ(p.flipped().normal, Vector3::down);
    EXPECT_EQ(p.flipped().GetDistanceToPoint(Vector3(0, 5, 0)), -2.0f);
}

TEST(Ray, DirectionIsNormalised) {
    // Without normalising, GetPoint(2) would travel 10 units instead of 2.
    Ray r(Vector3(1, 0, 0), Vector3(0, 0, 5));
    EXPECT_EQ(r.direction(), Vector3::forward);
    EXPECT_EQ(r.GetPoint(2), Vector3(1, 0, 2));
    r.set_direction(Vector3(3, 4, 0));
    EXPECT_EQ(r.direction(), Vector3(0.6f, 0.8f, 0));
}
