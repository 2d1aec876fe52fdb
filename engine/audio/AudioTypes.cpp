/*
 * Builds an AudioMixer from a JSON document and registers the audio types together with that
 * loader. Unparsable JSON gives no mixer, while a malformed group or parameter is reported and
 * skipped so that the rest still loads.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/assets/AssetLoaders.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"

namespace engine {

namespace {

// {"groups": ["Master", "Master/music"], "parameters": {"AM_MusicVolume": 0}}: group paths and
// the exposed parameters with their defaults.
Object* LoadMixer(AssetLoadRequest& r) {
    Json doc;
    if (!AssetLoaders::ParseJson(r, doc)) return nullptr;
    auto* mixer = new AudioMixer(r.name);
    if (auto g = doc.find("groups"); g != doc.end()) {
        if (!g->is_array()) AssetLoaders::Problem(r, "\"groups\" is not a list of paths");
        else
            for (const Json& path : *g) {
                // The order of paths is free: AddGroup makes a missing parent, and a later entry
                // for that parent finds it.
                if (path.is_string()) mixer->AddGroup(path.get<std::string>());
                else AssetLoaders::Problem(r, "a group path is not a text");
            }
    }
    if (auto p = doc.find("parameters"); p != doc.end()) {
        if (!p->is_object()) AssetLoaders::Problem(r, "\"parameters\" is not an object of names and numbers");
        else
            for (const auto& [name, value] : p->items()) {
                // Whole numbers count as well, and the number becomes both the current value and
                // the default.
                if (value.is_number()) mixer->ExposeParameter(name, value.get<float>());
                else AssetLoaders::Problem(r, "the parameter " + name + " has no number");
            }
    }
    return mixer;
}

}  // namespace

void RegisterAudioTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry& r = TypeRegistry::Get();
    // AudioMixer has no ZIRVEL_TYPE or Describe, so its name and base are given here, unlike the
    // two behaviours below.
    r.Declare<AudioMixer, Asset>("AudioMixer");
    r.Register<AudioSource>();
    r.Register<AudioListener>();
    AssetLoaders::Register(BundleAssetKind::Mixer, LoadMixer);
}

}  // namespace engine
