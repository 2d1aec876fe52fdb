/*
 * Checks the frame-driven timers by stepping a harness with 0.1 s frames and recording the frame
 * numbers at which callbacks fire. The tests add timers through the static Timers interface,
 * advance the frames with Run, and compare the recorded list with the frames worked out by hand.
 * They cover intervals and repeat counts, adding and removing timers from inside callbacks, the
 * order relative to tweens, callbacks that throw, and a restart of the engine.
 */
#include <gtest/gtest.h>

#include <any>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/Time.h"
#include "engine/ui/gui/GTween.h"
#include "engine/ui/gui/Timers.h"
#include "testkit/GameHarness.h"

using namespace engine;
using namespace engine::gui;

namespace {

class TimersTest : public ::testing::Test {
protected:
    TimersTest() : h(testkit::HarnessOptions{.frameTime = 0.1}) {}
    testkit::GameHarness h;
    std::vector<int> frames;  // frame numbers at which a callback fired
    int frame = 0;
    void Run(int n) {
        for (int i = 0; i < n; ++i) {
            // Counted up before the step, so callbacks inside the first step see frame 1.
            ++frame;
            h.Step();
        }
    }
    Timers::Callback Mark() {
        // Reads the frame number when it fires, not when it is created. It holds a pointer to the
        // fixture, so it may only fire while the test is alive.
        return [this](const std::any&) { frames.push_back(frame); };
    }
};

TEST_F(TimersTest, IntervalAndRepeatCount) {
    struct Case {
        float interval;
        int repeat;
        std::vector<int> expected;  // within 10 frames of 0.1 s
    };
    // Repeat 0 means endless and interval 0 means every frame. At 0.3 s the timer falls due on
    // each third frame, so ten frames give 3, 6 and 9.
    const Case cases[] = {
        {0.3f, 0, {3, 6, 9}},
        {0.3f, 2, {3, 6}},
        {0.0f, 3, {1, 2, 3}},
        {0.1f, 1, {1}},
        // One frame spans several intervals: it fires once, not in a burst.
        {0.04f, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.interval) + " x " + std::to_string(c.repeat));
        frames.clear();
        frame = 0;
        Timers::Id id = Timers::Add(c.interval, c.repeat, Mark());
        EXPECT_TRUE(Timers::Exists(id));
        Run(10);
        EXPECT_EQ(frames, c.expected);
        // A counted timer is gone after its last firing, while an endless one stays until removed.
        // The Remove below therefore also meets ids that no longer exist, which must be harmless.
        EXPECT_EQ(Timers::Exists(id), c.repeat == 0);
        Timers::Remove(id);
        EXPECT_FALSE(Timers::Exists(id));
    }
}

TEST_F(TimersTest, ParameterReachesTheCallback) {
    std::string got;
    // The parameter is wrapped as a std::string explicitly; a bare literal would be stored as a
    // const char* and the any_cast would throw.
    Timers::Add(0.1f, 1, [&](const std::any& p) { got = std::any_cast<std::string>(p); }, std::string("hero"));
    Run(1);
    EXPECT_EQ(got, "hero");
}

TEST_F(TimersTest, RemovalInsideCallbacks) {
    // The first removes itself and the third; the third does not fire although it is due in the
    // same frame. The second keeps firing.
    int first = 0, second = 0, third = 0;
    // Declared ahead and captured by reference, because the ids are known only after the callbacks
    // have been handed over.
    Timers::Id a = 0, c = 0;
    a = Timers::AddUpdate([&](const std::any&) {
        ++first;
        Timers::Remove(a);
        Timers::Remove(c);
        EXPECT_FALSE(Timers::Exists(a));
    });
    Timers::AddUpdate([&](const std::any&) { ++second; });
    c = Timers::AddUpdate([&](const std::any&) { ++third; });
    Run(3);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 3);
    EXPECT_EQ(third, 0);
    EXPECT_EQ(Timers::count(), 1u);
}

TEST_F(TimersTest, LastFiringOfACountedTimerIsGoneInsideItsCallbackAndCanReAdd) {
    Timers::Id id = 0;
    // Starts as true so that the test also fails if the callback never runs.
    bool existedInside = true;
    int readds = 0;
    id = Timers::Add(0.1f, 1, [&](const std::any&) {
        existedInside = Timers::Exists(id);
        if (readds++ == 0) id = Timers::Add(0.1f, 1, Mark());
    });
    Run(3);
    EXPECT_FALSE(existedInside);
    // The first timer fires in frame 1 and adds the second there, which is due 0.1 s later, in
    // frame 2.
    EXPECT_EQ(frames, (std::vector<int>{2}));
}

TEST_F(TimersTest, CallLaterFiresOnceAndOneAddedByACallbackWaitsForTheNextFrame) {
    Timers::CallLater([&](const std::any&) {
        frames.push_back(frame);
        Timers::CallLater(Mark());
    });
    Run(4);
    EXPECT_EQ(frames, (std::vector<int>{1, 2}));
    EXPECT_EQ(Timers::count(), 0u);
}

TEST_F(TimersTest, RunOnScaledTimeAfterTheTweensOfTheFrame) {
    // A 0.1 s frame now advances timers and tweens by 0.05 s, so the 0.1 s timer fires on every
    // second frame.
    Time::set_timeScale(0.5f);
    Timers::Add(0.1f, 0, Mark());
    float seen = -1.0f;
    GTweener* t = GTween::To(0.0f, 1.0f, 1.0f)->SetEase(EaseType::Linear);
    Timers::AddUpdate([&](const std::any&) { seen = t->value().x; });
    Run(4);
    EXPECT_EQ(frames, (std::vector<int>{2, 4}));
    // Four frames are 0.2 s of scaled time. Had the timers run before the tweens, this would have
    // read the previous frame's 0.15.
    EXPECT_NEAR(seen, 0.2f, 1e-4f);
}

TEST_F(TimersTest, FailingCallbackIsLoggedAndTheOthersStillFire) {
    Timers::AddUpdate([](const std::any&) { throw std::runtime_error("bad timer callback"); });
    Timers::AddUpdate(Mark());
    Run(2);
    EXPECT_EQ(frames, (std::vector<int>{1, 2}));
    // Two entries for two frames: a timer whose callback throws stays registered and fires again.
    EXPECT_EQ(h.log().Count("bad timer callback"), 2u);
}

TEST_F(TimersTest, EmptyCallbackAddsNothingAndResetDropsEveryTimer) {
    // 0 is the id for "no timer": Exists denies it and Remove accepts it without effect.
    EXPECT_EQ(Timers::Add(0.1f, 0, nullptr), 0u);
    EXPECT_FALSE(Timers::Exists(0));
    Timers::Remove(0);
    Timers::Add(0.1f, 0, Mark());
    h.Restart();
    EXPECT_EQ(Timers::count(), 0u);
    Run(3);
    EXPECT_TRUE(frames.empty());
}

}  // namespace
