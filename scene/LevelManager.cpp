/*
 * Loads a level's scene from its bundle, strips marked objects from the loaded scenes and keeps
 * the stack of lighting records that drive the render settings. LoadLevel admits a request and
 * starts the coroutine CheckLoading, which waits for the bundle through the ResourceManager, opens
 * the scene, runs the callback and then calls StripCode. The two share currentLevel: the coroutine
 * stops when it no longer holds its own level. Lighting and part map names are static and outlive
 * any one manager, so EnsureReset registers a handler that clears them on an engine reset.
 */
#include "scene/LevelManager.h"

#include <algorithm>

#include "core/base/GameDebug.h"
#include "core/base/GameRoot.h"
#include "core/base/StripGameObjectFromBuild.h"
#include "engine/audio/AudioListener.h"
#include "engine/base/Debug.h"
#include "engine/base/Format.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "resources/ResourceManager.h"

namespace zirvel {

// The active record is kept outside modifiedLightings, which lists the records it covers, newest
// last. Both hold plain pointers without ownership, so a record has to be popped before it is
// destroyed.
LightingRecordData* LevelManager::activeLightingRecord = nullptr;
std::vector<LightingRecordData*> LevelManager::modifiedLightings;
int LevelManager::renderSettingsApplied = 0;
LightingRecordData LevelManager::levelLighting;
bool LevelManager::levelLightingSaved = false;

namespace {

void EnsureReset() {
    // The comma expression registers the handler while the static is initialised, which happens
    // once per process however often this is called.
    static const bool registered = (engine::Engine::AddResetHandler([] {
                                        LevelManager::activeLightingRecord = nullptr;
                                        LevelManager::modifiedLightings.clear();
                                        LevelManager::renderSettingsApplied = 0;
                                        LevelManager::levelLighting = LightingRecordData();
                                        LevelManager::levelLightingSaved = false;
                                        LevelManager::ResetPartMapScene();
                                    }),
                                    true);
    (void)registered;
}

}  // namespace

std::set<std::string>& LevelManager::PartMapNames() {
    static std::set<std::string> names;
    return names;
}

bool LevelManager::IsForGameScene(const std::string& levelName) { return PartMapNames().count(levelName) != 0; }
void LevelManager::AddPartMapScene(const std::string& sceneName) {
    EnsureReset();
    PartMapNames().insert(sceneName);
}
void LevelManager::ResetPartMapScene() { PartMapNames().clear(); }

MapLoader2* LevelManager::CurrentMap() const { return m_currentMap.get(); }
void LevelManager::SetCurrentMap(MapLoader2* map) { m_currentMap = map; }

// After a failed load there is no current level, so this and IsCurrentLevelLoaded are both false.
bool LevelManager::IsLoadingLevel() const { return currentLevel && currentLevel->state != LevelState::Loaded; }
bool LevelManager::IsCurrentLevelLoaded() const { return currentLevel && currentLevel->state == LevelState::Loaded; }

// Returns true only if this call started a load, which may still fail later. A second request for
// the level being loaded returns false, yet its callback is kept and runs with the first.
bool LevelManager::LoadLevel(const std::string& name, const std::string& path, std::function<void()> callback) {
    EnsureReset();
    // A load whose records a reset released has ended; this request starts afresh.
    if (currentLevel && LoadAbandoned(*currentLevel)) FailLoad(currentLevel, "its resources were released");
    if (currentLevel && currentLevel->state != LevelState::Loaded) {
        if (name == currentLevel->name) {
            if (callback) {
                std::function<void()> first = std::move(currentLevel->loadCallback);
                // Each repeat wraps the callbacks so far, so they run in the order of the
                // requests. The first may be empty, if the original request came without one,
                // hence the check inside.
                currentLevel->loadCallback = [first = std::move(first), second = std::move(callback)] {
                    if (first) first();
                    second();
                };
            }
        } else {
            GameDebug::LogWarning("failed to load level " + name + ", current is loading: " + currentLevel->name);
        }
        return false;
    }
    auto level = std::make_shared<Level>();
    level->name = name;
    level->isSpaceScene = IsForGameScene(name);
    if (ResourceManager::UseBundles) {
        // A given path wins; otherwise the level name is placed in the level folder with ".scene"
        // added.
        level->mainScenePath = path.empty() ? GetLevelDirName() + "/" + name + ".scene" : path;
    }
    if (level->mainScenePath.empty()) {
        GameDebug::LogError("new level main scene not exist");
        return false;
    }
    if (currentLevel) {
        // Leaving a loaded level needs the loading screen and the map teardown of the scene
        // content, which do not exist yet; the current level stays.
        GameDebug::LogWarning("failed to load level " + name + ": switching from a loaded level is not available yet");
        return false;
    }
    level->loadCallback = std::move(callback);
    // Set before the coroutine starts, because CheckLoading gives up at once when there is no
    // current level.
    currentLevel = level;
    StartCoroutine(CheckLoading(level));
    return true;
}

ResourceManager* LevelManager::Resources() {
    return GameRoot::ExistingResources();
}

// Before the bundle has been requested, a missing record means nothing, so only a waiting level
// can be abandoned. After that, a missing record or manager means that a reset took it.
bool LevelManager::LoadAbandoned(const Level& level) const {
    if (!level.waitingForBundle) return false;
    ResourceManager* res = Resources();
    return !res || !res->FindLoadInfo(level.mainScenePath);
}

// Drops the callback without calling it, so callers learn of a failure only from the level state.
// LoadLevel passes currentLevel itself as the argument, so the reset has to stay the last step:
// level may be empty after it.
void LevelManager::FailLoad(const std::shared_ptr<Level>& level, const std::string& why) {
    GameDebug::LogWarning("level " + level->name + " failed to load: " + why);
    level->waitingForBundle = false;
    level->loadCallback = nullptr;
    if (currentLevel == level) currentLevel.reset();
}

// The level is taken by value so that the coroutine's own share keeps it alive across the waits,
// even after currentLevel has let go of it.
engine::Routine LevelManager::CheckLoading(std::shared_ptr<Level> level) {
    if (!currentLevel || currentLevel->state == LevelState::Loaded) co_return;
    ResourceManager* res = Resources();
    if (!res) {
        FailLoad(level, "there is no resource manager");
        co_return;
    }
    res->Load(level->mainScenePath, nullptr, 0);
    level->waitingForBundle = true;
    // A failed load counts as complete too and ends this wait; it then shows below, when no scene
    // operation comes back.
    while (!res->IsLoadComplete(level->mainScenePath)) {
        // Checked before LoadAbandoned, so a request that was already ended elsewhere stops
        // quietly and is not reported a second time.
        if (currentLevel != level) co_return;
        if (LoadAbandoned(*level)) {
            FailLoad(level, "its resources were released");
            co_return;
        }
        co_await engine::NextFrame();
    }
    level->waitingForBundle = false;
    std::shared_ptr<engine::AsyncOperation> op = engine::SceneManager::LoadSceneAsync(level->mainScenePath);
    if (op) {
        while (!op->isDone()) co_await engine::EndOfFrame();
        // Set before the callback runs, so that code called from it already sees the level as
        // loaded.
        level->state = LevelState::Loaded;
        engine::SceneManager::SetActiveScene(engine::SceneManager::GetSceneByPath(level->mainScenePath));
        engine::Debug::Log("场景跳转");
        if (level->loadCallback) {
            // Moved into a local first, so the function stays alive while it runs and the level no
            // longer holds what it captured.
            std::function<void()> cb = std::move(level->loadCallback);
            level->loadCallback = nullptr;
            cb();
        }
        // Runs after the callback, so marked objects the callback added to a loaded scene are
        // stripped as well. With true, development-only components stay.
        StripCode(BuildType::Default, true);
    } else {
        FailLoad(level, "no loaded bundle holds its scene " + level->mainScenePath);
    }
}

// Works in two passes, collecting first and destroying afterwards, because destroying during the
// walk would leave dangling pointers in the component lists being walked.
void LevelManager::StripCode(BuildType, bool isDevelopmentBuild) {
    GameDebug::Log(std::string("Stripping code for ") + "Default" + " (" + (isDevelopmentBuild ? "DevBuild" : "NonDevBuild") + ")");
    std::vector<engine::Scene> scenes;
    for (int i = 0; i < engine::SceneManager::sceneCount(); ++i) scenes.push_back(engine::SceneManager::GetSceneAt(i));
    scenes.push_back(engine::SceneManager::persistentScene());
    engine::GameObject* rootObject = GameRoot::Existing();

    std::vector<engine::Ref<engine::GameObject>> objects;
    std::vector<engine::Ref<engine::Component>> components;
    std::vector<engine::Ref<engine::AudioListener>> listeners;
    for (const engine::Scene& scene : scenes) {
        if (!scene.isLoaded()) continue;
        for (engine::GameObject* top : scene.GetRootGameObjects()) {
            for (engine::Component* c : top->GetComponentsInChildren<engine::Component>(true)) {
                if (auto* listener = dynamic_cast<engine::AudioListener*>(c)) {
                    // Only a listener on the root object itself is kept; without a root object
                    // every listener found is removed.
                    if (c->gameObject() != rootObject) listeners.emplace_back(listener);
                    continue;
                }
                if (!dynamic_cast<engine::Behaviour*>(c)) continue;
                if (HasMarker<EditorOnlyGameObjectAttribute>(c)) {
                    engine::GameObject* go = c->gameObject();
                    // An object with several marked components is listed once, which keeps the
                    // logged count right.
                    bool listed = std::any_of(objects.begin(), objects.end(), [go](auto& r) { return r.get() == go; });
                    if (!listed) objects.emplace_back(go);
                }
                if (HasMarker<EditorOnlyComponentAttribute>(c) ||
                    (!isDevelopmentBuild && HasMarker<DevelopmentOnlyComponentAttribute>(c))) {
                    components.emplace_back(c);
                }
            }
        }
    }
    GameDebug::LogFormat("Stripping {0} game object(s) and {1} behavior(s)", static_cast<int>(objects.size()),
                         static_cast<int>(components.size()));
    // Objects go first and may take listed components or listeners with them; those handles then
    // read as null and the loops below skip them.
    for (auto& go : objects) {
        if (go) engine::Object::DestroyImmediate(go.get());
    }
    for (auto& c : components) {
        if (c) engine::Object::DestroyImmediate(c.get());
    }
    for (auto& l : listeners) {
        if (l) engine::Object::DestroyImmediate(l.get());
    }
}

void LevelManager::PushLightingRecord(LightingRecordData* record) {
    EnsureReset();
    if (!record || record == activeLightingRecord) return;
    // With A active, pushing B leaves the list as [A] and B active.
    if (activeLightingRecord) modifiedLightings.push_back(activeLightingRecord);
    else if (modifiedLightings.empty()) {
        levelLighting.CaptureRenderSettings();
        levelLightingSaved = true;
    }
    activeLightingRecord = record;
    UpdateRenderSettings();
}

void LevelManager::PopLightingRecord(LightingRecordData* record) {
    if (!record) return;
    if (record == activeLightingRecord) {
        // Cleared before the next push, which would otherwise put the popped record back into the
        // list.
        activeLightingRecord = nullptr;
        for (auto it = modifiedLightings.rbegin(); it != modifiedLightings.rend(); ++it) {
            if (!*it) continue;
            // Copied out because the erase invalidates the iterator; the return below keeps the
            // loop from using it again.
            LightingRecordData* again = *it;
            modifiedLightings.erase(std::find(modifiedLightings.begin(), modifiedLightings.end(), again));
            PushLightingRecord(again);
            return;
        }
        UpdateRenderSettings();
        return;
    }
    // A covered record just leaves the list and the settings stay, since the active record decides
    // them. An unknown record is ignored.
    auto it = std::find(modifiedLightings.begin(), modifiedLightings.end(), record);
    if (it != modifiedLightings.end()) modifiedLightings.erase(it);
}

void LevelManager::UpdateRenderSettings() {
    // Counts every call, including those that find nothing to apply.
    ++renderSettingsApplied;
    if (activeLightingRecord) activeLightingRecord->ApplyToRenderSettings();
    else if (levelLightingSaved) levelLighting.ApplyToRenderSettings();
}

// With currentLevel gone, a load still waiting for its bundle ends at its next check without
// running its callback.
void LevelManager::OnDestroy() { currentLevel.reset(); }

}  // namespace zirvel
