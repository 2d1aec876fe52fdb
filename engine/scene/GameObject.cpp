/*
 * Creates, activates, searches and tears down the objects of the scene tree. Creation goes through
 * Make, which links the new object under a parent or into a scene's root list and only then works
 * out its active state. That state is cached per object and pushed down by PropagateActive, which
 * refreshes an object's components before it enters the children. Destruction marks the whole
 * subtree, sends the messages, unlinks it and then releases it from the leaves up. Changes to the
 * tree or to active states bump one shared counter.
 */
#include "engine/scene/GameObject.h"

#include "engine/base/Debug.h"
#include "engine/scene/HierarchyVersion.h"
#include "engine/scene/internal/SceneData.h"
#include "engine/scene/internal/SceneInternal.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
uint64_t s_hierarchyVersion = 1;
}  // namespace

uint64_t HierarchyVersion() { return s_hierarchyVersion; }

void detail::HierarchyChanged() { ++s_hierarchyVersion; }

// The Transform goes in first, and the lookups in the header and PropagateActive count on finding
// it at the front. The object is not linked to a parent or a root list yet; Make does that.
GameObject::GameObject(std::string name, detail::SceneData* scene) : Object(std::move(name)), m_scene(scene) {
    m_transform = new Transform();
    m_transform->m_gameObject = this;
    m_components.push_back(m_transform);
}

GameObject::~GameObject() = default;

GameObject* GameObject::Make(std::string name, detail::SceneData* scene, Transform* parent) {
    // A child added during teardown would be missing from the list that OnDestroyObject has
    // already collected. The object is still made, but as a root of `scene`.
    if (parent && (!parent->alive() || parent->gameObject()->m_tearingDown)) {
        Debug::LogError("Cannot create '" + name + "' under an object that is being destroyed.");
        parent = nullptr;
    }
    // The scene comes from the parent's root because only a root's m_scene is kept current; the
    // parent's own pointer may be out of date after a move.
    GameObject* go = new GameObject(std::move(name), parent ? parent->root()->gameObject()->m_scene : scene);
    if (parent) {
        go->m_transform->m_parent = parent;
        parent->m_children.push_back(go->m_transform);
    } else {
        go->m_scene->roots.push_back(go);
    }
    detail::HierarchyChanged();
    // Must follow the linking above: both the parent's state and the detached test are read
    // through the parent chain.
    go->UpdateActiveInHierarchy();
    return go;
}

GameObject* GameObject::Create(std::string name) { return Make(std::move(name), SceneManager::ActiveData(), nullptr); }

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return Make(std::move(name), SceneManager::ActiveData(), parent);
}

GameObject* GameObject::CreateDetached(std::string name) {
    return Make(std::move(name), SceneManager::DetachedData(), nullptr);
}

// The scene is held by the root of the tree: moving a subtree between scenes touches one object.
Scene GameObject::scene() const {
    const detail::SceneData* s = m_transform->root()->gameObject()->m_scene;
    return s && !s->detached ? Scene(s->handle) : Scene();
}

bool GameObject::isDetached() const {
    const detail::SceneData* s = m_transform->root()->gameObject()->m_scene;
    return !s || s->detached;
}

void GameObject::set_layer(int layer) {
    if (layer < 0 || layer > 31) {
        Debug::LogError("A game object can only be in one layer. The layer needs to be in the range [0...31]");
        return;
    }
    m_layer = layer;
}

void GameObject::SetActive(bool value) {
    // Below an inactive parent only m_activeSelf changes: the combined state stays false and
    // PropagateActive returns at once.
    if (m_activeSelf == value || !alive()) return;
    // A dying object keeps its state: its teardown already sent OnDisable.
    if (m_tearingDown) return;
    m_activeSelf = value;
    UpdateActiveInHierarchy();
}

// A root counts as having an active parent, so its state rests on its own flag and on whether its
// scene is detached.
bool GameObject::ParentActive() const {
    Transform* p = m_transform->m_parent;
    return p ? p->gameObject()->m_activeInHierarchy : true;
}

// The climb to the root for the detached test happens once here; the objects below receive the
// combined result as an argument.
void GameObject::UpdateActiveInHierarchy() { PropagateActive(ParentActive() && !isDetached()); }

