/*
 * Checks scalar maths, vectors, quaternions and 4x4 matrices against hand-worked values and
 * against properties such as round trips. The helpers at the top compare within a tolerance and
 * return assertion results, so a failure prints the values that differ. Smoothing functions keep
 * no state of their own in these tests: the caller passes the same velocity variable back in on
 * each step. One vector test changes global log settings and has to put them back before it ends.
 * The geometry is left-handed with Y up, while the projection matrices look down -Z.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/base/Mathf.h"
#include "engine/base/Matrix4x4.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"

using namespace engine;

namespace {

::testing::AssertionResult Near(Vector3 a, Vector3 b, float tol = 1e-4f) {
    // The limit applies to each axis, not to the distance between the points. A NaN fails, because
    // its comparison is false.
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

// Same rotation, q or -q.
::testing::AssertionResult SameRotation(Quaternion a, Quaternion b, float tol = 1e-4f) {
    // For unit quaternions the dot product is the cosine of half the angle between them, and its
    // absolute value ignores the sign. The measure is coarse near 1: a tolerance of 1e-4 lets
    // through about 1.6 degrees, so stricter cases pass 1e-6.
    if (std::fabs(std::fabs(Quaternion::Dot(a, b)) - 1.0f) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}

::testing::AssertionResult NearMatrix(const Matrix4x4& a, const Matrix4x4& b, float tol = 1e-4f) {
    // Walks the elements by flat index and reports only the first that differs. A tolerance of 0
    // asks for exact equality.
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a[i] - b[i]) > tol)
            return ::testing::AssertionFailure() << "element " << i << ": " << a[i] << " vs " << b[i];
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(Mathf, ClampWithCrossedBoundsFavoursLowerForLowValues) {
    struct Case { float v, lo, hi, want; };
    // The lower bound has to be tested first: 5 in 10..0 is below 10 and gives 10, while testing
    // the upper bound first would give 0. The value 10 is not below 10 but is above 0, so it gives
    // 0.
    const Case cases[] = {
        {5, 0, 10, 5}, {-1, 0, 10, 0}, {11, 0, 10, 10},
        // Crossed: below lo gives lo; else above hi gives hi.
        {5, 10, 0, 10}, {-5, 10, 0, 10}, {15, 10, 0, 0}, {10, 10, 0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Mathf::Clamp(c.v, c.lo, c.hi), c.want) << c.v << " in " << c.lo << ".." << c.hi;
    EXPECT_EQ(Mathf::Clamp(5, 10, 0), 10);
    EXPECT_EQ(Mathf::Clamp(15, 10, 0), 0);
    EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
    EXPECT_EQ(Mathf::Clamp01(-0.5f), 0.0f);
}

TEST(Mathf, RoundHalfToEven) {
    struct Case { float v; float want; };
    // The last two rows catch rounding done as floor(v + 0.5). In float, 0.49999997 + 0.5 rounds
    // up to 1, and 8388609 + 0.5 rounds to 8388610, since floats of that size have no fraction
    // bits left.
    const Case cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {-0.5f, -0}, {-1.5f, -2}, {-2.5f, -2},
                          {2.4f, 2}, {2.6f, 3}, {-2.6f, -3}, {0.49999997f, 0}, {8388609.0f, 8388609.0f}};
    for (const auto& c : cases) {
        EXPECT_EQ(Mathf::Round(c.v), c.want) << c.v;
        EXPECT_EQ(Mathf::RoundToInt(c.v), static_cast<int>(c.want)) << c.v;
    }
}

TEST(Mathf, IntConversionsSaturateInsteadOfOverflowing) {
    // 3e9 is above the int maximum of 2147483647, and a plain C++ cast of such a float, or of NaN,
    // is undefined. The functions must therefore test the range before they cast.
    EXPECT_EQ(Mathf::RoundToInt(3e9f), std::numeric_limits<int>::max());
    EXPECT_EQ(Mathf::FloorToInt(-3e9f), std::numeric_limits<int>::min());
    EXPECT_EQ(Mathf::CeilToInt(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(0.1f), 1);
}

TEST(Mathf, DeltaAngleTable) {
    struct Case { float a, b, want; };
    // The difference is wrapped to the short way round: 270 becomes 270 - 360 = -90. An exact half
    // turn is reported as +180 from either side, so 0 to -180 also gives 180.
    const Case cases[] = {{0, 90, 90}, {0, 270, -90}, {350, 10, 20}, {10, 350, -20}, {0, 180, 180},
                          {0, -180, 180}, {720, 30, 30}, {-1080, -30, -30}, {90, 90, 0}, {0, 540, 180}};
    for (const auto& c : cases) {
        float d = Mathf::DeltaAngle(c.a, c.b);
        EXPECT_NEAR(d, c.want, 1e-4f) << c.a << " -> " << c.b;
        EXPECT_GE(d, -180.0f);
        EXPECT_LE(d, 180.0f);
    }
}

TEST(Mathf, ApproximatelyIsRelative) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 5e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
    // The tolerance grows with the operands: at 1e6 it is about 1, so a gap of 0.5 passes and a
    // gap of 2 fails. Against zero there is nothing to scale by, which leaves only the tiny floor.
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));  // within 1e-6 relative
    EXPECT_FALSE(Mathf::Approximately(1e6f, 1e6f + 2.0f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));  // the absolute floor is a few denormals
    EXPECT_TRUE(Mathf::Approximately(0.0f, Mathf::Epsilon));
}

TEST(Mathf, SmoothDampConvergesWithoutOvershootAndHonoursMaxSpeed) {
    // Approach from both sides, with and without a speed cap.
    for (float target : {10.0f, -10.0f}) {
        for (float maxSpeed : {Mathf::Infinity, 3.0f}) {
            // Velocity is both input and output. It has to live outside the loop, or each step
            // would start from rest.
            float current = 0.0f, velocity = 0.0f;
            const float dt = 1.0f / 30.0f;
            float prev = current;
            // 600 steps of 1/30 s make 20 seconds. At the capped speed of 3 the 10 units need at
            // least 3.3 seconds, so both runs have time to settle.
            for (int i = 0; i < 600; ++i) {
                current = Mathf::SmoothDamp(current, target, velocity, 0.3f, maxSpeed, dt);
                // Never past the target, always moving towards it.
                if (target > 0) {
                    // ASSERT ends the test at the first bad step, where EXPECT could repeat the
                    // same failure hundreds of times.
                    ASSERT_LE(current, target);
                    ASSERT_GE(current, prev);
                } else {
                    ASSERT_GE(current, target);
                    ASSERT_LE(current, prev);
                }
                // Speed limit (per step), with float slack.
                if (std::isfinite(maxSpeed)) {
                    // With a cap of 3 a step may cover 3 / 30 = 0.1 units.
                    ASSERT_LE(std::fabs(current - prev), maxSpeed * dt * 1.001f);
                }
                prev = current;
            }
            EXPECT_NEAR(current, target, 1e-3f) << "target " << target << " maxSpeed " << maxSpeed;
        }
    }
    // A big step that would pass the target lands exactly on it with zero velocity.
    float v = 50.0f;
    // Only 0.1 is left to go, at speed 50 and with a one-second step. The result is set to the
    // target instead of being approached, so exact comparison is right here.
    float r = Mathf::SmoothDamp(9.9f, 10.0f, v, 0.1f, Mathf::Infinity, 1.0f);
    EXPECT_EQ(r, 10.0f);
    EXPECT_EQ(v, 0.0f);
}

TEST(Mathf, SmoothDampAngleTakesTheShortWay) {
    float v = 0.0f, a = 350.0f;
    a = Mathf::SmoothDampAngle(a, 10.0f, v, 0.2f, 1.0f / 30.0f);
    EXPECT_GT(a, 350.0f);  // goes up through 360, not down through 180
    for (int i = 0; i < 300; ++i) a = Mathf::SmoothDampAngle(a, 10.0f, v, 0.2f, 1.0f / 30.0f);
    // The angle may settle at 370 or at 10, which are the same direction, so the difference is
    // measured with DeltaAngle instead of comparing raw values.
    EXPECT_NEAR(Mathf::DeltaAngle(a, 10.0f), 0.0f, 1e-2f);
}

TEST(Mathf, VectorSmoothDampRespectsMaxSpeed) {
    Vector3 cur, vel;
    const Vector3 target(100, 0, 0);
    for (int i = 0; i < 10; ++i) {
        Vector3 next = Vector3::SmoothDamp(cur, target, vel, 0.5f, 2.0f, 0.1f);
        // The cap limits the length of the whole move, not each axis: 2 units per second for 0.1 s
        // is 0.2.
        EXPECT_LE(Vector3::Distance(next, cur), 2.0f * 0.1f * 1.001f);
        cur = next;
    }
    Vector3 fast(100, 0, 0);
    Vector3 over = Vector3::SmoothDamp(Vector3(0.99f, 0, 0), Vector3(1, 0, 0), fast, 0.1f, Mathf::Infinity, 1.0f);
    // Equals is exact, while == on vectors allows a small error and would hide a near miss.
    EXPECT_TRUE(over.Equals(Vector3(1, 0, 0)));
    EXPECT_TRUE(fast.Equals(Vector3::zero));
}

TEST(Mathf, RepeatPingPongLerpAngleMoveTowards) {
    EXPECT_NEAR(Mathf::Repeat(370.0f, 360.0f), 10.0f, 1e-4f);
    // The result stays within 0..360 for negative input too, where fmod would return -10.
    EXPECT_NEAR(Mathf::Repeat(-10.0f, 360.0f), 350.0f, 1e-4f);
    // The wave rises to 2 and falls back to 0 over a period of 4: 3 gives 4 - 3 = 1, and 5 wraps
    // to 1.
    EXPECT_NEAR(Mathf::PingPong(3.0f, 2.0f), 1.0f, 1e-5f);
    EXPECT_NEAR(Mathf::PingPong(5.0f, 2.0f), 1.0f, 1e-5f);
    // The short way from 350 to 10 is +20, so halfway is 360. The result is not wrapped back to 0.
    EXPECT_NEAR(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f, 1e-4f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_EQ(Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f, 1e-4f);
    // Equal ends would divide by zero, so the answer is fixed at 0.
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 2.0f, 5.0f), 0.0f);
    EXPECT_EQ(Mathf::InverseLerp(0.0f, 10.0f, 5.0f), 0.5f);
    EXPECT_EQ(Mathf::Lerp(0.0f, 10.0f, 2.0f), 10.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(0.0f, 10.0f, 2.0f), 20.0f);
    EXPECT_EQ(Mathf::SmoothStep(0.0f, 1.0f, 0.5f), 0.5f);
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-2.0f), -1.0f);
    EXPECT_EQ(Mathf::Min({3.0f, -1.0f, 2.0f}), -1.0f);
    EXPECT_EQ(Mathf::Max({3, 7, 2}), 7);
    // An empty span gives 0; there is no first element to start from.
    EXPECT_EQ(Mathf::Max(std::span<const float>()), 0.0f);
}

TEST(Mathf, PowersOfTwo) {
    struct Case { int v; bool pow2; int next; int closest; };
    // Ties go up: 3 lies midway between 2 and 4 and gives 4, and 6 gives 8. 5 is nearer to 4. Zero
    // and negative input give 0 and do not count as powers of two.
    const Case cases[] = {{0, false, 0, 0}, {1, true, 1, 1}, {2, true, 2, 2}, {3, false, 4, 4},
                          {5, false, 8, 4}, {6, false, 8, 8}, {100, false, 128, 128}, {1024, true, 1024, 1024},
                          {-4, false, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(Mathf::IsPowerOfTwo(c.v), c.pow2) << c.v;
        EXPECT_EQ(Mathf::NextPowerOfTwo(c.v), c.next) << c.v;
        EXPECT_EQ(Mathf::ClosestPowerOfTwo(c.v), c.closest) << c.v;
    }
}

TEST(Mathf, GammaLinearRoundTrip) {
    EXPECT_NEAR(Mathf::GammaToLinearSpace(0.5f), 0.214041f, 1e-5f);
    EXPECT_EQ(Mathf::GammaToLinearSpace(1.0f), 1.0f);
    // 0.01 falls on the straight part of the sRGB curve near black and the others on the power
    // part, so both branches are inverted.
    for (float v : {0.01f, 0.2f, 0.5f, 0.9f}) EXPECT_NEAR(Mathf::LinearToGammaSpace(Mathf::GammaToLinearSpace(v)), v, 1e-5f);
}

TEST(Vector, BasicsAndTolerance) {
    EXPECT_EQ(Vector3(1, 2, 3) + Vector3(1, 1, 1), Vector3(2, 3, 4));
    // The == operator accepts a tiny distance and Equals does not. EXPECT_EQ on vectors uses ==,
    // so those checks are tolerant as well.
    EXPECT_TRUE(Vector3(1, 0, 0) == Vector3(1.000001f, 0, 0));  // within tolerance
    EXPECT_FALSE(Vector3(1, 0, 0) == Vector3(1.0001f, 0, 0));
    EXPECT_FALSE(Vector3(1, 0, 0).Equals(Vector3(1.000001f, 0, 0)));
    EXPECT_EQ(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward);  // left-handed: x cross y = z
    EXPECT_EQ(Vector3::Cross(Vector3::up, Vector3::forward), Vector3::right);
    EXPECT_FLOAT_EQ(Vector3(3, 4, 0).magnitude(), 5.0f);
    EXPECT_EQ(Vector3(3, 4, 0).normalized(), Vector3(0.6f, 0.8f, 0));
    EXPECT_TRUE(Vector3(1e-6f, 0, 0).normalized().Equals(Vector3::zero));  // too short to normalise
    EXPECT_TRUE(Vector2(0, 5e-6f).normalized().Equals(Vector2::zero));
    EXPECT_EQ(Vector2(0, 2).normalized(), Vector2::up);
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::right, Vector3::forward), 90.0f);
    // A zero vector has no direction, so the angle is defined as 0 instead of NaN.
    EXPECT_EQ(Vector3::Angle(Vector3::zero, Vector3::forward), 0.0f);
    // The sign follows the axis: turning from forward to right about up is positive, and swapping
    // the two vectors negates it.
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90.0f);
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::right, Vector3::forward, Vector3::up), -90.0f);
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f);
    EXPECT_EQ(Vector3::Project(Vector3(2, 3, 0), Vector3(5, 0, 0)), Vector3(2, 0, 0));
    // Projecting onto a zero vector would divide by its squared length of 0; the result is zero
    // instead.
    EXPECT_TRUE(Vector3::Project(Vector3(2, 3, 0), Vector3::zero).Equals(Vector3::zero));
    EXPECT_EQ(Vector3::ProjectOnPlane(Vector3(2, 3, 4), Vector3::up), Vector3(2, 0, 4));
    // v - 2 * dot(v, n) * n with a dot product of -1 adds 2 to y, turning -1 into 1.
    EXPECT_EQ(Vector3::Reflect(Vector3(1, -1, 0), Vector3::up), Vector3(1, 1, 0));
    EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0, 10, 0), 2.0f), Vector3(0, 2, 0));
    EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0, 1, 0), 2.0f), Vector3(0, 1, 0));
    EXPECT_EQ(Vector3::MoveTowards(Vector3::zero, Vector3(10, 0, 0), 3.0f), Vector3(3, 0, 0));
    EXPECT_EQ(Vector3::MoveTowards(Vector3::zero, Vector3(1, 0, 0), 3.0f), Vector3(1, 0, 0));
    EXPECT_EQ(Vector3::Lerp(Vector3::zero, Vector3::one, 2.0f), Vector3::one);
    EXPECT_EQ(Vector3::LerpUnclamped(Vector3::zero, Vector3::one, 2.0f), Vector3(2, 2, 2));
    EXPECT_EQ(Vector3::Scale(Vector3(1, 2, 3), Vector3(2, 2, 2)), Vector3(2, 4, 6));
    EXPECT_EQ(Vector3::Min(Vector3(1, 5, 3), Vector3(2, 2, 2)), Vector3(1, 2, 2));
    EXPECT_EQ(Vector4(1, 2, 3, 4)[3], 4.0f);
}

TEST(Vector, BadIndexIsReportedAndHarmless) {
    std::vector<std::string> errors;
    // The handler holds a reference to the local errors list, so it must be removed before the
    // test returns.
    int id = Debug::AddLogHandler([&](const std::string& msg, const std::string&, LogType t) {
        if (t == LogType::Error) errors.push_back(msg);
    });
    // The old console setting is saved because it is global. It is restored before the ASSERT
    // below, which would leave the function early on failure.
    bool console = Debug::ConsoleOutput();
    Debug::SetConsoleOutput(false);
    Vector3 v(1, 2, 3);
    EXPECT_EQ(v[2], 3.0f);
    EXPECT_EQ(v[3], 0.0f);
    v[-1] = 42.0f;  // lost, not written past the vector
    EXPECT_TRUE(v.Equals(Vector3(1, 2, 3)));
    Debug::SetConsoleOutput(console);
    Debug::RemoveLogHandler(id);
    // One error for the read of v[3] and one for the write to v[-1]; the valid v[2] adds none.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Vector3"), std::string::npos);
}

TEST(Quaternion, EulerRoundTripReportsZeroTo360) {
    struct Case { Vector3 in; Vector3 want; };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{30, 45, 60}, {30, 45, 60}},
        {{-30, 0, 0}, {330, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{10, 370, -10}, {10, 10, 350}},
        {{45, 180, 90}, {45, 180, 90}},
        // Pitch past 90 is reported as the equivalent rotation with pitch below 90.
        {{100, 0, 0}, {80, 180, 180}},
    };
    for (const auto& c : cases) {
        Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        EXPECT_TRUE(Near(e, c.want, 2e-3f)) << c.in.x << "," << c.in.y << "," << c.in.z;
        for (float a : {e.x, e.y, e.z}) {
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
        // Several angle triples can describe one rotation, so the rebuilt rotation is compared as
        // well as the numbers.
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), Quaternion::Euler(c.in)));
    }
    // Straight down: Y and Z merge into one angle; the rotation is kept.
    Quaternion down = Quaternion::Euler(90, 30, 20);
    Vector3 e = down.eulerAngles();
    EXPECT_NEAR(e.x, 90.0f, 1e-2f);
    EXPECT_TRUE(SameRotation(Quaternion::Euler(e), down, 1e-5f));
}

TEST(Quaternion, EulerOrderIsZThenXThenY) {
    Quaternion q = Quaternion::Euler(30, 40, 50);
    // The rightmost factor acts first: 50 about Z, then 30 about X, then 40 about Y. Quaternion
    // products do not commute, so changing this order gives another rotation.
    Quaternion composed = Quaternion::AngleAxis(40, Vector3::up) * Quaternion::AngleAxis(30, Vector3::right) *
                          Quaternion::AngleAxis(50, Vector3::forward);
    EXPECT_TRUE(SameRotation(q, composed, 1e-6f));
    // Yaw 90 turns forward to the right (left-handed, Y up).
    EXPECT_TRUE(Near(Quaternion::Euler(0, 90, 0) * Vector3::forward, Vector3::right));
    // Pitch 90 turns forward to down.
    EXPECT_TRUE(Near(Quaternion::Euler(90, 0, 0) * Vector3::forward, Vector3::down));
}

TEST(Quaternion, LookRotationCases) {
    struct Case { Vector3 fwd, up; };
    // The last two rows look straight along the up vector, where the roll is undefined but forward
    // must still be met. Other rows use vectors that are not unit length or not perpendicular.
    const Case cases[] = {{{0, 0, 1}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}},
                          {{1, 2, 3}, {0, 1, 0}}, {{-3, 0.5f, 2}, {1, 1, 0}}, {{0, 1, 0}, {0, 1, 0}},
                          {{0, -5, 0}, {0, 1, 0}}};
    for (const auto& c : cases) {
        Quaternion q = Quaternion::LookRotation(c.fwd, c.up);
        EXPECT_TRUE(Near(q * Vector3::forward, c.fwd.normalized())) << c.fwd.x << "," << c.fwd.y << "," << c.fwd.z;
        Vector3 up = q * Vector3::up;
        // In this handedness up cross forward is right. It vanishes when the two are parallel, and
        // then the up checks are skipped.
        Vector3 right = Vector3::Cross(c.up, c.fwd);
        if (right.sqrMagnitude() > 1e-6f) {
            // Up lies in the plane of forward and the wanted up, on its side.
            EXPECT_NEAR(Vector3::Dot(up, right.normalized()), 0.0f, 1e-4f);
            EXPECT_GT(Vector3::Dot(up, c.up), 0.0f);
        }
    }
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::right), Quaternion::Euler(0, 90, 0)));
    // A zero forward gives no direction to look in, so identity is returned.
    EXPECT_TRUE(Quaternion::LookRotation(Vector3::zero).Equals(Quaternion::identity));
}

TEST(Quaternion, FromToRotationCases) {
    // Opposite vectors are the hard pairs: their cross product is zero, so it yields no axis and
    // any perpendicular one will do. They are tried along both Z and X, and the last pair also has
    // unequal lengths.
    const Vector3 pairs[][2] = {{{1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 0, 1}}, {{0, 0, 1}, {0, 0, -1}},
                                {{1, 0, 0}, {-1, 0, 0}}, {{1, 2, 3}, {-2, 0.5f, 1}}, {{0, 3, 0}, {0, -1, 0}}};
    for (const auto& p : pairs) {
        Quaternion q = Quaternion::FromToRotation(p[0], p[1]);
        EXPECT_TRUE(Near(q * p[0].normalized(), p[1].normalized()))
            << p[0].x << "," << p[0].y << "," << p[0].z << " -> " << p[1].x << "," << p[1].y << "," << p[1].z;
        // The result must be a unit quaternion, or rotating with it would also scale.
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::FromToRotation(Vector3::up, Vector3::right)),
                90.0f, 1e-3f);
}

TEST(Quaternion, SlerpLerpRotateTowards) {
    Quaternion a = Quaternion::identity;
    Quaternion b = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0), 1e-6f));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 2.0f), b, 1e-6f));               // clamped
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0, 180, 0), 1e-5f));
    // At the midpoint plain interpolation followed by normalising agrees with Slerp by symmetry;
    // at other values of t they differ slightly.
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0), 1e-6f));
    // Shorter arc even when the second is given with the opposite sign.
    Quaternion nb(-b.x, -b.y, -b.z, -b.w);
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, nb, 0.5f), Quaternion::Euler(0, 45, 0), 1e-6f));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, nb, 0.5f), Quaternion::Euler(0, 45, 0), 1e-6f));
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::RotateTowards(a, b, 30.0f)), 30.0f, 1e-2f);
    // A step larger than the 90 degrees left stops at b instead of passing it.
    EXPECT_TRUE(Quaternion::RotateTowards(a, b, 200.0f) == b);
    EXPECT_NEAR(Quaternion::Angle(a, b), 90.0f, 1e-3f);
    EXPECT_EQ(Quaternion::Angle(b, nb), 0.0f);
}

TEST(Quaternion, InverseAngleAxisAndEquality) {
    Quaternion q = Quaternion::Euler(10, 20, 30);
    EXPECT_TRUE(Quaternion::Inverse(q) * q == Quaternion::identity);
    Vector3 v(1, 2, 3);
    EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v));
    float angle;
    Vector3 axis;
    // The axis has length 2 and must be normalised, so it reads back as the unit up vector.
    Quaternion::AngleAxis(75, Vector3(0, 2, 0)).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 75.0f, 1e-3f);
    EXPECT_TRUE(Near(axis, Vector3::up));
    // No turn means no defined axis; the x axis is reported so that callers still get a unit
    // vector.
    Quaternion::identity.ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_TRUE(axis.Equals(Vector3::right));
    // Equality by dot: a tiny difference is equal, q and -q are not.
    EXPECT_TRUE(q == Quaternion::Normalize(Quaternion(q.x + 1e-5f, q.y, q.z, q.w)));
    EXPECT_FALSE(q == Quaternion(-q.x, -q.y, -q.z, -q.w));
    // A zero quaternion cannot be scaled to length 1, so identity takes its place.
    EXPECT_TRUE(Quaternion::Normalize(Quaternion(0, 0, 0, 0)).Equals(Quaternion::identity));
}

TEST(Matrix4x4, TRSInverseRoundTrip) {
    struct Case { Vector3 t; Vector3 e; Vector3 s; };
    // The last row mirrors x with scale -2. This gives a negative determinant, and the sign has to
    // be recovered in the scale, since a rotation cannot hold a mirror.
    const Case cases[] = {{{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
                          {{1, 2, 3}, {30, 45, 60}, {2, 3, 4}},
                          {{-5, 0.5f, 7}, {-80, 10, 170}, {0.5f, 0.25f, 8}},
                          {{3, -3, 3}, {0, 90, 0}, {-2, 1, 1}}};
    for (const auto& c : cases) {
        Quaternion r = Quaternion::Euler(c.e);
        Matrix4x4 m = Matrix4x4::TRS(c.t, r, c.s);
        EXPECT_TRUE(NearMatrix(m * m.inverse(), Matrix4x4::identity));
        EXPECT_TRUE(NearMatrix(m.inverse().inverse(), m, 1e-3f));
        Vector3 p(0.3f, -1.2f, 2.5f);
        EXPECT_TRUE(Near(m.inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p));
        // TRS applies scale first, then rotation, then translation. MultiplyVector does the same
        // without the translation.
        EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), c.t + r * Vector3::Scale(c.s, p)));
        EXPECT_TRUE(Near(m.MultiplyVector(p), r * Vector3::Scale(c.s, p)));
        EXPECT_TRUE(Near(m.lossyScale(), c.s));
        EXPECT_NEAR(m.determinant(), c.s.x * c.s.y * c.s.z, 1e-3f);
        // Rotation and scale read back rebuild the same matrix.
        EXPECT_TRUE(NearMatrix(Matrix4x4::TRS(m.GetPosition(), m.rotation(), m.lossyScale()), m, 1e-4f));
    }
    // A scale of 0 in y makes the determinant 0. There is no inverse, and the zero matrix is
    // returned exactly, hence the tolerance of 0.
    EXPECT_TRUE(NearMatrix(Matrix4x4::Scale(Vector3(1, 0, 1)).inverse(), Matrix4x4::zero, 0));
}

TEST(Matrix4x4, ProjectionsMatchKnownMatrices) {
    // 90 degrees, square, near 1, far 3: cot = 1, depth row (-2, -3).
    Matrix4x4 p = Matrix4x4::Perspective(90, 1, 1, 3);
    Matrix4x4 want;
    want.m00 = 1;
    want.m11 = 1;
    want.m22 = -2;
    want.m23 = -3;
    want.m32 = -1;
    EXPECT_TRUE(NearMatrix(p, want, 1e-6f));
    // The near plane maps to -1, the far plane to +1 (camera looks down -Z).
    EXPECT_NEAR(p.MultiplyPoint(Vector3(0, 0, -1)).z, -1.0f, 1e-6f);
    EXPECT_NEAR(p.MultiplyPoint(Vector3(0, 0, -3)).z, 1.0f, 1e-6f);
    // The angle is vertical: cot(30) = 1.7320508 goes to m11, and m00 is that divided by the
    // aspect of 2.
    Matrix4x4 p60 = Matrix4x4::Perspective(60, 2, 0.3f, 1000);
    EXPECT_NEAR(p60.m11, 1.7320508f, 1e-5f);
    EXPECT_NEAR(p60.m00, 0.8660254f, 1e-5f);
    EXPECT_NEAR(p60.m22, -1.0006002f, 1e-6f);
    EXPECT_NEAR(p60.m23, -0.6001800f, 1e-6f);

    // Scales are 2 over each extent: 2 / 4, 2 / 2 and -2 / 10. The depth offset is -(10.5 + 0.5) /
    // 10 = -1.1.
    Matrix4x4 o = Matrix4x4::Ortho(-2, 2, -1, 1, 0.5f, 10.5f);
    Matrix4x4 wo;
    wo.m00 = 0.5f;
    wo.m11 = 1;
    wo.m22 = -0.2f;
    wo.m23 = -1.1f;
    wo.m33 = 1;
    EXPECT_TRUE(NearMatrix(o, wo, 1e-6f));
    EXPECT_TRUE(Near(o.MultiplyPoint(Vector3(2, 1, -10.5f)), Vector3(1, 1, 1), 1e-6f));
}

TEST(Matrix4x4, ColumnsRowsAndLookAt) {
    Matrix4x4 m = Matrix4x4::Translate(Vector3(1, 2, 3));
    EXPECT_EQ(m.GetColumn(3), Vector4(1, 2, 3, 1));
    EXPECT_EQ(m.GetRow(0), Vector4(1, 0, 0, 1));
    EXPECT_EQ(m(1, 3), 2.0f);
    // Column 3, row 1: 3 * 4 + 1 = 13.
    EXPECT_EQ(m[13], 2.0f);  // column-major index
    m.SetColumn(0, Vector4(5, 6, 7, 8));
    EXPECT_EQ(m.m10, 6.0f);
    EXPECT_EQ(m.m30, 8.0f);
    Matrix4x4 t = m.transpose();
    EXPECT_EQ(t.m01, 6.0f);
    EXPECT_TRUE(Matrix4x4::identity.isIdentity());
    // The translation acts first, so its offset (0, 0, 1) is turned to (1, 0, 0) by the yaw.
    EXPECT_TRUE(NearMatrix(Matrix4x4::Rotate(Quaternion::Euler(0, 90, 0)) * Matrix4x4::Translate(Vector3(0, 0, 1)),
                           Matrix4x4::TRS(Vector3(1, 0, 0), Quaternion::Euler(0, 90, 0), Vector3::one)));
    // LookAt places an object at the first point with +Z towards the second. It is not a view
    // matrix, which would hold the inverse, a shift of -1 in x.
    Matrix4x4 look = Matrix4x4::LookAt(Vector3(1, 0, 0), Vector3(1, 0, 5), Vector3::up);
    EXPECT_TRUE(NearMatrix(look, Matrix4x4::Translate(Vector3(1, 0, 0))));
    Matrix4x4 side = Matrix4x4::LookAt(Vector3::zero, Vector3(3, 0, 0), Vector3::up);
    EXPECT_TRUE(Near(side.MultiplyVector(Vector3::forward), Vector3::right));
    EXPECT_TRUE(Near(Vector3(Matrix4x4::identity * Vector4(1, 2, 3, 1)), Vector3(1, 2, 3)));
}
