/*
 * Registers the widget classes, the package and factory entry points and the event types with a
 * Lua state. BindGui calls BindListeners first, then binds the classes one by one. An event
 * property such as onClick hands the script a ScriptListener, and Add, Remove, Set and Clear on it
 * look up the native EventListener through get() at the moment of the call, doing nothing when
 * that gives null. A script function is wrapped in a LuaDelegate that is both the listener's key
 * and the target of the call; it is removed again by function and self table, while delegates and
 * callback objects are removed by address. When the event fires, the wrapper fills a
 * ScriptEventContext, runs the script and passes a requested stop back to the native event.
 */
#include "engine/ui/gui/GuiBindings.h"

#include <exception>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/base/Debug.h"
#include "engine/lua/Class.h"
#include "engine/ui/gui/Callbacks.h"
#include "engine/ui/gui/GGraph.h"
#include "engine/ui/gui/GImage.h"
#include "engine/ui/gui/GLoader.h"
#include "engine/ui/gui/GRichTextField.h"
#include "engine/ui/gui/GRoot.h"
#include "engine/ui/gui/GTextInput.h"
#include "engine/ui/gui/Stage.h"
#include "engine/ui/gui/UIObjectFactory.h"
#include "engine/ui/gui/UIPackage.h"
#include "engine/ui/gui/internal/ScriptListener.h"
#include "engine/ui/gui/internal/ScriptPackage.h"
#include "engine/lua/NotNil.h"

