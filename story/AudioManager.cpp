/*
 * Plays music, voice and effect clips on one audio source per channel, and battle sounds on
 * short-lived items cloned from a template. A request loads its clip through the resource manager,
 * and the callback then picks the channel, sets its mixer level and starts playback. audioMap ties
 * each channel's source to the path it holds a reference on, so replacing or stopping a clip gives
 * that reference back. Awake must load the mixer before routing or levels can take effect, and
 * Init must have made the template before battle sounds can play.
 */
#include "story/AudioManager.h"

#include <algorithm>
#include <cmath>

#include "actor/Actor.h"
#include "actor/BattleCom.h"
#include "core/base/GameDebug.h"
#include "core/base/GameRoot.h"
#include "engine/assets/Instantiate.h"
#include "engine/scene/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/PlayerPrefs.h"
#include "resources/ResourceManager.h"
#include "story/RootService.h"

namespace zirvel {

namespace {

// The group names and the AM_ parameter names below have to match those in the mixer asset,
// because groups and levels are looked up by these strings.
constexpr const char* kMusicGroup = "music";
constexpr const char* kSoundGroup = "sound";
constexpr const char* kEffectGroup = "effect";
constexpr const char* kMusicLevel = "AM_MusicVolume";
constexpr const char* kSoundLevel = "AM_SoundVolume";
constexpr const char* kEffectLevel = "AM_EffectVolume";
constexpr const char* kPitchBend = "AM_PitchBend";

ResourceManager* Resources() {
    return GameRoot::ExistingResources();
}

// Uses the natural logarithm: a factor of 1 gives 0, 0.5 gives about -13.9 and 0.001 about -138.2.
// The factor must be above zero, which callers ensure with a floor of 0.001.
float Decibels(float factor) { return 20.0f * std::log(factor); }

}  // namespace

// The static is built on the first call, so the slot is ready whichever code asks for it first.
engine::Ref<AudioManager>& AudioManager::Slot() {
    static engine::Ref<AudioManager> instance;
    return instance;
}

AudioManager* AudioManager::Instance() {
    return AddToRoot(Slot(), "AudioManager initialized", [](AudioManager* m) { m->Init("soundEffectPool"); });
}

float AudioManager::VolumeToDecibels(float volume) { return Decibels(std::max(volume / 100.0f, 0.001f)); }

std::string AudioManager::MusicPath(const std::string& name) { return "Assets/GameRes/audio/bgm/" + name + ".mp3"; }
std::string AudioManager::SoundPath(const std::string& name) { return "Assets/GameRes/audio/dialogue/" + name + ".mp3"; }
// Unlike the other two paths no extension is added, so an effect name has to bring its own:
// "click.wav" ends in effect/click.wav, while music "theme" ends in bgm/theme.mp3.
std::string AudioManager::EffectPath(const std::string& name) { return "Assets/GameRes/audio/effect/" + name; }

void AudioManager::Awake() {
    if (ResourceManager* res = Resources()) {
        // Held for the whole run: never unloaded.
        audioMixer = dynamic_cast<engine::AudioMixer*>(res->LoadSync(kMixerPath));
    }
    // Comes after the mixer load, because the pitch bend and the routing below both do nothing
    // while audioMixer is empty.
    ChangeSoundAudioMixerPitchBend(1.0f);
    engine::AudioSource* voice = gameObject()->GetComponent<engine::AudioSource>();
    if (!voice) voice = gameObject()->AddComponent<engine::AudioSource>();
    soundAudioSource = voice;
    Route(voice, kSoundGroup);
}

void AudioManager::Init(const std::string& poolName) {
    // The base class sets up first; the template is then added under this object's transform.
    ReusableManager::Init(poolName);
    ResourceManager* res = Resources();
    if (!res) return;
    auto* prefab = dynamic_cast<engine::GameObject*>(res->LoadSync(kSoundEffectItemPath));
    // The template instance lives for the whole run and keeps its reference.
    engine::GameObject* instance = prefab ? engine::Instantiate(prefab, transform()) : nullptr;
    SoundEffectItem* item = instance ? instance->GetComponent<SoundEffectItem>() : nullptr;
    if (!item) {
        GameDebug::LogError(std::string("AudioManager: no sound effect item template at ") + kSoundEffectItemPath);
        // On failure a half-usable instance is destroyed before the prefab's reference is
        // returned. soundEffectItemAsset then stays empty, which makes later battle sounds hand
        // their clips back unplayed.
        if (instance) engine::Object::DestroyImmediate(instance);
        res->Unload(kSoundEffectItemPath);
        return;
    }
    instance->set_name("soundEffectItem");
    soundEffectItemAsset = item;
}

void AudioManager::PlayBattleSoundEffect(const std::string& path, const SoundEffectPoint& soundCfg, BattleCom* battleCom) {
    PlaySoundEffectItem(path, soundCfg, battleCom);
}

void AudioManager::PlaySoundEffectItem(const std::string& path, const SoundEffectPoint& cue, engine::Ref<BattleCom> battleCom) {
    ResourceManager* res = Resources();
    if (!res) return;
    // The load may finish after this manager or the battle component has gone, so the callback
    // holds Refs and tests them again instead of keeping raw pointers.
    engine::Ref<AudioManager> self(this);
    res->Load(path, [self, path, cue, battleCom](engine::Object* asset) {
        ResourceManager* res = Resources();
        auto* clip = dynamic_cast<engine::AudioClip*>(asset);
        AudioManager* manager = self.get();
        SoundEffectItem* templateItem = manager ? manager->soundEffectItemAsset.get() : nullptr;
        if (!clip || !templateItem) {
            // Nothing plays; the load's reference goes back at once.
            if (res) res->Unload(path);
            return;
        }
        SoundEffectItem* item = engine::Instantiate(templateItem);
        item->gameObject()->set_name(templateItem->gameObject()->name());
        item->Play(clip, cue);
        manager->soundEffectList.emplace_back(item);
        item->onCompleted = [self](SoundEffectItem* done) {
            if (AudioManager* m = self.get()) {
                // Also drops entries whose item has already gone. The item leaves the list before
                // it is disposed, so the list does not keep a finished item.
                std::erase_if(m->soundEffectList, [done](const engine::Ref<SoundEffectItem>& r) { return !r || r.get() == done; });
            }
            done->Dispose();
        };
        if (BattleCom* com = battleCom.get()) com->AddBattleSound(cue, item);
    });
}

// The saved values are factors such as 0.5, not percentages, so they are read back without
// dividing. A missing key keeps the default of 1. The mixer gets the value when a clip next plays
// on that channel.
void AudioManager::Start() {
    if (engine::PlayerPrefs::HasKey(musicVolumePrefs)) musicVolume = engine::PlayerPrefs::GetFloat(musicVolumePrefs);
    if (engine::PlayerPrefs::HasKey(soundVolumePrefs)) soundVolume = engine::PlayerPrefs::GetFloat(soundVolumePrefs);
    if (engine::PlayerPrefs::HasKey(effectVolumePrefs)) effectVolume = engine::PlayerPrefs::GetFloat(effectVolumePrefs);
}

void AudioManager::OnDestroy() {
    // The test keeps the destruction of a second instance from emptying the slot of the live one.
    if (Slot().get() == this) Slot().reset();
}

void AudioManager::Route(engine::AudioSource* source, const char* group) {
    engine::AudioMixer* mixer = audioMixer.get();
    if (!mixer || !source) return;
    std::vector<engine::AudioMixerGroup*> groups = mixer->FindMatchingGroups(group);
    // The first matching group is taken; with no match the source keeps the output it had.
    if (!groups.empty()) source->set_outputAudioMixerGroup(groups.front());
}

// Fills the caller's member through the reference, so a channel gets its source once and later
// calls reuse it. Routing happens only when the source is created here.
engine::AudioSource* AudioManager::EnsureChannel(engine::Ref<engine::AudioSource>& channel, const char* group) {
    if (!channel) {
        channel = gameObject()->AddComponent<engine::AudioSource>();
        Route(channel.get(), group);
    }
    return channel.get();
}

std::string AudioManager::RegisteredPath(const engine::AudioSource* source) const {
    if (!source) return {};
    auto it = audioMap.find(source->GetInstanceID());
    return it == audioMap.end() ? std::string() : it->second;
}

void AudioManager::ClearAudioSource(engine::AudioSource* source) {
    if (!source) return;
    source->set_clip(nullptr);
    auto it = audioMap.find(source->GetInstanceID());
    if (it == audioMap.end()) return;
    // The path is moved out before the erase, since the string lives inside the map entry and is
    // still needed for the unload.
    std::string path = std::move(it->second);
    audioMap.erase(it);
    if (ResourceManager* res = Resources()) res->Unload(path);
}

// Takes over the reference that the load took on path; source must not be null. Clearing comes
// first because it also sets the clip to null and erases the map entry. Replaying the same path
// goes from two references to one, as the new load took its own before the old one is returned.
void AudioManager::RegisterAudioSource(engine::AudioSource* source, engine::AudioClip* clip, const std::string& path) {
    ClearAudioSource(source);
    audioMap[source->GetInstanceID()] = path;
    source->set_clip(clip);
}

void AudioManager::SetMixerLevel(const char* parameter, float level) {
    if (engine::AudioMixer* mixer = audioMixer.get()) mixer->SetFloat(parameter, level);
}

void AudioManager::LoadAndPlay(const std::string& path, AudioType type, bool loop) {
    // Outside play nothing is loaded, so there is no reference to give back.
    if (!engine::Application::isPlaying()) return;
    ResourceManager* res = Resources();
    if (!res) return;
    engine::Ref<AudioManager> self(this);
    res->Load(path, [self, path, type, loop](engine::Object* asset) {
        ResourceManager* res = Resources();
        auto* clip = dynamic_cast<engine::AudioClip*>(asset);
        AudioManager* manager = self.get();
        if (!clip || !manager) {
            if (!clip) GameDebug::LogError("fail to load: " + path);
            // A failed load is unloaded as well, as is a clip that arrives after the manager has
            // gone. Otherwise the reference passes on to PlayOnChannel.
            if (res) res->Unload(path);
            return;
        }
        manager->PlayOnChannel(type, clip, path, loop);
    });
}

void AudioManager::PlayOnChannel(AudioType type, engine::AudioClip* clip, const std::string& path, bool loop) {
    engine::AudioSource* source = nullptr;
    switch (type) {
        case AudioType::Music:
            source = EnsureChannel(musicAudioSource, kMusicGroup);
            // Set at each start, so a volume restored in Start reaches the mixer even if no volume
            // setter has run.
            SetMixerLevel(kMusicLevel, Decibels(musicVolume));
            break;
        case AudioType::Effect:
            source = EnsureChannel(effectAudioSource, kEffectGroup);
            SetMixerLevel(kEffectLevel, Decibels(effectVolume));
            // Effects and voice play once, whatever the caller asked for; only music keeps the
            // loop argument.
            loop = false;
            break;
        case AudioType::Sound:
            source = EnsureChannel(soundAudioSource, kSoundGroup);
            SetMixerLevel(kSoundLevel, Decibels(soundVolume));
            loop = false;
            break;
        default: break;
    }
    // None and SoundEffect have no channel here, so the clip's reference goes straight back.
    if (!source) {
        if (ResourceManager* res = Resources()) res->Unload(path);
        return;
    }
    RegisterAudioSource(source, clip, path);
    source->set_loop(loop);
    source->Play();
}

void AudioManager::StopSound() {
    if (engine::AudioSource* voice = soundAudioSource.get()) {
        voice->Stop();
        // The clip is released only after playback has stopped. The source itself stays for the
        // next line.
        ClearAudioSource(voice);
    }
}

void AudioManager::PlayStorySound(const std::string& name) { LoadAndPlay(SoundPath(name), AudioType::Sound, false); }

void AudioManager::RegisterActor(Actor* actor) {
    UnregisterActor();
    // With no actor the voice channel keeps the pitch and bend of the previous speaker.
    if (!actor) return;
    // The voice channel drives the speaker's lip-sync and plays at its speech speed.
    talkingActor = actor;
    engine::AudioSource* voice = soundAudioSource.get();
    actor->AttachAudioSource(voice);
    std::vector<engine::AudioSource*> one{voice};
    SetAudioSourceSpeed(&one, actor->GetSpeechSpeed());
}

void AudioManager::UnregisterActor() { talkingActor.reset(); }

void AudioManager::PlayEffect(const std::string& name) { LoadAndPlay(EffectPath(name), AudioType::Effect, false); }

void AudioManager::StopEffect() {
    if (engine::AudioSource* effect = effectAudioSource.get()) {
        effect->Stop();
        ClearAudioSource(effect);
    }
}

// The pitch stays on the reused source and so applies to later effects too. Before the first
// effect there is no source and the call does nothing.
void AudioManager::ChangeAudioSourcePitch(float value) {
    if (engine::AudioSource* effect = effectAudioSource.get()) effect->set_pitch(value);
}

void AudioManager::PlayMusic(const std::string& name, bool loop) {
    // Creates the source before the load, so the music channel exists while the clip is still on
    // its way.
    EnsureChannel(musicAudioSource, kMusicGroup);
    LoadAndPlay(MusicPath(name), AudioType::Music, loop);
}

void AudioManager::StopMusic() {
    if (engine::AudioSource* music = musicAudioSource.get()) {
        music->Stop();
        ClearAudioSource(music);
    }
}

// Stopping already returns the clip's reference, so nothing more is left to unload.
void AudioManager::UnloadMusic() { StopMusic(); }

void AudioManager::SetVolume(float volume, float& field, const char* parameter, const char* key) {
    // The floor keeps the logarithm finite: 50 is stored as 0.5, and 0 as 0.001. There is no upper
    // limit, so 200 is stored as 2. The factor, not the percentage, is saved.
    field = std::max(volume / 100.0f, 0.001f);
    SetMixerLevel(parameter, Decibels(field));
    engine::PlayerPrefs::SetFloat(key, field);
}

void AudioManager::ChangeMusicVolume(float volume) { SetVolume(volume, musicVolume, kMusicLevel, musicVolumePrefs); }
void AudioManager::ChangeSoundVolume(float volume) {
    SetVolume(volume, soundVolume, kSoundLevel, soundVolumePrefs);
    // Items cloned from the template from now on play at the effect volume.
    if (SoundEffectItem* item = soundEffectItemAsset.get()) item->SetCurAudioVolume(effectVolume);
}
void AudioManager::ChangeEffectVolume(float volume) { SetVolume(volume, effectVolume, kEffectLevel, effectVolumePrefs); }

void AudioManager::SetAudioSourceSpeed(const std::vector<engine::AudioSource*>* audioSources, float speed) {
    if (!audioSources) return;
    for (engine::AudioSource* source : *audioSources) {
        if (source) source->set_pitch(speed);
    }
    // The bend is the inverse of the pitch: speed 2 sets pitch 2 and bend 0.5. Speed 0 would
    // divide by zero, so the bend then keeps its last value.
    if (speed != 0.0f) ChangeSoundAudioMixerPitchBend(1.0f / speed);
}

void AudioManager::ChangeSoundAudioMixerPitchBend(float value) { SetMixerLevel(kPitchBend, value); }

}  // namespace zirvel
