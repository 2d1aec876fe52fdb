/*
 * Checks the two jobs of UserInputManager. The gyroscope is reference counted, with a separate
 * permission that can switch it off while holders remain. The two-finger gesture compares the
 * present finger distance with a stored one and turns the stage camera off or on. Both work on
 * engine state that the harness drives, so input changes are followed by a stepped frame before
 * the manager looks at them.
 */
#include <gtest/gtest.h>

#include "core/base/UserInputManager.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/gui/Stage.h"
#include "testkit/GameHarness.h"

using zirvel::UserInputManager;

namespace {

TEST(UserInputManagerTest, TheGyroscopeIsOnWhileSomeoneHoldsItAndItIsAllowed) {
    testkit::GameHarness harness;
    UserInputManager* m = UserInputManager::Instance();
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Warning, "UserInputManager initialized"));
    enum Op { Open, Close, Force, Resume };
    // One call and the full state expected after it.
    struct Step {
        Op op;
        bool on;
        int count;
        bool canOpen;
    } steps[] = {
        {Open, true, 1, true},   {Open, true, 2, true},    {Close, true, 1, true},  {Close, false, 0, true},
        {Close, false, 0, true},  // a surplus close is absorbed
        {Open, true, 1, true},   {Force, false, 1, false}, {Open, false, 2, false},
        {Close, false, 1, false}, {Close, false, 0, false}, {Close, false, 0, false},  // still never below 0
        {Open, false, 1, false}, {Resume, true, 1, true},  {Close, false, 0, true},
        {Force, false, 0, true},  // while off it changes nothing
        {Open, true, 1, true},
    };
    int i = 0;
    // The rows share one manager, so each builds on those before it. After Force, opens and closes
    // are still counted while the gyroscope stays off: the count runs 1, 2, 1, 0, 0, 1, and Resume
    // then switches it on because one holder is left.
    for (const Step& s : steps) {
        switch (s.op) {
            case Open: m->OpenGyro(); break;
            case Close: m->CloseGyro(); break;
            case Force: m->ForceStopGyro(); break;
            case Resume: m->ResumeGyro(); break;
        }
        EXPECT_EQ(m->HasGyro(), s.on) << "step " << i;
        EXPECT_EQ(engine::Input::gyro().enabled(), s.on) << "step " << i;
        EXPECT_EQ(m->refCount(), s.count) << "step " << i;
        EXPECT_EQ(m->canOpen(), s.canOpen) << "step " << i;
        ++i;
    }
    EXPECT_FLOAT_EQ(engine::Input::gyro().updateInterval(), 1.0f / 30.0f);
}

TEST(UserInputManagerTest, WithoutAGyroscopeOpeningChangesNothing) {
    testkit::GameHarness harness;
    harness.input().set_gyroSupported(false);
    harness.Step();
    UserInputManager* m = UserInputManager::Instance();
    m->OpenGyro();
    EXPECT_FALSE(m->HasGyro());
    EXPECT_EQ(m->refCount(), 0);
}

TEST(UserInputManagerTest, SpreadingTwoFingersHidesTheStageAndClosingThemShowsIt) {
    testkit::GameHarness harness;
    // The stage has to exist before its camera is fetched; that camera's enabled flag is what
    // shows whether the UI is hidden.
    engine::gui::Stage::Instantiate();
    engine::Camera* stage = engine::gui::StageCamera::main();
    ASSERT_NE(stage, nullptr);
    UserInputManager* m = UserInputManager::Instance();
    int a = harness.input().BeginTouch({100, 100});
    int b = harness.input().BeginTouch({200, 100});
    harness.Step();
    // Both fingers must move: the first one shifts by a hair each time.
    float wobble = 0.0f;
    auto move = [&](float bx) {
        // Alternates between 0 and 0.001, so the first finger moves in each frame yet alters the
        // distance far less than the tolerance of 1e-3.
        wobble = wobble == 0.0f ? 0.001f : 0.0f;
        harness.input().MoveTouch(a, {100, 100 + wobble});
        harness.input().MoveTouch(b, {bx, 100});
        harness.Step();
        m->UpdateDoubleFinger();
    };
    // The distance is 201 - 100 = 101, which becomes the stored length.
    move(201.0f);  // first measure
    EXPECT_NEAR(m->fingerLength(), 101.0f, 1e-3);
    move(211.0f);  // 10 apart more: the UI hides
    EXPECT_FALSE(stage->enabled());
    // 112 - 111 = 1 is too small a change, so 111 stays stored and slow movement can add up
    // against it.
    move(212.0f);  // under 1.5: nothing, the old length stays
    EXPECT_NEAR(m->fingerLength(), 111.0f, 1e-3);
    // The distance is now 90, which is 21 less than the stored 111, so the stage shows again.
    move(190.0f);
    EXPECT_TRUE(stage->enabled());
    m->UpdateSingleFinger();
}

}  // namespace
