// Scene objects, components and transforms as scripts use them, the application's static
// services (time, application, screen, preferences, input, log, maths, randomness, resources,
// scenes) and the engine's plain value types.

#include "core/facade/EngineTypeBindings.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/base/Debug.h"
#include "engine/base/Geometry.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/base/Mathf.h"
#include "engine/base/Matrix4x4.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/lua/Class.h"
#include "engine/scene/Application.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/PlayerPrefs.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Screen.h"
#include "engine/scene/SystemInfo.h"
#include "engine/scene/Transform.h"
#include "engine/ui/canvas/RectTransform.h"

#include <memory>
#include <string>
#include <vector>

namespace zirvel {

namespace {

using engine::lua::Class;
using engine::GameObject;
using engine::Component;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
using engine::Quaternion;

// A component type by the name scripts know it by ("Camera", "Zirvel.Actor" or "Actor").
const engine::TypeInfo* ComponentTypeNamed(std::string_view name) {
    // The module prefix is dropped once, from the front: "Zirvel.Actor" is looked up as "Actor",
    // while "Camera" goes through unchanged. The test is case-sensitive and includes the dot, so
    // "ZirvelActor" keeps its full name.
    constexpr std::string_view kModule = "Zirvel.";
    // substr cuts the count down to the length of the name, so a name shorter than the prefix
    // simply compares unequal and does not throw.
    if (name.substr(0, kModule.size()) == kModule) name.remove_prefix(kModule.size());
    const engine::TypeInfo* info = engine::TypeRegistry::Get().Find(name);
    const engine::TypeInfo* component = engine::TypeRegistry::Get().Of<engine::Component>();
    // Null stands for two cases: a name the registry does not know, and a registered type that is
    // not a Component. Callers cannot tell them apart and treat both as "no match".
    return info && component && info->IsA(component) ? info : nullptr;
}

// Narrows a component list to one type named at run time, keeping the order of the input. The type
// is resolved once, before the loop.
std::vector<Component*> Filter(const std::vector<Component*>& all, const std::string& type) {
    std::vector<Component*> out;
    const engine::TypeInfo* info = ComponentTypeNamed(type);
    // An unknown type name yields an empty list, not an error, so to a script a misspelt name
    // looks the same as an object without such a component.
    if (!info) return out;
    for (Component* c : all)
        if (info->IsInstance(c)) out.push_back(c);
    return out;
}

// The type is known only as a string here, so it cannot be the template argument of
// GetComponentsInChildren. Every Component is gathered first and Filter then picks by type, which
// makes the cost grow with all components below the object, not just the matching ones.
std::vector<Component*> InChildren(const GameObject& go, const std::string& type, bool inactive) {
    return Filter(go.GetComponentsInChildren<Component>(inactive), type);
}

// Finds the nearest match going upwards. The walk begins at the object itself, so a matching
// component on an active starting object wins over one on its parent. A null result means an
// unknown type or no match up to the root.
Component* InParent(const GameObject& go, const std::string& type) {
    const engine::TypeInfo* info = ComponentTypeNamed(type);
    if (!info) return nullptr;
    // The loop ends when a transform has no parent, after the root has been looked at.
    for (const Transform* t = go.transform(); t; t = t->parent()) {
        const GameObject* g = t->gameObject();
        // An object that is not active in the hierarchy is stepped over, but the walk goes on. If
        // the starting object is switched off and its parent is active, the parent's component can
        // still be returned.
        if (!g->activeInHierarchy()) continue;
        // With several matching components on one object, the first in the object's own component
        // order is returned.
        for (Component* c : g->components())
            if (info->IsInstance(c)) return c;
    }
    return nullptr;
}

// A layer is one of the 32.
void SetLayer(GameObject& g, int layer) {
    // The check comes before the write, so a refused value leaves the object on its former layer.
    // 0 and 31 are accepted; -1 and 32 throw.
    if (layer < 0 || layer > 31) throw std::out_of_range("layer " + std::to_string(layer) + " is not between 0 and 31");
    g.set_layer(layer);
}

// True for nil and for an object that has been destroyed (scripts may still hold its value).
int IsNull(lua_State* L) {
    // lua_isnoneornil also covers an argument that was not passed at all, so calling this with no
    // arguments gives true.
    bool null = lua_isnoneornil(L, 1);
    if (!null) {
        // ToBox may give a null pointer, hence the test of b below; a value without a box is
        // reported as not null.
        engine::lua::detail::Box* b = engine::lua::detail::ToBox(L, 1);
        // The kind has to be tested before the cast, because only an Object box has the ref that
        // is read next. Boxes of other kinds, such as plain values, are therefore never null. An
        // Object box counts as null once its ref no longer gives a live object, even though the
        // Lua value still exists.
        null = b && b->kind == engine::lua::detail::BoxKind::Object &&
               !static_cast<engine::lua::detail::ObjectBox*>(b)->ref.get();
    }
    // The returned 1 tells Lua how many results are on top of the stack: the one boolean pushed
    // here.
    lua_pushboolean(L, null);
    return 1;
}

// Registers the root class that the scene classes name as their base. Lambdas bound under one name
// form a set of overloads, which differ in the number or the types of their arguments; a new
// overload has to differ from the others in the same way.
void BindObjects(engine::lua::State& s) {
    // The name is bound with a setter alone, and ToString is the way to read it back. IsNull is
    // bound raw because it must look at the Lua value itself: it has to accept nil and boxes whose
    // object is gone, which a typed object parameter could not tell apart.
    Class<engine::Object>(s, "Object")
        .WriteOnly("name", [](engine::Object& o, const std::string& n) { o.set_name(n); })
        .Method("ToString", [](const engine::Object& o) { return o.name(); })
        .Static("Destroy", [](engine::Object* o) { engine::Object::Destroy(o); })
        .Static("Destroy", [](engine::Object* o, float delay) { engine::Object::Destroy(o, delay); })
        .Static("DestroyImmediate", [](engine::Object* o) { engine::Object::DestroyImmediate(o); })
        .Static("DontDestroyOnLoad", [](engine::Object* o) { GameObject::DontDestroyOnLoad(o); })
        .Static("Instantiate", [](GameObject* original) { return engine::Instantiate(original); })
        .Static("Instantiate", [](GameObject* original, Transform* parent) { return engine::Instantiate(original, parent); })
        .Static("Instantiate", [](GameObject* original, Transform* parent, bool worldSpace) {
            // The flag is handed on as given. The overload with just a parent passes none and so
            // leaves the choice to the engine's default.
            return engine::Instantiate(original, parent, worldSpace);
        })
        .Static("Instantiate", [](GameObject* original, Vector3 position, Quaternion rotation) {
            // Position and rotation come as a pair, with or without a parent after them; no
            // overload here takes a position alone.
            return engine::Instantiate(original, position, rotation);
        })
        .Static("Instantiate", [](GameObject* original, Vector3 position, Quaternion rotation, Transform* parent) {
            return engine::Instantiate(original, position, rotation, parent);
        })
        .Raw("IsNull", &IsNull);
}

// Registers game objects, components and behaviours. Component searches take the type as a string
// and go through InChildren and InParent, so an unknown type gives an empty list or nothing and
// does not raise an error.
void BindSceneObjects(engine::lua::State& s) {
    // Both constructors go through GameObject::Create, so the engine makes the object in either
    // case. Writing the layer runs SetLayer and can throw. GetComponentsInChildren without a flag
    // passes false for inactive. SendMessage always passes DontRequireReceiver, so a message that
    // nobody handles is not treated as an error.
    Class<GameObject>(s, "GameObject")
        .Base<engine::Object>()
        .Ctor([] { return GameObject::Create(); })
        .Ctor([](const std::string& name) { return GameObject::Create(name); })
        .Static("Find", [](const std::string& name) { return GameObject::Find(name); })
        .Static("FindWithTag", [](const std::string& tag) { return GameObject::FindWithTag(tag); })
        .Static("FindGameObjectsWithTag", [](const std::string& tag) { return GameObject::FindGameObjectsWithTag(tag); })
        .Property("activeInHierarchy", [](const GameObject& g) { return g.activeInHierarchy(); })
        .Property("layer", [](const GameObject& g) { return g.layer(); }, &SetLayer)
        .Property("tag", [](const GameObject& g) { return g.tag(); },
                  [](GameObject& g, const std::string& tag) { g.set_tag(tag); })
        .Property("scene", [](const GameObject& g) { return g.scene(); })
        .Method("CompareTag", [](const GameObject& g, const std::string& tag) { return g.CompareTag(tag); })
        .Method("GetComponentsInChildren", [](const GameObject& g, const std::string& t) { return InChildren(g, t, false); })
        .Method("GetComponentsInChildren",
                [](const GameObject& g, const std::string& t, bool inactive) { return InChildren(g, t, inactive); })
        .Method("GetComponentInParent", [](const GameObject& g, const std::string& t) { return InParent(g, t); })
        .Method("SendMessage", [](GameObject& g, const std::string& method) {
            return g.SendMessage(method, engine::SendMessageOptions::DontRequireReceiver);
        });
    // The searches start from the component's game object, not from the component, so InParent
    // also looks at the other components beside it. That object is dereferenced directly: the
    // component must be attached to one.
    Class<Component>(s, "Component")
        .Base<engine::Object>()
        .Property("tag", [](const Component& c) { return c.tag(); }, [](Component& c, const std::string& t) { c.set_tag(t); })
        .Method("CompareTag", [](const Component& c, const std::string& tag) { return c.CompareTag(tag); })
        .Method("GetComponentsInChildren",
                [](const Component& c, const std::string& t) { return InChildren(*c.gameObject(), t, false); })
        .Method("GetComponentsInChildren",
                [](const Component& c, const std::string& t, bool inactive) { return InChildren(*c.gameObject(), t, inactive); })
        .Method("GetComponentInParent", [](const Component& c, const std::string& t) { return InParent(*c.gameObject(), t); });
    // isActiveAndEnabled has no setter, so through this property scripts can read the state but
    // not change it.
    Class<engine::Behaviour>(s, "Behaviour")
        .Base<Component>()
        .Property("isActiveAndEnabled", [](const engine::Behaviour& b) { return b.isActiveAndEnabled(); });
}

// Registers Transform, RectTransform and the Space constants that Rotate and Translate take as
// their last argument.
void BindTransforms(engine::lua::State& s) {
    using engine::Space;
    // Assigning parent and calling SetParent with one argument are the same engine call; the
    // two-argument form also lets the script choose what happens to the world placement. IsChildOf
    // answers false for a null argument without asking the engine. lossyScale, root and childCount
    // have no setter. The accessors bound by member pointer run straight in the engine, with no
    // checks added here.
    Class<Transform>(s, "Transform")
        .Base<Component>()
        .Property("parent", [](const Transform& t) { return t.parent(); }, [](Transform& t, Transform* p) { t.SetParent(p); })
        .Method("SetParent", [](Transform& t, Transform* p) { t.SetParent(p); })
        .Method("SetParent", [](Transform& t, Transform* p, bool worldStays) { t.SetParent(p, worldStays); })
        .Property("childCount", [](const Transform& t) { return t.childCount(); })
        .Method("GetChild", [](const Transform& t, int index) {
            // Child indices count from 0, unlike the items of a Lua table. With 3 children, 0 to 2
            // are accepted and 3 throws; with no children, every index throws. The message carries
            // both the index and the count, so a script error shows how far off it was.
            if (index < 0 || index >= t.childCount())
                throw std::out_of_range("child index " + std::to_string(index) + " is out of range (" +
                                        std::to_string(t.childCount()) + " children)");
            return t.GetChild(index);
        })
        .Method("GetSiblingIndex", [](const Transform& t) { return t.GetSiblingIndex(); })
        .Method("SetSiblingIndex", [](Transform& t, int index) { t.SetSiblingIndex(index); })
        .Method("SetAsFirstSibling", [](Transform& t) { t.SetAsFirstSibling(); })
        .Method("SetAsLastSibling", [](Transform& t) { t.SetAsLastSibling(); })
        .Property("root", [](const Transform& t) { return t.root(); })
        .Method("IsChildOf", [](const Transform& t, Transform* p) { return p && t.IsChildOf(p); })
        .Method("DetachChildren", [](Transform& t) { t.DetachChildren(); })
        .Property("rotation", &Transform::rotation, &Transform::set_rotation)
        .Property("localRotation", &Transform::localRotation, &Transform::set_localRotation)
        .Property("localScale", &Transform::localScale, &Transform::set_localScale)
        .Property("localEulerAngles", &Transform::localEulerAngles, &Transform::set_localEulerAngles)
        .Property("lossyScale", &Transform::lossyScale)
        .Property("forward", &Transform::forward, &Transform::set_forward)
        .Property("right", &Transform::right, &Transform::set_right)
        .Property("up", &Transform::up, &Transform::set_up)
        .Method("SetPositionAndRotation", [](Transform& t, Vector3 p, Quaternion q) { t.SetPositionAndRotation(p, q); })
        .Method("TransformPoint", [](const Transform& t, Vector3 p) { return t.TransformPoint(p); })
        .Method("TransformPoint", [](const Transform& t, float x, float y, float z) { return t.TransformPoint(Vector3(x, y, z)); })
        .Method("InverseTransformPoint", [](const Transform& t, Vector3 p) { return t.InverseTransformPoint(p); })
        .Method("TransformDirection", [](const Transform& t, Vector3 d) { return t.TransformDirection(d); })
        .Method("InverseTransformDirection", [](const Transform& t, Vector3 d) { return t.InverseTransformDirection(d); })
        .Method("TransformVector", [](const Transform& t, Vector3 v) { return t.TransformVector(v); })
        .Method("InverseTransformVector", [](const Transform& t, Vector3 v) { return t.InverseTransformVector(v); })
        .Method("LookAt", [](Transform& t, Transform* target) {
            // A null target leaves the transform as it was, without an error.
            if (target) t.LookAt(target);
        })
        .Method("LookAt", [](Transform& t, Transform* target, Vector3 up) {
            // Same rule as the overload without an up vector: no target, no turn.
            if (target) t.LookAt(target, up);
        })
        .Method("LookAt", [](Transform& t, Vector3 p) { t.LookAt(p); })
        .Method("LookAt", [](Transform& t, Vector3 p, Vector3 up) { t.LookAt(p, up); })
        .Method("Rotate", [](Transform& t, Vector3 e) { t.Rotate(e); })
        .Method("Rotate", [](Transform& t, Vector3 e, Space space) { t.Rotate(e, space); })
        .Method("Rotate", [](Transform& t, float x, float y, float z) { t.Rotate(x, y, z); })
        .Method("Rotate", [](Transform& t, Vector3 axis, float angle) { t.Rotate(axis, angle); })
        .Method("Rotate", [](Transform& t, Vector3 axis, float angle, Space space) { t.Rotate(axis, angle, space); })
        .Method("RotateAround", [](Transform& t, Vector3 p, Vector3 axis, float angle) { t.RotateAround(p, axis, angle); })
        .Method("Translate", [](Transform& t, Vector3 d) { t.Translate(d); })
        .Method("Translate", [](Transform& t, Vector3 d, Space space) { t.Translate(d, space); })
        .Method("Translate", [](Transform& t, float x, float y, float z) { t.Translate(x, y, z); })
        .Method("Translate", [](Transform& t, Vector3 d, Transform* relativeTo) { t.Translate(d, relativeTo); })
        .Property("hasChanged", &Transform::hasChanged, &Transform::set_hasChanged);
    using engine::ui::RectTransform;
    // The base named here is Component, not Transform, so a RectTransform gets the members of
    // Component and Object from its bases, and the Transform bindings above are not added by this
    // chain.
    Class<RectTransform>(s, "RectTransform")
        .Base<Component>()
        .Property("anchorMin", &RectTransform::anchorMin, &RectTransform::set_anchorMin)
        .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::set_anchorMax)
        .Property("pivot", &RectTransform::pivot, &RectTransform::set_pivot)
        .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::set_sizeDelta)
        .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::set_anchoredPosition)
        .Property("anchoredPosition3D", &RectTransform::anchoredPosition3D, &RectTransform::set_anchoredPosition3D)
        .Property("offsetMin", &RectTransform::offsetMin, &RectTransform::set_offsetMin)
        .Property("offsetMax", &RectTransform::offsetMax, &RectTransform::set_offsetMax)
        .Property("rect", &RectTransform::rect)
        .Method("SetSizeWithCurrentAnchors", [](RectTransform& r, int axis, float size) {
            // The axis arrives as a plain integer. Any int would survive the cast below, including
            // one that matches no axis, so everything but 0 and 1 is stopped first.
            if (axis != 0 && axis != 1) throw std::invalid_argument("axis " + std::to_string(axis) + " is neither 0 nor 1");
            r.SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis), size);
        })
        .Method("GetWorldCorners", [](const RectTransform& r) {
            // The corners are copied into a vector, the same list type that the component searches
            // return, so scripts get them as a list. The copy is a snapshot: moving the rectangle
            // later does not change it.
            auto c = r.GetWorldCorners();
            return std::vector<Vector3>(c.begin(), c.end());
        })
        .Method("GetLocalCorners", [](const RectTransform& r) {
            // Copied out in the same way as the world corners.
            auto c = r.GetLocalCorners();
            return std::vector<Vector3>(c.begin(), c.end());
        });
    // These values are written out as literals, so they have to stay equal to the enumerators of
    // engine::Space; the compiler will not notice if the two drift apart.
    Class<Space>(s, "Space").Constant("World", 0).Constant("Self", 1);
}

