#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/AsyncOperation.h"
#include "engine/scene/Event.h"

namespace engine {

class GameObject;

namespace detail {
struct SceneData;
}

// A handle to a scene; reads as invalid once the scene is unloaded.
class Scene {
public:
    Scene() = default;
    // The scene with this handle (invalid when there is none).
    static Scene FromHandle(int handle);

    bool IsValid() const;
    int handle() const { return m_handle; }
    const std::string& name() const;
    const std::string& path() const;
    int buildIndex() const;
    bool isLoaded() const;
    int rootCount() const;
    // Root objects in order.
    std::vector<GameObject*> GetRootGameObjects() const;

    friend bool operator==(const Scene& a, const Scene& b) { return a.m_handle == b.m_handle; }
    friend bool operator!=(const Scene& a, const Scene& b) { return a.m_handle != b.m_handle; }

private:
    friend class SceneManager;
    friend class GameObject;
    explicit Scene(int handle) : m_handle(handle) {}
    detail::SceneData* data() const;
    int m_handle = 0;
};

enum class LoadSceneMode { Single, Additive };

// Where a loadable scene asset is, as the assets layer reports it.
struct SceneAssetLocation {
    std::string path;  // "Assets/GameRes/Scenes/Town.unity"
    std::string name;  // "Town"
};

// The loaded scenes, the active scene and the persistent scene that keeps DontDestroyOnLoad
// objects (it is not counted among the loaded scenes).
class SceneManager {
public:
    static int sceneCount();
    static Scene GetSceneAt(int index);
    static Scene GetActiveScene();
    // The scene must be loaded; returns whether it became the active one.
    static bool SetActiveScene(Scene scene);
    static Scene GetSceneByName(std::string_view name);
    static Scene GetSceneByPath(std::string_view path);
    // A new empty scene, loaded additively (not active). Refused for an empty name or one a
    // loaded scene already has.
    static Scene CreateScene(const std::string& name);
    static Scene persistentScene();

    // Moves a root object (with its children) to another loaded scene.
    static void MoveGameObjectToScene(GameObject* go, Scene scene);

    // Unloads at the end of this frame: the scene's objects are destroyed (OnDisable, then
    // OnDestroy), sceneUnloaded is raised, then the operation completes. Null (with an error)
    // for an invalid scene, the persistent scene or the last loaded scene.
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene scene);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view nameOrPath);

    // Loads a scene asset from the loaded bundles through the loader the assets layer sets.
    // Null (with an error) when no loader knows the scene. The load happens at the end of the
    // frame (and of each later frame until allowSceneActivation): Single first makes the new
    // scene active and unloads every other loaded scene, then the new scene's objects are
    // built, sceneLoaded is raised and the operation completes.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view nameOrPath,
                                                          LoadSceneMode mode = LoadSceneMode::Single);

    // The assets layer's scene loader: `resolve` answers where a scene is (or nothing), `build`
    // creates its objects as roots of the given scene (called when the load activates).
    using SceneResolver = std::function<std::optional<SceneAssetLocation>(std::string_view nameOrPath)>;
    using SceneBuilder = std::function<void(const SceneAssetLocation& location, Scene target)>;
    static void SetSceneLoader(SceneResolver resolve, SceneBuilder build);

    static Event<Scene, LoadSceneMode>& sceneLoaded();
    static Event<Scene>& sceneUnloaded();
    // (previous active scene, new active scene)
    static Event<Scene, Scene>& activeSceneChanged();

    // Engine side.
    // One empty active scene named "Main" (a fresh engine); everything else is gone.
    static void Reset();
    // Destroys every object of every scene (shutdown).
    static void DestroyAll();
    // End-of-frame work: pending unloads and loads.
    static void AdvanceOperations();

private:
    friend class GameObject;
    friend class Transform;
    friend class Scene;
    static detail::SceneData* ActiveData();
    static detail::SceneData* DetachedData();
    static detail::SceneData* PersistentData();
    static detail::SceneData* Lookup(int handle);
    // Moves a root object to the end of another scene's roots (activating a detached one).
    static void MoveRoot(GameObject* go, detail::SceneData* to);
};

}  // namespace engine
