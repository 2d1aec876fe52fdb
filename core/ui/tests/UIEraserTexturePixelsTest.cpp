/*
 * Checks the pixel side of a scratch-off picture: which pixels a round brush clears, how the
 * cleared share is counted and when the picture counts as finished. Picture pairs a small texture
 * with the eraser under test and resets it, so each test starts fully opaque. EraseAt returns the
 * number of newly cleared pixels and adds them to a running total, and the rounded share of that
 * total decides the end. Reset restores opacity and starts the count over.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>

#include "core/ui/UIEraserTexturePixels.h"
#include "engine/assets/Texture.h"

using engine::Color;
using engine::Texture2D;
using engine::Vector2;
using engine::Vector3;
using zirvel::UIEraserTexturePixels;

namespace {

// A picture of distinct opaque colours, half transparent before Reset makes it whole.
struct Picture {
    explicit Picture(int w, int h) : texture(std::make_unique<Texture2D>(w, h, engine::TextureFormat::ARGB32)) {
        // Red and green hold the pixel's own x and y as bytes, so a test can tell whether a pixel
        // kept its colour.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) texture->SetPixel(x, y, Color(x / 255.0f, y / 255.0f, 0.5f, 0.5f));
        pixels.Attach(texture.get());
        pixels.Reset();
    }
    // A pixel counts as cleared only at alpha 0, so the set shows exactly what the brush touched.
    std::set<std::pair<int, int>> Cleared() const {
        std::set<std::pair<int, int>> out;
        for (int y = 0; y < texture->height(); ++y)
            for (int x = 0; x < texture->width(); ++x)
                if (texture->GetPixel32(x, y).a == 0) out.insert({x, y});
        return out;
    }
    // Declared before the eraser, which is given only a raw pointer to it, so the texture is
    // destroyed last.
    std::unique_ptr<Texture2D> texture;
    UIEraserTexturePixels pixels;
};

TEST(UIEraserTextureTest, ResetMakesEveryPixelOpaqueKeepingItsColour) {
    Picture p(4, 3);
    EXPECT_EQ(p.pixels.textureLenght(), 12.0f);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            const auto c = p.texture->GetPixel32(x, y);
            EXPECT_EQ(c.a, 255);
            EXPECT_EQ(c.r, x);
            EXPECT_EQ(c.g, y);
        }
    // Reset has to bring back cleared pixels too, and set the erased count to zero.
    p.pixels.EraseAt({1, 1});
    p.pixels.Reset();
    EXPECT_TRUE(p.Cleared().empty());
    EXPECT_EQ(p.pixels.eraseLenght(), 0.0f);
}

TEST(UIEraserTextureTest, BrushShapes) {
    using Set = std::set<std::pair<int, int>>;
    struct Case {
        int radius;
        UIEraserTexturePixels::Pixel centre;
        Set cleared;
    };
    // Offsets run from -radius to radius - 1, and those within the circle count. For radius 1,
    // (-1, -1) is out because 1 + 1 exceeds 1. For radius 2, (-2, 0) is in with 4, (-2, -1) is out
    // with 5 and (1, 1) is in with 2, which makes 11 pixels.
    const Case cases[] = {
        // Radius 1: the centre, the one left of it and the one below it.
        {1, {5, 5}, {{5, 5}, {4, 5}, {5, 4}}},
        // Clipped at the picture's corner.
        {1, {0, 0}, {{0, 0}}},
        {1, {0, 7}, {{0, 7}, {0, 6}}},
        // Radius 2: i, j in -2..1 within the circle.
        {2, {5, 5}, {{3, 5}, {4, 4}, {4, 5}, {4, 6}, {5, 3}, {5, 4}, {5, 5}, {5, 6}, {6, 4}, {6, 5}, {6, 6}}},
        {0, {5, 5}, {}},
        // Centre outside the picture: nothing, even where the brush would reach inside.
        {2, {8, 5}, {}},
        {2, {-1, 5}, {}},
        {2, {5, 8}, {}},
    };
    for (const Case& c : cases) {
        // A new picture for each case, as pixels cleared earlier would not be counted again.
        Picture p(8, 8);
        p.pixels.brushRadius = c.radius;
        const int n = p.pixels.EraseAt(c.centre);
        const Set& expected = c.cleared;
        EXPECT_EQ(p.Cleared(), expected) << "radius " << c.radius << " at " << c.centre.x << "," << c.centre.y;
        EXPECT_EQ(n, static_cast<int>(expected.size()));
        EXPECT_EQ(p.pixels.eraseLenght(), static_cast<float>(expected.size()));
    }
}

TEST(UIEraserTextureTest, SameSpotCountsOnce) {
    Picture p(10, 10);
    EXPECT_EQ(p.pixels.EraseAt({5, 5}), 3);
    EXPECT_EQ(p.pixels.EraseAt({5, 5}), 0);
    // Overlapping by one pixel ((5, 5) is the left of (6, 5)).
    EXPECT_EQ(p.pixels.EraseAt({6, 5}), 2);
    EXPECT_EQ(p.pixels.eraseLenght(), 5.0f);
    EXPECT_EQ(p.Cleared().size(), 5u);
}

TEST(UIEraserTextureTest, DragDistanceRule) {
    UIEraserTexturePixels pixels;
    struct Case {
        Vector2 to;
        bool erases;
    };
    // The limit of 10 is inclusive and measured along the straight line: (6, 8) is exactly 10
    // away, (6, 7.9) only about 9.92.
    const Case cases[] = {
        {{9, 0}, false}, {{10, 0}, true}, {{0, -9}, false}, {{6, 8}, true}, {{6, 7.9f}, false}, {{0, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pixels.FarEnough({0, 0}, c.to), c.erases) << c.to.x << "," << c.to.y;
}

TEST(UIEraserTextureTest, CentreTruncatesTowardsZeroFromThePictureMiddle) {
    Picture p(101, 50);
    struct Case {
        Vector3 local;
        int x, y;
    };
    // The middle is an integer half, 101 / 2 = 50 and 50 / 2 = 25, and the offset is truncated
    // before it is added. So -0.9 becomes 0 and leaves y at 25, where rounding down would give 24;
    // -1.5 becomes -1 and gives 49. The z value plays no part.
    const Case cases[] = {
        {{0, 0, 0}, 50, 25}, {{0.9f, -0.9f, 0}, 50, 25}, {{-1.5f, 2.5f, 3}, 49, 27}, {{-50.2f, -25.7f, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        const auto px = p.pixels.CentreOf(c.local);
        EXPECT_EQ(px.x, c.x) << c.local.x;
        EXPECT_EQ(px.y, c.y) << c.local.y;
    }
}

TEST(UIEraserTextureTest, FinishesAtSeventyPercentRoundedAndThenStops) {
    Picture p(100, 100);
    // Spots two pixels apart never overlap: three new pixels each.
    std::vector<UIEraserTexturePixels::Pixel> spots;
    // Odd coordinates from 1 to 99 give 50 x 50 = 2500 spots, more than the 2318 used, and the
    // brush is never clipped at an edge.
    for (int y = 1; y < 100; y += 2)
        for (int x = 1; x < 100; x += 2) spots.push_back({x, y});
    // 2316 spots = 6948 pixels = 0.69; the next makes 6951 = 0.70.
    for (int i = 0; i < 2316; ++i) p.pixels.EraseAt(spots[static_cast<size_t>(i)]);
    EXPECT_FALSE(p.pixels.isOver());
    EXPECT_FLOAT_EQ(p.pixels.share(), 0.69f);
    p.pixels.EraseAt(spots[2316]);
    EXPECT_TRUE(p.pixels.isOver());
    EXPECT_FLOAT_EQ(p.pixels.share(), 0.70f);
    // Once finished, erasing an untouched spot clears nothing and leaves the total alone; after
    // Reset the same spot gives its three pixels.
    EXPECT_EQ(p.pixels.EraseAt(spots[2317]), 0);
    EXPECT_EQ(p.pixels.eraseLenght(), 6951.0f);
    p.pixels.Reset();
    EXPECT_FALSE(p.pixels.isOver());
    EXPECT_EQ(p.pixels.EraseAt(spots[2317]), 3);
}

TEST(UIEraserTextureTest, ShareRoundsHalvesToEven) {
    struct Case {
        float share, rounded;
    };
    // 0.125 and 0.375 are exact in binary, so they are true halves: 12.5 goes down to 12 and 37.5
    // up to 38, the even neighbour each time.
    const Case cases[] = {{0.125f, 0.12f}, {0.375f, 0.38f}, {0.694f, 0.69f}, {0.6951f, 0.70f}, {1.0f, 1.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(UIEraserTexturePixels::RoundShare(c.share), c.rounded) << c.share;
}

}  // namespace
