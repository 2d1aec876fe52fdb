#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "resources/Reusable.h"
#include "story/SoundEffectItem.h"

namespace zirvel {

class Actor;
class BattleCom;

// The audio service on the game root: the music, voice ("sound") and effect channels, the
// mixer that carries their volumes and pitch bend, the saved volumes, and the short-lived
// sound-effect items of battle skills.
class AudioManager : public ReusableManager {
    ZIRVEL_TYPE(AudioManager, ReusableManager)

public:
    enum class AudioType { None = 0, Sound = 1, Effect = 2, Music = 3, SoundEffect = 4 };

    static constexpr const char* kMixerPath = "Assets/Game/Res/TargetAsset/MainAudioMixer.mixer";
    static constexpr const char* kSoundEffectItemPath = "Assets/Game/Res/TargetAsset/SoundEffectItem.prefab";

    // Added to the root's scene object on first use while the root exists; null without one.
    static AudioManager* Instance();
    // The live audio service without making one.
    static AudioManager* Current() { return Slot().get(); }

    // 20 ln(max(volume / 100, 0.001)).
    static float VolumeToDecibels(float volume);
    // The clip paths of the three channels.
    static std::string MusicPath(const std::string& name);
    static std::string SoundPath(const std::string& name);
    static std::string EffectPath(const std::string& name);

    void StopSound();
    void PlayStorySound(const std::string& name);
    // Makes `actor` the speaker of the voice channel; with none, only the previous speaker is
    // let go.
    void RegisterActor(Actor* actor);
    void UnregisterActor();
    void PlayEffect(const std::string& name);
    void StopEffect();
    void ChangeAudioSourcePitch(float value);
    void PlayMusic(const std::string& name, bool loop);
    void StopMusic();
    void UnloadMusic();
    void ChangeMusicVolume(float volume);
    void ChangeSoundVolume(float volume);
    void ChangeEffectVolume(float volume);
    // Pitch `speed` on every present source; the voice pitch bend 1 / speed unless speed is 0.
    // Nothing for no list.
    void SetAudioSourceSpeed(const std::vector<engine::AudioSource*>* audioSources, float speed);
    void ChangeSoundAudioMixerPitchBend(float value);

    // Loads the clip at `path`; when it arrives it plays on a new sound-effect item configured by
    // the cue, and the cue and the item go to battleCom.AddBattleSound.
    void PlayBattleSoundEffect(const std::string& path, const SoundEffectPoint& soundCfg, BattleCom* battleCom);

    // The pool object, then the sound-effect template as the child "soundEffectItem".
    void Init(const std::string& poolName) override;

    // Loads `path` and plays it on the channel of `type` (Sound, Effect or Music).
    void LoadAndPlay(const std::string& path, AudioType type, bool loop);
    // The path whose reference a channel holds, or "".
    std::string RegisteredPath(const engine::AudioSource* source) const;

    engine::Ref<engine::AudioSource> musicAudioSource;
    engine::Ref<engine::AudioSource> soundAudioSource;
    engine::Ref<engine::AudioSource> effectAudioSource;
    float musicVolume = 1.0f;
    float soundVolume = 1.0f;
    float effectVolume = 1.0f;
    static constexpr const char* musicVolumePrefs = "MusicVolume";
    static constexpr const char* soundVolumePrefs = "SoundVolume";
    static constexpr const char* effectVolumePrefs = "EffectVolume";
    engine::Ref<Actor> talkingActor;
    engine::Ref<engine::AudioMixer> audioMixer;
    engine::Ref<SoundEffectItem> soundEffectItemAsset;
    // Items now playing.
    std::vector<engine::Ref<SoundEffectItem>> soundEffectList;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static engine::Ref<AudioManager>& Slot();

    engine::AudioSource* EnsureChannel(engine::Ref<engine::AudioSource>& channel, const char* group);
    void Route(engine::AudioSource* source, const char* group);
    void RegisterAudioSource(engine::AudioSource* source, engine::AudioClip* clip, const std::string& path);
    void ClearAudioSource(engine::AudioSource* source);
    void PlayOnChannel(AudioType type, engine::AudioClip* clip, const std::string& path, bool loop);
    void SetMixerLevel(const char* parameter, float level);
    void SetVolume(float volume, float& field, const char* parameter, const char* key);
    void PlaySoundEffectItem(const std::string& path, const SoundEffectPoint& cue, engine::Ref<BattleCom> battleCom);

    // Instance id of a channel's source -> the path it holds a reference on.
    std::map<int32_t, std::string> audioMap;
};

}  // namespace zirvel
