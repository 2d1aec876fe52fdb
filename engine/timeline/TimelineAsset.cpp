/*
 * Works out clip weights and timeline lengths, and builds and tears down the tree of tracks. A
 * timeline holds its root tracks and a track its sub-tracks; the derived length and the output
 * list come from a fresh walk of that tree on each call, so nothing cached can go stale.
 * CreateTrack and CreateClip hand new objects to Own, and its flat list is what OnDestroyObject
 * later destroys.
 */
#include "engine/timeline/TimelineAsset.h"

#include <algorithm>

#include "engine/base/Debug.h"

namespace engine {

float TimelineClip::EvaluateWeight(double timelineTime) const {
    double w = 1.0;
    const double in = timelineTime - start;
    const double out = end() - timelineTime;
    // The smaller ramp wins where both apply. With start 2, duration 4, ease in 1 and ease out 2,
    // time 2.25 gives 0.25 and time 5 gives 0.5. The tests above 0 prevent a division by zero. A
    // side without an ease sets no limit, so a time beyond it can still weigh 1.
    if (easeInDuration > 0.0 && in < easeInDuration) w = std::min(w, in / easeInDuration);
    if (easeOutDuration > 0.0 && out < easeOutDuration) w = std::min(w, out / easeOutDuration);
    return static_cast<float>(std::clamp(w, 0.0, 1.0));
}

std::string_view TrackAsset::kind() const {
    const TypeInfo* type = TypeRegistry::Get().TypeOf(*this);
    return type ? std::string_view(type->name()) : std::string_view(kZirvelTypeName);
}

double TrackAsset::duration() const {
    double end = 0.0;
    for (const TimelineClip& c : m_clips) end = std::max(end, c.end());
    return end;
}

TimelineClip& TrackAsset::CreateClip(PlayableAsset* asset) {
    TimelineClip& c = m_clips.emplace_back();
    c.start = 0.0;
    // The new clip is already in the deque, so the loop stops one short of it. Clips may overlap,
    // hence the latest end counts, not that of the last clip: ends 5 and 3 give a start of 5.
    for (size_t i = 0; i + 1 < m_clips.size(); ++i) c.start = std::max(c.start, m_clips[i].end());
    const double length = asset ? asset->duration() : 0.0;
    c.duration = length > 0.0 ? length : 1.0;
    c.asset = asset;
    if (asset) c.displayName = asset->name();
    if (TimelineAsset* t = m_timeline.get(); t && asset) t->Own(asset);
    return c;
}

double TimelineAsset::duration() const {
    if (fixedDuration > 0.0) return fixedDuration;
    double end = 0.0;
    // Visiting order does not matter here, since just the largest end is kept.
    std::vector<const TrackAsset*> stack;
    for (const Ref<TrackAsset>& t : m_tracks) stack.push_back(t.get());
    while (!stack.empty()) {
        const TrackAsset* t = stack.back();
        stack.pop_back();
        if (!t) continue;
        end = std::max(end, t->duration());
        for (const Ref<TrackAsset>& c : t->GetChildTracks()) stack.push_back(c.get());
    }
    return end;
}

std::vector<TrackAsset*> TimelineAsset::GetOutputTracks() const {
    std::vector<TrackAsset*> out;
    // A lambda cannot name itself, so it receives itself as `self`. A group is left out, yet its
    // sub-tracks are still visited.
    auto visit = [&out](auto& self, const std::vector<Ref<TrackAsset>>& tracks) -> void {
        for (const Ref<TrackAsset>& r : tracks) {
            TrackAsset* t = r.get();
            if (!t) continue;
            if (!t->isGroup()) out.push_back(t);
            self(self, t->GetChildTracks());
        }
    };
    visit(visit, m_tracks);
    return out;
}

TrackAsset* TimelineAsset::CreateTrack(std::string_view kind, TrackAsset* parent, std::string name) {
    const TypeInfo* type = TypeRegistry::Get().Find(kind);
    const TypeInfo* base = TypeRegistry::Get().Of<TrackAsset>();
    if (!type || !base || !type->IsA(base) || !type->canMakeObject()) {
        Debug::LogError("Timeline '" + this->name() + "': '" + std::string(kind) + "' is not a track type");
        return nullptr;
    }
    if (parent && parent->timelineAsset() != this) {
        Debug::LogError("Timeline '" + this->name() + "': the parent track '" + parent->name() + "' is not one of its tracks");
        return nullptr;
    }
    auto* track = dynamic_cast<TrackAsset*>(type->NewObject().release());
    if (!track) return nullptr;
    track->set_name(std::move(name));
    track->m_timeline = this;
    track->m_parent = parent;
    Own(track);
    if (parent) parent->m_children.push_back(track);
    else m_tracks.push_back(track);
    return track;
}

void TimelineAsset::Own(Object* obj) {
    if (!obj) return;
    // An asset shared by two clips is recorded once, so teardown meets it once.
    for (const Ref<Object>& o : m_owned) {
        if (o.get() == obj) return;
    }
    AssetStore::Adopt(obj);
    m_owned.push_back(obj);
}

void TimelineAsset::OnDestroyObject() {
    // The list moves to a local first, so the loop does not walk a member that a destroyed object
    // could still reach through this timeline.
    std::vector<Ref<Object>> owned = std::move(m_owned);
    m_owned.clear();
    m_tracks.clear();
    for (Ref<Object>& o : owned) {
        if (Object* obj = o.get(); obj && obj != this) Object::DestroyImmediate(obj);
    }
    PlayableAsset::OnDestroyObject();
}

}  // namespace engine
