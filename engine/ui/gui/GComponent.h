#pragma once

#include <string_view>
#include <vector>

#include "engine/ui/gui/GObject.h"

namespace engine::gui {

// A UI object with children. It owns them: removing a child without disposing it hands the
// child back to the caller; disposing the component disposes every child.
class GComponent : public GObject {
public:
    GComponent();

    Container* container() const { return static_cast<Container*>(displayObject()); }

    int numChildren() const { return static_cast<int>(m_children.size()); }
    const std::vector<GObject*>& children() const { return m_children; }
    // Adds on top (moving the child from its old parent); returns the child.
    GObject* AddChild(GObject* child) { return AddChildAt(child, numChildren()); }
    // `index` is clamped to 0..numChildren.
    GObject* AddChildAt(GObject* child, int index);
    // Takes the child out; with `dispose` it is destroyed, otherwise the caller owns it again.
    void RemoveChild(GObject* child, bool dispose = false);
    void RemoveChildAt(int index, bool dispose = false);
    void RemoveChildren(bool dispose = false);
    // The first child of that name, or null.
    GObject* GetChild(std::string_view name) const;
    GObject* GetChildAt(int index) const;
    // The first child whose name matches each part of "a.b.c" in turn, or null.
    GObject* GetChildByPath(std::string_view path) const;
    int GetChildIndex(const GObject* child) const;
    void SetChildIndex(GObject* child, int index);
    bool IsAncestorOf(const GObject* obj) const;

    // Whether the component's own rectangle catches touches (besides its children).
    bool opaque() const { return container()->opaque; }
    void set_opaque(bool v) { container()->opaque = v; }

    // Builds the children from the package item this component was made from, then calls
    // ConstructFromXML with the item's description. Called by the object factory.
    void ConstructFromResource();
    // The construct hook of extension classes: runs after the children exist, with the
    // package description of the component. Overrides call the base first.
    virtual void ConstructFromXML(const nlohmann::ordered_json& desc);

    // Raised when the batching of the children must be worked out again (a native object
    // changed below); counted for whoever draws the tree.
    void InvalidateBatchingState() { ++m_batchingChanges; }
    int batchingChanges() const { return m_batchingChanges; }

    void Setup(const nlohmann::ordered_json& desc) override;

protected:
    void OnDestroyObject() override;

private:
    friend class GObject;
    std::vector<GObject*> m_children;
    int m_batchingChanges = 0;
};

}  // namespace engine::gui
