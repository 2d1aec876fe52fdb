/*
 * Tests the path's geometry and the tracer that rides on it, using two small paths whose positions
 * can be worked out by hand: a straight line of 10 units and a looped square of 40. The MapPath
 * tests query positions, directions and unit conversions directly. The PathTracer tests let the
 * harness run frames, or call SetCartPosition, and compare the resulting distance and place.
 */
#include <gtest/gtest.h>

#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "scene/MapPath.h"
#include "scene/PathTracer.h"
#include "testkit/GameHarness.h"

using engine::Vector3;
using zirvel::MapPath;
using zirvel::PathTracer;
using Units = MapPath::PositionUnits;

namespace {

// Compares by component, so a failure names the axis that is off.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// 10 units straight along +z, evenly parametrised.
MapPath* StraightPath() {
    auto* path = engine::GameObject::Create("path")->AddComponent<MapPath>();
    // Each handle is a third of the span, which puts the cubic's control points at z = 0, 3.33,
    // 6.67 and 10. Equal steps of the parameter then cover equal distances, and 0.5 lies at z = 5.
    // Other handle lengths would keep the line straight but spoil that.
    path->m_Waypoints = {{{0, 0, 0}, {0, 0, 10.0f / 3.0f}, 0}, {{0, 0, 10}, {0, 0, 10.0f / 3.0f}, 0}};
    return path;
}

// A looped square of side 10 with straight sides.
MapPath* Square() {
    auto* path = engine::GameObject::Create("square")->AddComponent<MapPath>();
    // Empty tangents leave the sides straight, but the parameter does not run evenly along a side.
    // The positions are therefore checked by distance, with a wider tolerance than the line needs.
    path->m_Waypoints = {{{0, 0, 0}, {}, 0}, {{10, 0, 0}, {}, 0}, {{10, 0, 10}, {}, 0}, {{0, 0, 10}, {}, 0}};
    path->m_Looped = true;
    return path;
}

// The same line is addressed in path units (0 to 1 for its one segment), distance (0 to 10) and
// normalized (0 to 1 over the whole length). Distances of 12 and -3 lie outside the open path and
// give its two ends.
TEST(MapPathTest, PositionsInEveryUnit) {
    testkit::GameHarness h;
    MapPath* line = StraightPath();
    EXPECT_NEAR(line->PathLength(), 10.0f, 1e-3f);
    const struct {
        Units units;
        float pos;
        Vector3 expected;
    } cases[] = {
        {Units::PathUnits, 0.5f, {0, 0, 5}}, {Units::Distance, 2.5f, {0, 0, 2.5f}},
        {Units::Normalized, 0.25f, {0, 0, 2.5f}}, {Units::Distance, 12.0f, {0, 0, 10}},  // an open path clamps
        {Units::Distance, -3.0f, {0, 0, 0}},      {Units::PathUnits, 1.0f, {0, 0, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pos);
        ExpectNear(line->EvaluatePositionAtUnit(c.pos, c.units), c.expected);
    }
    ExpectNear(line->EvaluateTangentAtUnit(3.0f, Units::Distance).normalized(), {0, 0, 1});
    // The reverse conversion: 0.3 of the only segment is 3 of 10 units.
    EXPECT_NEAR(line->FromPathNativeUnits(0.3f, Units::Distance), 3.0f, 1e-3f);
}

TEST(MapPathTest, LoopedPathWrapsAndTurnsAtCorners) {
    testkit::GameHarness h;
    MapPath* square = Square();
    EXPECT_NEAR(square->PathLength(), 40.0f, 1e-2f);
    // Looping adds the side from the last waypoint back to the first, so four waypoints make four
    // segments rather than three.
    EXPECT_EQ(square->MaxPos(), 4.0f);
    // Out-of-range values wrap by the full range of their unit: 45 - 40 = 5 by distance, and -1 +
    // 4 = 3 in path units.
    EXPECT_NEAR(square->StandardizeUnit(45.0f, Units::Distance), 5.0f, 1e-3f);
    EXPECT_NEAR(square->StandardizeUnit(-1.0f, Units::PathUnits), 3.0f, 1e-5f);
    ExpectNear(square->EvaluatePositionAtUnit(45.0f, Units::Distance), {5, 0, 0}, 0.05f);
    // Three sides use up 30 units and end at (0, 0, 10); the remaining 5 lead back towards the
    // origin.
    ExpectNear(square->EvaluatePositionAtUnit(35.0f, Units::Distance), {0, 0, 5}, 0.05f);  // back along the last side
    // At 5 the path runs along +x, a yaw of 90; at 15 it is on the second side, along +z, a yaw of
    // 0.
    EXPECT_NEAR(square->EvaluateOrientationAtUnit(5.0f, Units::Distance).eulerAngles().y, 90.0f, 0.1f);
    EXPECT_NEAR(square->EvaluateOrientationAtUnit(15.0f, Units::Distance).eulerAngles().y, 0.0f, 0.1f);
}

// Results are in world space. A yaw of 90 turns the line's +z into +x, so 4 units from an object
// at (5, 1, 0) is (9, 1, 0).
TEST(MapPathTest, FollowsItsObject) {
    testkit::GameHarness h;
    MapPath* line = StraightPath();
    line->transform()->set_position({5, 1, 0});
    line->transform()->set_rotation(engine::Quaternion::Euler(0, 90, 0));
    ExpectNear(line->EvaluatePositionAtUnit(4.0f, Units::Distance), {9, 1, 0});
    EXPECT_NEAR(line->EvaluateOrientationAtUnit(4.0f, Units::Distance).eulerAngles().y, 90.0f, 0.1f);
    // With the same roll at both ends, the middle must have it too, whatever the blending between
    // waypoints.
    line->m_Waypoints[0].roll = 30.0f;
    line->m_Waypoints[1].roll = 30.0f;
    EXPECT_NEAR(line->EvaluateOrientation(0.5f).eulerAngles().z, 30.0f, 0.1f);
}

// The fields from method to frames set up the tracer; position, place and yaw are what it must
// show afterwards.
struct TracerCase {
    const char* name;
    PathTracer::UpdateMethod method;
    float speed;
    bool reverse;
    float start;
    float offset;
    int frames;
    float position;
    Vector3 place;
    float yaw;
};

class PathTracerTest : public ::testing::TestWithParam<TracerCase> {};

TEST_P(PathTracerTest, StepsAlongThePath) {
    const TracerCase& c = GetParam();
    testkit::HarnessOptions o;
    // Ten frames of 0.1 s make one second, so in the table the distance covered equals the speed.
    o.frameTime = 0.1;
    testkit::GameHarness h(o);
    MapPath* line = StraightPath();
    auto* tracer = engine::GameObject::Create("walker")->AddComponent<PathTracer>();
    // Far away from the path, so an object that was never placed on it can be recognised: the
    // standing cases expect it still at x = 100.
    tracer->transform()->set_position({100, 0, 0});
    tracer->m_Path = line;
    tracer->m_UpdateMethod = c.method;
    tracer->m_Speed = c.speed;
    tracer->trace_Reverse = c.reverse;
    tracer->m_Position = c.start;
    tracer->m_HOffset = c.offset;
    h.Step(c.frames);
    EXPECT_NEAR(tracer->m_Position, c.position, 1e-3f);
    ExpectNear(tracer->transform()->position(), c.place);
    if (c.speed > 0.0f) {
        EXPECT_NEAR(tracer->transform()->eulerAngles().y, c.yaw, 0.1f);
    }
}

using M = PathTracer::UpdateMethod;
// Reversed from 8 at speed 2 ends at 6, facing 180. The offset goes to the right of the facing
// direction, so an offset of 1 gives x = 1 going forwards and x = -1 in reverse. The clamp case
// would reach 8 + 5 = 13 and stops at the end, 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathTracerTest,
    ::testing::Values(TracerCase{"forward", M::Update, 2, false, 0, 0, 10, 2, {0, 0, 2}, 0},
                      TracerCase{"afterUpdates", M::LateUpdate, 2, false, 0, 0, 10, 2, {0, 0, 2}, 0},
                      TracerCase{"reversed", M::Update, 2, true, 8, 0, 10, 6, {0, 0, 6}, 180},
                      TracerCase{"offsetRight", M::Update, 1, false, 0, 1, 10, 1, {1, 0, 1}, 0},
                      TracerCase{"offsetReversed", M::Update, 1, true, 5, 1, 10, 4, {-1, 0, 4}, 180},
                      TracerCase{"clampsAtTheEnd", M::Update, 5, false, 8, 0, 10, 10, {0, 0, 10}, 0},
                      TracerCase{"standingNeverMoves", M::Update, 0, false, 3, 0, 10, 3, {100, 0, 0}, 0},
                      TracerCase{"standingNeverMovesFixed", M::FixedUpdate, 0, false, 3, 0, 10, 3, {100, 0, 0}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PathTracerTest, FixedStepMethodMovesPerFixedStep) {
    testkit::HarnessOptions o;
    o.frameTime = 0.1;
    testkit::GameHarness h(o);
    auto* tracer = engine::GameObject::Create("walker")->AddComponent<PathTracer>();
    tracer->m_Path = StraightPath();
    tracer->m_UpdateMethod = M::FixedUpdate;
    tracer->m_Speed = 2.0f;
    h.Step(1);  // fixed steps reach a behaviour once it has started
    // Position and fixed time are sampled together, so whatever the first frame did drops out of
    // the differences.
    float p0 = tracer->m_Position;
    float t0 = engine::Time::fixedTime();
    h.Step(10);
    // Without this lower bound the next check would also pass if no fixed step had run, as both of
    // its sides would be zero.
    EXPECT_GT(tracer->m_Position - p0, 1.5f);
    EXPECT_NEAR(tracer->m_Position - p0, 2.0f * (engine::Time::fixedTime() - t0), 1e-3f);
}

TEST(PathTracerTest, LoopedPathWrapsAndNoPathDoesNothing) {
    testkit::HarnessOptions o;
    o.frameTime = 0.1;
    testkit::GameHarness h(o);
    auto* tracer = engine::GameObject::Create("walker")->AddComponent<PathTracer>();
    tracer->m_Path = Square();
    tracer->m_Position = 39.0f;
    // Called directly, without a frame: 39 + 2 = 41 goes past the length of 40 and is stored
    // wrapped, as 1.
    tracer->SetCartPosition(2.0f);
    EXPECT_NEAR(tracer->m_Position, 1.0f, 1e-3f);

    auto* lost = engine::GameObject::Create("lost")->AddComponent<PathTracer>();
    lost->m_Speed = 3.0f;
    lost->m_Position = 2.0f;
    h.Step(3);
    // Despite its speed the tracer keeps its position, because without a path a step does not
    // advance it.
    EXPECT_EQ(lost->m_Position, 2.0f);
}

}  // namespace
