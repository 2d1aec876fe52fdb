#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Vector.h"

namespace engine::gui {

class Container;
class GObject;

// A node of the display tree that the stage hit-tests. Coordinates are in the parent's space,
// origin top left, y down; the pivot (0..1 of the size) is the centre of scaling.
class DisplayObject {
public:
    DisplayObject() = default;
    virtual ~DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    std::string name;
    // The UI object this node shows, null for bare nodes (the stage, wrappers).
    GObject* gOwner = nullptr;
    Vector2 position;
    Vector2 size;
    Vector2 scale{1.0f, 1.0f};
    Vector2 pivot;
    bool visible = true;
    float alpha = 1.0f;
    // False: hit tests pass through this node (and its children stay testable).
    bool touchable = true;

    Container* parent() const { return m_parent; }
    // Detaches from the parent container, if any.
    void RemoveFromParent();

    // Between this node's space and the parent's.
    Vector2 LocalToParent(Vector2 p) const;
    Vector2 ParentToLocal(Vector2 p) const;
    // Between this node's space and the space of the tree's top node (the stage when attached).
    Vector2 LocalToGlobal(Vector2 p) const;
    Vector2 GlobalToLocal(Vector2 p) const;
    // Whether the point (in this node's space) lies inside its rectangle.
    bool ContainsLocal(Vector2 p) const;

    // The deepest visible, touchable node at the point (in this node's space), or null.
    virtual DisplayObject* HitTest(Vector2 local);

    bool isContainer() const { return m_isContainer; }

protected:
    bool m_isContainer = false;

private:
    friend class Container;
    Container* m_parent = nullptr;
};

// A node with ordered children; later children are on top. It does not own them.
class Container : public DisplayObject {
public:
    Container() { m_isContainer = true; }
    ~Container() override;

    const std::vector<DisplayObject*>& children() const { return m_children; }
    int numChildren() const { return static_cast<int>(m_children.size()); }
    // Moves `child` here at `index` (clamped), detaching it from its old parent.
    void AddChildAt(DisplayObject* child, int index);
    void AddChild(DisplayObject* child) { AddChildAt(child, numChildren()); }
    void RemoveChild(DisplayObject* child);
    int GetChildIndex(const DisplayObject* child) const;
    bool IsAncestorOf(const DisplayObject* obj) const;

    // Children first (top-most first), then the container's own rectangle when it is opaque.
    DisplayObject* HitTest(Vector2 local) override;
    // Whether the container's own rectangle catches touches (components with a background do;
    // the stage always does).
    bool opaque = false;

private:
    std::vector<DisplayObject*> m_children;
};

}  // namespace engine::gui
