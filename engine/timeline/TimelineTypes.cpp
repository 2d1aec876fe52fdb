/*
 * Connects timelines to the type registry and to asset loading. RegisterTimelineTypes makes enums,
 * records and classes known by name and then installs LoadPlayable, which turns JSON into a
 * TimelineAsset through ReadTimeline. That reader finds track kinds and clip types by their
 * registered names, so loading depends on the registration having run.
 */
#include "engine/timeline/TimelineTypes.h"

#include <string>
#include <vector>

#include "engine/anim/AnimTypes.h"
#include "engine/assets/AssetLoaders.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioTypes.h"
#include "engine/base/Debug.h"
#include "engine/timeline/BuiltinTracks.h"
#include "engine/timeline/PlayableAsset.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/TimelineAsset.h"
#include "engine/timeline/TimelineReader.h"

namespace engine {

namespace {

// The content form is TimelineReader's. Problems are warnings naming the asset; what they
// concern is left out and the rest plays.
Object* LoadPlayable(AssetLoadRequest& r) {
    Json doc;
    // Text that does not parse fails the load before a timeline is created. Later problems do not:
    // a document that is a list, say, yields an empty timeline and one warning.
    if (!AssetLoaders::ParseJson(r, doc)) return nullptr;
    auto* timeline = new TimelineAsset();
    timeline->set_name(r.name);
    r.publish(timeline);
    std::vector<std::string> problems;
    ReadTimeline(doc, timeline, &r.read, problems);
    // Has to follow ReadTimeline, which leaves the references it read unresolved.
    r.read.Resolve();
    for (const std::string& p : problems) Debug::LogWarning("Timeline '" + r.info.path + "': " + p);
    return timeline;
}

}  // namespace

void RegisterTimelineTypes() {
    static bool done = false;
    if (done) return;
    // Set before the work starts, so a nested call made during registration returns at once
    // instead of registering twice.
    done = true;
    RegisterAnimTypes();
    RegisterAudioTypes();
    TypeRegistry& r = TypeRegistry::Get();
    r.Enum<DirectorUpdateMode>("DirectorUpdateMode", {{"GameTime", DirectorUpdateMode::GameTime},
                                                      {"UnscaledGameTime", DirectorUpdateMode::UnscaledGameTime},
                                                      {"Manual", DirectorUpdateMode::Manual}});
    r.Enum<DirectorWrapMode>("DirectorWrapMode",
                             {{"Hold", DirectorWrapMode::Hold}, {"Loop", DirectorWrapMode::Loop}, {"None", DirectorWrapMode::None}});
    r.Enum<ActivationPostPlayback>("ActivationPostPlayback", {{"Active", ActivationPostPlayback::Active},
                                                              {"Inactive", ActivationPostPlayback::Inactive},
                                                              {"Revert", ActivationPostPlayback::Revert},
                                                              {"LeaveAsIs", ActivationPostPlayback::LeaveAsIs}});
    // Record hands back a builder, and Describe then adds the struct's fields to it.
    auto exposed = r.Record<ExposedReference>("ExposedReference");
    ExposedReference::Describe(exposed);
    auto binding = r.Record<DirectorBinding>("DirectorBinding");
    DirectorBinding::Describe(binding);
    auto value = r.Record<ExposedReferenceValue>("ExposedReferenceValue");
    ExposedReferenceValue::Describe(value);
    // PlayableAsset comes ahead of TimelineAsset and TrackAsset, and TrackAsset ahead of
    // GroupTrack: bases before what derives from them. A track type left out of the registry is
    // reported by the reader as an unknown kind and dropped with its sub-tracks.
    r.Register<PlayableAsset>();
    r.Register<TimelineAsset>();
    r.Register<TrackAsset>();
    r.Register<GroupTrack>();
    r.Register<AnimationPlayableAsset>();
    r.Register<AnimationTrack>();
    r.Register<ActivationPlayableAsset>();
    r.Register<ActivationTrack>();
    r.Register<AudioPlayableAsset>();
    r.Register<AudioTrack>();
    r.Register<ControlPlayableAsset>();
    r.Register<ControlTrack>();
    r.Register<PlayableDirector>();
    // Comes last, when the names a timeline can refer to are in the registry.
    AssetLoaders::Register(BundleAssetKind::Playable, LoadPlayable);
}

}  // namespace engine
