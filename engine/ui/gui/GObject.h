#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/base/Object.h"
#include "engine/base/Vector.h"
#include "engine/ui/gui/DisplayObject.h"
#include "engine/ui/gui/EventListener.h"
#include "engine/ui/gui/GTweenTarget.h"
#include "engine/ui/gui/TweenValue.h"

namespace engine::gui {

class GComponent;
class GRoot;
struct PackageItem;

// The kinds of UI objects a package describes.
enum class ObjectType { Component, Graph, Image, Loader, Text, RichText, InputText };

// A node of the UI tree. Owned by its parent component (or by whoever created it while it has
// none); Dispose destroys it and its children. Others keep Ref<GObject>, which reads null once
// the object is disposed; a dispose listener hears of it first.
//
// Coordinates: position is the top-left corner in the parent's space (origin top left, y down);
// the pivot (0..1 of the size) is the centre of scaling.
class GObject : public Object, public GTweenTarget {
public:
    GObject();
    ~GObject() override;

    // The instance id of the object (unique per run): what tweens and scripts key on.
    int32_t id() const { return GetInstanceID(); }
    void set_name(std::string name) override;

    float x() const { return m_x; }
    float y() const { return m_y; }
    void set_x(float v) { SetXY(v, m_y); }
    void set_y(float v) { SetXY(m_x, v); }
    void SetXY(float x, float y);
    Vector2 xy() const { return {m_x, m_y}; }
    float width() const { return m_width; }
    float height() const { return m_height; }
    void set_width(float v) { SetSize(v, m_height); }
    void set_height(float v) { SetSize(m_width, v); }
    void SetSize(float w, float h);
    Vector2 size() const { return {m_width, m_height}; }
    float pivotX() const { return m_pivotX; }
    float pivotY() const { return m_pivotY; }
    void SetPivot(float x, float y);
    float scaleX() const { return m_scaleX; }
    float scaleY() const { return m_scaleY; }
    void SetScale(float x, float y);
    bool visible() const { return m_visible; }
    void set_visible(bool v);
    float alpha() const { return m_alpha; }
    void set_alpha(float a);
    bool touchable() const { return m_touchable; }
    void set_touchable(bool v);

    GComponent* parent() const { return m_parent; }
    void RemoveFromParent();
    // The UI root above this object, null when it is not under the root.
    GRoot* root() const;
    bool onStage() const;
    DisplayObject* displayObject() const { return m_displayObject.get(); }
    // The package item this object was made from, null for objects made in code.
    PackageItem* packageItem() const { return m_packageItem.get(); }
    const std::string& resourceURL() const;
    ObjectType objectType() const { return m_type; }

    // Points between this object's space and the stage's (global UI coordinates).
    Vector2 LocalToGlobal(Vector2 p) const;
    Vector2 GlobalToLocal(Vector2 p) const;
    // Points between this object's space and the UI root's (unscaled by the content scale).
    Vector2 LocalToRoot(Vector2 p) const;
    Vector2 RootToLocal(Vector2 p) const;

    // Touch events, bubbling from the object under the finger up through its parents.
    EventListener onTouchBegin;
    EventListener onTouchMove;
    EventListener onTouchEnd;
    EventListener onClick;
    // The mouse pointer comes onto the object (or one of its children) and leaves it again;
    // each object hears its own, nothing bubbles.
    EventListener onRollOver;
    EventListener onRollOut;

    // Called once when the object is disposed, before its children go and its handle dies.
    int AddDisposeListener(std::function<void(GObject*)> listener);
    void RemoveDisposeListener(int id);
    bool isDisposed() const { return m_disposed; }
    // Tweens bound to the object end with it and write the property they were given.
    bool IsDisposed() const override { return m_disposed; }
    void SetTweenProp(TweenPropType prop, const TweenValue& value) override;
    // Destroys this object and its children now; it leaves its parent first.
    virtual void Dispose();

    // Reads the common properties of a package description (name, position, size, pivot,
    // visible, alpha, touchable); subclasses read their own.
    virtual void Setup(const nlohmann::ordered_json& desc);

    // Every object not yet disposed (diagnostics, tests and the engine reset).
    static size_t liveCount();

protected:
    explicit GObject(ObjectType type, std::unique_ptr<DisplayObject> display);
    void OnDestroyObject() override;
    // Marks the object disposed and tells the listeners, once.
    void NotifyDisposed();
    virtual void HandleSizeChanged() {}

private:
    friend class GComponent;
    friend class GRoot;
    friend class UIObjectFactory;
    void SyncDisplay();

    ObjectType m_type = ObjectType::Graph;
    std::unique_ptr<DisplayObject> m_displayObject;
    GComponent* m_parent = nullptr;
    std::shared_ptr<PackageItem> m_packageItem;  // keeps the item readable after its package goes
    float m_x = 0, m_y = 0, m_width = 0, m_height = 0;
    float m_pivotX = 0, m_pivotY = 0, m_scaleX = 1, m_scaleY = 1;
    float m_alpha = 1;
    bool m_visible = true;
    bool m_touchable = true;
    bool m_disposed = false;
    std::vector<std::pair<int, std::function<void(GObject*)>>> m_disposeListeners;
    int m_nextListenerId = 0;
};

}  // namespace engine::gui
