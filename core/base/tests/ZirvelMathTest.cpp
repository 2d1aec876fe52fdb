/*
 * Checks the cutting of floats to a number of decimals, alone and per vector component, together
 * with component-wise clamping and interpolation. Cutting scales up, takes the floor and scales
 * back, so the cases centre on negative values and on scaled values too large for an int.
 */
#include <gtest/gtest.h>

#include "core/base/ZirvelMath.h"

using engine::Vector2;
using engine::Vector3;
using zirvel::ZirvelMath;

namespace {

TEST(ZirvelMathTest, KeepValidNumberCutsTowardsMinusInfinity) {
    struct Case {
        float value;
        int digits;
        float expected;
    };
    // -1.231 at 2 digits becomes -123.1, whose floor -124 gives -1.24; dropping the decimals would
    // give -1.23. With 0 or fewer digits the value comes back unchanged.
    const Case cases[] = {
        {1.23456f, 2, 1.23f},  {-1.231f, 2, -1.24f}, {2.999f, 2, 2.99f},   {-0.001f, 2, -0.01f},
        {0.5f, 1, 0.5f},       {7.0f, 3, 7.0f},      {-7.0f, 3, -7.0f},    {0.129f, 1, 0.1f},
        {-0.129f, 1, -0.2f},   {1.23456f, 0, 1.23456f}, {-9.87f, -2, -9.87f}, {0.0f, 4, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ZirvelMath::KeepValidNumber(c.value, c.digits), c.expected) << c.value << " @" << c.digits;
}

TEST(ZirvelMathTest, KeepValidNumberBeyondTheIntegerRangeIsNotClipped) {
    // 30000.5 at 5 digits scales past 2^31; the answer must still be about 30000.5.
    EXPECT_NEAR(ZirvelMath::KeepValidNumber(30000.5f, 5), 30000.5f, 0.01f);
    // Scaled by 100 this is -3.0e9, below the smallest 32-bit integer, so the floor cannot go
    // through an int.
    EXPECT_NEAR(ZirvelMath::KeepValidNumber(-3.0e7f, 2), -3.0e7f, 1.0f);
    // Scaling to infinity leaves the value as it is.
    EXPECT_FLOAT_EQ(ZirvelMath::KeepValidNumber(1.0e30f, 20), 1.0e30f);
}

TEST(ZirvelMathTest, VectorForms) {
    Vector3 v = ZirvelMath::KeepValidNumber(Vector3(1.23456f, -1.231f, 2.999f), 2);
    EXPECT_FLOAT_EQ(v.x, 1.23f);
    EXPECT_FLOAT_EQ(v.y, -1.24f);
    EXPECT_FLOAT_EQ(v.z, 2.99f);
    Vector2 w = ZirvelMath::KeepValidNumber(Vector2(-0.001f, 0.019f), 2);
    EXPECT_FLOAT_EQ(w.x, -0.01f);
    EXPECT_FLOAT_EQ(w.y, 0.01f);

    // Each component has its own range: -5 rises to 0, 5 falls to 2, and 0.5 lies within 0 to 3.
    Vector3 c = ZirvelMath::ClampVec3(Vector3(-5, 5, 0.5f), Vector3(0, 0, 0), Vector3(1, 2, 3));
    EXPECT_TRUE(c.Equals(Vector3(0, 2, 0.5f)));

    Vector3 a(0, 10, -4), b(10, 20, 4);
    // At 0.25, x is 0 + 10 * 0.25 = 2.5 and z is -4 + 8 * 0.25 = -2. Factors outside 0 to 1 are
    // held at the ends, so 2 gives b and -1 gives a.
    EXPECT_TRUE(ZirvelMath::Lerp(a, b, 0.25f).Equals(Vector3(2.5f, 12.5f, -2)));
    EXPECT_TRUE(ZirvelMath::Lerp(a, b, 2.0f).Equals(b));
    EXPECT_TRUE(ZirvelMath::Lerp(a, b, -1.0f).Equals(a));
}

}  // namespace
