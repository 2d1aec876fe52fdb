#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/timeline/PlayableAsset.h"

namespace engine {

// One clip of a track: its span on the timeline and how the span maps to the asset's own time.
// Local time = clipIn + (timeline time - start) x timeScale. The weight ramps linearly from 0
// to 1 over easeInDuration after the start and back to 0 over easeOutDuration before the end.
struct TimelineClip {
    double start = 0.0;
    double duration = 0.0;
    double clipIn = 0.0;
    double timeScale = 1.0;
    double easeInDuration = 0.0;
    double easeOutDuration = 0.0;
    std::string displayName;
    Ref<PlayableAsset> asset;

    double end() const { return start + duration; }
    double ToLocalTime(double timelineTime) const { return clipIn + (timelineTime - start) * timeScale; }
    // The local time at the clip's end.
    double localDuration() const { return clipIn + duration * timeScale; }
    float EvaluateWeight(double timelineTime) const;
};

// A track of a timeline. Its kind is its registered type name ("AnimationTrack", a game's own
// track type); a group only holds sub-tracks, any other track is an output that a director
// binds to an object and plays. Sub-tracks of an output track are outputs too.
class TrackAsset : public PlayableAsset {
    ZIRVEL_TYPE(TrackAsset, PlayableAsset)

public:
    // The registered type name.
    std::string_view kind() const;
    bool muted() const { return m_muted; }
    void set_muted(bool on) { m_muted = on; }
    // Null for a root track.
    TrackAsset* parent() const { return m_parent.get(); }
    TimelineAsset* timelineAsset() const { return m_timeline.get(); }

    // Clips in timeline order of their start (the order they were added when equal).
    const std::deque<TimelineClip>& GetClips() const { return m_clips; }
    std::deque<TimelineClip>& clips() { return m_clips; }
    const std::vector<Ref<TrackAsset>>& GetChildTracks() const { return m_children; }
    // The end of its last clip; 0 without clips.
    double duration() const override;

    // A clip holding `asset` (owned by the timeline from now on), at the end of the track,
    // of the asset's length or 1 s. A director playing meanwhile sees it from its next build.
    TimelineClip& CreateClip(PlayableAsset* asset);

    // A group holds tracks and plays nothing itself.
    virtual bool isGroup() const { return false; }
    // Clip assets this kind takes (a registered type name and its descendants).
    virtual std::string_view clipBaseType() const { return "PlayableAsset"; }
    // The asset type of a clip whose content names none; empty: every clip must name one.
    virtual std::string_view defaultClipType() const { return {}; }
    // What the bound object means to this kind (an animator of a bound scene object...).
    virtual Object* ResolveBinding(Object* bound) const { return bound; }
    // The track-wide behaviour of one play (it sees the clips as its inputs), or null.
    virtual std::unique_ptr<PlayableBehaviour> CreateTrackMixer(PlayableDirector& /*director*/) { return nullptr; }

private:
    friend class TimelineAsset;
    bool m_muted = false;
    std::deque<TimelineClip> m_clips;
    std::vector<Ref<TrackAsset>> m_children;
    Ref<TrackAsset> m_parent;
    Ref<TimelineAsset> m_timeline;
};

// Only holds tracks.
class GroupTrack : public TrackAsset {
    ZIRVEL_TYPE(GroupTrack, TrackAsset)

public:
    bool isGroup() const override { return true; }
};

// A timeline: tracks of clips. Its length is the end of its last clip unless it was authored
// with a fixed length. It owns its tracks and their clip assets and destroys them with itself.
class TimelineAsset : public PlayableAsset {
    ZIRVEL_TYPE(TimelineAsset, PlayableAsset)

public:
    static void Describe(TypeBuilder<TimelineAsset>& t) { t.Field("fixedDuration", &TimelineAsset::fixedDuration); }

    double duration() const override;

    const std::vector<Ref<TrackAsset>>& GetRootTracks() const { return m_tracks; }
    // Every track that plays (not groups), depth first in authored order: a track, then its
    // sub-tracks.
    std::vector<TrackAsset*> GetOutputTracks() const;
    int outputTrackCount() const { return static_cast<int>(GetOutputTracks().size()); }

    // A new track of a registered track type `kind` under `parent` (a track of this timeline,
    // or null for the root); null (with an error) for an unknown kind.
    TrackAsset* CreateTrack(std::string_view kind, TrackAsset* parent, std::string name);
    template <class T>
    T* CreateTrack(TrackAsset* parent, std::string name) {
        return dynamic_cast<T*>(CreateTrack(T::kZirvelTypeName, parent, std::move(name)));
    }
    // Takes ownership of a clip asset made for this timeline.
    void Own(Object* obj);

    double fixedDuration = 0.0;

protected:
    void OnDestroyObject() override;

private:
    std::vector<Ref<TrackAsset>> m_tracks;
    std::vector<Ref<Object>> m_owned;
};

}  // namespace engine