void GameObject::PropagateActive(bool parentActive) {
    const bool now = m_activeSelf && parentActive && !m_tearingDown;
    // A subtree whose state does not change is not entered.
    if (now == m_activeInHierarchy) return;
    // Stored before any callback runs, so that callbacks see the new state and a nested SetActive
    // compares against it.
    m_activeInHierarchy = now;
    detail::HierarchyChanged();
    if (m_components.size() == 1 && m_components.front() == m_transform) {
        // A bare object (a bone): the Transform has no messages of its own, so its state follows
        // here without a copy of the list or a call that does nothing.
        Transform* t = m_transform;
        if (t->alive()) {
            const bool live = now && !t->m_tearingDown;
            // Set before the next line, which reads it; otherwise a first activation would leave
            // the Transform not enabled.
            if (live) t->m_awoken = true;
            t->m_activeAndEnabled = live && t->m_enabled && t->m_awoken;
        }
    } else {
        // A callback may add or remove components, so the loop runs over a copy and skips entries
        // that have since left this object or died.
        detail::Snapshot<Component> comps(m_components);
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i];
            if (c->m_gameObject != this || !c->alive()) continue;
            c->RefreshState();
            // Tests the member and not `now`, because RefreshState can run code that switches this
            // object back on or destroys the component.
            if (!m_activeInHierarchy && c->alive()) c->OnObjectDeactivated();
        }
    }
    const std::vector<Transform*>& children = m_transform->m_children.items();
    if (children.empty()) return;
    if (children.size() == 1) {
        // One child (a link of a bone chain): the copy of the list is that one pointer.
        Transform* t = children.front();
        if (t->m_parent == m_transform && t->alive()) t->gameObject()->PropagateActive(m_activeInHierarchy);
        return;
    }
    // Same precaution as for the components: a child that a callback moved elsewhere is skipped,
    // since its new parent decides its state.
    detail::Snapshot<Transform> kids(children);
    for (size_t i = 0; i < kids.size(); ++i) {
        Transform* t = kids[i];
        if (t->m_parent != m_transform || !t->alive()) continue;
        // Read again for each child: a callback may have changed this object's state, and
        // children share its scene.
        t->gameObject()->PropagateActive(m_activeInHierarchy);
    }
}

// Takes ownership only on success. On each refusal the unique_ptr still holds the component and
// deletes it on return; after release() the list's raw pointer is what keeps track of it.
Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    if (!alive() || m_tearingDown) {
        Debug::LogError("Cannot add a component to '" + name() + "' while it is being destroyed.");
        return nullptr;
    }
    if (component->m_gameObject) {
        Debug::LogError("A component can be attached to one object only.");
        return nullptr;
    }
    Component* c = component.release();
    c->m_gameObject = this;
    m_components.push_back(c);
    detail::HierarchyChanged();
    // Comes last so that callbacks started here already find the component attached and listed.
    c->RefreshState();
    return c;
}

// Only unlinks the component and does not free it. An unknown pointer changes nothing, not even
// the hierarchy version.
void GameObject::RemoveComponent(Component* c) {
    for (auto it = m_components.begin(); it != m_components.end(); ++it) {
        if (*it == c) {
            m_components.erase(it);
            detail::HierarchyChanged();
            return;
        }
    }
}

// Lists each parent before its children: A with children B and C, and D under B, gives A, B, D, C.
// OnDestroyObject relies on this order forwards for messages and backwards for release.
void GameObject::CollectSubtree(std::vector<GameObject*>& out) {
    out.push_back(this);
    for (Transform* child : m_transform->m_children) child->gameObject()->CollectSubtree(out);
}

void GameObject::CollectActiveSubtree(std::vector<GameObject*>& out) {
    // An inactive object has no active descendants, so the whole branch can be dropped here.
    if (!m_activeInHierarchy) return;
    out.push_back(this);
    for (Transform* child : m_transform->m_children) child->gameObject()->CollectActiveSubtree(out);
}

void GameObject::OnDestroyObject() {
    std::vector<GameObject*> subtree;
    CollectSubtree(subtree);
    // The whole subtree is marked before the first message goes out, so a callback cannot
    // activate, extend or parent anything to an object that is about to go. The object this was
    // called on is passed over by MarkDestroying here and by FinishDestroy below.
    for (GameObject* go : subtree) {
        go->m_tearingDown = true;
        if (go != this) MarkDestroying(go);
        for (Component* c : go->m_components) {
            c->m_tearingDown = true;
            MarkDestroying(c);
        }
    }
    // Every OnDisable first, parents before children, then every OnDestroy.
    for (GameObject* go : subtree) {
        detail::Snapshot<Component> comps(go->m_components);
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i];
            c->RefreshState();
            c->OnTeardown();
        }
    }
    // A separate pass, so that no OnDestroy runs while another component of the subtree still
    // waits for its OnDisable. Components that never awoke, such as those on an object that was
    // never active, get no OnDestroy.
    for (GameObject* go : subtree) {
        detail::Snapshot<Component> comps(go->m_components);
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i];
            if (c->m_awoken) detail::Guard([c] { c->OnDestroy(); });
        }
    }
    // Unlinked only after the messages, so that callbacks can still climb to the parents. The
    // links inside the subtree go in the loop below.
    m_transform->RemoveFromParentList();
    detail::HierarchyChanged();
    // Children first, so that nothing dead is reachable from something alive.
    for (size_t i = subtree.size(); i-- > 0;) {
        GameObject* go = subtree[i];
        for (Component* c : go->m_components) FinishDestroy(c);
        go->m_components.clear();
        go->m_transform->m_children.clear();
        if (go != this) FinishDestroy(go);
    }
}

