#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Component.h"
#include "engine/scene/Message.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace detail {
struct SceneData;
}

// A scene object: a name, a tag, a layer, an active flag, a Transform and components in order.
// Objects live in a scene (the active one when created) and take part in the life cycle; a
// detached object (CreateDetached, used for templates) belongs to no scene, is never active in
// the hierarchy and gets no messages until it is moved into a scene or under a live parent.
class GameObject final : public Object {
public:
    // A new active root object of the active scene.
    static GameObject* Create(std::string name = "New Game Object");
    // A new active object under `parent` (its scene), or a root of the active scene when null.
    static GameObject* Create(std::string name, Transform* parent);
    // A new object in no scene (template building); see above.
    static GameObject* CreateDetached(std::string name = "New Game Object");

    Transform* transform() const { return m_transform; }
    Scene scene() const;
    bool isDetached() const;

    const std::string& tag() const { return m_tag; }
    void set_tag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }
    int layer() const { return m_layer; }
    // 0..31; anything else is refused with an error.
    void set_layer(int layer);

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool value);

    // Constructs T(args...) and attaches it. Awake (and OnEnable) run before this returns when
    // the object is active in the hierarchy. Null when the object is being destroyed.
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    // Attaches a component made elsewhere (a type registry); see MakeComponent.
    Component* AddComponent(std::unique_ptr<Component> component);

    // Components in order; the Transform is first.
    const std::vector<Component*>& components() const { return m_components; }

    // Exact type or derived, first in order.
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    // Depth first, this object first; objects not active in the hierarchy are skipped unless
    // includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object, then its ancestors.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    // Active objects of the loaded scenes. A name with '/' is a path ("a/b": an object "b"
    // whose parent is "a"; a leading '/' anchors the first name at a root).
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    // Calls the handler registered for `method` on every component of this object, enabled or
    // not. With RequireReceiver, no handler logs "SendMessage <method> has no receiver!".
    // Returns whether some component received it.
    bool SendMessage(std::string_view method, const MessageArg& arg = {},
                     SendMessageOptions options = SendMessageOptions::RequireReceiver);
    bool SendMessage(std::string_view method, SendMessageOptions options) {
        return SendMessage(method, MessageArg{}, options);
    }

    // Moves the root object (of a component too) to the persistent scene, so that loading a
    // scene in Single mode keeps it. Only root objects can be kept.
    static void DontDestroyOnLoad(Object* target);

private:
    friend class Component;
    friend class Transform;
    friend class SceneManager;
    friend class Engine;

    GameObject(std::string name, detail::SceneData* scene);
    ~GameObject() override;

    static GameObject* Make(std::string name, detail::SceneData* scene, Transform* parent);
    Component* Attach(std::unique_ptr<Component> component);
    void OnDestroyObject() override;
    void ReleaseStorage() override;

    // Recomputes activeInHierarchy here and below, sending the messages due.
    void UpdateActiveInHierarchy();
    // The same below a parent whose activeInHierarchy is `parentActive`.
    void PropagateActive(bool parentActive);
    bool ParentActive() const;
    // Destroy of a subtree: messages first, then everything is released.
    void CollectSubtree(std::vector<GameObject*>& out);
    // The objects active in the hierarchy, here and below (an inactive one has none below).
    void CollectActiveSubtree(std::vector<GameObject*>& out);
    void RemoveComponent(Component* c);
    void SetSceneRecursive(detail::SceneData* scene);

    template <class T>
    static T* As(Component* c) {
        if constexpr (std::is_same_v<T, Component>) return c;
        else return dynamic_cast<T*>(c);
    }
    template <class T>
    static void CollectInChildren(const GameObject* go, bool includeInactive, std::vector<T*>& out);
    template <class T>
    static T* FirstInChildren(const GameObject* go, bool includeInactive);

    Transform* m_transform = nullptr;
    std::vector<Component*> m_components;
    detail::SceneData* m_scene = nullptr;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;
    bool m_tearingDown = false;
};

// Builds a component for AddComponent(std::unique_ptr<Component>) with the frame-loop flags of
// its type (a type registry's factories use this so that behaviours without Update cost nothing).
template <class T, class... Args>
std::unique_ptr<T> MakeComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    static_assert(!std::is_same_v<T, Transform>, "every object has exactly one Transform");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    if constexpr (std::is_base_of_v<Behaviour, T>) c->m_callbacks = detail::CallbackMaskOf<T>();
    return c;
}

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    return static_cast<T*>(AddComponent(MakeComponent<T>(std::forward<Args>(args)...)));
}

template <class T>
T* GameObject::GetComponent() const {
    if constexpr (std::is_same_v<T, Transform>) {
        return m_transform;
    } else {
        size_t first = 0;
        if constexpr (!std::is_base_of_v<T, Transform>)
            first = !m_components.empty() && m_components.front() == m_transform ? 1 : 0;
        for (size_t i = first; i < m_components.size(); ++i) {
            if (T* t = As<T>(m_components[i])) return t;
        }
        return nullptr;
    }
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    // The Transform comes first and is the only one: a type that cannot be a Transform skips
    // it, so that walking bare objects (bones) tests no type at all.
    size_t first = 0;
    if constexpr (std::is_base_of_v<Transform, T>) {
        if (!m_components.empty())
            if (T* t = As<T>(m_components.front())) out.push_back(t);
        return;
    } else if constexpr (!std::is_base_of_v<T, Transform>) {
        first = !m_components.empty() && m_components.front() == m_transform ? 1 : 0;
    }
    for (size_t i = first; i < m_components.size(); ++i) {
        if (T* t = As<T>(m_components[i])) out.push_back(t);
    }
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    GetComponents(out);
    return out;
}

template <class T>
T* GameObject::FirstInChildren(const GameObject* go, bool includeInactive) {
    if (!includeInactive && !go->m_activeInHierarchy) return nullptr;
    if (T* t = go->GetComponent<T>()) return t;
    for (Transform* child : go->m_transform->m_children) {
        if (T* t = FirstInChildren<T>(child->gameObject(), includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
void GameObject::CollectInChildren(const GameObject* go, bool includeInactive, std::vector<T*>& out) {
    if (!includeInactive && !go->m_activeInHierarchy) return;
    go->GetComponents(out);
    for (Transform* child : go->m_transform->m_children) CollectInChildren(child->gameObject(), includeInactive, out);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    return FirstInChildren<T>(this, includeInactive);
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(this, includeInactive, out);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = m_transform; t; t = t->parent()) {
        const GameObject* go = t->gameObject();
        if (!includeInactive && !go->m_activeInHierarchy) continue;
        if (T* c = go->GetComponent<T>()) return c;
    }
    return nullptr;
}

// Component forwards, here because they need GameObject.
template <class T>
T* Component::GetComponent() const {
    return m_gameObject ? m_gameObject->GetComponent<T>() : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return m_gameObject ? m_gameObject->GetComponents<T>() : std::vector<T*>{};
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_gameObject ? m_gameObject->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return m_gameObject ? m_gameObject->GetComponentsInChildren<T>(includeInactive) : std::vector<T*>{};
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return m_gameObject ? m_gameObject->GetComponentInParent<T>(includeInactive) : nullptr;
}

}  // namespace engine
