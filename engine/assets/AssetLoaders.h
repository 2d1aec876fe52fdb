#pragma once

#include <functional>
#include <span>
#include <string>

#include "engine/assets/BundleFile.h"
#include "engine/assets/TypeRegistry.h"

namespace engine {

// What a kind loader gets for one asset of a bundle.
struct AssetLoadRequest {
    const BundleAssetInfo& info;      // path, kind, metadata
    std::span<const uint8_t> payload;  // valid during the call only: copy what is kept
    std::string name;                 // the object's name: the file name without its last extension
    ReadContext& read;                // messages and {"$asset": ...} references go through it
    // Makes the object visible to references while it is still being filled (an asset that
    // refers back to this one gets it instead of a warning).
    std::function<void(Object*)> publish;
};

// Turns one payload into an object (an Asset, or a GameObject template), or null with the
// problem logged. A published object that is not returned is destroyed by the caller.
using AssetKindLoader = std::function<Object*(AssetLoadRequest& request)>;

// One loader per stored kind. This module registers text, templates, data assets, textures,
// audio clips, fonts, materials and shaders (and UI packages as text); the modules above
// register their kinds with their types (mixers, timelines, ...) or replace a loader.
class AssetLoaders {
public:
    static void Register(BundleAssetKind kind, AssetKindLoader loader);
    static const AssetKindLoader* Find(BundleAssetKind kind);
    // A payload as JSON; false (with the problem logged against the asset) when it is not.
    static bool ParseJson(const AssetLoadRequest& request, Json& out);
    // Logs a problem of the asset being loaded.
    static void Problem(const AssetLoadRequest& request, const std::string& text);
};

// This module's loaders (run once by AssetLoaders on first use).
void RegisterEngineAssetLoaders();

}  // namespace engine
