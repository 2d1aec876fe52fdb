#include <gtest/gtest.h>

#include <cmath>

#include "core/GameZirvel.h"
#include "engine/scene/Application.h"
#include "engine/scene/PlayerPrefs.h"
#include "story/AudioManager.h"
#include "testkit/GameHarness.h"

using zirvel::AudioManager;

namespace {

TEST(AudioManagerTest, VolumeMapsToDecibelsWithAFloor) {
    const struct { float volume; float db; } cases[] = {
        {100.0f, 0.0f}, {50.0f, 20.0f * std::log(0.5f)}, {0.1f, 20.0f * std::log(0.001f)},
        {0.0f, 20.0f * std::log(0.001f)}, {-5.0f, 20.0f * std::log(0.001f)},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(AudioManager::VolumeToDecibels(c.volume), c.db) << c.volume;
}

TEST(AudioManagerTest, MadeOnTheRootOnceAndSavesVolumes) {
    testkit::GameHarness h;
    engine::Application::set_isPlaying(false);
    EXPECT_EQ(AudioManager::Instance(), nullptr);  // no root outside play
    engine::Application::set_isPlaying(true);
    AudioManager* audio = AudioManager::Instance();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->gameObject(), zirvel::GameZirvel::game()->gameObject());
    EXPECT_EQ(AudioManager::Instance(), audio);
    EXPECT_EQ(h.log().Count(engine::LogType::Warning, "AudioManager initialized"), 1u);
    audio->ChangeMusicVolume(50);
    EXPECT_FLOAT_EQ(audio->musicLevel, 20.0f * std::log(0.5f));
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("MusicVolume"), 50.0f);
    audio->ChangeEffectVolume(0);
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("EffectVolume"), 0.0f);
    // Clearing the pools with force stops the story sound.
    zirvel::GameZirvel::game()->ClearReusablePools(true, false);
    zirvel::GameZirvel::game()->ClearReusablePools(false, false);
    EXPECT_EQ(audio->stopSoundCount, 1);
}

}  // namespace
