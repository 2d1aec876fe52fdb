/*
 * Lets the scene manager load scenes out of open asset bundles. EnsureInstalled hands it two
 * functions: Resolve, which turns a name or path into a scene location, and Build, which parses
 * the scene's JSON, fills the target scene and runs the settings readers. Settings are kept by
 * scene handle in shared state, where GetSettings finds them, and entries of scenes that are no
 * longer valid are pruned along the way.
 */
#include "engine/assets/internal/SceneAssets.h"

#include <map>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/SceneSettings.h"
#include "engine/assets/internal/AssetSource.h"
#include "engine/assets/internal/ObjectTreeReader.h"
#include "engine/base/Debug.h"

namespace engine {

namespace {

struct ScenesState {
    bool installed = false;
    std::map<int, Json> settings;  // by scene handle
};

// Settings readers by key, in registration order; kept across engine resets like the types.
std::vector<std::pair<std::string, SceneSettings::Reader>>& Readers() {
    static std::vector<std::pair<std::string, SceneSettings::Reader>> readers;
    return readers;
}

ScenesState& S() {
    static ScenesState state;
    return state;
}

void PruneSettings() {
    std::erase_if(S().settings, [](const auto& kv) { return !Scene::FromHandle(kv.first).IsValid(); });
}

std::string StemOf(std::string_view path) {
    size_t slash = path.rfind('/');
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    size_t dot = file.rfind('.');
    return std::string(dot == std::string_view::npos || dot == 0 ? file : file.substr(0, dot));
}

std::string WithoutExtension(std::string_view path) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    // A dot counts just in the file name and past its first character: "maps/Town.json" loses
    // ".json", while "v1.2/Town" and "maps/.x" stay whole.
    if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash + 1)) path = path.substr(0, dot);
    return std::string(path);
}

std::optional<SceneAssetLocation> Resolve(std::string_view nameOrPath) {
    if (nameOrPath.empty()) return std::nullopt;
    const std::string wanted = detail::LowerAscii(nameOrPath);
    for (AssetBundle* bundle : AssetBundle::GetAllLoadedAssetBundles()) {
        for (const std::string& path : bundle->GetAllScenePaths()) {
            const std::string lower = detail::LowerAscii(path);
            // Three forms match, ignoring ASCII case: for "Maps/Town.json" these are the full
            // path, "maps/town" and "town". When several scenes fit, the first in bundle and path
            // order wins.
            if (lower == wanted || WithoutExtension(lower) == wanted || detail::LowerAscii(StemOf(path)) == wanted)
                return SceneAssetLocation{path, StemOf(path)};
        }
    }
    return std::nullopt;
}

void Build(const SceneAssetLocation& location, Scene target) {
    // The bundle is looked up again because it may have been unloaded since the location was
    // resolved.
    AssetBundle* bundle = AssetBundle::FindBundleHolding(location.path);
    int index = bundle ? bundle->source().Find(location.path) : -1;
    if (index < 0) {
        Debug::LogError("Scene '" + location.path + "' is no longer in a loaded AssetBundle; it loads empty.");
        return;
    }
    const BundleFile& file = bundle->source().file();
    std::span<const uint8_t> payload = file.Payload(static_cast<size_t>(index));
    // With exceptions turned off, malformed text gives a discarded value, which the next check
    // catches.
    Json doc = Json::parse(payload.begin(), payload.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Debug::LogError("Scene '" + location.path + "' is not a valid scene (a JSON object); it loads empty.");
        return;
    }
    ReadContext ctx(location.path);
    const std::string holder = location.path;
    ctx.set_assets([holder](std::string_view path, std::string_view sub) {
        return detail::ResolveAssetReference(path, sub, holder);
    });
    for (const auto& [key, value] : doc.items()) {
        if (key != "roots" && key != "settings") ctx.Warn(key, "unknown scene value");
    }
    PruneSettings();
    Json settings = Json::object();
    if (auto s = doc.find("settings"); s != doc.end()) {
        if (s->is_object()) settings = *s;
        else detail::WarnType(ctx, "settings", "an object", *s);
    }
    // Stored before the roots move in, so components that wake during the move can already get the
    // settings. A scene without a "settings" object gets an empty one, not a null result.
    S().settings[target.handle()] = std::move(settings);
    std::vector<GameObject*> roots;
    if (auto r = doc.find("roots"); r != doc.end()) roots = ObjectTreeReader::ReadSceneRoots(*r, ctx);
    // Moving a root into the scene wakes its active parts, roots in order.
    for (GameObject* root : roots) {
        // Waking an earlier root may have destroyed this one, so it is checked right before its
        // move.
        if (root->alive()) SceneManager::MoveGameObjectToScene(root, target);
    }
    // A copy, because a reader may call SceneSettings::Get, which prunes the map, or change the
    // stored entries in some other way while the values are in use.
    const Json kept = S().settings[target.handle()];
    const SceneSettings::AssetResolver resolve = [&ctx, holder](const Json& value) -> Object* {
        std::string path, sub;
        if (value.is_string()) {
            // Settings accept a bare path as well as the "$asset" form; "sub" can be given just
            // with the latter.
            path = value.get<std::string>();
        } else if (value.is_object() && value.contains("$asset") && value["$asset"].is_string()) {
            path = value["$asset"].get<std::string>();
            if (auto s = value.find("sub"); s != value.end() && s->is_string()) sub = s->get<std::string>();
        } else {
            ctx.Warn("settings", "an asset reference must be {\"$asset\": path} or a path");
            return nullptr;
        }
        return detail::ResolveAssetReference(path, sub, holder);
    };
    // Readers run in the order they were registered, not in the order of the keys. A key without a
    // reader is passed over here but can still be read through SceneSettings::Get, and two readers
    // of one key both run.
    for (const auto& [key, reader] : Readers()) {
        if (auto v = kept.find(key); v != kept.end() && reader) reader(target, *v, resolve);
    }
}

}  // namespace

void SceneAssets::EnsureInstalled() {
    if (S().installed) return;
    S().installed = true;
    SceneManager::SetSceneLoader(Resolve, Build);
}

// The pointer leads into the stored map. Settings added for other scenes do not move it, but it
// dangles once the scene becomes invalid and is pruned, or after Reset.
const Json* SceneAssets::GetSettings(Scene scene) {
    PruneSettings();
    auto it = S().settings.find(scene.handle());
    return it == S().settings.end() ? nullptr : &it->second;
}

void SceneSettings::AddReader(std::string key, Reader reader) { Readers().emplace_back(std::move(key), std::move(reader)); }

const Json* SceneSettings::Get(Scene scene) { return SceneAssets::GetSettings(scene); }

void SceneAssets::Reset() {
    // Clearing the flag lets the next EnsureInstalled hand the loader functions to the scene
    // manager again.
    S().installed = false;
    S().settings.clear();
}

}  // namespace engine
