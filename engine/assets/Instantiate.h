#pragma once

#include <type_traits>

#include "engine/assets/Asset.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/scene/GameObject.h"

namespace engine {

// Copies of objects. A scene object (a template or a live one) is copied with its whole tree:
// names, tags, layers, active flags, local poses, and every component of a registered type
// with its serialized fields. References from the copied fields to objects and components
// inside the copied tree point to their copies; others are kept. The copy is built out of any
// scene, then put in place (a root of the active scene, or under `parent`), which wakes its
// active parts: Awake and OnEnable in hierarchy order. The root keeps the original's own active
// flag and is named "<name>(Clone)".
//
// Without a parent the copy takes the original's world position and rotation. With a parent,
// the original's local pose is kept relative to it, or its world pose when
// instantiateInWorldSpace. A given position and rotation are world values.
//
// Null (with an error) for a null or destroyed original.
GameObject* Instantiate(const GameObject* original);
GameObject* Instantiate(const GameObject* original, Transform* parent, bool instantiateInWorldSpace = false);
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);

namespace detail {
struct Placement {
    Transform* parent = nullptr;
    bool worldSpace = false;
    bool hasPose = false;
    Vector3 position;
    Quaternion rotation;
};
// Copies the tree of `original`; when `component` belongs to it, returns its copy through
// `componentCopy`.
GameObject* InstantiateTree(const GameObject* original, const Placement& placement, const Component* component,
                            Component** componentCopy);
Asset* InstantiateAsset(const Asset* original);
}  // namespace detail

// A component: its whole object is copied and the copy's matching component returned.
template <class T>
    requires std::is_base_of_v<Component, T>
T* Instantiate(const T* original, Transform* parent = nullptr, bool instantiateInWorldSpace = false) {
    Component* copy = nullptr;
    detail::Placement p;
    p.parent = parent;
    p.worldSpace = instantiateInWorldSpace;
    detail::InstantiateTree(original ? original->gameObject() : nullptr, p, original, &copy);
    return dynamic_cast<T*>(copy);
}

template <class T>
    requires std::is_base_of_v<Component, T>
T* Instantiate(const T* original, Vector3 position, Quaternion rotation, Transform* parent = nullptr) {
    Component* copy = nullptr;
    detail::Placement p;
    p.parent = parent;
    p.hasPose = true;
    p.position = position;
    p.rotation = rotation;
    detail::InstantiateTree(original ? original->gameObject() : nullptr, p, original, &copy);
    return dynamic_cast<T*>(copy);
}

// An asset: a copy owned by the engine, named "<name>(Clone)"; null (with an error) for kinds
// that cannot be copied.
template <class T>
    requires std::is_base_of_v<Asset, T>
T* Instantiate(const T* original) {
    return dynamic_cast<T*>(detail::InstantiateAsset(original));
}

// Whatever the object is.
Object* InstantiateObject(const Object* original);

}  // namespace engine
