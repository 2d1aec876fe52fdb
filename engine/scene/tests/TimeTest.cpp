/*
 * Steps the engine by known amounts and checks the clocks that Time reports: scaled, unscaled,
 * real and fixed. The harness steps frames of 1/30 s, while direct calls to Engine::Step pick
 * other lengths. Time is global state, so the tests rely on the fixture's harness to start each of
 * them from a fresh clock.
 */
#include <gtest/gtest.h>

#include "engine/base/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "testkit/GameHarness.h"

using engine::Time;

namespace {

// Counts fixed steps and checks what Time reports inside them.
class FixedCounter : public engine::Behaviour {
public:
    int steps = 0;
    // Once false it stays false, so one bad step among many is still seen at the end.
    bool sawFixedValues = true;
    void FixedUpdate() override {
        ++steps;
        // Inside a fixed step the ordinary clock must read the fixed values. The comparison is
        // exact, so they have to be the same numbers and not merely close.
        sawFixedValues = sawFixedValues && Time::inFixedTimeStep() && Time::deltaTime() == Time::fixedDeltaTime() &&
                         Time::timeAsDouble() == Time::fixedTimeAsDouble();
    }
};

class TimeTest : public ::testing::Test {
protected:
    testkit::GameHarness h;
};

TEST_F(TimeTest, StartsAtZeroAndAdvancesOnlyWithSteps) {
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(Time::time(), 0.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(Time::maximumDeltaTime(), 1.0f / 3.0f);
    h.Step(3);
    EXPECT_EQ(Time::frameCount(), 3);
    EXPECT_NEAR(Time::timeAsDouble(), 0.1, 1e-12);
    EXPECT_NEAR(Time::deltaTime(), 1.0f / 30.0f, 1e-7f);
    EXPECT_NEAR(Time::smoothDeltaTime(), 1.0f / 30.0f, 1e-7f);
    EXPECT_NEAR(Time::realtimeSinceStartupAsDouble(), 0.1, 1e-12);
    EXPECT_FALSE(Time::inFixedTimeStep());
}

TEST_F(TimeTest, ScaleAndCap) {
    Time::set_timeScale(2.0f);
    h.Step();
    EXPECT_NEAR(Time::deltaTime(), 2.0f / 30.0f, 1e-6f);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0f / 30.0f, 1e-7f);
    // A long frame advances game time by at most maximumDeltaTime (times the scale); the
    // unscaled and real clocks see all of it.
    Time::set_timeScale(1.0f);
    double before = Time::timeAsDouble();
    // Bypasses the harness to give one frame of a full second. Game time moves by 1/3, while the
    // unscaled and real clocks reach 1 + 1/30, the 1/30 being the earlier harness step.
    engine::Engine::Step(1.0);
    EXPECT_NEAR(Time::timeAsDouble() - before, 1.0 / 3.0, 1e-6);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f);
    EXPECT_NEAR(Time::unscaledTimeAsDouble(), 1.0 + 1.0 / 30.0, 1e-9);
    EXPECT_NEAR(Time::realtimeSinceStartupAsDouble(), 1.0 + 1.0 / 30.0, 1e-9);
    // Nonsense steps count as zero.
    engine::Engine::Step(-5.0);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
}

TEST_F(TimeTest, FixedStepsFitTheScaledTime) {
    auto* c = engine::GameObject::Create("c")->AddComponent<FixedCounter>();
    h.Step();  // starts; its first fixed step comes next frame
    c->steps = 0;
    h.Step(30);
    // From t = 1/30 to t = 31/30: fixed steps at 0.04 .. 1.02 (0.02 ran before it started).
    EXPECT_EQ(c->steps, 50);
    EXPECT_TRUE(c->sawFixedValues);
    EXPECT_NEAR(Time::fixedTimeAsDouble(), 1.02, 1e-6);  // steps of the float 0.02

    c->steps = 0;
    engine::Engine::Step(1.0);  // capped to 1/3 s: up to t = 1.3667, steps 1.04 .. 1.36
    // Steps 52 to 68 in the same units, which makes 17.
    EXPECT_EQ(c->steps, 17);

    c->steps = 0;
    // With a scale of 0 game time stands still, so no fixed step ever falls due.
    Time::set_timeScale(0.0f);
    h.Step(5);
    EXPECT_EQ(c->steps, 0);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
}

TEST_F(TimeTest, BadSettingsAreRefused) {
    Time::set_timeScale(-1.0f);
    Time::set_fixedDeltaTime(0.0f);
    Time::set_maximumDeltaTime(-2.0f);
    // A refused value leaves the old setting in place and logs one error, hence three for the
    // three setters.
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(Time::maximumDeltaTime(), 1.0f / 3.0f);
    EXPECT_EQ(h.log().Count(engine::LogType::Error), 3u);
}

TEST_F(TimeTest, ResetBringsTheClockBack) {
    Time::set_timeScale(3.0f);
    // Ten frames at scale 3 bring game time to about 1 s, so the zeros below can only come from
    // the restart, which also puts the scale back to 1.
    h.Step(10);
    h.Restart();
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(Time::timeAsDouble(), 0.0);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

}  // namespace
