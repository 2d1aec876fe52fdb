#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/dialogue/SubjectLookup.h"
#include "engine/scene/Behaviour.h"
#include "resources/DialoguePrefabData.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace zirvel {

class DialogueConfig;

// Base of the scene loaders that place object-template instances as named children of one
// loader object and find them again by name. Instances come from the template pool and go
// back to it. While it lives, a loader answers the dialogue system's subject lookup with its
// children.
class PrefabLoader : public engine::Behaviour {
    ZIRVEL_TYPE(PrefabLoader, engine::Behaviour)

public:
    using Callback = std::function<void(engine::GameObject*)>;

    // Maps a name to its template's asset path; the base returns the name.
    virtual std::string GetPrefabPath(std::string_view prefabName);
    virtual void OnPrefabLoadedInEditor(engine::GameObject* /*go*/) {}
    // Subclasses write their children into the configuration.
    virtual void UpdateConfig(DialogueConfig* /*config*/) {}
    // A new empty root object of that name.
    virtual engine::GameObject* CreateNewPrefab(std::string_view prefabName);
    // The child of that name ("a/b" descends through children); null when there is none.
    virtual engine::Transform* FindPrefab(std::string_view prefabName);
    virtual void SavePrefabs() {}

    // Only while playing: the template of GetPrefabPath(prefabName) from the pool (synchronous
    // with `sync`, so the callback runs before this returns), placed under the loader with its
    // local pose kept and named prefabName; the callback gets it, or null when none came.
    void AddNewPrefab(std::string_view prefabName, Callback callback, bool sync);
    // Gives every direct child back to the pool (exclude: destroyed and its path released;
    // otherwise parked); outside play the children are destroyed at the end of the frame.
    void ClearProps(bool exclude);
    // An empty list with room for one entry per child.
    std::vector<DialoguePrefabData> GenerageConfigList() const;

    void Awake() override;
    void OnDestroy() override;

private:
    engine::dialogue::SubjectLookup::Handle m_lookup = 0;
};

}  // namespace zirvel
