#pragma once

#include "engine/anim/AnimationClip.h"
#include "engine/assets/AudioClip.h"
#include "engine/scene/GameObject.h"
#include "engine/timeline/TimelineAsset.h"

namespace engine {

// The clip of an animation track: an animation clip sampled at the clip's local time (wrapped
// when the animation loops).
class AnimationPlayableAsset : public PlayableAsset {
    ZIRVEL_TYPE(AnimationPlayableAsset, PlayableAsset)

public:
    static void Describe(TypeBuilder<AnimationPlayableAsset>& t) { t.Field("clip", &AnimationPlayableAsset::clip); }
    double duration() const override { return clip ? clip->length : 0.0; }

    Ref<AnimationClip> clip;
};

// Drives the animator it is bound to (or the animator of the bound scene object): while any of
// its clips plays, the clips' curves pose the transforms below the animator, blended by the
// clips' weights with the pose the timeline found (what the weights leave over keeps it). The
// pose is applied after the animators' own step, so the track wins over the state machine.
class AnimationTrack : public TrackAsset {
    ZIRVEL_TYPE(AnimationTrack, TrackAsset)

public:
    std::string_view clipBaseType() const override { return "AnimationPlayableAsset"; }
    std::string_view defaultClipType() const override { return "AnimationPlayableAsset"; }
    Object* ResolveBinding(Object* bound) const override;
    std::unique_ptr<PlayableBehaviour> CreateTrackMixer(PlayableDirector& director) override;
};

// The clip of an activation track: the span in which the bound object is active.
class ActivationPlayableAsset : public PlayableAsset {
    ZIRVEL_TYPE(ActivationPlayableAsset, PlayableAsset)
};

enum class ActivationPostPlayback { Active = 0, Inactive = 1, Revert = 2, LeaveAsIs = 3 };

// The bound scene object is active while one of the clips plays and inactive elsewhere on the
// timeline; when the graph stops it takes `postPlaybackState` (Revert: the state it had when the
// graph started).
class ActivationTrack : public TrackAsset {
    ZIRVEL_TYPE(ActivationTrack, TrackAsset)

public:
    static void Describe(TypeBuilder<ActivationTrack>& t) { t.Field("postPlaybackState", &ActivationTrack::postPlaybackState); }
    std::string_view clipBaseType() const override { return "ActivationPlayableAsset"; }
    std::string_view defaultClipType() const override { return "ActivationPlayableAsset"; }
    Object* ResolveBinding(Object* bound) const override;
    std::unique_ptr<PlayableBehaviour> CreateTrackMixer(PlayableDirector& director) override;

    ActivationPostPlayback postPlaybackState = ActivationPostPlayback::Revert;
};

// The clip of an audio track: plays `clip` on the track's audio source from the clip's local
// time when the clip starts, at the source's volume times the clip's weight, and stops it when
// the clip ends or pauses.
class AudioPlayableAsset : public PlayableAsset {
    ZIRVEL_TYPE(AudioPlayableAsset, PlayableAsset)

public:
    static void Describe(TypeBuilder<AudioPlayableAsset>& t) {
        t.Field("clip", &AudioPlayableAsset::clip).Field("loop", &AudioPlayableAsset::loop).Field("volume", &AudioPlayableAsset::volume);
    }
    double duration() const override { return clip ? clip->length() : 0.0; }
    std::unique_ptr<PlayableBehaviour> CreateBehaviour(PlayableDirector& director, const TimelineClip& c) override;

    Ref<AudioClip> clip;
    bool loop = false;
    float volume = 1.0f;
};

// Bound to an audio source (or the audio source of the bound scene object).
class AudioTrack : public TrackAsset {
    ZIRVEL_TYPE(AudioTrack, TrackAsset)

public:
    std::string_view clipBaseType() const override { return "AudioPlayableAsset"; }
    std::string_view defaultClipType() const override { return "AudioPlayableAsset"; }
    Object* ResolveBinding(Object* bound) const override;
};

// The clip of a control track: a scene object named through the director's exposed references.
// While the clip plays the object is active (when `active`), and the directors on it follow
// the clip's local time (when `updateDirector`): they play on the clip's clock, evaluated by
// this one. When the clip ends the object goes inactive and its directors stop.
class ControlPlayableAsset : public PlayableAsset {
    ZIRVEL_TYPE(ControlPlayableAsset, PlayableAsset)

public:
    static void Describe(TypeBuilder<ControlPlayableAsset>& t) {
        t.Field("sourceGameObject", &ControlPlayableAsset::sourceGameObject)
            .Field("active", &ControlPlayableAsset::active)
            .Field("updateDirector", &ControlPlayableAsset::updateDirector);
    }
    std::unique_ptr<PlayableBehaviour> CreateBehaviour(PlayableDirector& director, const TimelineClip& c) override;

    ExposedReference sourceGameObject;
    bool active = true;
    bool updateDirector = true;
};

// Unbound; its clips name what they control.
class ControlTrack : public TrackAsset {
    ZIRVEL_TYPE(ControlTrack, TrackAsset)

public:
    std::string_view clipBaseType() const override { return "ControlPlayableAsset"; }
    std::string_view defaultClipType() const override { return "ControlPlayableAsset"; }
};

}  // namespace engine