// The key names, kept once as a list that applies the macro given as KEY_ to each name. Every name
// must be an enumerator of engine::KeyCode, or the expansion in BindServices does not compile. The
// order has no effect, because values are taken from the enumerators. All lines but the last need
// their trailing backslash.
#define ZIRVEL_KEYS(KEY_)                                                                                              \
    KEY_(None) KEY_(Backspace) KEY_(Tab) KEY_(Clear) KEY_(Return) KEY_(Pause) KEY_(Escape) KEY_(Space) KEY_(Quote) KEY_(Comma) KEY_(Minus) KEY_(Period) \
    KEY_(Slash) KEY_(Alpha0) KEY_(Alpha1) KEY_(Alpha2) KEY_(Alpha3) KEY_(Alpha4) KEY_(Alpha5) KEY_(Alpha6) KEY_(Alpha7) KEY_(Alpha8) KEY_(Alpha9)    \
    KEY_(Semicolon) KEY_(Equals) KEY_(LeftBracket) KEY_(Backslash) KEY_(RightBracket) KEY_(BackQuote) KEY_(A) KEY_(B) KEY_(C) KEY_(D) KEY_(E) KEY_(F)   \
    KEY_(G) KEY_(H) KEY_(I) KEY_(J) KEY_(K) KEY_(L) KEY_(M) KEY_(N) KEY_(O) KEY_(P) KEY_(Q) KEY_(R) KEY_(S) KEY_(T) KEY_(U) KEY_(V) KEY_(W) KEY_(X) KEY_(Y) KEY_(Z) KEY_(Delete)    \
    KEY_(Keypad0) KEY_(Keypad1) KEY_(Keypad2) KEY_(Keypad3) KEY_(Keypad4) KEY_(Keypad5) KEY_(Keypad6) KEY_(Keypad7) KEY_(Keypad8) KEY_(Keypad9)  \
    KEY_(KeypadPeriod) KEY_(KeypadDivide) KEY_(KeypadMultiply) KEY_(KeypadMinus) KEY_(KeypadPlus) KEY_(KeypadEnter) KEY_(KeypadEquals)   \
    KEY_(UpArrow) KEY_(DownArrow) KEY_(RightArrow) KEY_(LeftArrow) KEY_(Insert) KEY_(Home) KEY_(End) KEY_(PageUp) KEY_(PageDown) KEY_(F1) KEY_(F2)   \
    KEY_(F3) KEY_(F4) KEY_(F5) KEY_(F6) KEY_(F7) KEY_(F8) KEY_(F9) KEY_(F10) KEY_(F11) KEY_(F12) KEY_(F13) KEY_(F14) KEY_(F15) KEY_(Numlock) KEY_(CapsLock)      \
    KEY_(ScrollLock) KEY_(RightShift) KEY_(LeftShift) KEY_(RightControl) KEY_(LeftControl) KEY_(RightAlt) KEY_(LeftAlt) KEY_(Menu)          \
    KEY_(Mouse0) KEY_(Mouse1) KEY_(Mouse2) KEY_(Mouse3) KEY_(Mouse4) KEY_(Mouse5) KEY_(Mouse6)

