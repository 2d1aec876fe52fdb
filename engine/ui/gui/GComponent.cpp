/*
 * Keeps a component's ordered child list and carries adds, moves and removals over to its display
 * container, where a node takes the same index as its child. AddChildAt and RemoveChild change the
 * list, the child's parent pointer and the display node together, and code that moves children
 * must keep those three in step. ConstructFromResource fills the list from a package description,
 * and OnDestroyObject empties it on disposal.
 */
#include "engine/ui/gui/GComponent.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/base/Debug.h"
#include "engine/ui/gui/UIObjectFactory.h"
#include "engine/ui/gui/UIPackage.h"

namespace engine::gui {

GComponent::GComponent() : GObject(ObjectType::Component, std::make_unique<Container>()) {}

GObject* GComponent::AddChildAt(GObject* child, int index) {
    if (!child || child == this || child->isDisposed()) return child;
    // Checked before the child is detached, so a refused call changes nothing. A cycle would make
    // the parent walks in IsAncestorOf, root and the like run forever.
    if (auto* asComponent = dynamic_cast<GComponent*>(child); asComponent && asComponent->IsAncestorOf(this)) {
        Debug::LogError("GComponent.AddChild: cannot add an ancestor as a child");
        return child;
    }
    if (child->m_parent == this) {
        SetChildIndex(child, index);
        return child;
    }
    child->RemoveFromParent();
    index = std::clamp(index, 0, numChildren());
    m_children.insert(m_children.begin() + index, child);
    child->m_parent = this;
    container()->AddChildAt(child->displayObject(), index);
    return child;
}

void GComponent::RemoveChild(GObject* child, bool dispose) {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return;
    m_children.erase(it);
    // The link is cleared before Dispose, so the child's own teardown finds no parent and doesn't
    // touch m_children again.
    child->m_parent = nullptr;
    container()->RemoveChild(child->displayObject());
    if (dispose) child->Dispose();
}

void GComponent::RemoveChildAt(int index, bool dispose) {
    if (index < 0 || index >= numChildren()) {
        Debug::LogError("GComponent.RemoveChildAt: index out of bounds");
        return;
    }
    RemoveChild(m_children[static_cast<size_t>(index)], dispose);
}

void GComponent::RemoveChildren(bool dispose) {
    while (!m_children.empty()) RemoveChild(m_children.back(), dispose);
}

GObject* GComponent::GetChild(std::string_view name) const {
    for (GObject* c : m_children) {
        if (c->name() == name) return c;
    }
    return nullptr;
}

GObject* GComponent::GetChildAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return m_children[static_cast<size_t>(index)];
}

// For "a.b", the first pass finds a and leaves "b", and the second looks up b inside a. An empty
// path gives null.
GObject* GComponent::GetChildByPath(std::string_view path) const {
    const GComponent* at = this;
    GObject* found = nullptr;
    while (!path.empty()) {
        if (!at) return nullptr;
        const size_t dot = path.find('.');
        found = at->GetChild(path.substr(0, dot));
        if (!found) return nullptr;
        path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
        // Null for a child that isn't a component, which matters only if more path remains: the
        // next pass then returns null.
        at = dynamic_cast<GComponent*>(found);
    }
    return found;
}

int GComponent::GetChildIndex(const GObject* child) const {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    return it == m_children.end() ? -1 : static_cast<int>(it - m_children.begin());
}

void GComponent::SetChildIndex(GObject* child, int index) {
    const int old = GetChildIndex(child);
    if (old < 0) return;
    // The index counts positions after the child is taken out: in [a, b, c], moving a to 2 leaves
    // [b, c] and ends as [b, c, a].
    m_children.erase(m_children.begin() + old);
    index = std::clamp(index, 0, numChildren());
    m_children.insert(m_children.begin() + index, child);
    container()->AddChildAt(child->displayObject(), index);
}

bool GComponent::IsAncestorOf(const GObject* obj) const {
    // The walk starts at the parent, so an object is not its own ancestor; null gives false.
    for (const GObject* o = obj ? obj->parent() : nullptr; o; o = o->parent()) {
        if (o == this) return true;
    }
    return false;
}

void GComponent::Setup(const nlohmann::ordered_json& desc) {
    GObject::Setup(desc);
    if (auto it = desc.find("opaque"); it != desc.end() && it->is_boolean()) set_opaque(it->get<bool>());
}

void GComponent::ConstructFromResource() {
    PackageItem* item = packageItem();
    if (!item || !item->desc || !item->owner) return;
    const nlohmann::ordered_json& desc = *item->desc;
    Setup(desc);
    // Runs after Setup, so the item's name replaces any name in the description.
    set_name(item->name);
    if (auto it = desc.find("children"); it != desc.end() && it->is_array()) {
        for (const auto& c : *it) {
            // A refusal ends the build here: children already added stay, and ConstructFromXML is
            // not called.
            if (UIObjectFactory::creationRefused()) return;
            GObject* child = UIObjectFactory::NewObjectFromDescription(*item->owner, c);
            if (child) AddChild(child);
        }
    }
    ConstructFromXML(desc);
}

void GComponent::ConstructFromXML(const nlohmann::ordered_json&) {}

void GComponent::OnDestroyObject() {
    // Listeners run while the children are still attached; the base class calls this again later,
    // which then does nothing.
    NotifyDisposed();
    // Children next, top-most first, each one leaving this component as it goes.
    while (!m_children.empty()) {
        GObject* c = m_children.back();
        // Unlinked before its Dispose, so the child doesn't erase itself from the vector this loop
        // is emptying.
        m_children.pop_back();
        c->m_parent = nullptr;
        c->Dispose();
    }
    GObject::OnDestroyObject();
}

}  // namespace engine::gui
