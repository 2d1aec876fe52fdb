#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Object.h"
#include "engine/scene/Message.h"

namespace engine {

class GameObject;
class Transform;
namespace detail {
class FrameLists;
}

// Something attached to a scene object. The engine owns it (through its object); others hold
// Ref<T>. Life-cycle messages are virtual functions a component overrides:
//   Awake           once, when its object is first active in the hierarchy (inside AddComponent
//                   when it already is);
//   OnEnable        after Awake, and whenever enabled && activeInHierarchy becomes true;
//   OnDisable       whenever that becomes false, and before OnDestroy;
//   OnDestroy       when destroyed, if it ever woke;
//   OnTransformParentChanged, OnApplicationQuit.
// Exceptions escaping them are logged and the engine goes on.
class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return m_gameObject; }
    Transform* transform() const;

    // A component's name is its object's name.
    const std::string& name() const override;
    void set_name(std::string name) override;
    const std::string& tag() const;
    void set_tag(std::string tag);
    bool CompareTag(std::string_view tag) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    bool SendMessage(std::string_view method, const MessageArg& arg = {},
                     SendMessageOptions options = SendMessageOptions::RequireReceiver) const;

    // Whether Awake has run.
    bool awoken() const { return m_awoken; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTransformParentChanged() {}
    virtual void OnApplicationQuit() {}

protected:
    Component() = default;

    void OnDestroyObject() override;
    void ReleaseStorage() override;

    // Engine-side hooks for subclasses that join engine lists while enabled and active
    // (behaviours join the frame loop; renderers or colliders may join their systems).
    virtual void OnBecameActive() {}
    virtual void OnBecameInactive() {}
    // Called when the object's activeInHierarchy turns false (routines end there).
    virtual void OnObjectDeactivated() {}
    // Called once while the component is torn down, after OnDisable and before OnDestroy.
    virtual void OnTeardown() {}

    // Enabled flag; only Behaviour exposes it, plain components are always enabled.
    bool m_enabled = true;

    // Re-evaluates Awake and enabled && activeInHierarchy, sending the messages due.
    void RefreshState();

private:
    friend class GameObject;
    friend class Transform;
    friend class Behaviour;
    friend class detail::FrameLists;

    static std::string s_noName;

    GameObject* m_gameObject = nullptr;
    bool m_awoken = false;
    bool m_activeAndEnabled = false;  // OnEnable sent and no OnDisable since
    bool m_tearingDown = false;       // its object is being destroyed
};

}  // namespace engine