void GameObject::ReleaseStorage() { detail::Graveyard::Bury(this); }

void GameObject::SetSceneRecursive(detail::SceneData* scene) {
    // Only a root's scene is read (see scene()); the objects below follow it without a visit.
    m_scene = scene;
}

// Find.

namespace {

// Empty pieces are dropped: "/a//b/" gives "a" and "b", and "" or "/" gives nothing. The parts are
// views into `path`, which must outlive them.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

// Whether `go`'s ancestors, from its parent upward, carry the names before the last one.
bool AncestorsMatch(const GameObject* go, const std::vector<std::string_view>& parts, bool anchored) {
    const Transform* t = go->transform();
    // For "a/b/c" the object is already known to be "c"; i = 1 checks its parent against "b", then
    // i = 0 the next one up against "a". `parts` must not be empty, as the size is reduced by one.
    for (size_t i = parts.size() - 1; i-- > 0;) {
        t = t->parent();
        if (!t || t->gameObject()->name() != parts[i]) return false;
    }
    // `t` is now the object matched to the first name, or `go` itself for a single name, so "/b"
    // accepts only a root called "b".
    return !anchored || t->parent() == nullptr;
}

// Depth first, each object before its children. True from `visit` ends the whole walk, not just
// this branch.
template <class Visit>
bool WalkActive(GameObject* go, Visit& visit) {
    if (!go->activeInHierarchy()) return false;
    if (visit(go)) return true;
    for (int i = 0; i < go->transform()->childCount(); ++i) {
        if (WalkActive(go->transform()->GetChild(i)->gameObject(), visit)) return true;
    }
    return false;
}

// Scenes go in index order and the persistent scene last, which decides the winner when several
// objects match.
template <class Visit>
void WalkLiveScenes(Visit visit) {
    for (int s = 0; s < SceneManager::sceneCount(); ++s) {
        for (GameObject* root : SceneManager::GetSceneAt(s).GetRootGameObjects()) {
            if (WalkActive(root, visit)) return;
        }
    }
    for (GameObject* root : SceneManager::persistentScene().GetRootGameObjects()) {
        if (WalkActive(root, visit)) return;
    }
}

}  // namespace

GameObject* GameObject::Find(std::string_view name) {
    bool anchored = !name.empty() && name.front() == '/';
    std::vector<std::string_view> parts = SplitPath(name);
    if (parts.empty()) return nullptr;
    GameObject* found = nullptr;
    auto visit = [&](GameObject* go) {
        // The last name is compared first, so ancestors are climbed only for objects that already
        // match it.
        if (go->name() != parts.back() || !AncestorsMatch(go, parts, anchored)) return false;
        found = go;
        return true;
    };
    WalkLiveScenes(visit);
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    auto visit = [&](GameObject* go) {
        if (go->m_tag != tag) return false;
        found = go;
        return true;
    };
    WalkLiveScenes(visit);
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> found;
    auto visit = [&](GameObject* go) {
        if (go->m_tag == tag) found.push_back(go);
        // Never stops the walk, so all matches are gathered.
        return false;
    };
    WalkLiveScenes(visit);
    return found;
}

// Messages.

bool GameObject::SendMessage(std::string_view method, const MessageArg& arg, SendMessageOptions options) {
    bool received = false;
    // Handlers may change the component list, hence the copy and the check on each entry.
    detail::Snapshot<Component> comps(m_components);
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i];
        if (c->m_gameObject != this || !c->alive()) continue;
        const MessageRegistry::Handler* handler = MessageRegistry::Find(*c, method);
        if (!handler) continue;
        // Set before the call: a handler that rejects its argument still counts as a receiver, and
        // only the mismatch is logged.
        received = true;
        // Copy: a handler may register more messages, which can move the table.
        MessageRegistry::Handler h = *handler;
        detail::Guard([&] { h(*c, arg); });
    }
    if (!received && options == SendMessageOptions::RequireReceiver)
        Debug::LogError("SendMessage " + std::string(method) + " has no receiver!");
    return received;
}

void GameObject::DontDestroyOnLoad(Object* target) {
    GameObject* go = dynamic_cast<GameObject*>(target);
    if (!go) {
        if (auto* c = dynamic_cast<Component*>(target)) go = c->gameObject();
    }
    if (!go || !go->alive()) {
        Debug::LogError("DontDestroyOnLoad needs a scene object or a component.");
        return;
    }
    // The scene is held by the root, so a child cannot be kept on its own; its tree would have to
    // move with it.
    if (go->m_transform->m_parent) {
        Debug::LogWarning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
        return;
    }
    if (go->isDetached()) {
        Debug::LogError("DontDestroyOnLoad cannot keep '" + go->name() + "': it is not in a scene.");
        return;
    }
    SceneManager::MoveRoot(go, SceneManager::PersistentData());
}

}  // namespace engine
