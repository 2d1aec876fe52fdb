/*
 * Drives a component's life-cycle messages from its object's state and forwards name, tag and
 * message calls to that object. RefreshState compares the wanted state with the last one announced
 * and sends just the difference, so it can be called after any change, even from inside a message.
 */
#include "engine/scene/Component.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/internal/SceneInternal.h"
#include "engine/scene/Transform.h"

namespace engine {

std::string Component::s_noName;

Component::~Component() = default;

Transform* Component::transform() const { return m_gameObject ? m_gameObject->transform() : nullptr; }

const std::string& Component::name() const { return m_gameObject ? m_gameObject->name() : s_noName; }

void Component::set_name(std::string name) {
    if (m_gameObject) m_gameObject->set_name(std::move(name));
}

const std::string& Component::tag() const { return m_gameObject ? m_gameObject->tag() : s_noName; }

void Component::set_tag(std::string tag) {
    if (m_gameObject) m_gameObject->set_tag(std::move(tag));
}

bool Component::CompareTag(std::string_view tag) const { return m_gameObject && m_gameObject->CompareTag(tag); }

bool Component::SendMessage(std::string_view method, const MessageArg& arg, SendMessageOptions options) const {
    return m_gameObject && m_gameObject->SendMessage(method, arg, options);
}

void Component::RefreshState() {
    GameObject* go = m_gameObject;
    if (!go || !alive()) return;
    bool live = go->m_activeInHierarchy && !m_tearingDown;
    if (live && !m_awoken) {
        // Set before Awake runs, so a refresh nested in it cannot call Awake again.
        m_awoken = true;
        detail::Guard([this] { Awake(); });
        if (!alive()) return;
        // Awake may have changed what holds; nested refreshes already acted on it.
        live = go->m_activeInHierarchy && !m_tearingDown;
    }
    bool want = live && m_enabled && m_awoken;
    if (want == m_activeAndEnabled) return;
    m_activeAndEnabled = want;
    if (want) {
        // Joins the engine lists before OnEnable. If OnEnable disables the component, the nested
        // refresh can then take it out again; the reverse order would add it after it was
        // disabled.
        OnBecameActive();
        detail::Guard([this] { OnEnable(); });
    } else {
        OnBecameInactive();
        detail::Guard([this] { OnDisable(); });
    }
}

void Component::OnDestroyObject() {
    // Destroying one component; a whole object's teardown handles its components itself.
    m_tearingDown = true;
    RefreshState();
    OnTeardown();
    if (m_awoken) detail::Guard([this] { OnDestroy(); });
    if (m_gameObject) m_gameObject->RemoveComponent(this);
}

// Deletion waits for Graveyard::Flush, because callers up the stack may still be using the
// component.
void Component::ReleaseStorage() { detail::Graveyard::Bury(this); }

}  // namespace engine