// Registers the engine's static services. Nothing is read at binding time except constants: static
// properties hold functions, which give the current value when a script asks. Setters and calls
// that take a range or an index check it here and throw before the engine is touched.
void BindServices(engine::lua::State& s) {
    using engine::Time;
    // Only timeScale and fixedDeltaTime have setters; the other properties can only be read.
    Class<Time>(s, "Time")
        .StaticProperty("deltaTime", &Time::deltaTime)
        .StaticProperty("unscaledDeltaTime", &Time::unscaledDeltaTime)
        .StaticProperty("time", &Time::time)
        .StaticProperty("unscaledTime", &Time::unscaledTime)
        .StaticProperty("realtimeSinceStartup", &Time::realtimeSinceStartup)
        .StaticProperty("timeScale", &Time::timeScale, [](float v) {
            // The lower bound is written as a negated comparison so that NaN is refused as well:
            // NaN >= 0 is false, so the negation is true and it throws. Testing v < 0 would let
            // NaN through. Both ends are allowed: 0 and 100 pass, 100.5 throws.
            if (!(v >= 0.0f) || v > 100.0f) throw std::out_of_range("timeScale must be between 0 and 100");
            Time::set_timeScale(v);
        })
        .StaticProperty("fixedDeltaTime", &Time::fixedDeltaTime, [](float v) {
            // Negated for NaN as in timeScale, but here 0 is refused too, since a fixed step of no
            // length would never move time forward.
            if (!(v > 0.0f)) throw std::out_of_range("fixedDeltaTime must be above 0");
            Time::set_fixedDeltaTime(v);
        })
        .StaticProperty("fixedTime", &Time::fixedTime)
        .StaticProperty("maximumDeltaTime", &Time::maximumDeltaTime)
        .StaticProperty("smoothDeltaTime", &Time::smoothDeltaTime)
        .StaticProperty("frameCount", &Time::frameCount);

    using engine::Application;
    // isEditor is a constant false. The platform is turned into an int so that scripts can compare
    // it with the RuntimePlatform constants below.
    Class<Application>(s, "Application")
        .StaticProperty("isPlaying", &Application::isPlaying)
        .StaticProperty("isEditor", [] { return false; })
        .StaticProperty("platform", [] { return static_cast<int>(Application::platform()); })
        .StaticProperty("isMobilePlatform", &Application::isMobilePlatform)
        .StaticProperty("targetFrameRate", &Application::targetFrameRate, [](int fps) { Application::set_targetFrameRate(fps); })
        .StaticProperty("dataPath", [] { return Application::dataPath(); })
        .StaticProperty("streamingAssetsPath", [] { return Application::streamingAssetsPath(); })
        .StaticProperty("persistentDataPath", [] { return Application::persistentDataPath(); })
        .StaticProperty("temporaryCachePath", [] { return Application::temporaryCachePath(); })
        .Static("Quit", [] { Application::Quit(); });
    using engine::RuntimePlatform;
    // Each constant is taken from its enumerator, so it matches the number Application.platform
    // returns even if the enumeration is renumbered.
    Class<RuntimePlatform>(s, "RuntimePlatform")
        .Constant("LinuxPlayer", static_cast<double>(RuntimePlatform::LinuxPlayer))
        .Constant("WindowsPlayer", static_cast<double>(RuntimePlatform::WindowsPlayer))
        .Constant("OSXPlayer", static_cast<double>(RuntimePlatform::OSXPlayer))
        .Constant("Android", static_cast<double>(RuntimePlatform::Android))
        .Constant("IPhonePlayer", static_cast<double>(RuntimePlatform::IPhonePlayer));

    using engine::Screen;
    // currentResolution builds a new value on every read from the current width and height; its
    // last member is always 60 and is not measured. fullScreen has no setter here: the mode is
    // passed as the third argument of SetResolution.
    Class<Screen>(s, "Screen")
        .StaticProperty("width", &Screen::width)
        .StaticProperty("height", &Screen::height)
        .StaticProperty("dpi", &Screen::dpi)
        .StaticProperty("fullScreen", &Screen::fullScreen)
        .StaticProperty("sleepTimeout", &Screen::sleepTimeout, [](int v) { Screen::set_sleepTimeout(v); })
        .StaticProperty("currentResolution", [] { return engine::Resolution{Screen::width(), Screen::height(), 60}; })
        .Static("SetResolution", [](int w, int h, bool full) {
            // Either side being zero or negative is enough to refuse the call: 1 by 1 passes, 1920
            // by 0 throws, and the screen stays as it was.
            if (w <= 0 || h <= 0) throw std::out_of_range("a resolution is at least 1 by 1");
            Screen::SetResolution(w, h, full);
        });
    Class<engine::Resolution>(s, "Resolution")
        .Field("width", &engine::Resolution::width)
        .Field("height", &engine::Resolution::height)
        .Field("refreshRate", &engine::Resolution::refreshRate);
    // Named values for Screen.sleepTimeout, whose setter takes a plain int and does not check it.
    Class<engine::SleepTimeout>(s, "SleepTimeout")
        .Constant("NeverSleep", engine::SleepTimeout::NeverSleep)
        .Constant("SystemSetting", engine::SleepTimeout::SystemSetting);

    using engine::PlayerPrefs;
    // Each getter has two forms. With a key alone, the engine's own default is used when there is
    // no stored value; with a second argument, the script's default is passed on.
    Class<PlayerPrefs>(s, "PlayerPrefs")
        .Static("GetInt", [](const std::string& k) { return PlayerPrefs::GetInt(k); })
        .Static("GetInt", [](const std::string& k, int d) { return PlayerPrefs::GetInt(k, d); })
        .Static("SetInt", [](const std::string& k, int v) { PlayerPrefs::SetInt(k, v); })
        .Static("GetFloat", [](const std::string& k) { return PlayerPrefs::GetFloat(k); })
        .Static("GetFloat", [](const std::string& k, float d) { return PlayerPrefs::GetFloat(k, d); })
        .Static("SetFloat", [](const std::string& k, float v) { PlayerPrefs::SetFloat(k, v); })
        .Static("GetString", [](const std::string& k) { return PlayerPrefs::GetString(k); })
        .Static("GetString", [](const std::string& k, const std::string& d) { return PlayerPrefs::GetString(k, d); })
        .Static("SetString", [](const std::string& k, const std::string& v) { PlayerPrefs::SetString(k, v); })
        .Static("HasKey", [](const std::string& k) { return PlayerPrefs::HasKey(k); })
        .Static("DeleteKey", [](const std::string& k) { PlayerPrefs::DeleteKey(k); })
        .Static("DeleteAll", [] { PlayerPrefs::DeleteAll(); })
        .Static("Save", [] { PlayerPrefs::Save(); });

    using engine::Input;
    // Keys can be given as a KeyCode value or as a name string, through separate overloads. The
    // gyroscope belongs to the engine, so it is wrapped in a shared_ptr whose deleter does
    // nothing: when the script's handle is collected the object stays. With the default deleter,
    // collecting the handle would delete an object the script never owned. Each read of gyro makes
    // a new handle to the same device.
    Class<Input>(s, "Input")
        .StaticProperty("touchCount", &Input::touchCount)
        .Static("GetTouch", [](int i) {
            // Indices count from 0 and are valid only against the current touch count: with 2
            // touches, 0 and 1 pass and 2 throws, and with none every index throws. Scripts should
            // read touchCount again before indexing instead of keeping an old count.
            if (i < 0 || i >= Input::touchCount())
                throw std::out_of_range("touch index " + std::to_string(i) + " is out of range (" +
                                        std::to_string(Input::touchCount()) + " touches)");
            return Input::GetTouch(i);
        })
        .StaticProperty("touches", [] { return Input::touches(); })
        .StaticProperty("touchSupported", &Input::touchSupported)
        .StaticProperty("multiTouchEnabled", &Input::multiTouchEnabled, [](bool v) { Input::set_multiTouchEnabled(v); })
        .StaticProperty("mousePosition", &Input::mousePosition)
        .StaticProperty("mouseScrollDelta", &Input::mouseScrollDelta)
        .StaticProperty("mousePresent", &Input::mousePresent)
        .StaticProperty("anyKey", &Input::anyKey)
        .StaticProperty("anyKeyDown", &Input::anyKeyDown)
        .StaticProperty("acceleration", &Input::acceleration)
        .StaticProperty("gyro", [] { return std::shared_ptr<engine::Gyroscope>(&Input::gyro(), [](engine::Gyroscope*) {}); })
        .Static("GetMouseButton", [](int b) { return Input::GetMouseButton(b); })
        .Static("GetMouseButtonDown", [](int b) { return Input::GetMouseButtonDown(b); })
        .Static("GetMouseButtonUp", [](int b) { return Input::GetMouseButtonUp(b); })
        .Static("GetKey", [](engine::KeyCode k) { return Input::GetKey(k); })
        .Static("GetKey", [](const std::string& k) { return Input::GetKey(k); })
        .Static("GetKeyDown", [](engine::KeyCode k) { return Input::GetKeyDown(k); })
        .Static("GetKeyDown", [](const std::string& k) { return Input::GetKeyDown(k); })
        .Static("GetKeyUp", [](engine::KeyCode k) { return Input::GetKeyUp(k); })
        .Static("GetKeyUp", [](const std::string& k) { return Input::GetKeyUp(k); })
        .Static("GetAxis", [](const std::string& a) { return Input::GetAxis(a); })
        .Static("GetAxisRaw", [](const std::string& a) { return Input::GetAxisRaw(a); })
        .Static("GetButton", [](const std::string& b) { return Input::GetButton(b); })
        .Static("GetButtonDown", [](const std::string& b) { return Input::GetButtonDown(b); })
        .Static("GetButtonUp", [](const std::string& b) { return Input::GetButtonUp(b); });
    using engine::Touch;
    // phase is a property, not a field, because it is converted to an int to compare with the
    // TouchPhase constants. It has no setter.
    Class<Touch>(s, "Touch")
        .Field("fingerId", &Touch::fingerId)
        .Field("position", &Touch::position)
        .Field("deltaPosition", &Touch::deltaPosition)
        .Field("deltaTime", &Touch::deltaTime)
        .Field("tapCount", &Touch::tapCount)
        .Property("phase", [](const Touch& t) { return static_cast<int>(t.phase); });
    using engine::TouchPhase;
    // Taken from the enumerators so that they equal the int that Touch.phase yields.
    Class<TouchPhase>(s, "TouchPhase")
        .Constant("Began", static_cast<double>(TouchPhase::Began))
        .Constant("Moved", static_cast<double>(TouchPhase::Moved))
        .Constant("Stationary", static_cast<double>(TouchPhase::Stationary))
        .Constant("Ended", static_cast<double>(TouchPhase::Ended))
        .Constant("Canceled", static_cast<double>(TouchPhase::Canceled));
    using engine::Gyroscope;
    // Scripts reach this through Input.gyro. Only enabled and updateInterval can be written; the
    // readings have no setters.
    Class<Gyroscope>(s, "Gyroscope")
        .Property("enabled", &Gyroscope::enabled, &Gyroscope::set_enabled)
        .Property("updateInterval", &Gyroscope::updateInterval, &Gyroscope::set_updateInterval)
        .Property("rotationRate", &Gyroscope::rotationRate)
        .Property("rotationRateUnbiased", &Gyroscope::rotationRateUnbiased)
        .Property("userAcceleration", &Gyroscope::userAcceleration)
        .Property("gravity", &Gyroscope::gravity)
        .Property("attitude", &Gyroscope::attitude);
    // Held in a named variable, not chained like the other classes, because the macro below
    // produces one separate statement per key.
    Class<engine::KeyCode> keys(s, "KeyCode");
// #k turns the name into the string scripts use. For Tab the line becomes keys.Constant("Tab",
// static_cast<double>(engine::KeyCode::Tab)); so the script name and the enumerator cannot differ.
#define ZIRVEL_KEY_CONSTANT(k) keys.Constant(#k, static_cast<double>(engine::KeyCode::k));
    // No semicolon follows, because each expanded statement brings its own. To expose another key,
    // add it to the list; nothing changes here.
    ZIRVEL_KEYS(ZIRVEL_KEY_CONSTANT)
#undef ZIRVEL_KEY_CONSTANT

    using engine::Debug;
    // Each call takes a single string and passes it on as it is; no script name or position is
    // added at this point.
    Class<Debug>(s, "Debug")
        .Static("Log", [](const std::string& m) { Debug::Log(m); })
        .Static("LogWarning", [](const std::string& m) { Debug::LogWarning(m); })
        .Static("LogError", [](const std::string& m) { Debug::LogError(m); });

    using engine::SystemInfo;
    // None of these has a setter: to scripts they are facts about the device.
    Class<SystemInfo>(s, "SystemInfo")
        .StaticProperty("deviceUniqueIdentifier", [] { return SystemInfo::deviceUniqueIdentifier(); })
        .StaticProperty("deviceModel", [] { return SystemInfo::deviceModel(); })
        .StaticProperty("operatingSystem", [] { return SystemInfo::operatingSystem(); })
        .StaticProperty("systemMemorySize", &SystemInfo::systemMemorySize)
        .StaticProperty("graphicsMemorySize", &SystemInfo::graphicsMemorySize)
        .StaticProperty("supportsGyroscope", &SystemInfo::supportsGyroscope);
}

