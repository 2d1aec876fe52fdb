/*
 * Checks which touches PopupTapGate accepts as taps, and that a tap clears the stored start while
 * a rejected touch leaves its start time in place.
 */
#include <gtest/gtest.h>

#include "core/PopupTapGate.h"

using engine::Vector2;
using zirvel::PopupTapGate;

namespace {

TEST(PopupTapTest, OnlyShortStillTouchesAreTaps) {
    struct Case {
        float seconds;
        Vector2 end;
        bool tap;
    };
    // The time limit lies between 0.2 and 0.25 seconds. Distance is measured in a straight line:
    // an offset of (60, 80) has length 100 and passes, while (80, 80) is about 113 and fails.
    const Case cases[] = {
        {0.1f, {500, 300}, true},  {0.2f, {500, 300}, true},  {0.25f, {500, 300}, false},
        {0.1f, {620, 300}, false}, {0.1f, {600, 300}, true},  {0.1f, {560, 380}, true},
        {0.1f, {580, 380}, false},
    };
    for (const Case& c : cases) {
        PopupTapGate gate;
        gate.Begin(10.0f, {500, 300});
        EXPECT_EQ(gate.End(10.0f + c.seconds, c.end), c.tap) << c.seconds << " to " << c.end.x << "," << c.end.y;
        if (c.tap) {
            EXPECT_EQ(gate._touchexTime, 0.0f);
            EXPECT_EQ(gate._touchexPosition, Vector2(0, 0));
        } else {
            EXPECT_EQ(gate._touchexTime, 10.0f);
        }
    }
}

}  // namespace
