/*
 * Plays one sound cue and times its end: Play starts the source and the timer, Update counts up to
 * the duration, then stops the source and calls onCompleted, or disposes the item when there is
 * none. The clip's path is unloaded through ReleaseClip, whether the item is disposed or destroyed
 * by the engine.
 */
#include "story/SoundEffectItem.h"

#include "core/base/GameRoot.h"
#include "engine/base/Time.h"
#include "resources/ResourceManager.h"

namespace zirvel {

void SoundEffectItem::Play(engine::AudioClip* newClip, const SoundEffectPoint& cue) {
    clip = newClip;
    clip_path = cue.path;
    Play(cue);
}

void SoundEffectItem::Play(const SoundEffectPoint& cue) {
    engine::AudioClip* c = clip.get();
    if (!c) return;
    if (engine::AudioSource* source = audioPlayer.get()) {
        source->set_clip(c);
        source->set_time(cue.clipIn);
        source->set_pitch(cue.playbackSpeed > 0.0f ? cue.playbackSpeed : 1.0f);
        source->Play();
    }
    duration = cue.duration;
    timer = 0.0f;
    playDirty = true;
}

void SoundEffectItem::SetCurAudioVolume(float volume) {
    if (engine::AudioSource* source = audioPlayer.get()) source->set_volume(volume);
}

void SoundEffectItem::Update() {
    if (!playDirty) return;
    timer += engine::Time::deltaTime();
    if (timer < duration) return;
    if (engine::AudioSource* source = audioPlayer.get()) source->Stop();
    // Cleared before the callback, so a Play called from it stays in effect.
    playDirty = false;
    if (onCompleted) {
        // The callback may dispose the item, and with it this function object.
        auto done = onCompleted;
        done(this);
    } else {
        Dispose();
    }
}

void SoundEffectItem::ReleaseClip() {
    clip.reset();
    if (clip_path.empty()) return;
    // Emptied before the unload, so when both Dispose and OnDestroyedByEngine come here the path
    // is unloaded once.
    std::string released = std::move(clip_path);
    clip_path.clear();
    if (ResourceManager* res = GameRoot::ExistingResources()) res->Unload(released);
}

void SoundEffectItem::OnDestroyedByEngine() {
    ReleaseClip();
    ReusablePrefab::OnDestroyedByEngine();
}

void SoundEffectItem::Dispose() {
    if (destroyed) return;
    ReleaseClip();
    ReusablePrefab::Dispose();
}

}  // namespace zirvel
