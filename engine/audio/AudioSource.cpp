/*
 * Runs the playback clocks of audio sources. Play and PlayOneShot put a source on a shared list
 * through Track, which also hooks TickAll into the animation phase on first use. TickAll advances
 * the listed sources, then drops those that are destroyed or have nothing left to play. Stop
 * changes only the source's own state; its list entry goes at the next TickAll.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Debug.h"
#include "engine/base/Time.h"
#include "engine/scene/Engine.h"

namespace engine {

namespace {

std::vector<Ref<AudioSource>>& Playing() {
    static std::vector<Ref<AudioSource>> sources;
    return sources;
}

void EnsureClock() {
    // The static initializer runs once, so the hook and the reset handler are added a single time
    // however often sources start.
    static const bool wired = [] {
        Engine::AddHook(EnginePhase::Animation, [] { AudioSource::TickAll(Time::unscaledDeltaTime()); }, 0,
                        HookLifetime::Permanent);
        Engine::AddResetHandler([] { Playing().clear(); });
        return true;
    }();
    (void)wired;
}

}  // namespace

void AudioSource::set_clip(AudioClip* clip) {
    if (clip == m_clip.get()) return;
    // Comes before the swap so that the old clip's position, delay and one-shots do not carry
    // over. Setting the same clip returned above and interrupts nothing.
    Stop();
    m_clip = clip;
}

void AudioSource::set_pitch(float pitch) { m_pitch = std::clamp(pitch, -3.0f, 3.0f); }
void AudioSource::set_volume(float volume) { m_volume = std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::set_time(float seconds) {
    AudioClip* c = m_clip.get();
    if (!c) {
        Debug::LogWarning("AudioSource.time: the source has no clip");
        return;
    }
    // The end itself is allowed, so a negative pitch can start there and run back.
    m_time = std::clamp(static_cast<double>(seconds), 0.0, static_cast<double>(c->length()));
}

void AudioSource::Play() {
    if (!m_clip) return;
    // A stopped source keeps the time from set_time. A paused clip still counts as playing here,
    // so Play rewinds it; UnPause is what resumes.
    if (m_playing) m_time = 0.0;
    m_playing = true;
    m_paused = false;
    m_delay = 0.0;
    Track();
}

void AudioSource::PlayDelayed(float delay) {
    Play();
    // Play clears the delay, so it is set afterwards.
    if (m_playing) m_delay = std::max(0.0, static_cast<double>(delay));
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale) {
    if (!clip) {
        Debug::LogWarning("PlayOneShot was called with a null AudioClip.");
        return;
    }
    // The pause flag is left alone: a one-shot added to a paused source waits for UnPause or Play.
    m_oneShots.push_back(OneShot{clip, 0.0, volumeScale});
    Track();
}

void AudioSource::Stop() {
    m_playing = false;
    m_paused = false;
    m_time = 0.0;
    m_delay = 0.0;
    m_oneShots.clear();
}

void AudioSource::Pause() {
    if (m_playing || !m_oneShots.empty()) m_paused = true;
}

void AudioSource::UnPause() { m_paused = false; }

bool AudioSource::isPlaying() const { return !m_paused && (m_playing || !m_oneShots.empty()); }

// The mixer owns the group, so the raw pointer is handed out only while the Ref to the mixer still
// holds.
AudioMixerGroup* AudioSource::outputAudioMixerGroup() const { return m_outputMixer ? m_outputGroup : nullptr; }

void AudioSource::set_outputAudioMixerGroup(AudioMixerGroup* group) {
    m_outputGroup = group;
    m_outputMixer = group ? group->audioMixer() : nullptr;
}

void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

void AudioSource::Track() {
    EnsureClock();
    if (m_tracked) return;
    m_tracked = true;
    Playing().push_back(this);
}

bool AudioSource::Advance(double& time, double step, double length, bool loop) {
    // An empty clip ends at once, which also keeps a zero length out of fmod.
    if (length <= 0.0) return false;
    time += step;
    if (time >= 0.0 && time < length) return true;
    if (!loop) return false;
    time = std::fmod(time, length);
    // fmod keeps the sign: with length 1, a time of 1.2 wraps to 0.2, while -0.3 stays -0.3 and
    // becomes 0.7 here.
    if (time < 0.0) time += length;
    return true;
}

void AudioSource::Tick(double dt) {
    if (m_paused) return;
    double step = dt * m_pitch;
    if (m_playing) {
        double run = dt;
        // The wait uses up frame time without pitch. With 0.05 s left and a 0.1 s frame, 0.05 s
        // remains to run, which at pitch 2 moves the clock by 0.1.
        if (m_delay > 0.0) {
            double wait = std::min(m_delay, run);
            m_delay -= wait;
            run -= wait;
        }
        AudioClip* c = m_clip.get();
        if (!c) {
            Stop();
            return;
        }
        if (run > 0.0 && !Advance(m_time, run * m_pitch, c->length(), m_loop)) {
            m_playing = false;
            m_time = 0.0;
        }
    }
    // One-shots take the full step, untouched by the main clip's delay, and do not loop even when
    // the source does.
    std::erase_if(m_oneShots, [step](OneShot& shot) {
        AudioClip* c = shot.clip.get();
        return !c || !Advance(shot.time, step, c->length(), false);
    });
}

void AudioSource::TickAll(double dt) {
    std::vector<Ref<AudioSource>>& list = Playing();
    for (Ref<AudioSource>& ref : list) {
        if (AudioSource* s = ref.get()) s->Tick(dt);
    }
    // A second pass, so entries are not removed while the loop above walks the list. Paused
    // sources stay; clearing m_tracked lets a finished one be listed again.
    std::erase_if(list, [](Ref<AudioSource>& ref) {
        AudioSource* s = ref.get();
        if (!s) return true;
        if (s->m_playing || !s->m_oneShots.empty()) return false;
        s->m_tracked = false;
        return true;
    });
}

}  // namespace engine
