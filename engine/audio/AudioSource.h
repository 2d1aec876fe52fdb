#pragma once

#include <vector>

#include "engine/assets/AudioClip.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioMixer.h"
#include "engine/scene/Behaviour.h"

namespace engine {

// A player of audio clips. Nothing reaches a device: the source keeps the playback clock of
// its clip, which advances in the frame's animation phase by the unscaled frame time times the
// pitch and ends at the clip's length unless the source loops. One-shots run beside the main
// clip, each with its own clock, and count towards isPlaying.
class AudioSource final : public Behaviour {
    ZIRVEL_TYPE(AudioSource, Behaviour)

public:
    static void Describe(TypeBuilder<AudioSource>& t) {
        t.Field("clip", &AudioSource::m_clip)
            .Field("loop", &AudioSource::m_loop)
            .Field("mute", &AudioSource::m_mute)
            .Field("pitch", &AudioSource::m_pitch)
            .Field("volume", &AudioSource::m_volume);
    }

    AudioClip* clip() const { return m_clip.get(); }
    // A new clip stops the source.
    void set_clip(AudioClip* clip);

    bool loop() const { return m_loop; }
    void set_loop(bool on) { m_loop = on; }
    bool mute() const { return m_mute; }
    void set_mute(bool on) { m_mute = on; }
    // -3..3; a negative pitch runs the clock backwards.
    float pitch() const { return m_pitch; }
    void set_pitch(float pitch);
    // 0..1.
    float volume() const { return m_volume; }
    void set_volume(float volume);

    // Seconds into the main clip; set while stopped, it is where the next Play starts.
    float time() const { return static_cast<float>(m_time); }
    void set_time(float seconds);

    // Starts the main clip at `time` (from the start when it was already playing). Nothing
    // without a clip.
    void Play();
    // Play after `delay` seconds of unscaled time; isPlaying holds during the wait.
    void PlayDelayed(float delay);
    // Plays `clip` once beside the main clip, at volume x volumeScale.
    void PlayOneShot(AudioClip* clip, float volumeScale = 1.0f);
    // Ends the main clip and every one-shot; the clock goes back to 0.
    void Stop();
    void Pause();
    void UnPause();

    // True while the main clip or a one-shot runs (its delay included) and the source is not
    // paused.
    bool isPlaying() const;
    bool isPaused() const { return m_paused; }
    size_t oneShotCount() const { return m_oneShots.size(); }

    AudioMixerGroup* outputAudioMixerGroup() const;
    void set_outputAudioMixerGroup(AudioMixerGroup* group);

    // Disabling the source or deactivating its object stops it.
    void OnDisable() override;
    void OnDestroy() override;

    // Advances every playing source by `dt` seconds (the frame's animation phase).
    static void TickAll(double dt);

private:
    struct OneShot {
        Ref<AudioClip> clip;
        double time = 0.0;
        float volumeScale = 1.0f;
    };

    void Tick(double dt);
    void Track();
    // Moves a clock by `step` seconds; false when it ran off a clip that does not loop.
    static bool Advance(double& time, double step, double length, bool loop);

    Ref<AudioClip> m_clip;
    bool m_loop = false;
    bool m_mute = false;
    float m_pitch = 1.0f;
    float m_volume = 1.0f;
    bool m_playing = false;
    bool m_paused = false;
    double m_time = 0.0;
    double m_delay = 0.0;
    std::vector<OneShot> m_oneShots;
    Ref<AudioMixer> m_outputMixer;
    AudioMixerGroup* m_outputGroup = nullptr;
    bool m_tracked = false;
};

}  // namespace engine
