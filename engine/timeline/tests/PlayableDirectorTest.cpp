/*
 * Tests how a PlayableDirector keeps time and changes state, using timelines that have a length
 * but no tracks. Each test sets up a harness with fixed 0.1 s frames, makes a director whose
 * events are counted, steps some frames, then compares clock, state and counts. Expected times are
 * therefore frame counts times 0.1, adjusted for wrapping or time scale.
 */
#include <gtest/gtest.h>

#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/TimelineTypes.h"
#include "testkit/GameHarness.h"

using engine::DirectorUpdateMode;
using engine::DirectorWrapMode;
using engine::PlayableDirector;
using engine::PlayState;
using engine::TimelineAsset;

namespace {

testkit::HarnessOptions TenthSecondFrames() {
    testkit::HarnessOptions o;
    o.frameTime = 0.1;
    return o;
}

TimelineAsset* Timeline(double seconds) {
    // Registration takes effect once, so each test can ask for it and none depends on another
    // having run first.
    engine::RegisterTimelineTypes();
    auto* t = engine::ScriptableObject::CreateInstance<TimelineAsset>();
    // Without tracks the derived length would be 0; the fixed one gives the director an end to
    // reach.
    t->fixedDuration = seconds;
    return t;
}

struct Counters {
    int played = 0;
    int stopped = 0;
};

PlayableDirector* MakeDirector(TimelineAsset* asset, Counters& counters) {
    auto* d = engine::GameObject::Create("director")->AddComponent<PlayableDirector>();
    d->set_playableAsset(asset);
    d->played.Add([&counters](PlayableDirector*) { ++counters.played; });
    d->stopped.Add([&counters](PlayableDirector*) { ++counters.stopped; });
    return d;
}

// One row: the wrap mode and frames to run on a 1 s timeline, then what the director must report.
// `stopped` is the expected number of stopped events.
struct WrapCase {
    const char* name;
    DirectorWrapMode mode;
    int frames;
    PlayState state;
    bool valid;
    double time;
    int stopped;
};

class DirectorWrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(DirectorWrapTest, EndOfTheAssetFollowsTheWrapMode) {
    const WrapCase& c = GetParam();
    testkit::GameHarness h(TenthSecondFrames());
    Counters n;
    PlayableDirector* d = MakeDirector(Timeline(1.0), n);
    d->set_extrapolationMode(c.mode);
    d->Play();
    h.Step(c.frames);
    EXPECT_EQ(d->state(), c.state);
    EXPECT_EQ(d->isValid(), c.valid);
    // Compared with a tolerance, since adding up 0.1 s frames is not exact in binary.
    EXPECT_NEAR(d->time(), c.time, 1e-4);
    EXPECT_EQ(n.played, 1);
    EXPECT_EQ(n.stopped, c.stopped);
}

// Fifteen frames make 1.5 s on a 1 s timeline. Hold stays at 1.0 and still counts as playing, Loop
// carries on at 1.5 - 1.0 = 0.5, and None stops by itself, with one event and the time back at 0.
// The four-frame row shows that None does nothing special before the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectorWrapTest,
    ::testing::Values(WrapCase{"beforeTheEnd", DirectorWrapMode::None, 4, PlayState::Playing, true, 0.4, 0},
                      WrapCase{"holdStaysAtTheEnd", DirectorWrapMode::Hold, 15, PlayState::Playing, true, 1.0, 0},
                      WrapCase{"loopWraps", DirectorWrapMode::Loop, 15, PlayState::Playing, true, 0.5, 0},
                      WrapCase{"noneStops", DirectorWrapMode::None, 15, PlayState::Paused, false, 0.0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct ModeCase {
    const char* name;
    DirectorUpdateMode mode;
    double time;
};

class DirectorUpdateModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(DirectorUpdateModeTest, ClockFollowsTheUpdateMode) {
    const ModeCase& c = GetParam();
    testkit::GameHarness h(TenthSecondFrames());
    // Half speed separates the two clocks; at a scale of 1 the scaled and unscaled rows would
    // expect the same time.
    engine::Time::set_timeScale(0.5f);
    Counters n;
    PlayableDirector* d = MakeDirector(Timeline(10.0), n);
    d->set_timeUpdateMode(c.mode);
    d->Play();
    h.Step(4);
    EXPECT_NEAR(d->time(), c.time, 1e-4);
    EXPECT_EQ(d->state(), PlayState::Playing);
}

// Four frames are 0.4 s unscaled and 0.4 x 0.5 = 0.2 s of game time. Manual stays at 0 although
// the director is playing.
INSTANTIATE_TEST_SUITE_P(Cases, DirectorUpdateModeTest,
                         ::testing::Values(ModeCase{"gameTime", DirectorUpdateMode::GameTime, 0.2},
                                           ModeCase{"unscaled", DirectorUpdateMode::UnscaledGameTime, 0.4},
                                           ModeCase{"manual", DirectorUpdateMode::Manual, 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlayableDirectorTest, ManualEvaluateUsesTheTimeSetWithoutMovingIt) {
    testkit::GameHarness h(TenthSecondFrames());
    Counters n;
    PlayableDirector* d = MakeDirector(Timeline(2.0), n);
    d->set_timeUpdateMode(DirectorUpdateMode::Manual);
    d->Play();
    d->set_time(1.25);
    d->Evaluate();
    // The frames must add nothing: the single evaluation counted below is the explicit one, and
    // Play in manual mode did not cause another.
    h.Step(3);
    EXPECT_EQ(d->evaluationCount(), 1);
    EXPECT_DOUBLE_EQ(d->lastEvaluatedTime(), 1.25);
    EXPECT_DOUBLE_EQ(d->time(), 1.25);
}

TEST(PlayableDirectorTest, PlayPauseResumeStopAndTheirEvents) {
    testkit::GameHarness h(TenthSecondFrames());
    Counters n;
    PlayableDirector* d = MakeDirector(Timeline(5.0), n);
    d->Stop();  // not valid: no event
    EXPECT_EQ(n.stopped, 0);

    d->Play();
    d->Play();  // already playing
    EXPECT_EQ(n.played, 1);
    h.Step(2);
    d->Pause();
    EXPECT_EQ(d->state(), PlayState::Paused);
    EXPECT_TRUE(d->isValid());
    // Paused frames must not count, so the time stays at the 0.2 s reached before the pause.
    h.Step(5);
    EXPECT_NEAR(d->time(), 0.2, 1e-4);
    d->Resume();
    h.Step(1);
    EXPECT_NEAR(d->time(), 0.3, 1e-4);
    // Two frames before the pause and one after resuming; the five paused frames evaluate nothing.
    EXPECT_EQ(d->evaluationCount(), 3);

    // Differs from both 0 and the current 0.3, so the check after Stop proves that the clock
    // returns to the initial time.
    d->set_initialTime(0.5);
    d->Stop();
    EXPECT_EQ(n.stopped, 1);
    EXPECT_FALSE(d->isValid());
    EXPECT_DOUBLE_EQ(d->time(), 0.5);
    d->Resume();  // a stopped director does not resume
    // A stopped director also reads as Paused; isValid is what tells it from one that can resume.
    EXPECT_EQ(d->state(), PlayState::Paused);
    h.Step(2);
    EXPECT_DOUBLE_EQ(d->time(), 0.5);
}

TEST(PlayableDirectorTest, AssetRules) {
    testkit::GameHarness h(TenthSecondFrames());
    Counters n;
    PlayableDirector* d = MakeDirector(nullptr, n);
    // With no asset, Play leaves the director invalid and raises no event.
    d->Play();
    EXPECT_FALSE(d->isValid());
    EXPECT_EQ(n.played, 0);
    EXPECT_EQ(d->duration(), 0.0);

    TimelineAsset* first = Timeline(3.0);
    d->Play(first);
    EXPECT_DOUBLE_EQ(d->duration(), 3.0);
    EXPECT_EQ(n.played, 1);
    // The new asset does not start by itself: the director is left invalid until the next Play.
    d->set_playableAsset(Timeline(1.0));  // a new asset stops the old one
    EXPECT_EQ(n.stopped, 1);
    EXPECT_FALSE(d->isValid());

    d->Play();
    // `first` is no longer the director's asset, so destroying it must not disturb the play in
    // progress.
    engine::Object::DestroyImmediate(first);
    engine::Object::DestroyImmediate(d->gameObject());
    // No expectation follows; the test passes if stepping gets through without touching the
    // destroyed director.
    h.Step(2);  // the clock must drop the destroyed director
}

TEST(PlayableDirectorTest, DisablingStops) {
    testkit::GameHarness h(TenthSecondFrames());
    Counters n;
    PlayableDirector* d = MakeDirector(Timeline(3.0), n);
    d->Play();
    // Takes effect at once, with no frame stepped in between, and raises the same event as Stop.
    d->set_enabled(false);
    EXPECT_FALSE(d->isValid());
    EXPECT_EQ(n.stopped, 1);
}

}  // namespace
