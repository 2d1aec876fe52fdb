#include "engine/timeline/TimelineTypes.h"

#include "engine/assets/AssetLoaders.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/timeline/PlayableAsset.h"
#include "engine/timeline/PlayableDirector.h"

namespace engine {

namespace {

// {"duration": seconds}: a timeline of that length.
Object* LoadPlayable(AssetLoadRequest& r) {
    Json doc;
    if (!AssetLoaders::ParseJson(r, doc)) return nullptr;
    auto* timeline = new TimelineAsset();
    timeline->set_name(r.name);
    if (auto d = doc.find("duration"); d != doc.end()) {
        if (d->is_number() && d->get<double>() >= 0.0) timeline->fixedDuration = d->get<double>();
        else AssetLoaders::Problem(r, "\"duration\" is not a number of seconds");
    }
    return timeline;
}

}  // namespace

void RegisterTimelineTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry& r = TypeRegistry::Get();
    r.Enum<DirectorUpdateMode>("DirectorUpdateMode", {{"GameTime", DirectorUpdateMode::GameTime},
                                                      {"UnscaledGameTime", DirectorUpdateMode::UnscaledGameTime},
                                                      {"Manual", DirectorUpdateMode::Manual}});
    r.Enum<DirectorWrapMode>("DirectorWrapMode",
                             {{"Hold", DirectorWrapMode::Hold}, {"Loop", DirectorWrapMode::Loop}, {"None", DirectorWrapMode::None}});
    r.Register<PlayableAsset>();
    r.Register<TimelineAsset>();
    r.Register<PlayableDirector>();
    AssetLoaders::Register(BundleAssetKind::Playable, LoadPlayable);
}

}  // namespace engine
