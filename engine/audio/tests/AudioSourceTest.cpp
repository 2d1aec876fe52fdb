/*
 * Checks playback clocks and mixer bookkeeping by stepping frames of a GameHarness and reading
 * back the state. The source tests use frames of 0.1 s and mostly clips of 1 s, so an expected
 * time can be worked out as frames x 0.1 x pitch, then wrapped or ended at the clip's length. The
 * mixer tests step no frames: they build a mixer directly and check its groups, its parameters and
 * what a source answers once its mixer is destroyed.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"
#include "testkit/GameHarness.h"

using engine::AudioClip;
using engine::AudioMixer;
using engine::AudioSource;
using engine::GameObject;

namespace {

testkit::HarnessOptions TenthSecondFrames() {
    testkit::HarnessOptions o;
    o.frameTime = 0.1;
    return o;
}

// 1 s of audio.
AudioClip* OneSecond(const char* name = "clip") { return AudioClip::Create(name, 22050, 1, 22050); }

AudioSource* MakeSource(AudioClip* clip) {
    AudioSource* s = GameObject::Create("source")->AddComponent<AudioSource>();
    s->set_clip(clip);
    return s;
}

// One row: the settings made before Play, the frames to step, and the state expected afterwards. A
// clip that ran out expects time 0, because its clock rewinds when it ends.
struct ClockCase {
    const char* name;
    float pitch;
    bool loop;
    float startAt;
    int frames;
    bool playing;
    float time;
};

class AudioClockTest : public ::testing::TestWithParam<ClockCase> {};

// The order of the calls matters: set_time needs a clip and is undone by a new one, and Play keeps
// the time only on a source that is not yet playing.
TEST_P(AudioClockTest, ClockAdvancesByFrameTimeTimesPitch) {
    const ClockCase& c = GetParam();
    testkit::GameHarness h(TenthSecondFrames());
    AudioSource* s = MakeSource(OneSecond());
    s->set_pitch(c.pitch);
    s->set_loop(c.loop);
    s->set_time(c.startAt);
    s->Play();
    h.Step(c.frames);
    EXPECT_EQ(s->isPlaying(), c.playing);
    EXPECT_NEAR(s->time(), c.time, 1e-4f);
}

// doublePitchLoops: 7 x 0.1 x 2 = 1.4, which wraps to 0.4. reverseEndsAtStart: 0.5 - 0.6 falls
// below 0 and ends. endsAtLength steps 11 frames, not 10, because ten added steps of 0.1 need not
// reach exactly 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, AudioClockTest,
    ::testing::Values(ClockCase{"normal", 1.0f, false, 0.0f, 5, true, 0.5f},
                      ClockCase{"nearTheEnd", 1.0f, false, 0.0f, 9, true, 0.9f},
                      ClockCase{"endsAtLength", 1.0f, false, 0.0f, 11, false, 0.0f},
                      ClockCase{"halfPitch", 0.5f, false, 0.0f, 10, true, 0.5f},
                      ClockCase{"doublePitchEnds", 2.0f, false, 0.0f, 6, false, 0.0f},
                      ClockCase{"doublePitchLoops", 2.0f, true, 0.0f, 7, true, 0.4f},
                      ClockCase{"startsWhereTimeWasSet", 1.0f, false, 0.7f, 2, true, 0.9f},
                      ClockCase{"reverseRunsBack", -1.0f, false, 0.5f, 3, true, 0.2f},
                      ClockCase{"reverseEndsAtStart", -1.0f, false, 0.5f, 6, false, 0.0f},
                      ClockCase{"zeroPitchHolds", 0.0f, false, 0.3f, 20, true, 0.3f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AudioSourceTest, ClockIgnoresTimeScale) {
    testkit::GameHarness h(TenthSecondFrames());
    engine::Time::set_timeScale(0.25f);
    AudioSource* s = MakeSource(OneSecond());
    s->Play();
    h.Step(4);
    // A clock that followed the time scale would show 0.1 here.
    EXPECT_NEAR(s->time(), 0.4f, 1e-4f);
}

TEST(AudioSourceTest, PauseHoldsTheClockAndStopRewinds) {
    testkit::GameHarness h(TenthSecondFrames());
    AudioSource* s = MakeSource(OneSecond());
    s->Play();
    h.Step(3);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    // Twenty frames are 2 s, enough to run past the end of the clip if the pause did not hold the
    // clock.
    h.Step(20);
    EXPECT_NEAR(s->time(), 0.3f, 1e-4f);
    s->UnPause();
    h.Step(2);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.5f, 1e-4f);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
}

TEST(AudioSourceTest, PlayWhilePlayingRestartsAndNoClipPlaysNothing) {
    testkit::GameHarness h(TenthSecondFrames());
    AudioSource* s = MakeSource(OneSecond());
    s->Play();
    h.Step(4);
    s->Play();
    h.Step(1);
    // Without the restart the clock would stand at 0.5.
    EXPECT_NEAR(s->time(), 0.1f, 1e-4f);

    AudioSource* empty = MakeSource(nullptr);
    empty->Play();
    EXPECT_FALSE(empty->isPlaying());
}

TEST(AudioSourceTest, PlayDelayedWaitsUnpitchedThenRuns) {
    testkit::GameHarness h(TenthSecondFrames());
    AudioSource* s = MakeSource(OneSecond());
    s->set_pitch(2.0f);
    s->PlayDelayed(0.25f);
    h.Step(2);
    EXPECT_TRUE(s->isPlaying());
    // Two frames use 0.2 s of the 0.25 s wait. If the pitch of 2 sped up the wait, it would be
    // over by now and the clock would have moved.
    EXPECT_EQ(s->time(), 0.0f);
    h.Step(1);  // 0.05 s of the frame is left after the wait
    EXPECT_NEAR(s->time(), 0.1f, 1e-4f);
    h.Step(2);
    // 0.1 from the frame that ended the wait, plus two full frames of 0.2 each at pitch 2.
    EXPECT_NEAR(s->time(), 0.5f, 1e-4f);
}

TEST(AudioSourceTest, OneShotsRunBesideTheClipAndEndOnTheirOwn) {
    testkit::GameHarness h(TenthSecondFrames());
    // There is no main clip, so the one-shots alone have to keep isPlaying true.
    AudioSource* s = MakeSource(nullptr);
    s->set_pitch(2.0f);
    s->PlayOneShot(AudioClip::Create("short", 11025, 1, 22050));  // 0.5 s
    s->PlayOneShot(OneSecond("long"));
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->oneShotCount(), 2u);
    h.Step(3);  // 0.6 s of clock at pitch 2
    // At 0.6 s the short one has passed its 0.5 s, while the long one still has 0.4 s to go.
    EXPECT_EQ(s->oneShotCount(), 1u);
    EXPECT_TRUE(s->isPlaying());
    h.Step(3);
    // The long one's clock has now reached 1.2 s, past its length of 1 s.
    EXPECT_EQ(s->oneShotCount(), 0u);
    EXPECT_FALSE(s->isPlaying());

    s->PlayOneShot(OneSecond());
    s->Stop();
    // No frame is stepped in between: Stop itself empties the list of one-shots.
    EXPECT_EQ(s->oneShotCount(), 0u);

    testkit::LogCapture& log = h.log();
    s->PlayOneShot(nullptr);
    EXPECT_TRUE(log.Contains("PlayOneShot was called with a null AudioClip."));
    EXPECT_EQ(s->oneShotCount(), 0u);
}

TEST(AudioSourceTest, NewClipDisableAndDestroyStop) {
    testkit::GameHarness h(TenthSecondFrames());
    AudioSource* s = MakeSource(OneSecond());
    s->Play();
    h.Step(2);
    // Must be another clip object, since setting the current one again would not stop the source.
    s->set_clip(OneSecond("other"));
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);

    s->Play();
    // Deactivating the object reaches the source through OnDisable, which calls Stop.
    s->gameObject()->SetActive(false);
    EXPECT_FALSE(s->isPlaying());

    AudioSource* doomed = MakeSource(OneSecond());
    doomed->Play();
    // OnDestroy stops the source but leaves its entry on the shared list, so the frames below walk
    // over a Ref to a destroyed object.
    engine::Object::DestroyImmediate(doomed->gameObject());
    h.Step(3);  // the clock must drop the destroyed source
}

TEST(AudioSourceTest, TimeIsClampedToTheClip) {
    testkit::GameHarness h(TenthSecondFrames());
    AudioSource* s = MakeSource(OneSecond());
    s->set_time(5.0f);
    // The clip's full length is a valid position, so 5 s becomes 1 s and not something just below
    // it.
    EXPECT_EQ(s->time(), 1.0f);
    s->set_time(-1.0f);
    EXPECT_EQ(s->time(), 0.0f);
    s->set_volume(3.0f);
    EXPECT_EQ(s->volume(), 1.0f);
}

TEST(AudioMixerTest, GroupsByPath) {
    testkit::GameHarness h;
    AudioMixer* mixer = engine::Asset::Create<AudioMixer>("mix");
    // One call makes two groups, the missing "Master" first.
    engine::AudioMixerGroup* music = mixer->AddGroup("Master/Music");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->name(), "Music");
    EXPECT_EQ(music->audioMixer(), mixer);
    // The trailing slash is trimmed before the lookup, so this finds the same group and adds none.
    EXPECT_EQ(mixer->AddGroup("Master/Music/"), music);
    mixer->AddGroup("Master/Sound");
    EXPECT_EQ(mixer->AddGroup(""), nullptr);

    // Master, Master/Music and Master/Sound; the repeated and the empty path added nothing.
    ASSERT_EQ(mixer->groups().size(), 3u);
    EXPECT_EQ(mixer->groups()[0]->path(), "Master");
    EXPECT_EQ(mixer->FindMatchingGroups("Music").size(), 1u);
    // The parent's path is part of each child's path, so all three match.
    EXPECT_EQ(mixer->FindMatchingGroups("Master").size(), 3u);
    EXPECT_EQ(mixer->FindMatchingGroups("").size(), 3u);
    EXPECT_TRUE(mixer->FindMatchingGroups("Voice").empty());

    AudioSource* s = MakeSource(nullptr);
    s->set_outputAudioMixerGroup(music);
    EXPECT_EQ(s->outputAudioMixerGroup(), music);
    // The group goes with its mixer while the source still holds a raw pointer to it; the getter
    // must answer null and not hand that pointer out.
    engine::Object::DestroyImmediate(mixer);
    EXPECT_EQ(s->outputAudioMixerGroup(), nullptr);
}

TEST(AudioMixerTest, ExposedParameters) {
    testkit::GameHarness h;
    AudioMixer* mixer = engine::Asset::Create<AudioMixer>("mix");
    float v = 42.0f;
    EXPECT_FALSE(mixer->SetFloat("MusicVolume", -10.0f));
    EXPECT_FALSE(mixer->GetFloat("MusicVolume", v));
    // A failed read leaves the caller's variable alone, so 42 survives.
    EXPECT_EQ(v, 42.0f);

    mixer->ExposeParameter("MusicVolume", 0.0f);
    ASSERT_TRUE(mixer->GetFloat("MusicVolume", v));
    EXPECT_EQ(v, 0.0f);
    EXPECT_TRUE(mixer->SetFloat("MusicVolume", -20.0f));
    mixer->ExposeParameter("MusicVolume", 5.0f);  // keeps the value, takes the default
    ASSERT_TRUE(mixer->GetFloat("MusicVolume", v));
    EXPECT_EQ(v, -20.0f);
    EXPECT_TRUE(mixer->ClearFloat("MusicVolume"));
    ASSERT_TRUE(mixer->GetFloat("MusicVolume", v));
    // The value was still -20 a moment ago, so 5 shows that the second ExposeParameter did replace
    // the default.
    EXPECT_EQ(v, 5.0f);
    EXPECT_FALSE(mixer->ClearFloat("Other"));
}

}  // namespace
