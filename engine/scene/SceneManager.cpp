/*
 * Scene data lives in one shared state and is reached through integer handles that are looked up
 * again on use, so a handle to a removed scene simply finds nothing. Requests to load or unload
 * just join a queue, and AdvanceOperations carries them out later, unloads before loads. Callbacks
 * raised on the way may call back into this code, which is why queues are moved out before they
 * are walked and scenes are looked up again after a callback. Objects can also sit in a persistent
 * scene or a detached one, both kept apart from the loaded list.
 */
#include <memory>

#include "engine/base/Debug.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/internal/SceneData.h"
#include "engine/scene/internal/SceneInternal.h"

namespace engine {

namespace {

struct PendingUnload {
    // A handle rather than a pointer, since the scene may already be removed when the request's
    // turn comes.
    int handle;
    std::shared_ptr<AsyncOperation> op;
};

struct PendingLoad {
    // Resolved when the load is requested, so the resolver is not asked again when the load
    // activates.
    SceneAssetLocation location;
    LoadSceneMode mode;
    std::shared_ptr<AsyncOperation> op;
    bool reported = false;  // progress 0.9 given
};

struct ScenesState {
    // Loaded scenes in load order.
    std::vector<std::unique_ptr<detail::SceneData>> scenes;
    std::unique_ptr<detail::SceneData> persistent;
    std::unique_ptr<detail::SceneData> detached = std::make_unique<detail::SceneData>();
    // Handle of the active scene; 0 means there is none, and Lookup answers null for it.
    int active = 0;
    std::vector<PendingUnload> unloads;
    std::vector<PendingLoad> loads;
    SceneManager::SceneResolver resolve;
    SceneManager::SceneBuilder build;
    Event<Scene, LoadSceneMode> sceneLoaded;
    Event<Scene> sceneUnloaded;
    Event<Scene, Scene> activeSceneChanged;
};

ScenesState& S() {
    static ScenesState state;
    return state;
}

// Never reset, so that a handle kept from an earlier scene cannot name a new one.
int g_nextHandle = 1;

std::unique_ptr<detail::SceneData> NewScene(std::string name, std::string path) {
    auto data = std::make_unique<detail::SceneData>();
    // Counting starts at 1, which leaves 0 free to mean no scene.
    data->handle = g_nextHandle++;
    data->name = std::move(name);
    data->path = std::move(path);
    return data;
}

// Creates whatever is missing and leaves the rest alone, so it can be called at any entry point.
// In a fresh process the persistent scene takes handle 1 and Main takes handle 2. The active
// handle is assigned directly, so activeSceneChanged is not raised for Main.
void EnsureStarted() {
    ScenesState& s = S();
    // Set on each call because Reset puts a new SceneData here.
    s.detached->detached = true;
    if (!s.persistent) {
        s.persistent = NewScene("DontDestroyOnLoad", "");
        s.persistent->persistent = true;
        s.persistent->loaded = true;
    }
    if (s.scenes.empty()) {
        auto main = NewScene("Main", "");
        main->loaded = true;
        main->buildIndex = 0;
        s.active = main->handle;
        s.scenes.push_back(std::move(main));
    }
}

// Destroys every root of a scene; objects made by their OnDestroy go in later passes.
void DestroyRoots(detail::SceneData* scene) {
    // The pass limit ends the loop even when each OnDestroy creates another root.
    for (int pass = 0; pass < 16 && !scene->roots.empty(); ++pass) {
        // A copy, because destroying objects changes the scene's own list during the walk.
        std::vector<GameObject*> roots = scene->roots.items();
        for (GameObject* go : roots) Object::DestroyImmediate(go);
    }
    if (!scene->roots.empty()) {
        Debug::LogError("Scene '" + scene->name + "' kept making objects while it was torn down.");
        scene->roots.clear();
    }
}

int IndexOf(int handle) {
    const auto& scenes = S().scenes;
    for (size_t i = 0; i < scenes.size(); ++i) {
        if (scenes[i]->handle == handle) return static_cast<int>(i);
    }
    return -1;
}

void ChangeActive(int handle) {
    ScenesState& s = S();
    if (s.active == handle) return;
    Scene previous = s.active ? Scene::FromHandle(s.active) : Scene();
    // Stored before the event is raised, so a handler that asks for the active scene gets the new
    // one.
    s.active = handle;
    s.activeSceneChanged.Raise(previous, Scene::FromHandle(handle));
}

// Removes a loaded scene now: its objects go, the active scene moves on, sceneUnloaded.
void UnloadNow(int handle) {
    ScenesState& s = S();
    int index = IndexOf(handle);
    if (index < 0) return;
    detail::SceneData* data = s.scenes[static_cast<size_t>(index)].get();
    // Set here as well as in UnloadSceneAsync, because a Single load comes straight to this
    // function. It keeps SetActiveScene and MoveGameObjectToScene from accepting the scene during
    // teardown.
    data->unloading = true;
    DestroyRoots(data);
    data->loaded = false;
    Scene gone = Scene::FromHandle(handle);
    if (s.active == handle) {
        int next = 0;
        // The successor is the first other loaded scene in load order: with A, B and C loaded and
        // A active, removing A makes B active.
        for (const auto& other : s.scenes) {
            if (other->handle != handle && other->loaded) {
                next = other->handle;
                break;
            }
        }
        if (next) ChangeActive(next);
    }
    // Raised while the scene is still in the list, so handlers can read its name and path through
    // the handle, although isLoaded already answers false.
    s.sceneUnloaded.Raise(gone);
    // Searched again because the callbacks above may have added or removed scenes, which would
    // make the earlier index stale.
    index = IndexOf(handle);
    if (index >= 0) s.scenes.erase(s.scenes.begin() + index);
    // Still equal when no other loaded scene was found; ActiveData then falls back to the
    // persistent scene.
    if (s.active == handle) s.active = 0;
}

}  // namespace

// Scene.

detail::SceneData* Scene::data() const { return SceneManager::Lookup(m_handle); }

// Does not check the handle; IsValid and the accessors find out by looking it up.
Scene Scene::FromHandle(int handle) { return Scene(handle); }

bool Scene::IsValid() const { return data() != nullptr; }

const std::string& Scene::name() const {
    // Gives an invalid scene something to return by reference. For a valid one the reference
    // points into the scene's data and must not be kept past its unload.
    static const std::string empty;
    auto* d = data();
    return d ? d->name : empty;
}

const std::string& Scene::path() const {
    static const std::string empty;
    auto* d = data();
    return d ? d->path : empty;
}

int Scene::buildIndex() const {
    auto* d = data();
    return d ? d->buildIndex : -1;
}

bool Scene::isLoaded() const {
    auto* d = data();
    return d && d->loaded;
}

int Scene::rootCount() const {
    auto* d = data();
    return d ? static_cast<int>(d->roots.size()) : 0;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    auto* d = data();
    return d ? d->roots.items() : std::vector<GameObject*>{};
}

// SceneManager.

detail::SceneData* SceneManager::Lookup(int handle) {
    if (handle == 0) return nullptr;
    ScenesState& s = S();
    for (const auto& d : s.scenes) {
        if (d->handle == handle) return d.get();
    }
    // The persistent scene can be found by handle although it is not in the loaded list; the
    // detached scene is not searched at all.
    if (s.persistent && s.persistent->handle == handle) return s.persistent.get();
    return nullptr;
}

detail::SceneData* SceneManager::ActiveData() {
    EnsureStarted();
    detail::SceneData* d = Lookup(S().active);
    // With no loaded scene left (all unloading) new objects go to the persistent scene.
    return d ? d : S().persistent.get();
}

detail::SceneData* SceneManager::DetachedData() {
    EnsureStarted();
    return S().detached.get();
}

detail::SceneData* SceneManager::PersistentData() {
    EnsureStarted();
    return S().persistent.get();
}

int SceneManager::sceneCount() {
    EnsureStarted();
    return static_cast<int>(S().scenes.size());
}

Scene SceneManager::GetSceneAt(int index) {
    EnsureStarted();
    const auto& scenes = S().scenes;
    if (index < 0 || index >= static_cast<int>(scenes.size())) {
        Debug::LogError("Scene index " + std::to_string(index) + " is out of range.");
        return Scene();
    }
    return Scene(scenes[static_cast<size_t>(index)]->handle);
}

Scene SceneManager::GetActiveScene() {
    EnsureStarted();
    return Scene(S().active);
}

bool SceneManager::SetActiveScene(Scene scene) {
    EnsureStarted();
    detail::SceneData* d = scene.data();
    // A scene queued for unload is refused from the moment of the request, not from the end of the
    // frame.
    if (!d || d->persistent || !d->loaded || d->unloading) {
        Debug::LogError("SetActiveScene failed: the scene is not loaded.");
        return false;
    }
    ChangeActive(d->handle);
    return true;
}

Scene SceneManager::GetSceneByName(std::string_view name) {
    EnsureStarted();
    // The first match in load order wins, since loading the same asset twice gives two scenes of
    // one name. The persistent scene is not searched.
    for (const auto& d : S().scenes) {
        if (d->name == name) return Scene(d->handle);
    }
    return Scene();
}

Scene SceneManager::GetSceneByPath(std::string_view path) {
    EnsureStarted();
    if (path.empty()) return Scene();
    for (const auto& d : S().scenes) {
        if (d->path == path) return Scene(d->handle);
    }
    return Scene();
}

Scene SceneManager::CreateScene(const std::string& name) {
    EnsureStarted();
    if (name.empty()) {
        Debug::LogError("CreateScene needs a scene name.");
        return Scene();
    }
    if (GetSceneByName(name).IsValid()) {
        Debug::LogError("A scene named '" + name + "' is already loaded.");
        return Scene();
    }
    auto data = NewScene(name, "");
    data->loaded = true;
    // Read before the move below leaves data null.
    int handle = data->handle;
    S().scenes.push_back(std::move(data));
    return Scene(handle);
}

Scene SceneManager::persistentScene() {
    EnsureStarted();
    return Scene(S().persistent->handle);
}

void SceneManager::MoveRoot(GameObject* go, detail::SceneData* to) {
    if (go->m_scene == to) return;
    // The erase must come first: a root has one slot number, shared by whichever list holds it. If
    // push_back ran first and changed slot 3 to 10, erase would look at position 10 of the old
    // list and not find the object there.
    go->m_scene->roots.erase(go);
    to->roots.push_back(go);
    go->SetSceneRecursive(to);
    go->UpdateActiveInHierarchy();
}

void SceneManager::MoveGameObjectToScene(GameObject* go, Scene scene) {
    EnsureStarted();
    detail::SceneData* d = scene.data();
    // A null, dead or half destroyed object is ignored without an error, unlike an unsuitable
    // target scene.
    if (!go || !go->alive() || go->m_tearingDown) return;
    // The building flag admits objects while the loader is still filling the scene, before loaded
    // is set.
    if (!d || d->persistent || !(d->loaded || d->building) || d->unloading) {
        Debug::LogError("MoveGameObjectToScene: the target scene is not loaded.");
        return;
    }
    if (go->transform()->parent()) {
        Debug::LogError("MoveGameObjectToScene: '" + go->name() + "' is not a root object.");
        return;
    }
    MoveRoot(go, d);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene scene) {
    EnsureStarted();
    ScenesState& s = S();
    detail::SceneData* d = scene.data();
    if (!d || d->persistent) {
        Debug::LogError("Scene to unload is invalid.");
        return nullptr;
    }
    if (d->unloading) {
        Debug::LogError("Scene '" + d->name + "' is already being unloaded.");
        return nullptr;
    }
    // Counts the scenes not yet marked for unload, this one included. With three scenes loaded,
    // the first request sees 3 and the second sees 2, so both pass; the third sees 1 and is
    // refused.
    int remaining = 0;
    for (const auto& other : s.scenes) remaining += other->unloading ? 0 : 1;
    if (remaining <= 1) {
        Debug::LogError("Unloading the last loaded scene '" + d->name + "' is not supported.");
        return nullptr;
    }
    // Marked now, not when the unload runs, so that further requests in the same frame are counted
    // correctly.
    d->unloading = true;
    auto op = std::make_shared<AsyncOperation>();
    s.unloads.push_back({d->handle, op});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view nameOrPath) {
    // A path match takes precedence over a name match. When neither is found, the invalid scene
    // goes on to the other overload, which logs the error and returns null.
    Scene scene = GetSceneByPath(nameOrPath);
    if (!scene.IsValid()) scene = GetSceneByName(nameOrPath);
    return UnloadSceneAsync(scene);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view nameOrPath, LoadSceneMode mode) {
    EnsureStarted();
    ScenesState& s = S();
    std::optional<SceneAssetLocation> location;
    if (s.resolve) {
        try {
            location = s.resolve(nameOrPath);
        } catch (...) {
            Debug::LogCurrentException();
        }
    }
    if (!location) {
        Debug::LogError("Scene '" + std::string(nameOrPath) +
                        "' couldn't be loaded because it has not been added to the build settings or the "
                        "AssetBundle has not been loaded.");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    s.loads.push_back({std::move(*location), mode, op});
    return op;
}

// Reset drops both functions, so the assets layer has to set them again afterwards.
void SceneManager::SetSceneLoader(SceneResolver resolve, SceneBuilder build) {
    S().resolve = std::move(resolve);
    S().build = std::move(build);
}

Event<Scene, LoadSceneMode>& SceneManager::sceneLoaded() { return S().sceneLoaded; }
Event<Scene>& SceneManager::sceneUnloaded() { return S().sceneUnloaded; }
Event<Scene, Scene>& SceneManager::activeSceneChanged() { return S().activeSceneChanged; }

void SceneManager::AdvanceOperations() {
    ScenesState& s = S();
    EnsureStarted();

    // Taken out of the state first, so an unload requested by a handler during this loop waits for
    // the next call.
    std::vector<PendingUnload> unloads = std::move(s.unloads);
    s.unloads.clear();
    for (PendingUnload& u : unloads) {
        UnloadNow(u.handle);
        // Completes even when UnloadNow found no scene, for instance because a Single load removed
        // it after the request was queued.
        u.op->Complete();
    }

    // Loads queued during this pass (by a sceneLoaded handler) wait for the next frame.
    std::vector<PendingLoad> loads = std::move(s.loads);
    s.loads.clear();
    std::vector<PendingLoad> waiting;
    for (PendingLoad& load : loads) {
        if (!load.op->allowSceneActivation()) {
            // A held load stays at 0.9 and is tried again on the next call.
            load.op->SetProgress(0.9f);
            waiting.push_back(std::move(load));
            continue;
        }
        auto data = NewScene(load.location.name, load.location.path);
        int handle = data->handle;
        // Added before the others are unloaded, so the list keeps a scene throughout a Single
        // load.
        s.scenes.push_back(std::move(data));
        Scene scene(handle);
        if (load.mode == LoadSceneMode::Single) {
            // Switching first means that objects created by OnDestroy handlers in the old scenes
            // land in the new scene.
            ChangeActive(handle);
            // Handles are gathered first because UnloadNow erases from the list being walked.
            std::vector<int> others;
            for (const auto& d : s.scenes) {
                if (d->handle != handle) others.push_back(d->handle);
            }
            for (int other : others) UnloadNow(other);
        }
        if (s.build) {
            if (detail::SceneData* d = Lookup(handle)) d->building = true;
            try {
                s.build(load.location, scene);
            } catch (...) {
                Debug::LogCurrentException();
            }
        }
        // Looked up again because the builder may have changed the scenes. After a builder
        // exception the scene still counts as loaded, with whatever was built, and the operation
        // completes.
        if (detail::SceneData* d = Lookup(handle)) {
            d->building = false;
            d->loaded = true;
        }
        s.sceneLoaded.Raise(scene, load.mode);
        load.op->Complete();
    }
    // Held loads go behind those that handlers queued during this pass.
    for (PendingLoad& w : waiting) s.loads.push_back(std::move(w));
}

void SceneManager::DestroyAll() {
    ScenesState& s = S();
    // Walked by index with the size read each time, because an OnDestroy handler may create a
    // scene and grow the list.
    for (size_t i = 0; i < s.scenes.size(); ++i) DestroyRoots(s.scenes[i].get());
    if (s.persistent) DestroyRoots(s.persistent.get());
    DestroyRoots(s.detached.get());
}

void SceneManager::Reset() {
    // Runs while the scenes and event handlers are still in place, since OnDestroy code may use
    // them.
    DestroyAll();
    ScenesState& s = S();
    s.scenes.clear();
    s.persistent.reset();
    s.detached = std::make_unique<detail::SceneData>();
    s.active = 0;
    s.unloads.clear();
    s.loads.clear();
    s.resolve = nullptr;
    s.build = nullptr;
    s.sceneLoaded.Clear();
    s.sceneUnloaded.Clear();
    s.activeSceneChanged.Clear();
    EnsureStarted();
}

}  // namespace engine
