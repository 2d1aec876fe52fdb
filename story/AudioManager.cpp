#include "story/AudioManager.h"

#include <algorithm>
#include <cmath>

#include "core/GameDebug.h"
#include "core/GameZirvel.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/PlayerPrefs.h"

namespace zirvel {

namespace {

void NotAvailable(const char* what) {
    GameDebug::LogWarning(std::string("AudioManager.") + what + ": audio playback is not available yet");
}

}  // namespace

engine::Ref<AudioManager>& AudioManager::Slot() {
    static engine::Ref<AudioManager> instance;
    return instance;
}

AudioManager* AudioManager::Instance() {
    engine::Ref<AudioManager>& slot = Slot();
    if (slot) return slot.get();
    GameZirvel* root = GameZirvel::game();
    if (!root) return nullptr;
    slot = root->gameObject()->AddComponent<AudioManager>();
    GameDebug::LogWarning("AudioManager initialized");
    return slot.get();
}

void AudioManager::OnDestroy() {
    if (Slot().get() == this) Slot().reset();
}

float AudioManager::VolumeToDecibels(float volume) {
    float v = std::max(volume / 100.0f, 0.001f);
    return 20.0f * std::log(v);
}

// Stopping a channel with nothing loaded on it is complete as it stands.
void AudioManager::StopSound() { ++stopSoundCount; }
void AudioManager::StopEffect() {}
void AudioManager::StopMusic() {}
void AudioManager::UnloadMusic() {}
void AudioManager::ChangeAudioSourcePitch(float) {}  // no effect source exists yet

void AudioManager::PlayStorySound(const std::string&) { NotAvailable("PlayStorySound"); }
void AudioManager::PlayEffect(const std::string&) { NotAvailable("PlayEffect"); }
void AudioManager::PlayMusic(const std::string&, bool) { NotAvailable("PlayMusic"); }

void AudioManager::ChangeMusicVolume(float volume) {
    musicLevel = VolumeToDecibels(volume);
    engine::PlayerPrefs::SetFloat("MusicVolume", volume);
}

void AudioManager::ChangeSoundVolume(float volume) {
    soundLevel = VolumeToDecibels(volume);
    engine::PlayerPrefs::SetFloat("SoundVolume", volume);
}

void AudioManager::ChangeEffectVolume(float volume) {
    effectLevel = VolumeToDecibels(volume);
    engine::PlayerPrefs::SetFloat("EffectVolume", volume);
}

}  // namespace zirvel