namespace engine::gui {

namespace {

// What a script listener receives: the object that raised the event, the event's name and the
// input behind it. StopPropagation ends the bubbling of the event being delivered.
struct ScriptEventContext {
    Ref<GObject> sender;
    std::string type;
    InputEvent inputEvent;
    std::shared_ptr<bool> stopped = std::make_shared<bool>(false);
};

// The callback a listener runs for a script function (with its self table) or a callback object
// of the scripts; a failing script is logged, the other listeners still run.
EventListener::Callback ForDelegate(std::shared_ptr<lua::LuaDelegate> d, std::string type) {
    // The callback owns a share of the delegate, so the script function and its self table stay
    // referenced for as long as the listener holds this callback. The type is captured as well
    // because it is taken from the ScriptListener, not from the EventContext.
    return [d = std::move(d), type = std::move(type)](EventContext& c) {
        ScriptEventContext sc;
        sc.sender = c.sender;
        sc.type = type;
        sc.inputEvent = c.inputEvent;
        // StopPropagation may run on a copy of the context, so the flag sits behind a shared_ptr:
        // each copy of sc points at the same bool, and a write through one of them is seen here
        // after the call. A plain bool would be set in the copy and lost.
        const std::shared_ptr<bool> stopped = sc.stopped;
        try {
            d->Invoke(sc);
        } catch (const std::exception& e) {
            Debug::LogException(e);
        }
        // Read after the catch, so a script that asked for a stop and then failed still stops the
        // bubbling. The flag is looked at once per delivery: a script that keeps the context and
        // calls StopPropagation later changes nothing.
        if (*stopped) c.StopPropagation();
    };
}
template <class C>
EventListener::Callback ForCallback(std::shared_ptr<C> cb) {
    // C decides the call at compile time: an EventCallback0 runs without arguments, the other kind
    // gets the event's sender. The EventContext itself is not handed on, so a callback object sees
    // neither the event's type nor its input through its arguments.
    return [cb = std::move(cb)](EventContext& c) {
        try {
            if constexpr (std::is_same_v<C, EventCallback0>) cb->Invoke();
            else cb->Invoke(c.sender);
        } catch (const std::exception& e) {
            Debug::LogException(e);
        }
    };
}

// Matches by value, since two references to one Lua function are different C++ objects. The self
// table is part of the identity: after Add(f, a), Remove(f) finds no match because the stored self
// is not empty, and Remove(f, a) does. A null d stands for an entry that carries no delegate and
// is passed over.
bool SameDelegate(const lua::LuaDelegate* d, const lua::LuaFunctionRef& f, const lua::LuaTableRef& self) {
    if (!d || !d->func.SameValue(f)) return false;
    if (self.empty()) return d->self.empty();
    return d->self.SameValue(self);
}

// Makes a new delegate at each call, so the key differs even when the same function is added
// again; that is why RemoveFunction compares values instead of keys. An empty function or a
// listener whose owner is gone adds nothing.
void AddFunction(const ScriptListener& l, const lua::LuaFunctionRef& f, const lua::LuaTableRef& self) {
    EventListener* e = l.get();
    if (!e || f.empty()) return;
    auto d = std::make_shared<lua::LuaDelegate>(f, self);
    // The delegate goes in three times: inside the callback to be invoked, as the key for
    // RemoveKey, and as the object that SameDelegate inspects. Since the callback owns it, its
    // address cannot be taken by another delegate while the entry exists.
    e->Add(ForDelegate(d, l.type), d.get(), d);
}
// The delegate made by AddFunction is not visible to the script, so there is no key to remove by.
// Delegates added through AddDelegate are also passed along with their entry, so a bound delegate
// can be removed here by its function and self table too.
void RemoveFunction(const ScriptListener& l, const lua::LuaFunctionRef& f, const lua::LuaTableRef& self) {
    if (EventListener* e = l.get())
        e->RemoveIf([&](const void*, const lua::LuaDelegate* d) { return SameDelegate(d, f, self); });
}
void AddDelegate(const ScriptListener& l, std::shared_ptr<lua::LuaDelegate> d) {
    EventListener* e = l.get();
    if (!e || !d) return;
    const void* key = d.get();
    e->Add(ForDelegate(d, l.type), key, d);
}
template <class C>
void AddCallback(const ScriptListener& l, std::shared_ptr<C> cb) {
    EventListener* e = l.get();
    if (!e || !cb) return;
    // Taken before cb is moved into the callback below; afterwards cb is empty and cb.get() would
    // give null as the key, and RemoveKey could not find the entry again.
    const void* key = cb.get();
    e->Add(ForCallback(std::move(cb)), key);
}
// Compares addresses only: the script has to pass the same delegate or callback object it added.
// Another delegate bound to the same function does not match.
void RemoveKey(const ScriptListener& l, const void* key) {
    if (EventListener* e = l.get()) e->RemoveIf([key](const void* k, const lua::LuaDelegate*) { return k == key; });
}
void ClearListener(const ScriptListener& l) {
    if (EventListener* e = l.get()) e->Clear();
}

}  // namespace

void BindListeners(lua::State& s) {
    using lua::Class;
    using lua::LuaDelegate;
    using lua::LuaFunctionRef;
    using lua::LuaTableRef;
    using lua::Callable;
    using lua::Given;
    // InputEvent and EventContext have getters but no setters, so a script can read the event but
    // not alter it. StopPropagation is the one way it can influence the delivery.
    Class<InputEvent>(s, "InputEvent")
        .Property("x", [](const InputEvent& e) { return e.x; })
        .Property("y", [](const InputEvent& e) { return e.y; })
        .Property("touchId", [](const InputEvent& e) { return e.touchId; })
        .Property("position", [](const InputEvent& e) { return e.position(); });
    Class<ScriptEventContext>(s, "EventContext")
        .Property("sender", [](const ScriptEventContext& c) { return c.sender.get(); })
        .Property("type", [](const ScriptEventContext& c) { return c.type; })
        .Property("inputEvent", [](const ScriptEventContext& c) { return c.inputEvent; })
        .Method("StopPropagation", [](ScriptEventContext& c) { *c.stopped = true; });
    // Add, Remove and Set take a script function (and its self table), a bound delegate or a
    // UI event callback object; Set replaces every listener of the event, Clear removes them.
    // A script function dropped by the listener is released at the state's next release step.
    Class<ScriptListener>(s, "EventListener")
        .Method("Add", [](ScriptListener& l, Callable f) { AddFunction(l, f.func, {}); })
        .Method("Add", [](ScriptListener& l, Callable f, LuaTableRef self) { AddFunction(l, f.func, self); })
        .Method("Add", [](ScriptListener& l, Given<LuaDelegate> d) { AddDelegate(l, std::move(d.ptr)); })
        .Method("Add", [](ScriptListener& l, Given<EventCallback0> c) { AddCallback(l, std::move(c.ptr)); })
        .Method("Add", [](ScriptListener& l, Given<EventCallback1> c) { AddCallback(l, std::move(c.ptr)); })
        // Removing nothing (nil) is no error: scripts remove handlers that may never have been added.
        .Method("Remove", [](ScriptListener& l, LuaFunctionRef f) { RemoveFunction(l, f, {}); })
        .Method("Remove", [](ScriptListener& l, Callable f, LuaTableRef self) { RemoveFunction(l, f.func, self); })
        .Method("Remove", [](ScriptListener& l, Given<LuaDelegate> d) { RemoveKey(l, d.ptr.get()); })
        .Method("Remove", [](ScriptListener& l, Given<EventCallback0> c) { RemoveKey(l, c.ptr.get()); })
        .Method("Remove", [](ScriptListener& l, Given<EventCallback1> c) { RemoveKey(l, c.ptr.get()); })
        .Method("Set", [](ScriptListener& l, Callable f) { ClearListener(l); AddFunction(l, f.func, {}); })
        .Method("Set", [](ScriptListener& l, Callable f, LuaTableRef self) { ClearListener(l); AddFunction(l, f.func, self); })
        .Method("Set", [](ScriptListener& l, Given<LuaDelegate> d) { ClearListener(l); AddDelegate(l, std::move(d.ptr)); })
        .Method("Set", [](ScriptListener& l, Given<EventCallback0> c) { ClearListener(l); AddCallback(l, std::move(c.ptr)); })
        .Method("Set", [](ScriptListener& l, Given<EventCallback1> c) { ClearListener(l); AddCallback(l, std::move(c.ptr)); })
        .Method("Clear", [](ScriptListener& l) { ClearListener(l); })
        .Property("isEmpty", [](const ScriptListener& l) {
            // A listener whose owner is gone counts as empty, in line with Add, Remove and Clear,
            // which do nothing in that case.
            EventListener* e = l.get();
            return !e || e->isEmpty();
        });
}

void BindGui(engine::lua::State& s) {
    using engine::lua::Class;
    using engine::lua::NotNil;
    // Registers InputEvent, EventContext and EventListener, the types that the event properties
    // below deal in.
    BindListeners(s);
    // The event properties have no setter: a script writes obj.onClick:Add(f) or
    // obj.onClick:Set(f), not obj.onClick = f. Reading one calls ListenerOf with the member and
    // its name, and that name is what the handler later reads as the context's type.
    Class<GObject>(s, "GObject")
        .Property("id", &GObject::id)
        .Property("name", [](const GObject& o) { return o.name(); }, [](GObject& o, const std::string& n) { o.set_name(n); })
        .Property("x", &GObject::x, [](GObject& o, float v) { o.set_x(v); })
        .Property("y", &GObject::y, [](GObject& o, float v) { o.set_y(v); })
        .Property("width", &GObject::width, [](GObject& o, float v) { o.set_width(v); })
        .Property("height", &GObject::height, [](GObject& o, float v) { o.set_height(v); })
        .Property("visible", &GObject::visible, [](GObject& o, bool v) { o.set_visible(v); })
        .Property("alpha", &GObject::alpha, [](GObject& o, float v) { o.set_alpha(v); })
        .Property("touchable", &GObject::touchable, [](GObject& o, bool v) { o.set_touchable(v); })
        .Property("parent", [](const GObject& o) { return static_cast<GObject*>(o.parent()); })
        .Property("resourceURL", [](const GObject& o) { return o.resourceURL(); })
        .Property("onTouchBegin", [](const GObject& o) { return ListenerOf(o, &GObject::onTouchBegin, "onTouchBegin"); })
        .Property("onTouchMove", [](const GObject& o) { return ListenerOf(o, &GObject::onTouchMove, "onTouchMove"); })
        .Property("onTouchEnd", [](const GObject& o) { return ListenerOf(o, &GObject::onTouchEnd, "onTouchEnd"); })
        .Property("onClick", [](const GObject& o) { return ListenerOf(o, &GObject::onClick, "onClick"); })
        .Property("onRollOver", [](const GObject& o) { return ListenerOf(o, &GObject::onRollOver, "onRollOver"); })
        .Property("onRollOut", [](const GObject& o) { return ListenerOf(o, &GObject::onRollOut, "onRollOut"); })
        .Method("SetXY", [](GObject& o, float x, float y) { o.SetXY(x, y); })
        .Method("SetSize", [](GObject& o, float w, float h) { o.SetSize(w, h); })
        .Method("SetPivot", [](GObject& o, float x, float y) { o.SetPivot(x, y); })
        .Method("RemoveFromParent", [](GObject& o) { o.RemoveFromParent(); })
        .Method("Dispose", [](GObject& o) { o.Dispose(); });
    // RemoveChild is bound once without and once with `dispose`, so the short form leaves the
    // choice to the C++ method instead of repeating its default here.
    Class<GComponent>(s, "GComponent")
        .Base<GObject>()
        .Property("numChildren", &GComponent::numChildren)
        .Method("GetChild", [](GComponent& c, const std::string& name) { return c.GetChild(name); })
        .Method("GetChildAt", [](GComponent& c, int index) { return c.GetChildAt(index); })
        .Method("AddChild", [](GComponent& c, NotNil<GObject> child) { return c.AddChild(child); })
        .Method("RemoveChild", [](GComponent& c, NotNil<GObject> child) { c.RemoveChild(child); })
        .Method("RemoveChild", [](GComponent& c, NotNil<GObject> child, bool dispose) { c.RemoveChild(child, dispose); });
    // No constructor is bound: scripts reach the root through inst. ShowPopup with a target object
    // is bound in GuiTypesBindings.cpp.
    Class<GRoot>(s, "GRoot")
        .Base<GComponent>()
        .Static("inst", [] { return GRoot::inst(); })
        .StaticProperty("contentScaleFactor", [] { return GRoot::contentScaleFactor; })
        .Method("ShowPopup", [](GRoot& r, NotNil<GObject> popup) { r.ShowPopup(popup); })
        .Method("HidePopup", [](GRoot& r) { r.HidePopup(); })
        .Method("HidePopup", [](GRoot& r, GObject* popup) { r.HidePopup(popup); })
        .Property("hasAnyPopup", &GRoot::hasAnyPopup)
        .Method("ShowTooltips", [](GRoot& r, const std::string& msg) { r.ShowTooltips(msg); })
        .Method("HideTooltips", [](GRoot& r) { r.HideTooltips(); });
    Class<GGraph>(s, "GGraph")
        .Base<GObject>()
        .Ctor([] { return new GGraph(); })
        .Property("hasNativeObject", [](const GGraph& g) { return g.nativeObject() != nullptr; });
    // GImage, GLoader and the text classes get their constructors and further members in
    // GuiTypesBindings.cpp.
    Class<GImage>(s, "GImage").Base<GObject>();
    Class<GLoader>(s, "GLoader")
        .Base<GObject>()
        .Property("url", [](const GLoader& l) { return l.url(); }, [](GLoader& l, const std::string& u) { l.set_url(u); });
    Class<GTextField>(s, "GTextField")
        .Base<GObject>()
        .Property("text", [](const GTextField& t) { return t.text(); },
                  [](GTextField& t, const std::string& v) { t.set_text(v); });
    Class<GRichTextField>(s, "GRichTextField").Base<GTextField>();
    Class<GTextInput>(s, "GTextInput")
        .Base<GTextField>()
        .Method("ReplaceSelection", [](GTextInput& t, const std::string& v) { t.ReplaceSelection(v); });
    // Packages are reached by name; scripts see their ids, not the package records.
    Class<ScriptPackage>(s, "UIPackage")
        .Static("GetIdByName", [](const std::string& name) {
            // An unknown name gives an empty string, not nil. An empty string counts as true in
            // Lua, so a script has to compare the result rather than write `if id then`.
            UIPackage* p = UIPackage::GetByName(name);
            return p ? p->id() : std::string();
        })
        .Static("CreateObject", [](const std::string& pkg, const std::string& res) {
            return UIPackage::CreateObject(pkg, res);
        })
        .Static("CreateObjectFromURL", [](const std::string& url) { return UIPackage::CreateObjectFromURL(url); })
        .Static("GetItemURL", [](const std::string& pkg, const std::string& res) { return UIPackage::GetItemURL(pkg, res); });
    // Scripts make the objects of an item themselves: the creator returns a new component (for
    // instance of an extension class), which the framework then builds from the item.
    Class<UIObjectFactory>(s, "UIObjectFactory")
        .Static("SetPackageItemExtension", [](const std::string& url, std::function<GComponent*()> creator) {
            UIObjectFactory::SetPackageItemExtension(url, std::move(creator));
        })
        .Static("Clear", [] { UIObjectFactory::Clear(); });
}

}  // namespace engine::gui
