/*
 * Checks that a text script of numbered input events plays back through Input in the right frames,
 * and that bad scripts are refused. Parse returns a source, or null with a message in the error
 * string; the source is then handed to Input and stepped frame by frame. The checks run on Input's
 * state, so they cover the whole path from text to touch phase.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/input/Input.h"
#include "engine/input/ReplayInput.h"
#include "testkit/GameHarness.h"

using namespace engine;

namespace {

// The frame 4 line stands before two frame 3 lines, so playback goes by frame number and not by
// line order.
TEST(ReplayInputTest, EventsApplyInTheFramesTheyName) {
    testkit::GameHarness harness;
    std::string error;
    auto replay = ReplayInput::Parse("# a tap and a drag\n"
                                     "2 touch-begin 0 10 20\n"
                                     "3 touch-move 0 15 20\n"
                                     "\n"
                                     "4 touch-end 0\n"
                                     "3 mouse 5 6\n"
                                     "3 mouse-down 0\n",
                                     error);
    ASSERT_NE(replay, nullptr) << error;
    // The comment line and the blank line are not counted, which leaves five events.
    EXPECT_EQ(replay->eventCount(), 5u);
    Input::SetSource(replay);
    // Frame 1 has no events; the touch named for frame 2 begins in the second Step.
    harness.Step();
    EXPECT_EQ(Input::touchCount(), 0);
    harness.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    harness.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // From (10, 20) to (15, 20) is a movement of (5, 0).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(5, 0));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(5, 6, 0));
    harness.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    harness.Step();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST(ReplayInputTest, BadLinesAreRefusedNamingTheLine) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"0 touch-begin 0 1 1", "line 1: needs a frame number from 1"},
        {"1 touch-begin 0 1 1\n2 swipe 0", "line 2: unknown event"},
        {"1 touch-move 40 1 1", "line 1: needs a finger or button from 0 to 31"},
        {"1 touch-begin 0 1", "line 1: needs x and y"},
        {"1 mouse nan 3", "line 1: needs x and y"},
        {"1 touch-end 0 extra", "line 1: has more than its event"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(ReplayInput::Parse(c.text, error), nullptr) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    }
    std::string error;
    EXPECT_EQ(ReplayInput::Load("/nonexistent/input.txt", error), nullptr);
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

}  // namespace
