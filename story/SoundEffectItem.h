#pragma once

#include <functional>
#include <string>

#include "actor/SoundEffectPoint.h"
#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "resources/Reusable.h"

namespace zirvel {

// A short-lived player of one skill sound cue: it plays its clip from the cue's clip-in for the
// cue's duration, then stops and completes.
class SoundEffectItem : public ReusablePrefab {
    ZIRVEL_TYPE(SoundEffectItem, ReusablePrefab)

public:
    static void Describe(engine::TypeBuilder<SoundEffectItem>& t) { t.Field("audioPlayer", &SoundEffectItem::audioPlayer); }

    // Records the clip and the cue's path (released when the item is disposed), then plays.
    void Play(engine::AudioClip* clip, const SoundEffectPoint& cue);
    // Nothing without a clip; else starts at clipIn with pitch playbackSpeed (1 when not above
    // 0) for the cue's duration.
    void Play(const SoundEffectPoint& cue);
    // Ends the item: on its next update it stops and completes.
    void QuickDie() { timer = duration; }
    void SetCurAudioVolume(float volume);
    // Forgets the clip, gives back its path, then disposes the object.
    void Dispose() override;

    void Update() override;

    engine::Ref<engine::AudioSource> audioPlayer;
    engine::Ref<engine::AudioClip> clip;
    std::string clip_path;
    bool playDirty = false;
    float duration = 0.0f;
    float timer = 0.0f;
    std::function<void(SoundEffectItem*)> onCompleted;

protected:
    // Destroyed some other way, the item still gives its clip's path back.
    void OnDestroyedByEngine() override;

private:
    void ReleaseClip();
};

}  // namespace zirvel
