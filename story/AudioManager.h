#pragma once

#include <string>

#include "engine/scene/Behaviour.h"

namespace zirvel {

// The audio service on the game root: voice, effect and music channels and their volumes.
class AudioManager : public engine::Behaviour {
public:
    // Added to the root's scene object on first use while the root exists; null without one.
    static AudioManager* Instance();
    // The live audio service without making one.
    static AudioManager* Current() { return Slot().get(); }

    // The mixer level in decibels of a volume 0..100: 20 ln(max(volume / 100, 0.001)).
    static float VolumeToDecibels(float volume);

    void StopSound();
    void PlayStorySound(const std::string& name);
    void PlayEffect(const std::string& name);
    void StopEffect();
    void ChangeAudioSourcePitch(float value);
    void PlayMusic(const std::string& name, bool loop);
    void StopMusic();
    void UnloadMusic();
    void ChangeMusicVolume(float volume);
    void ChangeSoundVolume(float volume);
    void ChangeEffectVolume(float volume);

    // The channel levels last set (decibels); the mixer that takes them comes with audio.
    float musicLevel = 0.0f;
    float soundLevel = 0.0f;
    float effectLevel = 0.0f;
    int stopSoundCount = 0;

    void OnDestroy() override;

private:
    static engine::Ref<AudioManager>& Slot();
};

}  // namespace zirvel
