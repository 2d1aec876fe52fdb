/*
 * Keeps the scene hierarchy and the pose of each object in it. Parent links and sibling lists say
 * where an object stands, while local position, rotation and scale are the stored truth from which
 * world values are derived. Each pose change runs through MarkDirty, which flags the caches of the
 * subtree and queues watched transforms; UpdateWorld later rebuilds a cache when somebody reads
 * it, parents first. SetParent joins both halves: it relinks the object, recomputes its local pose
 * if the world pose is to stay, then tells components and updates activity.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/base/Debug.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/HierarchyVersion.h"
#include "engine/scene/internal/SceneData.h"
#include "engine/scene/internal/SceneInternal.h"

namespace engine {

// One slot per transform serves both kinds of list, because an object is either in its parent's
// children or among its scene's roots, not in both at once.
template <>
uint32_t& SiblingList<Transform>::SlotOf(const Transform* item) {
    // Const callers such as GetSiblingIndex look items up through const pointers, while the list
    // needs a writable slot, hence the cast.
    return const_cast<Transform*>(item)->m_siblingSlot;
}

template <>
uint32_t& SiblingList<GameObject>::SlotOf(const GameObject* item) {
    return SiblingList<Transform>::SlotOf(item->transform());
}

// The answer is false for any caller, so a Transform goes away together with its game object and
// not on its own.
bool Transform::AllowDestroy() const {
    Debug::LogError("Can't destroy Transform component of '" + name() +
                    "'. If you want to destroy the game object, please call 'Destroy' on the game object instead. "
                    "Destroying the transform component is not allowed.");
    return false;
}

// Hierarchy.

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Debug::LogError("Transform child out of bounds");
        return nullptr;
    }
    return m_children[static_cast<size_t>(index)];
}

// Null when there is no game object or it belongs to no scene; callers then skip the list work.
// Meaningful for roots, since it does not look at m_parent.
SiblingList<GameObject>* Transform::RootList() const {
    GameObject* go = gameObject();
    return go && go->m_scene ? &go->m_scene->roots : nullptr;
}

// Unlinks from whichever list holds the object. A root is found through its m_scene, so that field
// must still name the old scene when this runs.
void Transform::RemoveFromParentList() {
    if (m_parent) {
        m_parent->m_children.erase(this);
        m_parent = nullptr;
    } else if (auto* roots = RootList()) {
        roots->erase(gameObject());
    }
}

int Transform::GetSiblingIndex() const {
    if (m_parent) return static_cast<int>(m_parent->m_children.IndexOf(this));
    if (auto* roots = RootList()) return static_cast<int>(roots->IndexOf(gameObject()));
    return 0;
}

// Negative indices become 0. An index past the end is handed on as it is, and SetAsLastSibling
// relies on that by passing size(), one more than the last valid index.
void Transform::SetSiblingIndex(int index) {
    size_t at = index < 0 ? 0 : static_cast<size_t>(index);
    if (m_parent) m_parent->m_children.Move(this, at);
    else if (auto* roots = RootList()) roots->Move(gameObject(), at);
    detail::HierarchyChanged();
}

void Transform::SetAsLastSibling() {
    if (m_parent) SetSiblingIndex(static_cast<int>(m_parent->m_children.size()));
    else if (auto* roots = RootList()) SetSiblingIndex(static_cast<int>(roots->size()));
}

// Walks down one level per path part. For "a/b" the parts are [0,1) and [2,3), and start then
// becomes 4, past the size of 3, which ends the loop. Of several children with one name the first
// in sibling order is taken, with no return to the others if the rest of the path fails below it.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        std::string_view part = path.substr(start, slash - start);
        start = slash + 1;
        // Empty parts are skipped, so "/a", "a//b" and "a/" work like "a", "a/b" and "a".
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (const Transform* child : t->m_children) {
            if (child->gameObject()->name() == part) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        t = next;
    }
    return const_cast<Transform*>(t);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return const_cast<Transform*>(t);
}

// The walk starts at this transform itself, which lets SetParent refuse both self-parenting and
// cycles with one test.
bool Transform::IsChildOf(const Transform* parent) const {
    if (!parent) return false;
    for (const Transform* t = this; t; t = t->m_parent) {
        if (t == parent) return true;
    }
    return false;
}

namespace {
std::vector<GameObject*>& ParentChangeStack() {
    static std::vector<GameObject*> stack;
    return stack;
}
}  // namespace

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // Also covers a root that is given a null parent: its place among the roots stays as it was.
    if (parent == m_parent) return;
    GameObject* go = gameObject();
    if (!alive() || go->m_tearingDown) return;
    if (parent && (!parent->alive() || parent->gameObject()->m_tearingDown)) {
        Debug::LogError("Cannot move '" + go->name() + "' under an object that is being destroyed.");
        return;
    }
    if (parent && parent->IsChildOf(this)) {
        Debug::LogError("Cannot make '" + go->name() + "' a child of itself or of one of its descendants.");
        return;
    }

    // The world pose has to be read before the unlinking below, since it is computed through the
    // old m_parent.
    Vector3 worldPos;
    Quaternion worldRot;
    Vector3 worldScale;
    if (worldPositionStays) {
        worldPos = position();
        worldRot = rotation();
        worldScale = lossyScale();
    }

    // The root holds the scene of the whole tree.
    detail::SceneData* oldScene = root()->gameObject()->m_scene;
    RemoveFromParentList();
    detail::SceneData* newScene = oldScene;
    if (parent) {
        m_parent = parent;
        parent->m_children.push_back(this);
        newScene = parent->root()->gameObject()->m_scene;
    } else {
        oldScene->roots.push_back(go);
    }
    // Just the moved object's own m_scene is written, not those of its descendants, which is why
    // scenes are looked up through root().
    go->m_scene = newScene;
    detail::HierarchyChanged();

    if (worldPositionStays) {
        if (parent) {
            Quaternion parentRot = parent->rotation();
            // World rotation is parent times local, so the local one is the inverse parent
            // rotation times the world one. Fields are written directly to leave a single
            // MarkDirty for the whole move.
            m_localRotation = Quaternion::Inverse(parentRot) * worldRot;
            m_localPosition = parent->InverseTransformPoint(worldPos);
            Vector3 ps = parent->lossyScale();
            // Scale is divided per axis: world 6 under a parent scale of 2 gives local 3. An axis
            // the parent flattens to 0 gets 0 instead of a division by zero.
            auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
            m_localScale = Vector3(div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z));
        } else {
            m_localPosition = worldPos;
            m_localRotation = worldRot;
            m_localScale = worldScale;
        }
    }
    // Needed even when the local pose is kept, as a new parent means a new world pose. It also
    // keeps the rule that nothing below a dirty transform is clean.
    MarkDirty();

    // Components that were live and awake hear about it, then activity follows the new parent.
    // The members are gathered on a stack shared by all moves (a handler may move objects in
    // turn: its members go above these and are taken off again before it returns).
    std::vector<GameObject*>& stack = ParentChangeStack();
    // Positions are kept as indices because a nested move may grow the vector and invalidate
    // iterators.
    const size_t base = stack.size();
    go->CollectActiveSubtree(stack);
    const size_t end = stack.size();
    for (size_t k = base; k < end; ++k) {
        GameObject* member = stack[k];
        // An earlier handler may have deactivated this member since it was collected.
        if (!member->m_activeInHierarchy) continue;
        // A Transform alone hears nothing: it has no handler of its own.
        if (member->m_components.size() == 1 && member->m_components.front() == member->m_transform) continue;
        detail::Snapshot<Component> comps(member->m_components);
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i];
            // A handler may have removed or destroyed components that the snapshot still lists.
            if (c->m_gameObject != member || !c->alive() || !c->m_awoken) continue;
            detail::Guard([c] { c->OnTransformParentChanged(); });
        }
    }
    stack.resize(base);
    // A handler may have destroyed the object, so its activity is updated only if it is still
    // alive.
    if (go->alive()) go->UpdateActiveInHierarchy();
}

// Takes children from the back, so a, b, c are appended to the roots as c, b, a.
void Transform::DetachChildren() {
    while (!m_children.empty()) {
        Transform* child = m_children.back();
        child->SetParent(nullptr, true);
        // A refused move (the child is being destroyed) must not loop forever.
        if (!m_children.empty() && m_children.back() == child) break;
    }
}

// Pose.

namespace {
std::vector<Transform*>& WatchQueue() {
    static std::vector<Transform*> queue;
    return queue;
}
}  // namespace

Transform::~Transform() {
    // With the count at zero, RemoveWatch skips its countdown and goes straight to taking this
    // transform off the queue, which would otherwise keep a dangling pointer.
    m_watchers = 0;
    RemoveWatch();
}

void Transform::RemoveWatch() {
    // With two watches the count drops to 1 and the queue entry stays; with one it drops to 0 and
    // the entry goes. At 0 the first test fails, so the unsigned count cannot wrap.
    if (m_watchers > 0 && --m_watchers > 0) return;
    if (!m_queued) return;
    m_queued = false;
    std::erase(WatchQueue(), this);
}

// Swaps buffers, so the caller's vector becomes the next queue and its capacity is reused; it must
// be cleared first or old entries would be queued again. Entries handed over are out of reach of
// RemoveWatch from then on.
void Transform::TakeWatchedChanges(std::vector<Transform*>& out) {
    out.clear();
    out.swap(WatchQueue());
    for (Transform* t : out) t->m_queued = false;
}

void Transform::MarkDirty() {
    m_hasChanged = true;
    // Comes before the early return below, so a direct change to an already dirty transform is
    // still queued.
    if (m_watchers > 0 && !m_queued) {
        m_queued = true;
        WatchQueue().push_back(this);
    }
    // Makes repeated writes cheap: ten position changes with no read in between walk the children
    // once.
    if (m_worldDirty) return;  // everything below is dirty already
    m_worldDirty = true;
    m_inverseDirty = true;
    for (Transform* child : m_children) child->MarkDirty();
}

namespace {
// a * b for two transform matrices (bottom rows 0 0 0 1): the same sums as the full product
// without the terms that are zero.
Matrix4x4 AffineProduct(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    r.m00 = a.m00 * b.m00 + a.m01 * b.m10 + a.m02 * b.m20;
    r.m10 = a.m10 * b.m00 + a.m11 * b.m10 + a.m12 * b.m20;
    r.m20 = a.m20 * b.m00 + a.m21 * b.m10 + a.m22 * b.m20;
    r.m01 = a.m00 * b.m01 + a.m01 * b.m11 + a.m02 * b.m21;
    r.m11 = a.m10 * b.m01 + a.m11 * b.m11 + a.m12 * b.m21;
    r.m21 = a.m20 * b.m01 + a.m21 * b.m11 + a.m22 * b.m21;
    r.m02 = a.m00 * b.m02 + a.m01 * b.m12 + a.m02 * b.m22;
    r.m12 = a.m10 * b.m02 + a.m11 * b.m12 + a.m12 * b.m22;
    r.m22 = a.m20 * b.m02 + a.m21 * b.m12 + a.m22 * b.m22;
    // The last column also adds a's translation, because b.m33 is 1.
    r.m03 = a.m00 * b.m03 + a.m01 * b.m13 + a.m02 * b.m23 + a.m03;
    r.m13 = a.m10 * b.m03 + a.m11 * b.m13 + a.m12 * b.m23 + a.m13;
    r.m23 = a.m20 * b.m03 + a.m21 * b.m13 + a.m22 * b.m23 + a.m23;
    // The rest of the bottom row is left as default construction made it and has to be zero for
    // the result to stay affine.
    r.m33 = 1.0f;
    return r;
}
}  // namespace

void Transform::UpdateWorld() const {
    if (!m_worldDirty) return;
    Matrix4x4 local = Matrix4x4::TRS(m_localPosition, m_localRotation, m_localScale);
    if (m_parent) {
        // The parent must be current before its matrix is used; the recursion climbs until it
        // meets a clean ancestor or the root.
        m_parent->UpdateWorld();
        m_localToWorld = AffineProduct(m_parent->m_localToWorld, local);
        m_worldRotation = m_parent->m_worldRotation * m_localRotation;
    } else {
        m_localToWorld = local;
        m_worldRotation = m_localRotation;
    }
    m_worldDirty = false;
    m_inverseDirty = true;
}

void Transform::set_localPosition(Vector3 p) {
    m_localPosition = p;
    MarkDirty();
}

void Transform::set_localRotation(Quaternion q) {
    // Normalizing here keeps rounding errors from building up when Rotate multiplies onto the
    // stored rotation again and again.
    m_localRotation = Quaternion::Normalize(q);
    MarkDirty();
}

void Transform::set_localScale(Vector3 s) {
    m_localScale = s;
    MarkDirty();
}

// Reading a dirty position refreshes the ancestors' matrices but leaves this transform dirty.
Vector3 Transform::position() const {
    // A changed pose needs no matrix of its own for the position: the parent's is enough (the
    // same products the full matrix would give its translation).
    if (m_worldDirty) return m_parent ? m_parent->localToWorldMatrix().MultiplyPoint3x4(m_localPosition) : m_localPosition;
    return m_localToWorld.GetPosition();
}

void Transform::set_position(Vector3 p) {
    // For a parent at (10,0,0) with scale 2 and no rotation, world (14,0,0) becomes local (2,0,0).
    m_localPosition = m_parent ? m_parent->InverseTransformPoint(p) : p;
    MarkDirty();
}

Quaternion Transform::rotation() const {
    if (m_worldDirty) return m_parent ? m_parent->rotation() * m_localRotation : m_localRotation;
    return m_worldRotation;
}

void Transform::set_rotation(Quaternion q) {
    q = Quaternion::Normalize(q);
    // Takes the parent's turn out: under a parent turned 90 degrees about Y, a world turn of 120
    // about Y is stored as 30.
    m_localRotation = m_parent ? Quaternion::Normalize(Quaternion::Inverse(m_parent->rotation()) * q) : q;
    MarkDirty();
}

Vector3 Transform::lossyScale() const {
    // Both caches are read directly below, so they have to be current first.
    UpdateWorld();
    // The world matrix with the world rotation taken out; its diagonal is the scale. Only the
    // three diagonal entries of that product are formed, each summed in the order of the full
    // matrix product (row of the rotation times column of the world matrix).
    const Matrix4x4 r = Matrix4x4::Rotate(Quaternion::Inverse(m_worldRotation));
    const Matrix4x4& m = m_localToWorld;
    return Vector3(r.m00 * m.m00 + r.m01 * m.m10 + r.m02 * m.m20 + r.m03 * m.m30,
                   r.m10 * m.m01 + r.m11 * m.m11 + r.m12 * m.m21 + r.m13 * m.m31,
                   r.m20 * m.m02 + r.m21 * m.m12 + r.m22 * m.m22 + r.m23 * m.m32);
}

// The two calls may go in either order, as each depends on the parent alone. The second MarkDirty
// stops early because the first left the transform dirty.
void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
    set_position(position);
    set_rotation(rotation);
}

void Transform::SetLocalPositionAndRotation(Vector3 position, Quaternion rotation) {
    m_localPosition = position;
    m_localRotation = Quaternion::Normalize(rotation);
    MarkDirty();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return m_localToWorld;
}

const Matrix4x4& Transform::worldToLocalMatrix() const {
    UpdateWorld();
    // Inverted on demand, so transforms whose inverse is never read don't pay for it. UpdateWorld
    // has to run first, as it raises this flag when the matrix changes.
    if (m_inverseDirty) {
        m_worldToLocal = m_localToWorld.inverse();
        m_inverseDirty = false;
    }
    return m_worldToLocal;
}

void Transform::LookAt(const Transform* target, Vector3 worldUp) {
    if (target) LookAt(target->position(), worldUp);
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) {
    Vector3 forward = worldPosition - position();
    // A target at practically the same place gives no direction, so the rotation is left alone.
    // Squared lengths are compared to avoid a square root.
    if (forward.sqrMagnitude() < Vector3::kEpsilon * Vector3::kEpsilon) return;
    set_rotation(Quaternion::LookRotation(forward, worldUp));
}

void Transform::Rotate(Vector3 eulers, Space relativeTo) {
    Quaternion q = Quaternion::Euler(eulers);
    // Multiplying on the right turns about the object's own axes, multiplying the world rotation
    // on the left turns about the world's.
    if (relativeTo == Space::Self) set_localRotation(m_localRotation * q);
    else set_rotation(q * rotation());
}

void Transform::Rotate(Vector3 axis, float angle, Space relativeTo) {
    if (relativeTo == Space::Self) {
        set_localRotation(m_localRotation * Quaternion::AngleAxis(angle, axis));
    } else {
        set_rotation(Quaternion::AngleAxis(angle, axis) * rotation());
    }
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angle) {
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    Vector3 pos = position();
    // The offset from the point is turned and added back: position (3,0,0) about (1,0,0) by 180
    // degrees around Y has offset (2,0,0), which becomes (-2,0,0), giving (-1,0,0).
    set_position(point + q * (pos - point));
    set_rotation(q * rotation());
}

void Transform::Translate(Vector3 translation, Space relativeTo) {
    if (relativeTo == Space::World) set_position(position() + translation);
    else set_position(position() + TransformDirection(translation));
}

void Transform::Translate(Vector3 translation, const Transform* relativeTo) {
    if (relativeTo) set_position(position() + relativeTo->TransformDirection(translation));
    else set_position(position() + translation);
}

}  // namespace engine
