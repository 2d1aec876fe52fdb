/*
 * Checks the order and content of gesture events by feeding scripted touches and recording every
 * callback. Each test queues finger changes, steps a frame, and takes the names recorded in that
 * frame, so an extra or missing event fails as surely as a wrong one. The recorder also keeps the
 * last gesture for checks on its numbers. Switches and pickers are static state of TouchGestures,
 * not of the fixture, so they outlast the line that sets them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/TouchGestures.h"
#include "engine/scene/GameObject.h"
#include "testkit/GameHarness.h"

using namespace engine;

namespace {

// Writes down every gesture event in order.
class GestureLog {
public:
    GestureLog() {
        using E = TouchGestures::Event;
        // The first pair spells out its type so that the bare brace lists after it can convert to
        // it.
        for (auto [e, n] : {std::pair{E::TouchDown, "down"}, {E::TouchUp, "up"}, {E::Swipe, "swipe"},
                            {E::TouchStart2Fingers, "start2"}, {E::PinchIn, "in"}, {E::PinchOut, "out"},
                            {E::Twist, "twist"}, {E::TouchUp2Fingers, "up2"}}) {
            // A string of its own for each handler, copied into the lambda, so the name outlives
            // this loop.
            std::string name = n;
            TouchGestures::Subscribe(e, [this, name](const Gesture& g) {
                events.push_back(name);
                last = g;
            });
        }
    }
    // Hands over the names and leaves the list empty, so the next check sees only later events.
    // The last gesture is kept.
    std::vector<std::string> Take() { return std::exchange(events, {}); }
    std::vector<std::string> events;
    Gesture last;
};

class TouchGesturesTest : public ::testing::Test {
protected:
    testkit::GameHarness harness;
};

TEST_F(TouchGesturesTest, OneFingerIsHeldSwipesOnceMovedAndLifts) {
    GestureLog log;
    int f = harness.input().BeginTouch({100, 100});
    harness.Step();
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"down"}));
    harness.input().MoveTouch(f, {110, 95});
    harness.Step();
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"down", "swipe"}));
    EXPECT_EQ(log.last.deltaPosition, Vector2(10, -5));
    // The start stays where the finger landed while the movement covers this frame only.
    EXPECT_EQ(log.last.startPosition, Vector2(100, 100));
    EXPECT_FLOAT_EQ(log.last.deltaTime, 1.0f / 30.0f);
    // Resting after a move still swipes, with no movement, so that readers go back to 0.
    harness.Step();
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"down", "swipe"}));
    EXPECT_EQ(log.last.deltaPosition, Vector2(0, 0));
    harness.input().EndTouch(f);
    harness.Step();
    // The lifting frame gives the up event alone, with no down or swipe beside it.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"up"}));
    harness.Step();
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(TouchGesturesTest, TwoFingersPinchWhilePinchesAreOnAndEndWhenOneLifts) {
    GestureLog log;
    int a = harness.input().BeginTouch({100, 100});
    harness.Step();
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"down"}));
    int b = harness.input().BeginTouch({200, 100});
    harness.Step();
    // The first finger's gesture ends when the second lands.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"up", "start2"}));
    // The position is the middle of the two fingers: (100 + 200) / 2 = 150.
    EXPECT_EQ(log.last.position, Vector2(150, 100));
    harness.input().MoveTouch(b, {230, 100});
    harness.Step();
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"out"}));
    // The distance grows from 100 to 130, so the pinch is 30.
    EXPECT_FLOAT_EQ(log.last.deltaPinch, 30.0f);
    harness.input().MoveTouch(b, {190, 100});
    harness.Step();
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"in"}));
    // The distance shrinks from 130 to 90. The amount is a positive 40, and the event name alone
    // tells the direction.
    EXPECT_FLOAT_EQ(log.last.deltaPinch, 40.0f);
    // Turning without a change of distance twists; with twists off nothing comes.
    harness.input().MoveTouch(b, {100, 190});
    harness.Step();
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"twist"}));
    TouchGestures::SetEnableTwist(false);
    TouchGestures::SetEnablePinch(false);
    // Would be both a twist and a pinch, a quarter turn with the distance going from 90 to 200, so
    // it tests both switches at once.
    harness.input().MoveTouch(b, {300, 100});
    harness.Step();
    EXPECT_TRUE(log.Take().empty());
    harness.input().EndTouch(a);
    harness.Step();
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"up2"}));
    // The finger left behind makes no single-finger gesture until all are up.
    harness.input().MoveTouch(b, {320, 100});
    harness.Step();
    EXPECT_TRUE(log.Take().empty());
    harness.input().EndTouch(b);
    // Two frames: the first still lists the finger as ended, the second has none, which frees
    // single-finger gestures again.
    harness.Step(2);
    harness.input().BeginTouch({5, 5});
    harness.Step();
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"down"}));
}

TEST_F(TouchGesturesTest, GesturesOverTheUIAreFlaggedAndDroppedWithoutCompatibility) {
    // What the UI picks under the left half of the screen.
    Object* button = GameObject::Create("button");
    TouchGestures::SetUIPicker([button](Vector2 p) -> Object* { return p.x < 100 ? button : nullptr; });
    GestureLog log;
    int f = harness.input().BeginTouch({50, 50});
    harness.Step();
    // Also guards the checks below, which read the last gesture and mean nothing if none was
    // recorded.
    ASSERT_EQ(log.Take().size(), 1u);
    EXPECT_TRUE(log.last.isOverGui);
    EXPECT_EQ(log.last.pickedUIElement.get(), button);
    // With a UI element under the finger, it is the picked object too.
    EXPECT_EQ(log.last.pickedObject.get(), button);
    harness.input().EndTouch(f);
    harness.Step();
    // Throws away the up event so that the later check for an empty list covers only the second
    // touch.
    log.Take();
    TouchGestures::SetUICompatibily(false);
    f = harness.input().BeginTouch({50, 50});
    harness.Step();
    harness.input().EndTouch(f);
    harness.Step();
    // The whole gesture is dropped, its lift included, although the finger was followed through
    // both frames.
    EXPECT_TRUE(log.Take().empty());
    // x = 150 lies outside the picked half, so with compatibility still off this gesture is
    // reported.
    f = harness.input().BeginTouch({150, 50});
    harness.Step();
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"down"}));
    EXPECT_FALSE(log.last.isOverGui);
    harness.input().EndTouch(f);
    harness.Step();
    // The picker is static and captures the button, so it is taken out before the test's objects
    // go.
    TouchGestures::SetUIPicker(nullptr);
}

}  // namespace
