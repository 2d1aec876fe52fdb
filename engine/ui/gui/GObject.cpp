/*
 * Holds the state shared by UI nodes and copies it to the display node that each one owns. Setters
 * store a value and push it on, the geometry ones through SyncDisplay; Setup and SetTweenProp feed
 * those same setters. Dispose starts destruction, which reaches OnDestroyObject: listeners are
 * told first, then the object leaves its parent and the display tree. Constructors and the
 * destructor keep the Live set current, and DisposeAllObjects uses it to take down whatever
 * remains.
 */
#include "engine/ui/gui/GObject.h"

#include <nlohmann/json.hpp>

#include "engine/base/OrderedSet.h"
#include "engine/scene/Engine.h"
#include "engine/ui/gui/GComponent.h"
#include "engine/ui/gui/GRoot.h"
#include "engine/ui/gui/Stage.h"
#include "engine/ui/gui/UIPackage.h"

namespace engine::gui {

namespace {

void DisposeAtShutdown();

// The set and the shutdown handler are both function-local statics, so they come into being on the
// first call, and the handler is registered once however many objects follow.
OrderedSet<GObject*>& Live() {
    static OrderedSet<GObject*> live;
    // Objects outside the stage are taken down with the engine too, not left to exit.
    static const bool registered = (Engine::AddShutdownHandler(&DisposeAtShutdown), true);
    (void)registered;
    return live;
}

float Number(const nlohmann::ordered_json& j, float fallback) {
    return j.is_number() ? j.get<float>() : fallback;
}

}  // namespace

GObject::GObject() : GObject(ObjectType::Graph, std::make_unique<DisplayObject>()) {}

GObject::GObject(ObjectType type, std::unique_ptr<DisplayObject> display)
    : m_type(type), m_displayObject(std::move(display)) {
    // The display node must not be null, since it is dereferenced here and by nearly every setter.
    m_displayObject->gOwner = this;
    Live().insert(this);
}

GObject::~GObject() {
    Live().erase(this);
}

size_t GObject::liveCount() { return Live().size(); }

void GObject::set_name(std::string name) {
    // Copied to the display node first, because the next line moves the string away.
    m_displayObject->name = name;
    Object::set_name(std::move(name));
}

void GObject::SetXY(float x, float y) {
    m_x = x;
    m_y = y;
    SyncDisplay();
}

void GObject::SetSize(float w, float h) {
    const bool changed = w != m_width || h != m_height;
    m_width = w;
    m_height = h;
    SyncDisplay();
    // Called after the new size is stored and synced, so an override reads current values. Setting
    // the same size again doesn't call it.
    if (changed) HandleSizeChanged();
}

void GObject::SetPivot(float x, float y) {
    m_pivotX = x;
    m_pivotY = y;
    SyncDisplay();
}

void GObject::SetScale(float x, float y) {
    m_scaleX = x;
    m_scaleY = y;
    SyncDisplay();
}

void GObject::set_visible(bool v) {
    m_visible = v;
    m_displayObject->visible = v;
}

void GObject::set_alpha(float a) {
    m_alpha = a;
    m_displayObject->alpha = a;
}

void GObject::set_touchable(bool v) {
    m_touchable = v;
    m_displayObject->touchable = v;
}

void GObject::SyncDisplay() {
    DisplayObject& d = *m_displayObject;
    d.position = {m_x, m_y};
    d.size = {m_width, m_height};
    d.pivot = {m_pivotX, m_pivotY};
    d.scale = {m_scaleX, m_scaleY};
}

void GObject::RemoveFromParent() {
    if (m_parent) m_parent->RemoveChild(this);
}

GRoot* GObject::root() const {
    // Begins with the object itself, so a GRoot returns itself.
    for (const GObject* o = this; o; o = o->m_parent) {
        if (auto* r = dynamic_cast<GRoot*>(const_cast<GObject*>(o))) return r;
    }
    return nullptr;
}

bool GObject::onStage() const {
    // Climbs display nodes rather than parent(), so content attached only by its display node,
    // such as a loader's component, is found on the stage too.
    const DisplayObject* top = m_displayObject.get();
    while (top->parent()) top = top->parent();
    return Stage::isInstantiated() && top == Stage::inst();
}

const std::string& GObject::resourceURL() const {
    // A static string, because the method returns a reference that must outlive the call.
    static const std::string none;
    return m_packageItem ? m_packageItem->url() : none;
}

Vector2 GObject::LocalToGlobal(Vector2 p) const { return m_displayObject->LocalToGlobal(p); }

Vector2 GObject::GlobalToLocal(Vector2 p) const { return m_displayObject->GlobalToLocal(p); }

Vector2 GObject::LocalToRoot(Vector2 p) const {
    const Vector2 g = LocalToGlobal(p);
    const float f = GRoot::contentScaleFactor;
    // With a factor of 2, the global point (200, 100) becomes (100, 50). A factor of zero returns
    // the global point instead of dividing by it.
    return f == 0.0f ? g : Vector2{g.x / f, g.y / f};
}

Vector2 GObject::RootToLocal(Vector2 p) const {
    const float f = GRoot::contentScaleFactor;
    return GlobalToLocal({p.x * f, p.y * f});
}

int GObject::AddDisposeListener(std::function<void(GObject*)> listener) {
    // Ids start at 1 and are not reused within an object, so 0 never names a listener.
    m_disposeListeners.emplace_back(++m_nextListenerId, std::move(listener));
    return m_nextListenerId;
}

void GObject::RemoveDisposeListener(int id) {
    std::erase_if(m_disposeListeners, [id](const auto& l) { return l.first == id; });
}

void GObject::Dispose() {
    // Makes repeated calls harmless, including one made by a dispose listener while destruction is
    // under way.
    if (m_disposed || destroying()) return;
    Object::DestroyImmediate(this);
}

void GObject::NotifyDisposed() {
    if (m_disposed) return;
    // Set before the listeners run, so a nested call returns at once and listeners already see
    // isDisposed() as true.
    m_disposed = true;
    // The list is moved out so that a listener may add or remove listeners without upsetting the
    // loop. Removing one at this point no longer stops it from being called.
    auto listeners = std::move(m_disposeListeners);
    m_disposeListeners.clear();
    for (auto& [id, listener] : listeners) listener(this);
}

// Overrides release their own content first and call this last.
void GObject::OnDestroyObject() {
    NotifyDisposed();
    if (m_parent) {
        GComponent* p = m_parent;
        m_parent = nullptr;
        // Erases the entry directly, since RemoveChild would look for a link that is being cut
        // here; the display node is detached below.
        std::erase(p->m_children, this);
    }
    m_displayObject->RemoveFromParent();
    Object::OnDestroyObject();
}

void GObject::Setup(const nlohmann::ordered_json& desc) {
    // Anything but an object is ignored. Below, a key that is missing or of the wrong type leaves
    // its property as it was.
    if (!desc.is_object()) return;
    if (auto it = desc.find("name"); it != desc.end() && it->is_string()) set_name(it->get<std::string>());
    // Each coordinate falls back on its own: with m_x at 10, the array ["a", 5] gives (10, 5).
    if (auto it = desc.find("position"); it != desc.end() && it->is_array() && it->size() >= 2)
        SetXY(Number((*it)[0], m_x), Number((*it)[1], m_y));
    if (auto it = desc.find("size"); it != desc.end() && it->is_array() && it->size() >= 2)
        SetSize(Number((*it)[0], m_width), Number((*it)[1], m_height));
    if (auto it = desc.find("pivot"); it != desc.end() && it->is_array() && it->size() >= 2)
        SetPivot(Number((*it)[0], m_pivotX), Number((*it)[1], m_pivotY));
    if (auto it = desc.find("scale"); it != desc.end() && it->is_array() && it->size() >= 2)
        SetScale(Number((*it)[0], m_scaleX), Number((*it)[1], m_scaleY));
    if (auto it = desc.find("visible"); it != desc.end() && it->is_boolean()) set_visible(it->get<bool>());
    if (auto it = desc.find("alpha"); it != desc.end() && it->is_number()) set_alpha(it->get<float>());
    if (auto it = desc.find("touchable"); it != desc.end() && it->is_boolean()) set_touchable(it->get<bool>());
}

namespace detail {
// Disposes every object left without a parent (engine reset): their children go with them.
void DisposeAllObjects() {
    // One at a time: disposing an object may dispose others it holds outside the tree.
    while (!Live().empty()) {
        // Climbs to the topmost parent so that a whole tree goes from its root. The set is read
        // afresh on each pass because one disposal can remove many entries.
        GObject* top = *Live().begin();
        while (top->parent()) top = top->parent();
        top->Dispose();
    }
}
}  // namespace detail

namespace {
// The engine's shutdown disposes what is left (the application's end).
void DisposeAtShutdown() { detail::DisposeAllObjects(); }
}  // namespace

}  // namespace engine::gui

namespace engine::gui {

// Properties with one component take it from value.x, even Y, Height and ScaleY; only Position,
// Size and Scale read value.y.
void GObject::SetTweenProp(TweenPropType prop, const TweenValue& value) {
    switch (prop) {
        case TweenPropType::X: set_x(value.x); break;
        case TweenPropType::Y: set_y(value.x); break;
        case TweenPropType::Position: SetXY(value.x, value.y); break;
        case TweenPropType::Width: set_width(value.x); break;
        case TweenPropType::Height: set_height(value.x); break;
        case TweenPropType::Size: SetSize(value.x, value.y); break;
        // The other axis keeps its current scale, so separate tweens on X and Y can run together.
        case TweenPropType::ScaleX: SetScale(value.x, m_scaleY); break;
        case TweenPropType::ScaleY: SetScale(m_scaleX, value.x); break;
        case TweenPropType::Scale: SetScale(value.x, value.y); break;
        case TweenPropType::Alpha: set_alpha(value.x); break;
        default: break;  // no rotation or progress on a plain object
    }
}

}  // namespace engine::gui
