/*
 * Maintains the links of the display tree, converts points between its coordinate spaces and finds
 * the node under a point. A child's parent pointer and its entry in the parent's list are changed
 * together in AddChildAt and RemoveChild, and destructors undo the links from either side. Hit
 * tests go down the tree, converting the point into each child's space on the way.
 */
#include "engine/ui/gui/DisplayObject.h"

#include <algorithm>

#include "engine/ui/gui/Stage.h"

namespace engine::gui {

// For a container, ~Container has already released the children here. The check avoids calling
// inst() when there is no stage.
DisplayObject::~DisplayObject() {
    RemoveFromParent();
    if (Stage::isInstantiated()) Stage::inst()->OnNodeRemoved(this);
}

void DisplayObject::RemoveFromParent() {
    if (m_parent) m_parent->RemoveChild(this);
}

// With position 10, size 100, pivot 0.5 and scale 2, local 0 maps to 10 + 50 - 50 * 2 = -40 and
// local 100 to 160; the pivot stays at 60.
Vector2 DisplayObject::LocalToParent(Vector2 p) const {
    const Vector2 pv{pivot.x * size.x, pivot.y * size.y};
    return {position.x + pv.x + (p.x - pv.x) * scale.x, position.y + pv.y + (p.y - pv.y) * scale.y};
}

Vector2 DisplayObject::ParentToLocal(Vector2 p) const {
    // Most nodes are unscaled: hit tests through large trees take this path.
    if (scale.x == 1.0f && scale.y == 1.0f) return {p.x - position.x, p.y - position.y};
    const Vector2 pv{pivot.x * size.x, pivot.y * size.y};
    // A zero scale collapses the node to its pivot: every parent point maps onto it.
    const float sx = scale.x == 0.0f ? 0.0f : 1.0f / scale.x;
    const float sy = scale.y == 0.0f ? 0.0f : 1.0f / scale.y;
    return {pv.x + (p.x - position.x - pv.x) * sx, pv.y + (p.y - position.y - pv.y) * sy};
}

Vector2 DisplayObject::LocalToGlobal(Vector2 p) const {
    for (const DisplayObject* d = this; d; d = d->m_parent) {
        if (!d->m_parent) break;  // the top node's space is the global one
        p = d->LocalToParent(p);
    }
    return p;
}

Vector2 DisplayObject::GlobalToLocal(Vector2 p) const {
    // Collected from this node upwards but applied in reverse, since each step needs a point
    // already in the parent's space.
    std::vector<const DisplayObject*> chain;
    for (const DisplayObject* d = this; d && d->m_parent; d = d->m_parent) chain.push_back(d);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = (*it)->ParentToLocal(p);
    return p;
}

bool DisplayObject::ContainsLocal(Vector2 p) const {
    // The right and bottom edges are excluded, so adjoining nodes do not both claim a shared edge,
    // and a node of zero size contains nothing.
    return p.x >= 0.0f && p.y >= 0.0f && p.x < size.x && p.y < size.y;
}

DisplayObject* DisplayObject::HitTest(Vector2 local) {
    if (!visible || !touchable) return nullptr;
    return ContainsLocal(local) ? this : nullptr;
}

Container::~Container() {
    // Children may outlive the container. Without this their destructors would call RemoveChild on
    // a destroyed object.
    for (DisplayObject* c : m_children) c->m_parent = nullptr;
    m_children.clear();
}

void Container::AddChildAt(DisplayObject* child, int index) {
    if (!child || child == this) return;
    if (child->m_parent == this) {
        auto it = std::find(m_children.begin(), m_children.end(), child);
        m_children.erase(it);
    } else {
        child->RemoveFromParent();
    }
    // Clamped after the removal, as the list may have become shorter: moving a to index 3 in [a,
    // b, c] clamps to 2 and gives [b, c, a].
    index = std::clamp(index, 0, numChildren());
    m_children.insert(m_children.begin() + index, child);
    child->m_parent = this;
}

void Container::RemoveChild(DisplayObject* child) {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    // A node that is not a child here keeps its parent link.
    if (it == m_children.end()) return;
    m_children.erase(it);
    child->m_parent = nullptr;
}

int Container::GetChildIndex(const DisplayObject* child) const {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    return it == m_children.end() ? -1 : static_cast<int>(it - m_children.begin());
}

bool Container::IsAncestorOf(const DisplayObject* obj) const {
    // Starts at the parent, so a node is not its own ancestor; null gives false.
    for (const DisplayObject* d = obj ? obj->parent() : nullptr; d; d = d->parent()) {
        if (d == this) return true;
    }
    return false;
}

DisplayObject* Container::HitTest(Vector2 local) {
    if (!visible || !touchable) return nullptr;
    // Runs from the last child to the first, so the top-most hit wins. The container's rectangle
    // is tested only afterwards, so children that reach outside it can still be hit.
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        if (DisplayObject* hit = (*it)->HitTest((*it)->ParentToLocal(local))) return hit;
    }
    if (opaque && touchable && ContainsLocal(local)) return this;
    return nullptr;
}

}  // namespace engine::gui
