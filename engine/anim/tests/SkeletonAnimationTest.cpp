/*
 * Advances a SkeletonAnimation in 0.1 s frames and checks when track 0 raises Complete and what
 * the track holds afterwards. SetUp adds a short animation and a one-second one, then subscribes a
 * handler that appends each completed entry to a list. Tests set an animation, step the harness
 * and compare that list with the track's current entry.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/scene/GameObject.h"
#include "testkit/GameHarness.h"

using engine::GameObject;
using engine::SkeletonAnimation;
using engine::SkeletonTrackEntry;

namespace {

// Fixture for the track tests. Completed entries are copied into the list, so they stay readable
// after the track has moved on to another animation.
class SkeletonAnimationTest : public ::testing::Test {
protected:
    static testkit::HarnessOptions TenthSecondFrames() {
        testkit::HarnessOptions o;
        o.frameTime = 0.1;
        return o;
    }

    void SetUp() override {
        skeleton = GameObject::Create("spine")->AddComponent<SkeletonAnimation>();
        // 0.35 s is not a whole number of frames, so this animation ends inside the fourth frame
        // and a time that overshoots would show.
        skeleton->AddAnimation("appear", 0.35f);
        skeleton->AddAnimation("idle", 1.0f);
        skeleton->AnimationState().Complete.Add([this](const SkeletonTrackEntry& e) { completed.push_back(e); });
    }

    testkit::GameHarness harness{TenthSecondFrames()};
    SkeletonAnimation* skeleton = nullptr;
    std::vector<SkeletonTrackEntry> completed;
};

TEST_F(SkeletonAnimationTest, AnAnimationThatDoesNotLoopCompletesOnceAndHolds) {
    skeleton->AnimationState().SetAnimation(0, "appear", false);
    // Three frames reach 0.3 s, short of the end. The fourth passes 0.35, raises Complete once,
    // and the track time then stays at 0.35 instead of 0.4.
    harness.Step(3);
    EXPECT_TRUE(completed.empty());
    harness.Step(1);
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0].animation, "appear");
    EXPECT_FALSE(completed[0].loop);
    harness.Step(10);
    EXPECT_EQ(completed.size(), 1u);
    EXPECT_FLOAT_EQ(skeleton->AnimationState().GetCurrent(0)->trackTime, 0.35f);
}

TEST_F(SkeletonAnimationTest, ALoopingAnimationCompletesAtTheEndOfEachLoop) {
    skeleton->AnimationState().SetAnimation(0, "idle", true);
    skeleton->set_timeScale(2.0f);
    // Loops end at 1.0 and 2.0 s. The track time keeps counting across loops, so it reads 2.4 and
    // not 0.4.
    harness.Step(12);  // 2.4 s of animation
    ASSERT_EQ(completed.size(), 2u);
    EXPECT_TRUE(completed[1].loop);
    EXPECT_NEAR(skeleton->AnimationState().GetCurrent(0)->trackTime, 2.4f, 1e-4);
}

TEST_F(SkeletonAnimationTest, AnUnknownAnimationIsRefusedAndTheTrackKeepsWhatItPlays) {
    skeleton->AnimationState().SetAnimation(0, "idle", true);
    // A refused call returns null and does not clear the track, so "idle" stays current.
    EXPECT_EQ(skeleton->AnimationState().SetAnimation(0, "walk", false), nullptr);
    EXPECT_TRUE(harness.log().Contains("animation not found: walk"));
    EXPECT_EQ(skeleton->AnimationState().GetCurrent(0)->animation, "idle");
}

TEST_F(SkeletonAnimationTest, TheAnimationNameSetsTrackZeroWithTheLoopFlag) {
    skeleton->set_AnimationName("appear");
    harness.Step(5);
    ASSERT_EQ(completed.size(), 1u);
    // The same name with the same flag changes nothing; with looping on it starts again.
    skeleton->set_AnimationName("appear");
    // The flag still being set shows that the finished entry was left in place and not started
    // again.
    EXPECT_TRUE(skeleton->AnimationState().GetCurrent(0)->completed);
    // The name is set again after the flag, because that call is what starts the animation with
    // looping on.
    skeleton->set_loop(true);
    skeleton->set_AnimationName("appear");
    const SkeletonTrackEntry* e = skeleton->AnimationState().GetCurrent(0);
    EXPECT_TRUE(e->loop);
    EXPECT_FLOAT_EQ(e->trackTime, 0.0f);
    EXPECT_EQ(skeleton->AnimationName(), "appear");
}

TEST_F(SkeletonAnimationTest, AHandlerMaySetTheNextAnimationOnTheCompletedTrack) {
    // Runs in addition to the handler from SetUp, and changes the track while its completion is
    // still being reported.
    skeleton->AnimationState().Complete.Add([this](const SkeletonTrackEntry& e) {
        // The name check matters: without it each finished loop of "idle" would set "idle" again.
        if (e.animation == "appear") skeleton->AnimationState().SetAnimation(e.trackIndex, "idle", true);
    });
    skeleton->AnimationState().SetAnimation(0, "appear", false);
    harness.Step(4);
    const SkeletonTrackEntry* e = skeleton->AnimationState().GetCurrent(0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->animation, "idle");
    // Ten frames are one full loop of "idle", which adds the second entry after "appear".
    harness.Step(10);
    ASSERT_EQ(completed.size(), 2u);
    EXPECT_EQ(completed[1].animation, "idle");
}

}  // namespace
