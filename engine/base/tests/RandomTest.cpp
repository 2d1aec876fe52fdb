#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/base/Random.h"

using namespace engine;

TEST(Random, SameSeedSameSequence) {
    RandomGenerator a(42), b(42), c(43);
    // The xorshift128 stream for seed 42, worked out independently.
    EXPECT_EQ(a.NextUInt(), 4076870683u);
    EXPECT_EQ(a.NextUInt(), 2922739962u);
    EXPECT_EQ(a.NextUInt(), 1700172395u);
    a.InitState(42);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        float x = a.value();
        EXPECT_EQ(x, b.value());
        differs |= x != c.value();
    }
    EXPECT_TRUE(differs);

    // A saved state replays the same numbers.
    RandomGenerator::State saved = a.state();
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(a.Range(0, 1000));
    a.set_state(saved);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(a.Range(0, 1000), first[static_cast<size_t>(i)]);
    // The all-zero state would be stuck at zero.
    a.set_state({0, 0, 0, 0});
    EXPECT_NE(a.NextUInt() | a.NextUInt(), 0u);

    // The default generator reseeds like any other.
    Random::InitState(7);
    float d1 = Random::value(), d2 = Random::Range(-5.0f, 5.0f);
    Random::InitState(7);
    EXPECT_EQ(Random::value(), d1);
    EXPECT_EQ(Random::Range(-5.0f, 5.0f), d2);
}

TEST(Random, RangesRespected) {
    RandomGenerator r(1234);
    int hits[4] = {0, 0, 0, 0};
    float lo = 1.0f, hi = 0.0f, sum = 0.0f;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        int k = r.Range(0, 4);
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 4);  // max is exclusive
        ++hits[k];
        float v = r.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        sum += v;
        float f = r.Range(2.0f, 3.0f);
        ASSERT_GE(f, 2.0f);
        ASSERT_LE(f, 3.0f);
        float g = r.Range(3.0f, -3.0f);  // reversed bounds
        ASSERT_GE(g, -3.0f);
        ASSERT_LE(g, 3.0f);
        int m = r.Range(-10, -7);
        ASSERT_GE(m, -10);
        ASSERT_LE(m, -8);
        int w = r.Range(INT_MIN, INT_MAX);  // whole range: no overflow
        ASSERT_LT(w, INT_MAX);
    }
    for (int h : hits) EXPECT_NEAR(h, n / 4, n / 40);  // every value, roughly evenly
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
    EXPECT_NEAR(sum / n, 0.5f, 0.02f);
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(5, 3), 5);
    EXPECT_EQ(r.Range(2.5f, 2.5f), 2.5f);
}

TEST(Random, ShapesAndRotations) {
    RandomGenerator r(99);
    Vector3 sumDir;
    int outerCircle = 0;
    const int n = 5000;
    for (int i = 0; i < n; ++i) {
        Vector2 c = r.insideUnitCircle();
        ASSERT_LE(c.magnitude(), 1.0f + 1e-5f);
        if (c.magnitude() > std::sqrt(0.5f)) ++outerCircle;
        ASSERT_LE(r.insideUnitSphere().magnitude(), 1.0f + 1e-5f);
        Vector3 s = r.onUnitSphere();
        ASSERT_NEAR(s.magnitude(), 1.0f, 1e-5f);
        sumDir += s;
        Quaternion q = r.rotation();
        ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
    // Uniform over the disc: the ring outside radius sqrt(1/2) holds half the area.
    EXPECT_NEAR(outerCircle, n / 2, n / 20);
    // Directions cancel out on average.
    EXPECT_LT((sumDir / static_cast<float>(n)).magnitude(), 0.05f);
}
