/*
 * Copies object trees and single assets. The GameObject overloads only fill a Placement and meet
 * in InstantiateTree, which has CloneNode build the copy outside any scene while a CloneContext
 * records which copy stands for which original. Component fields are copied in a second pass, then
 * the pose is set, and placing the root under a parent or in the active scene comes last because
 * that step wakes it. Assets take a separate, shorter path through Clone and AssetStore.
 */
#include "engine/assets/Instantiate.h"

#include <cxxabi.h>

#include <cstdlib>
#include <set>
#include <typeindex>

#include "engine/assets/TypeRegistry.h"
#include "engine/base/Debug.h"

namespace engine {

namespace {

constexpr const char* kNullOriginal = "The Object you want to instantiate is null.";

// Turns a mangled name such as "N6engine8MaterialE" into "engine::Material", or returns the raw
// name if that fails. The demangler allocates the buffer with malloc, so it must be released with
// free, which accepts the null of a failed call.
std::string Demangled(const std::type_info& type) {
    int status = 0;
    char* text = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && text ? text : type.name();
    std::free(text);
    return out;
}

// A component whose fields still wait for the second pass. The pointers are borrowed; the type
// found by CloneNode is kept to avoid a second lookup.
struct CopyPair {
    const Component* original;
    Component* copy;
    const TypeInfo* type;
};

// Builds the copy out of any scene (so nothing wakes) and records original -> copy.
GameObject* CloneNode(const GameObject* src, Transform* parent, CloneContext& map, std::vector<CopyPair>& pairs) {
    // Only the root of the copy is detached; deeper nodes are created straight under their copied
    // parent.
    GameObject* go = parent ? GameObject::Create(src->name(), parent) : GameObject::CreateDetached(src->name());
    go->set_tag(src->tag());
    go->set_layer(src->layer());
    if (!src->activeSelf()) go->SetActive(false);
    const Transform* st = src->transform();
    Transform* t = go->transform();
    t->SetLocalPositionAndRotation(st->localPosition(), st->localRotation());
    t->set_localScale(st->localScale());
    map.Map(src, go);
    map.Map(st, t);
    TypeRegistry& registry = TypeRegistry::Get();
    for (Component* c : src->components()) {
        // The transform came with the new object and was filled in above, so adding it again here
        // would duplicate it.
        if (c == st || !c->alive()) continue;
        const TypeInfo* type = registry.TypeOf(*c);
        // The registered type must be exactly the component's dynamic class. Creating a component
        // from any other type's entry would give a copy of the wrong class.
        if (!type || !type->canMakeComponent() || type->cppType() != std::type_index(typeid(*c))) {
            Debug::LogWarning("Instantiate: the component " + Demangled(typeid(*c)) + " of '" + src->name() +
                              "' is not a registered type and is not copied.");
            continue;
        }
        std::unique_ptr<Component> made = type->NewComponent();
        // The enabled flag is set before the component is attached. The static cast holds because
        // the check above proved that the new component has the same class as the original.
        if (auto* b = dynamic_cast<const Behaviour*>(c)) static_cast<Behaviour*>(made.get())->set_enabled(b->enabled());
        Component* added = go->AddComponent(std::move(made));
        if (!added) continue;
        map.Map(c, added);
        pairs.push_back({c, added, type});
    }
    for (int i = 0; i < st->childCount(); ++i) CloneNode(st->GetChild(i)->gameObject(), t, map, pairs);
    return go;
}

}  // namespace

namespace detail {

// Clears the component result first, so that every early return leaves it null.
GameObject* InstantiateTree(const GameObject* original, const Placement& p, const Component* component,
                            Component** componentCopy) {
    if (componentCopy) *componentCopy = nullptr;
    if (!original || !original->alive()) {
        Debug::LogError(kNullOriginal);
        return nullptr;
    }
    if (p.parent && !p.parent->alive()) {
        Debug::LogError("Instantiate: the parent was destroyed.");
        return nullptr;
    }
    CloneContext map;
    std::vector<CopyPair> pairs;
    // The root is built without a parent even if one was given. Attaching it now could wake
    // components whose fields are not copied yet.
    GameObject* root = CloneNode(original, nullptr, map, pairs);
    root->set_name(original->name() + "(Clone)");
    // Fields after every copy exists, so that references inside the tree find theirs.
    for (const CopyPair& pair : pairs) {
        pair.type->CopyFields(static_cast<const Object*>(pair.original), static_cast<Object*>(pair.copy), map);
    }

    Transform* t = root->transform();
    const Transform* ot = original->transform();
    if (p.hasPose) {
        if (p.parent) {
            // Converts the world pose to the parent's space. With an unrotated, unscaled parent at
            // (10,0,0), a position of (12,0,0) becomes local (2,0,0); with a parent turned 90
            // degrees about Y, a requested 120 becomes 30.
            t->SetLocalPositionAndRotation(p.parent->InverseTransformPoint(p.position),
                                           Quaternion::Inverse(p.parent->rotation()) * p.rotation);
        } else {
            t->SetLocalPositionAndRotation(p.position, p.rotation);
        }
    } else if (!p.parent || p.worldSpace) {
        // The root is still detached, so its local values are world values. With a parent and no
        // worldSpace this branch is skipped, and the local pose from CloneNode stands.
        t->SetLocalPositionAndRotation(ot->position(), ot->rotation());
        if (p.worldSpace) t->set_localScale(ot->lossyScale());
    }
    // Looked up before placement, since code run on waking may destroy the copy; the result is
    // checked again at the end.
    if (componentCopy && component) *componentCopy = dynamic_cast<Component*>(map.Remap(const_cast<Component*>(component)));

    // Putting the copy in place wakes it.
    if (p.parent) {
        // With a given pose the local values are already relative to the parent, so the flag must
        // be false.
        t->SetParent(p.parent, p.worldSpace && !p.hasPose);
    } else {
        SceneManager::MoveGameObjectToScene(root, SceneManager::GetActiveScene());
        // Still detached means that no scene took the root. It is destroyed here, as nothing else
        // would hold it.
        if (root->alive() && root->isDetached()) {
            Debug::LogError("Instantiate: there is no loaded scene to put '" + root->name() + "' in.");
            Object::DestroyImmediate(root);
            if (componentCopy) *componentCopy = nullptr;
            return nullptr;
        }
    }
    // Waking runs component code that may have destroyed the whole copy, or just the requested
    // component.
    if (!root->alive()) {
        if (componentCopy) *componentCopy = nullptr;
        return nullptr;
    }
    if (componentCopy && *componentCopy && !(*componentCopy)->alive()) *componentCopy = nullptr;
    return root;
}

// Clone returns null for a kind that cannot be copied. Otherwise the copy is renamed and ownership
// passes from the unique_ptr to the asset store; the returned pointer is only borrowed.
Asset* InstantiateAsset(const Asset* original) {
    if (!original || !original->alive()) {
        Debug::LogError(kNullOriginal);
        return nullptr;
    }
    std::unique_ptr<Asset> copy = original->Clone();
    if (!copy) {
        Debug::LogError("Instantiate: '" + original->name() + "' (" + Demangled(typeid(*original)) +
                        ") cannot be copied.");
        return nullptr;
    }
    copy->set_name(original->name() + "(Clone)");
    Asset* raw = copy.release();
    AssetStore::Adopt(raw);
    return raw;
}

}  // namespace detail

GameObject* Instantiate(const GameObject* original) { return detail::InstantiateTree(original, {}, nullptr, nullptr); }

GameObject* Instantiate(const GameObject* original, Transform* parent, bool instantiateInWorldSpace) {
    detail::Placement p;
    p.parent = parent;
    p.worldSpace = instantiateInWorldSpace;
    return detail::InstantiateTree(original, p, nullptr, nullptr);
}

GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation, Transform* parent) {
    detail::Placement p;
    p.parent = parent;
    p.hasPose = true;
    p.position = position;
    p.rotation = rotation;
    return detail::InstantiateTree(original, p, nullptr, nullptr);
}

// Picks the path by dynamic type. A null pointer fails all three casts and ends at the error line,
// which chooses its message accordingly.
Object* InstantiateObject(const Object* original) {
    if (auto* go = dynamic_cast<const GameObject*>(original)) return Instantiate(go);
    if (auto* c = dynamic_cast<const Component*>(original)) return Instantiate(c);
    if (auto* a = dynamic_cast<const Asset*>(original)) return detail::InstantiateAsset(a);
    Debug::LogError(original ? "Instantiate: '" + original->name() + "' cannot be copied." : kNullOriginal);
    return nullptr;
}

}  // namespace engine
