#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/ScriptableObject.h"

namespace engine {

class PlayableDirector;
class Playable;
class TrackAsset;
class TimelineAsset;
struct TimelineClip;

// A reference a clip asset cannot hold itself (assets do not point into scenes): the name of a
// slot that each director fills with its own object, and the value used when the director has
// none.
struct ExposedReference {
    std::string exposedName;
    Ref<Object> defaultValue;

    static void Describe(TypeBuilder<ExposedReference>& t) {
        t.Field("exposedName", &ExposedReference::exposedName).Field("defaultValue", &ExposedReference::defaultValue);
    }

    // The director's value for the name, else the default.
    Object* Resolve(const PlayableDirector* director) const;
};

// What a behaviour learns about its clip at each evaluation.
struct FrameData {
    double time = 0.0;       // the clip's local time: clip-in + seconds into the clip x time scale
    double duration = 0.0;   // the local time at the clip's end
    double deltaTime = 0.0;  // timeline seconds since the graph's previous evaluation
    float weight = 1.0f;     // the clip's ease in and out; the sum of the inputs' weights for a mixer
    PlayableDirector* director = nullptr;
};

// Game code of a clip or of a whole track (a mixer). Every call is optional. A graph starts
// when its director builds it (Play or Evaluate) and stops when it is torn down; a clip's
// behaviour plays while the timeline time is inside its clip and the director plays, and is
// paused when the time leaves the clip, the director pauses or the graph stops. Each
// evaluation calls PrepareFrame and then ProcessFrame on every playing behaviour, clips of a
// track before its mixer, with the track's bound object as `playerData`.
class PlayableBehaviour {
public:
    virtual ~PlayableBehaviour() = default;
    virtual void OnGraphStart(Playable&) {}
    virtual void OnGraphStop(Playable&) {}
    virtual void OnBehaviourPlay(Playable&, const FrameData&) {}
    virtual void OnBehaviourPause(Playable&, const FrameData&) {}
    virtual void PrepareFrame(Playable&, const FrameData&) {}
    virtual void ProcessFrame(Playable&, const FrameData&, Object* /*playerData*/) {}
};

// One node of a director's graph: a clip (with its track), or a track's mixer whose inputs are
// the track's clips in clip order.
class Playable {
public:
    PlayableBehaviour* behaviour() const { return m_behaviour.get(); }
    template <class T>
    T* GetBehaviour() const {
        return dynamic_cast<T*>(m_behaviour.get());
    }
    // Null for a mixer.
    const TimelineClip* clip() const { return m_clip; }
    TrackAsset* track() const { return m_track; }
    PlayableDirector* director() const { return m_director; }
    double time() const { return m_time; }
    double duration() const { return m_duration; }
    float weight() const { return m_weight; }
    bool playing() const { return m_playing; }
    // The timeline time of the last evaluation lies inside the clip (a mixer: always false).
    bool active() const { return m_active; }
    // A mixer's clips, in the track's clip order; empty for a clip.
    int inputCount() const { return static_cast<int>(m_inputs.size()); }
    Playable* GetInput(int i) const { return i >= 0 && i < inputCount() ? m_inputs[static_cast<size_t>(i)] : nullptr; }
    float GetInputWeight(int i) const {
        Playable* p = GetInput(i);
        return p ? p->m_weight : 0.0f;
    }

private:
    friend class PlayableDirector;
    std::unique_ptr<PlayableBehaviour> m_behaviour;
    const TimelineClip* m_clip = nullptr;
    TrackAsset* m_track = nullptr;
    PlayableDirector* m_director = nullptr;
    double m_time = 0.0;
    double m_duration = 0.0;
    float m_weight = 0.0f;
    bool m_playing = false;
    bool m_active = false;
    std::vector<Playable*> m_inputs;
};

// Something a director can play (a timeline), or the asset of a timeline clip. A clip asset
// makes the behaviour of its clip; one without behaviour still marks its time span.
class PlayableAsset : public ScriptableObject {
    ZIRVEL_TYPE(PlayableAsset, ScriptableObject)

public:
    // Seconds; 0 when it has no length.
    virtual double duration() const { return 0.0; }
    // The behaviour of one play of a clip holding this asset, or null.
    virtual std::unique_ptr<PlayableBehaviour> CreateBehaviour(PlayableDirector& /*director*/, const TimelineClip& /*clip*/) {
        return nullptr;
    }
};

}  // namespace engine