// Registers maths, random numbers, resources, scenes, matrices and plain geometry. Engine
// functions that report through a reference parameter are wrapped to return a tuple instead,
// because a Lua number passed in cannot be changed by the callee.
void BindMathsAndResources(engine::lua::State& s) {
    using engine::Mathf;
    // The functions take floats while Lua numbers are doubles, so arguments lose precision on the
    // way in. Above 2^24 whole numbers are no longer all exact: 16777217 arrives as 16777216, and
    // RoundToInt cannot bring it back.
    Class<Mathf>(s, "Mathf")
        .Constant("PI", static_cast<double>(Mathf::PI))
        .Constant("Deg2Rad", static_cast<double>(Mathf::Deg2Rad))
        .Constant("Rad2Deg", static_cast<double>(Mathf::Rad2Deg))
        .Constant("Infinity", static_cast<double>(Mathf::Infinity))
        .Constant("NegativeInfinity", static_cast<double>(Mathf::NegativeInfinity))
        .Constant("Epsilon", static_cast<double>(Mathf::Epsilon))
        .Static("Clamp", [](float v, float a, float b) { return Mathf::Clamp(v, a, b); })
        .Static("Clamp01", [](float v) { return Mathf::Clamp01(v); })
        .Static("Lerp", [](float a, float b, float t) { return Mathf::Lerp(a, b, t); })
        .Static("LerpUnclamped", [](float a, float b, float t) { return Mathf::LerpUnclamped(a, b, t); })
        .Static("InverseLerp", [](float a, float b, float v) { return Mathf::InverseLerp(a, b, v); })
        .Static("LerpAngle", [](float a, float b, float t) { return Mathf::LerpAngle(a, b, t); })
        .Static("SmoothStep", [](float a, float b, float t) { return Mathf::SmoothStep(a, b, t); })
        .Static("DeltaAngle", [](float a, float b) { return Mathf::DeltaAngle(a, b); })
        .Static("MoveTowards", [](float c, float t, float d) { return Mathf::MoveTowards(c, t, d); })
        .Static("Repeat", [](float t, float l) { return Mathf::Repeat(t, l); })
        .Static("PingPong", [](float t, float l) { return Mathf::PingPong(t, l); })
        .Static("Approximately", [](float a, float b) { return Mathf::Approximately(a, b); })
        .Static("Sign", [](float f) { return Mathf::Sign(f); })
        .Static("RoundToInt", [](float f) { return Mathf::RoundToInt(f); })
        .Static("FloorToInt", [](float f) { return Mathf::FloorToInt(f); })
        .Static("CeilToInt", [](float f) { return Mathf::CeilToInt(f); })
        .Static("SmoothDamp", [](float current, float target, float velocity, float smoothTime) {
            // The engine updates the velocity through a reference, so it works on this local copy.
            float v = velocity;
            // The step is always the current deltaTime; the script cannot supply its own. The call
            // is therefore meant to run once per frame for each smoothed value.
            float r = Mathf::SmoothDamp(current, target, v, smoothTime, engine::Time::deltaTime());
            // The new value comes first and the new velocity second. The script has to keep the
            // velocity and pass it in on the next call; passing 0 each time would throw away the
            // motion built up so far.
            return std::tuple<float, float>(r, v);
        });

    using engine::Random;
    // InitState sets the seed for the engine's generator, which is shared by everything that draws
    // from Random and is not kept per script.
    Class<Random>(s, "Random")
        .Static("InitState", [](int seed) { Random::InitState(seed); })
        .StaticProperty("value", [] { return Random::value(); })
        // Whole numbers in both ends give a whole number below the top, as the engine's own does.
        .Static("Range", [](double a, double b) -> double {
            // The arguments arrive as doubles, so 1 and 1.0 are the same here and the values alone
            // decide. Range(1, 4) gives 1, 2 or 3; Range(0, 1) also counts as whole and gives 0,
            // not a fraction. The magnitude limit keeps the casts to int within range, where
            // overflow would be undefined, and it also turns away infinity, which equals its own
            // floor.
            if (a == std::floor(a) && b == std::floor(b) && std::fabs(a) < 2147483647.0 && std::fabs(b) < 2147483647.0)
                return Random::Range(static_cast<int>(a), static_cast<int>(b));
            // Reached when either end has a fraction, as in Range(0, 0.5), or is NaN, infinite or
            // too large for the whole-number case. A single fractional end is enough: Range(1,
            // 4.5) is drawn as floats.
            return Random::Range(static_cast<float>(a), static_cast<float>(b));
        })
        .StaticProperty("insideUnitCircle", [] { return Random::insideUnitCircle(); })
        .StaticProperty("insideUnitSphere", [] { return Random::insideUnitSphere(); })
        .StaticProperty("onUnitSphere", [] { return Random::onUnitSphere(); })
        .StaticProperty("rotation", [] { return Random::rotation(); });

    using engine::Resources;
    Class<Resources>(s, "Resources")
        .Static("Load", [](const std::string& path) { return Resources::Load(path); })
        .Static("UnloadUnusedAssets", [] { return Resources::UnloadUnusedAssets(); });
    using engine::AsyncOperation;
    // A script follows a running operation by reading isDone and progress. Only priority and
    // allowSceneActivation can be written.
    Class<AsyncOperation>(s, "AsyncOperation")
        .Property("isDone", &AsyncOperation::isDone)
        .Property("progress", &AsyncOperation::progress)
        .Property("priority", &AsyncOperation::priority, &AsyncOperation::set_priority)
        .Property("allowSceneActivation", &AsyncOperation::allowSceneActivation, &AsyncOperation::set_allowSceneActivation);

    using engine::Scene;
    using engine::SceneManager;
    // IsValid is a method and must be called, while isLoaded is a property and is simply read. In
    // Lua an uncalled method is a function and so counts as true, which makes mixing them up easy
    // to overlook.
    Class<Scene>(s, "Scene")
        .Method("IsValid", [](const Scene& sc) { return sc.IsValid(); })
        .Property("handle", &Scene::handle)
        .Property("name", [](const Scene& sc) { return sc.name(); })
        .Property("path", [](const Scene& sc) { return sc.path(); })
        .Property("buildIndex", &Scene::buildIndex)
        .Property("isLoaded", &Scene::isLoaded)
        .Property("rootCount", &Scene::rootCount)
        .Method("GetRootGameObjects", [](const Scene& sc) { return sc.GetRootGameObjects(); });
    // Scenes are handed out by position, by name or as the active one; a scene obtained this way
    // is what MoveGameObjectToScene expects.
    Class<SceneManager>(s, "SceneManager")
        .StaticProperty("sceneCount", &SceneManager::sceneCount)
        .Static("GetActiveScene", [] { return SceneManager::GetActiveScene(); })
        .Static("GetSceneAt", [](int i) {
            // Valid positions run from 0 to sceneCount - 1, so with one scene only 0 is accepted.
            if (i < 0 || i >= SceneManager::sceneCount())
                throw std::out_of_range("scene index " + std::to_string(i) + " is out of range");
            return SceneManager::GetSceneAt(i);
        })
        .Static("GetSceneByName", [](const std::string& n) { return SceneManager::GetSceneByName(n); })
        .Static("MoveGameObjectToScene", [](GameObject* go, const Scene& sc) {
            // Both arguments are tested before anything moves, so a refused call leaves the object
            // in its scene. The scene is tested with IsValid, not with isLoaded.
            if (!go || !sc.IsValid()) throw std::invalid_argument("needs an object and a loaded scene");
            SceneManager::MoveGameObjectToScene(go, sc);
        });

    using engine::Matrix4x4;
    // identity and zero are returned by value, so a script gets its own copy and cannot alter the
    // engine's constants. Multiply stands in for the operator: a:Multiply(b) is a * b, and the
    // order matters because matrix products do not commute.
    Class<Matrix4x4>(s, "Matrix4x4")
        .StaticProperty("identity", [] { return Matrix4x4::identity; })
        .StaticProperty("zero", [] { return Matrix4x4::zero; })
        .Static("TRS", [](Vector3 p, Quaternion q, Vector3 sc) { return Matrix4x4::TRS(p, q, sc); })
        .Static("Translate", [](Vector3 v) { return Matrix4x4::Translate(v); })
        .Static("Scale", [](Vector3 v) { return Matrix4x4::Scale(v); })
        .Static("Rotate", [](Quaternion q) { return Matrix4x4::Rotate(q); })
        .Property("inverse", &Matrix4x4::inverse)
        .Property("isIdentity", &Matrix4x4::isIdentity)
        .Property("rotation", &Matrix4x4::rotation)
        .Property("lossyScale", &Matrix4x4::lossyScale)
        .Method("MultiplyPoint", [](const Matrix4x4& m, Vector3 p) { return m.MultiplyPoint(p); })
        .Method("MultiplyPoint3x4", [](const Matrix4x4& m, Vector3 p) { return m.MultiplyPoint3x4(p); })
        .Method("MultiplyVector", [](const Matrix4x4& m, Vector3 v) { return m.MultiplyVector(v); })
        .Method("Multiply", [](const Matrix4x4& a, const Matrix4x4& b) { return a * b; });
    using engine::WrapMode;
    // Once and Clamp share the value 1, so a mode read back as 1 cannot be told apart by name. The
    // numbers are literals and must stay equal to those of engine::WrapMode.
    Class<WrapMode>(s, "WrapMode")
        .Constant("Default", 0)
        .Constant("Once", 1)
        .Constant("Clamp", 1)
        .Constant("Loop", 2)
        .Constant("PingPong", 4)
        .Constant("ClampForever", 8);
    // Literals again, which must follow the engine's enumeration by hand.
    Class<engine::SendMessageOptions>(s, "SendMessageOptions").Constant("RequireReceiver", 0).Constant("DontRequireReceiver", 1);

    // Plain geometry values.
    using engine::Bounds;
    using engine::Plane;
    using engine::Ray;
    // origin is a plain field, but direction goes through its getter and setter, so the engine has
    // a say in what is stored.
    Class<Ray>(s, "Ray")
        .Ctor<Vector3, Vector3>()
        .Field("origin", &Ray::origin)
        .Property("direction", &Ray::direction, &Ray::set_direction)
        .Method("GetPoint", [](const Ray& r, float d) { return r.GetPoint(d); });
    // center and extents are stored fields; size, min and max run through accessors. Encapsulate
    // and Expand change the box in place and return nothing, while the queries take it as const
    // and leave it alone.
    Class<Bounds>(s, "Bounds")
        .Ctor<Vector3, Vector3>()
        .Field("center", &Bounds::center)
        .Field("extents", &Bounds::extents)
        .Property("size", &Bounds::size, &Bounds::set_size)
        .Property("min", &Bounds::min, &Bounds::set_min)
        .Property("max", &Bounds::max, &Bounds::set_max)
        .Method("Contains", [](const Bounds& b, Vector3 p) { return b.Contains(p); })
        .Method("Encapsulate", [](Bounds& b, Vector3 p) { b.Encapsulate(p); })
        .Method("Expand", [](Bounds& b, float amount) { b.Expand(amount); })
        .Method("Intersects", [](const Bounds& b, const Bounds& o) { return b.Intersects(o); })
        .Method("IntersectRay", [](const Bounds& b, const Ray& r) {
            // Starts at 0 so that the second result is defined even if the engine writes no
            // distance on a miss.
            float d = 0.0f;
            bool hit = b.IntersectRay(r, d);
            // The distance is returned whether or not the ray hit, so a script has to check the
            // first result before using the second. A distance of 0 alone does not mean a miss.
            return std::tuple<bool, float>(hit, d);
        })
        .Method("ClosestPoint", [](const Bounds& b, Vector3 p) { return b.ClosestPoint(p); })
        .Method("SqrDistance", [](const Bounds& b, Vector3 p) { return b.SqrDistance(p); });
    // The type of the second argument picks the constructor: a Vector3 or a number.
    Class<Plane>(s, "Plane")
        .Ctor<Vector3, Vector3>()
        .Ctor<Vector3, float>()
        .Field("normal", &Plane::normal)
        .Field("distance", &Plane::distance)
        .Method("GetDistanceToPoint", [](const Plane& p, Vector3 v) { return p.GetDistanceToPoint(v); })
        .Method("GetSide", [](const Plane& p, Vector3 v) { return p.GetSide(v); })
        .Method("ClosestPointOnPlane", [](const Plane& p, Vector3 v) { return p.ClosestPointOnPlane(v); })
        .Method("Raycast", [](const Plane& p, const Ray& r) {
            // Same pattern as Bounds.IntersectRay: an initialised local takes the engine's output
            // parameter and is returned after the hit flag, which must be checked first.
            float enter = 0.0f;
            bool hit = p.Raycast(r, enter);
            return std::tuple<bool, float>(hit, enter);
        });
}

}  // namespace

// The entry point of these bindings: it puts all the classes above into one Lua state. It has to
// run before any script in that state uses them.
void BindEngineSceneTypes(engine::lua::State& s) {
    // Classes name their parent through Base, and this order registers each parent before its
    // children: Object first, then GameObject and Component, then Transform and RectTransform on
    // top of Component. Keep it when adding a class.
    BindObjects(s);
    BindSceneObjects(s);
    BindTransforms(s);
    // No class in this call or the next names a base, so these two do not depend on the hierarchy
    // above.
    BindServices(s);
    BindMathsAndResources(s);
}

}  // namespace zirvel
