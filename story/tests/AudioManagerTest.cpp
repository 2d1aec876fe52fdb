/*
 * Checks the audio service in a running game: its channels, mixer parameters, saved volumes, clip
 * references and battle sounds. The fixture packs a small set of content, takes the service
 * instance and offers helpers that read reference counts, mixer values and play state. Clips
 * arrive some frames after a request, so the tests step the harness until a condition holds,
 * within a frame limit, before they look at the result. The step counts rest on 30 frames to the
 * second.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "actor/Actor.h"
#include "actor/BattleCom.h"
#include "core/root/GameZirvel.h"
#include "engine/scene/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/PlayerPrefs.h"
#include "engine/scene/Transform.h"
#include "resources/ResourceManager.h"
#include "story/AudioManager.h"
#include "testkit/ContentBuilder.h"
#include "testkit/GameHarness.h"

using engine::AudioSource;
using zirvel::AudioManager;

namespace {

const std::string kTheme = "Assets/GameRes/audio/bgm/theme.mp3";
const std::string kOther = "Assets/GameRes/audio/bgm/other.mp3";
const std::string kLine = "Assets/GameRes/audio/dialogue/line1.mp3";
const std::string kClick = "Assets/GameRes/audio/effect/click.wav";
const std::string kHit = "Assets/GameRes/audio/skill/hit.wav";

class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        content.Lua("Assets/Lua/main/main.lua", "function Main() end");
        // The bend starts at 7 in the content, so the value of 1 that a later test reads can only
        // have been set by the service.
        content.Json(AudioManager::kMixerPath,
                     {{"groups", {"Master", "Master/music", "Master/sound", "Master/effect"}},
                      {"parameters", {{"AM_MusicVolume", 0}, {"AM_SoundVolume", 0}, {"AM_EffectVolume", 0}, {"AM_PitchBend", 7}}}});
        content.Json(AudioManager::kSoundEffectItemPath,
                     {{"name", "SoundEffectItem"},
                      {"components",
                       {{{"type", "AudioSource"}},
                        {{"type", "SoundEffectItem"}, {"fields", {{"audioPlayer", {{"$ref", ""}, {"component", "AudioSource"}}}}}}}}});
        content.Audio(kHit, 1.0);
        content.Audio(kTheme, 2.0).Audio(kOther, 3.0).Audio(kLine, 1.0).Audio(kClick, 0.5);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the
        // service and its mixer without checking them again.
        ASSERT_TRUE(content.BuildInto(harness.packagedPath())) << content.error();
        audio = AudioManager::Instance();
        ASSERT_NE(audio, nullptr);
        ASSERT_TRUE(audio->audioMixer);
    }

    // A path without a load record and a record with no references both give 0. A test that needs
    // the record itself gone has to ask FindLoadInfo.
    int Refs(const std::string& path) const {
        const auto* info = zirvel::GameZirvel::game()->resManager->FindLoadInfo(path);
        return info ? info->refCount : 0;
    }
    float Param(const char* name) const {
        // The start value lies outside every value the tests expect, so a parameter that was not
        // read cannot pass for a real one.
        float v = -999.0f;
        EXPECT_TRUE(audio->audioMixer->GetFloat(name, v)) << name;
        return v;
    }
    bool Playing(const engine::Ref<AudioSource>& s) const { return s && s->isPlaying(); }

    testkit::GameHarness harness;
    testkit::ContentBuilder content;
    AudioManager* audio = nullptr;
};

// This test has a harness of its own and no content. With play mode off, Instance() has to answer
// null and not make a service.
TEST(AudioManagerRootTest, NoRootNoService) {
    testkit::GameHarness h;
    engine::Application::set_isPlaying(false);
    EXPECT_EQ(AudioManager::Instance(), nullptr);
}

TEST_F(AudioManagerTest, MadeOnceOnTheRootWithTheVoiceChannelAndMixer) {
    EXPECT_EQ(audio->gameObject(), zirvel::GameZirvel::game()->gameObject());
    EXPECT_EQ(AudioManager::Instance(), audio);
    // Instance() has been called twice by now, in SetUp and just above, yet the message was logged
    // once, so the second call made nothing.
    EXPECT_EQ(harness.log().Count(engine::LogType::Warning, "AudioManager initialized"), 1u);
    ASSERT_TRUE(audio->soundAudioSource);
    EXPECT_EQ(audio->gameObject()->GetComponent<AudioSource>(), audio->soundAudioSource.get());
    ASSERT_NE(audio->soundAudioSource->outputAudioMixerGroup(), nullptr);
    EXPECT_EQ(audio->soundAudioSource->outputAudioMixerGroup()->path(), "Master/sound");
    // Only the voice channel comes with the service; the music and effect channels appear with
    // their first request.
    EXPECT_FALSE(audio->musicAudioSource);
    EXPECT_FALSE(audio->effectAudioSource);
    EXPECT_EQ(Param("AM_PitchBend"), 1.0f);
}

TEST_F(AudioManagerTest, VolumesSetTheMixerInDecibelsAndSaveTheFactor) {
    struct Case {
        char channel;  // 'm'usic, 's'ound, 'e'ffect
        float volume;
        const char* parameter;
        const char* key;
        float factor;
    };
    // The factor is the volume divided by 100, with a floor of 0.001 and no cap at 1: 0 and -5
    // both give 0.001, and 150 gives 1.5. The order of the rows matters, because the last factor
    // saved for each channel (0.5, 0.001 and 1.5) is what the restarted service must read back
    // below.
    const Case cases[] = {
        {'m', 100.0f, "AM_MusicVolume", "MusicVolume", 1.0f},
        {'m', 50.0f, "AM_MusicVolume", "MusicVolume", 0.5f},
        {'s', 10.0f, "AM_SoundVolume", "SoundVolume", 0.1f},
        {'s', 0.0f, "AM_SoundVolume", "SoundVolume", 0.001f},
        {'e', -5.0f, "AM_EffectVolume", "EffectVolume", 0.001f},
        {'e', 150.0f, "AM_EffectVolume", "EffectVolume", 1.5f},
    };
    for (const Case& c : cases) {
        if (c.channel == 'm') audio->ChangeMusicVolume(c.volume);
        if (c.channel == 's') audio->ChangeSoundVolume(c.volume);
        if (c.channel == 'e') audio->ChangeEffectVolume(c.volume);
        EXPECT_FLOAT_EQ(Param(c.parameter), 20.0f * std::log(c.factor)) << c.parameter << " " << c.volume;
        EXPECT_FLOAT_EQ(AudioManager::VolumeToDecibels(c.volume), 20.0f * std::log(c.factor));
        EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat(c.key), c.factor) << c.key << " " << c.volume;
    }
    // The expected number is written out here and not computed: the natural logarithm of 0.001 is
    // -6.90776, and 20 times that is -138.155.
    EXPECT_NEAR(AudioManager::VolumeToDecibels(0.0f), -138.155f, 1e-3f);

    // The next run reads the saved factors back when the service starts.
    harness.Restart();
    // The service is asked for again after the restart, and the fixture's pointer from before it
    // is not used any more.
    AudioManager* again = AudioManager::Instance();
    ASSERT_NE(again, nullptr);
    harness.Step(1);
    EXPECT_FLOAT_EQ(again->musicVolume, 0.5f);
    EXPECT_FLOAT_EQ(again->soundVolume, 0.001f);
    EXPECT_FLOAT_EQ(again->effectVolume, 1.5f);
}

TEST_F(AudioManagerTest, VolumesStillReachTheMixerAfterTheGameRestarts) {
    zirvel::GameZirvel* root = zirvel::GameZirvel::game();
    // The record is there before the restart, so its absence afterwards is the restart's doing.
    ASSERT_NE(root->resManager->FindLoadInfo(AudioManager::kMixerPath), nullptr);
    root->Restart();
    harness.Step(3);
    // Restarting through the root keeps the same service object, so the fixture's pointer stays
    // usable here, unlike after harness.Restart() in the test above.
    ASSERT_EQ(AudioManager::Current(), audio);
    // The restart released every bundle and load record; the service keeps its mixer alive,
    // and the volumes and the bend still reach it.
    EXPECT_EQ(root->resManager->FindLoadInfo(AudioManager::kMixerPath), nullptr);
    audio->ChangeMusicVolume(50.0f);
    audio->ChangeSoundAudioMixerPitchBend(2.0f);
    ASSERT_TRUE(audio->audioMixer);
    EXPECT_FLOAT_EQ(Param("AM_MusicVolume"), 20.0f * std::log(0.5f));
    EXPECT_FLOAT_EQ(Param("AM_PitchBend"), 2.0f);
    // The voice channel and a channel made after the restart play through that mixer's groups.
    ASSERT_NE(audio->soundAudioSource->outputAudioMixerGroup(), nullptr);
    EXPECT_EQ(audio->soundAudioSource->outputAudioMixerGroup()->audioMixer(), audio->audioMixer.get());
    audio->PlayMusic("theme", true);
    ASSERT_TRUE(audio->musicAudioSource);
    ASSERT_NE(audio->musicAudioSource->outputAudioMixerGroup(), nullptr);
    EXPECT_EQ(audio->musicAudioSource->outputAudioMixerGroup()->audioMixer(), audio->audioMixer.get());
}

TEST_F(AudioManagerTest, MusicFromABundlePlaysLoopsAndIsReleasedOnStop) {
    // The volume is set before a music channel exists. It lives in the mixer, so it must still
    // hold once the clip plays.
    audio->ChangeMusicVolume(50.0f);
    audio->PlayMusic("theme", true);
    ASSERT_TRUE(audio->musicAudioSource);  // the channel exists from the request
    EXPECT_EQ(audio->musicAudioSource->outputAudioMixerGroup()->name(), "music");
    ASSERT_TRUE(harness.StepUntil([&] { return Playing(audio->musicAudioSource); }, 60));
    AudioSource* music = audio->musicAudioSource.get();
    ASSERT_NE(music->clip(), nullptr);
    EXPECT_FLOAT_EQ(music->clip()->length(), 2.0f);
    EXPECT_TRUE(music->loop());
    EXPECT_EQ(audio->RegisteredPath(music), kTheme);
    EXPECT_EQ(Refs(kTheme), 1);
    EXPECT_FLOAT_EQ(Param("AM_MusicVolume"), 20.0f * std::log(0.5f));
    harness.Step(90);  // 3 s: past the clip's end
    EXPECT_TRUE(music->isPlaying());

    // Another piece replaces it and releases the first.
    audio->PlayMusic("other", false);
    // The channel component is reused and only its clip changes, which is why the raw pointer
    // taken above still serves here. The old clip's reference is given back by the time the new
    // path is registered.
    ASSERT_TRUE(harness.StepUntil([&] { return audio->RegisteredPath(music) == kOther; }, 60));
    EXPECT_EQ(Refs(kTheme), 0);
    EXPECT_EQ(Refs(kOther), 1);
    EXPECT_FALSE(music->loop());

    audio->StopMusic();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(music->clip(), nullptr);
    EXPECT_EQ(Refs(kOther), 0);
    EXPECT_EQ(audio->RegisteredPath(music), "");
    audio->StopMusic();  // nothing left to release
    EXPECT_EQ(Refs(kOther), 0);
}

TEST_F(AudioManagerTest, TwoRequestsInARowLeaveOneReference) {
    audio->PlayMusic("theme", false);
    audio->PlayMusic("theme", false);
    // Each request takes its reference at once, so two are counted before a clip has arrived. The
    // channel needs only one, and the surplus has to be returned when both loads are through.
    EXPECT_EQ(Refs(kTheme), 2);
    ASSERT_TRUE(harness.StepUntil([&] { return Playing(audio->musicAudioSource); }, 60));
    // The wait above ends as soon as the music plays; two more frames let the other request finish
    // as well.
    harness.Step(2);
    EXPECT_EQ(Refs(kTheme), 1);
    audio->UnloadMusic();
    EXPECT_EQ(Refs(kTheme), 0);
}

TEST_F(AudioManagerTest, MissingClipIsAnErrorAndTheChannelKeepsItsClip) {
    audio->PlayMusic("theme", true);
    ASSERT_TRUE(harness.StepUntil([&] { return Playing(audio->musicAudioSource); }, 60));
    audio->PlayMusic("missing", true);
    const std::string missing = "Assets/GameRes/audio/bgm/missing.mp3";
    // The failure changes nothing on the channel, so the error message is the only sign to wait
    // for. After it the failed request must hold no reference, and the earlier music must still be
    // registered and playing.
    ASSERT_TRUE(harness.StepUntil([&] { return harness.log().Contains(engine::LogType::Error, "fail to load: " + missing); }, 60));
    EXPECT_EQ(Refs(missing), 0);
    EXPECT_EQ(audio->RegisteredPath(audio->musicAudioSource.get()), kTheme);
    EXPECT_TRUE(audio->musicAudioSource->isPlaying());
}

TEST_F(AudioManagerTest, EffectAndVoiceChannelsPlayOnce) {
    audio->ChangeAudioSourcePitch(2.0f);  // no effect channel yet: nothing
    EXPECT_FALSE(audio->effectAudioSource);

    // An effect is named with its extension, while a story line is not: "click.wav" is looked up
    // as it stands in the effect folder, and "line1" becomes line1.mp3 in the dialogue folder.
    audio->PlayEffect("click.wav");
    audio->PlayStorySound("line1");
    ASSERT_TRUE(harness.StepUntil([&] { return Playing(audio->effectAudioSource) && Playing(audio->soundAudioSource); }, 60));
    EXPECT_EQ(audio->RegisteredPath(audio->effectAudioSource.get()), kClick);
    EXPECT_EQ(audio->RegisteredPath(audio->soundAudioSource.get()), kLine);
    EXPECT_FALSE(audio->effectAudioSource->loop());
    audio->ChangeAudioSourcePitch(2.0f);
    EXPECT_EQ(audio->effectAudioSource->pitch(), 2.0f);
    harness.Step(9);  // 0.3 s at pitch 2 ends the 0.5 s effect; the 1 s line still runs
    EXPECT_FALSE(audio->effectAudioSource->isPlaying());
    EXPECT_TRUE(audio->soundAudioSource->isPlaying());

    audio->StopEffect();
    audio->StopSound();
    EXPECT_EQ(Refs(kClick), 0);
    EXPECT_EQ(Refs(kLine), 0);
    EXPECT_FALSE(audio->soundAudioSource->isPlaying());

    // Clearing the pools with force stops the voice channel.
    audio->PlayStorySound("line1");
    ASSERT_TRUE(harness.StepUntil([&] { return Playing(audio->soundAudioSource); }, 60));
    zirvel::GameZirvel::game()->ClearReusablePools(true, false);
    EXPECT_FALSE(audio->soundAudioSource->isPlaying());
    EXPECT_EQ(Refs(kLine), 0);
}

TEST_F(AudioManagerTest, SourceSpeedSetsPitchAndTheBend) {
    AudioSource* a = engine::GameObject::Create("a")->AddComponent<AudioSource>();
    AudioSource* b = engine::GameObject::Create("b")->AddComponent<AudioSource>();
    // The null entry has to be skipped without ending the walk, which the pitch of b shows.
    std::vector<AudioSource*> list{a, nullptr, b};
    // The bend is the inverse of the speed: 2 gives 0.5 and 1.5 gives about 0.667. Speed 0 has no
    // inverse, so it stops the sources with pitch 0 and the bend stays at the 0.5 of the row
    // before; the rows therefore depend on their order.
    const struct {
        float speed;
        float pitch;
        float bend;
    } cases[] = {{2.0f, 2.0f, 0.5f}, {0.0f, 0.0f, 0.5f}, {1.5f, 1.5f, 1.0f / 1.5f}};
    for (const auto& c : cases) {
        audio->SetAudioSourceSpeed(&list, c.speed);
        EXPECT_EQ(a->pitch(), c.pitch);
        EXPECT_EQ(b->pitch(), c.pitch);
        EXPECT_FLOAT_EQ(Param("AM_PitchBend"), c.bend) << c.speed;
    }
    // Without a list the call changes no source, so a keeps the 1.5 from the last row.
    audio->SetAudioSourceSpeed(nullptr, 3.0f);
    EXPECT_EQ(a->pitch(), 1.5f);
}

TEST_F(AudioManagerTest, RegisterActorMakesTheSpeakerAndNothingOnlyReleasesIt) {
    auto* actor = engine::GameObject::Create("hero")->AddComponent<zirvel::Actor>();
    audio->RegisterActor(actor);
    EXPECT_EQ(audio->talkingActor.get(), actor);
    // Its speech speed (1 while unset) is the voice channel's pitch.
    EXPECT_EQ(audio->soundAudioSource->pitch(), 1.0f);
    audio->RegisterActor(nullptr);
    EXPECT_FALSE(audio->talkingActor);
}

TEST_F(AudioManagerTest, SoundEffectTemplateAndPool) {
    ASSERT_TRUE(audio->soundEffectItemAsset);
    EXPECT_EQ(audio->soundEffectItemAsset->name(), "soundEffectItem");
    EXPECT_EQ(audio->soundEffectItemAsset->transform()->parent(), audio->transform());
    ASSERT_TRUE(audio->m_poolObject);
    EXPECT_EQ(audio->m_poolObject->name(), "soundEffectPool");
    EXPECT_FALSE(audio->m_poolObject->activeSelf());
    audio->ChangeEffectVolume(40.0f);
    audio->ChangeSoundVolume(80.0f);  // the template follows the effect volume
    // The sound volume was set last, so a template that followed it would show 0.8 here.
    EXPECT_FLOAT_EQ(audio->soundEffectItemAsset->audioPlayer->volume(), 0.4f);
}

TEST_F(AudioManagerTest, BattleSoundPlaysItsCueAndReleasesItsClip) {
    auto* com = engine::GameObject::Create("fighter")->AddComponent<zirvel::BattleCom>();
    // After the path come the invoke time 0.5, the duration 0.4, the speed 0 and the start
    // position 0.25 within the clip. A speed of 0 counts as none given and plays at pitch 1.
    zirvel::SoundEffectPoint cue{kHit, 0.5f, 0.4f, 0.0f, 0.25f};
    audio->PlayBattleSoundEffect(kHit, cue, com);
    ASSERT_TRUE(harness.StepUntil([&] { return !audio->soundEffectList.empty(); }, 60));
    zirvel::SoundEffectItem* item = audio->soundEffectList.front().get();
    ASSERT_NE(item, nullptr);
    // What plays is a separate item at the top level of the scene; the template itself stays under
    // the service.
    EXPECT_NE(item, audio->soundEffectItemAsset.get());
    EXPECT_EQ(item->transform()->parent(), nullptr);
    ASSERT_TRUE(item->audioPlayer);
    EXPECT_TRUE(item->audioPlayer->isPlaying());
    EXPECT_EQ(item->audioPlayer->pitch(), 1.0f);  // no speed given
    EXPECT_GE(item->audioPlayer->time(), 0.25f);
    EXPECT_TRUE(item->playDirty);
    EXPECT_EQ(item->clip_path, kHit);
    EXPECT_EQ(Refs(kHit), 1);
    ASSERT_EQ(com->sounds().size(), 1u);
    EXPECT_EQ(com->sounds()[0].SoundEffectItem.get(), item);

    // The reference turns false when the item is destroyed, whereas the raw pointer would dangle.
    // The item lasts 0.4 s, about 12 frames, so the limit of 30 leaves room.
    engine::Ref<zirvel::SoundEffectItem> alive(item);
    ASSERT_TRUE(harness.StepUntil([&] { return !alive; }, 30));  // 0.4 s
    EXPECT_TRUE(audio->soundEffectList.empty());
    EXPECT_EQ(Refs(kHit), 0);

    // A faster cue cut short by QuickDie ends on the next frame.
    zirvel::SoundEffectPoint fast{kHit, 0.0f, 10.0f, 2.0f, 0.0f};
    // No battle component is given: the sound still plays but is recorded on no fighter, so the
    // count checked at the end stays at 1.
    audio->PlayBattleSoundEffect(kHit, fast, nullptr);
    ASSERT_TRUE(harness.StepUntil([&] { return !audio->soundEffectList.empty(); }, 60));
    engine::Ref<zirvel::SoundEffectItem> second = audio->soundEffectList.front();
    EXPECT_EQ(second->audioPlayer->pitch(), 2.0f);
    second->QuickDie();
    harness.Step(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(Refs(kHit), 0);

    const std::string missing = "Assets/GameRes/audio/skill/none.wav";
    // A clip that cannot be loaded leaves no item, no reference and no new record. The one record
    // on the component is that of the first cue, which outlives its item.
    audio->PlayBattleSoundEffect(missing, cue, com);
    harness.Step(10);
    EXPECT_TRUE(audio->soundEffectList.empty());
    EXPECT_EQ(Refs(missing), 0);
    EXPECT_EQ(com->sounds().size(), 1u);
}

TEST(BattleComTest, SoundsAreKeptLatestEndFirst) {
    testkit::GameHarness h;
    auto* com = engine::GameObject::Create("fighter")->AddComponent<zirvel::BattleCom>();
    // A sound ends at its start plus its duration, so these end at 1, 3, 2 and 3 in the order they
    // are added. Sorted with the latest end first they read 3, 3, 2, 1, and the sound starting at
    // 1.0 stays ahead of the one starting at 2.5 because it was added earlier.
    const struct {
        float start, duration;
    } cues[] = {{0.5f, 0.5f}, {1.0f, 2.0f}, {0.0f, 2.0f}, {2.5f, 0.5f}};
    for (const auto& c : cues) com->AddBattleSound({"x", c.start, c.duration, 1.0f, 0.0f}, nullptr);
    std::vector<float> ends;
    for (const auto& s : com->sounds()) ends.push_back(s.SoundEffectPoint.invokeTime + s.SoundEffectPoint.duration);
    EXPECT_EQ(ends, (std::vector<float>{3.0f, 3.0f, 2.0f, 1.0f}));
    EXPECT_EQ(com->sounds()[0].SoundEffectPoint.invokeTime, 1.0f);  // of equal ends, the earlier recorded first
}

}  // namespace
