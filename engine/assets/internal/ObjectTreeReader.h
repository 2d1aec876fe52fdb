#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace engine {

// Builds scene objects from their content form (see content.md):
//   { "name": "Door", "active": true, "tag": "Untagged", "layer": 0,
//     "transform": {"position": [x, y, z], "rotation": [x, y, z] (Euler degrees) or [x, y, z, w],
//                   "scale": [x, y, z]},
//     "components": [ {"type": "Light", "enabled": true, "fields": {...}} ],
//     "children": [ ...objects... ] }
// Objects are built detached (in no scene), so no component wakes while the tree is read.
// Object references in fields ({"$ref": "Child/Sub", "component": "Light"}) are paths of
// object names: in a template from its root ("" is the root itself), in a scene from the
// scene's roots (the first name is a root's). They are resolved once the whole tree exists.
class ObjectTreeReader {
public:
    // A template: one root; `created` sees the root as soon as it exists.
    static GameObject* ReadTemplate(const Json& doc, ReadContext& ctx, std::string_view defaultName,
                                    const std::function<void(GameObject*)>& created = {});
    // The roots of a scene, in order (detached).
    static std::vector<GameObject*> ReadSceneRoots(const Json& roots, ReadContext& ctx);

    // Levels of objects a tree may have; children past it are left out with a warning.
    static constexpr int kMaxDepth = 500;

private:
    static GameObject* ReadObject(const Json& j, Transform* parent, ReadContext& ctx, std::string_view defaultName,
                                  const std::function<void(GameObject*)>& created, int depth = 0);
    static void ReadTransform(const Json& j, Transform* t, ReadContext& ctx);
    static void ReadComponent(const Json& j, GameObject* go, ReadContext& ctx);
};

}  // namespace engine
