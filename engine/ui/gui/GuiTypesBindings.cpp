/*
 * Gives Lua scripts the packages, further members of the display objects, the stage, fonts,
 * timers, gestures and text markup, mostly as thin lambdas over the C++ classes. BindGuiTypes runs
 * five binders in turn; several open class names that GuiBindings.cpp opens as well and give them
 * other members. Packages travel as ScriptPackage handles made from an id and are resolved again
 * at use, so a removed package turns into a script error instead of a stale pointer. Two
 * function-local statics carry state between script calls: the list of script timers and the
 * nesting depth of UBB tag handlers. Arguments that native code could not take, such as an unknown
 * mode number, are refused here with an exception.
 */
#include "engine/ui/gui/GuiTypesBindings.h"

#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/lua/Class.h"
#include "engine/lua/NotNil.h"
#include "engine/render/Camera.h"
#include "engine/scene/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/gui/Callbacks.h"
#include "engine/ui/gui/FontManager.h"
#include "engine/ui/gui/GGraph.h"
#include "engine/ui/gui/GImage.h"
#include "engine/ui/gui/GLoader.h"
#include "engine/ui/gui/GRichTextField.h"
#include "engine/ui/gui/GRoot.h"
#include "engine/ui/gui/GTextInput.h"
#include "engine/ui/gui/EaseManager.h"
#include "engine/ui/gui/HtmlParser.h"
#include "engine/ui/gui/NTexture.h"
#include "engine/ui/gui/Stage.h"
#include "engine/ui/gui/SwipeGesture.h"
#include "engine/ui/gui/Timers.h"
#include "engine/ui/gui/TypingEffect.h"
#include "engine/ui/gui/UIContentScaler.h"
#include "engine/ui/gui/UIObjectFactory.h"
#include "engine/ui/gui/UIPackage.h"
#include "engine/ui/gui/UIPanel.h"
#include "engine/ui/gui/UBBParser.h"
#include "engine/ui/gui/internal/ScriptListener.h"
#include "engine/ui/gui/internal/ScriptPackage.h"

namespace engine::gui {

namespace {

using lua::Callable;
using lua::Class;
using lua::NotNil;

// ---- packages ----

UIPackage& Live(const ScriptPackage& p) {
    // Resolved at each use, since the package may have been removed after the script got its
    // handle. The members that need the package go through here and raise an error naming the id;
    // `removed` calls get() itself so that it can be asked of a package that is gone.
    UIPackage* pkg = p.get();
    if (!pkg) throw std::runtime_error("the UI package " + p.id + " was removed");
    return *pkg;
}

// Turns a lookup result into a handle. No package becomes nullopt, which scripts read as nil, so
// GetById and GetByName can be tested with a plain `if`.
std::optional<ScriptPackage> Handle(UIPackage* p) {
    if (!p) return std::nullopt;
    return ScriptPackage{p->id()};
}

// Joins the ownership the package's item list already has, where building a shared_ptr from the
// raw pointer would create a second owner and delete the item twice. It requires that a shared_ptr
// already owns the item; otherwise shared_from_this throws.
std::shared_ptr<PackageItem> Share(PackageItem* item) { return item ? item->shared_from_this() : nullptr; }

// Compares whole path components, not characters: with root /game/data, the path /game/data2/a
// fails at "data2", although its text starts with the root's. It does not fold ".." or follow
// links, so the caller passes both paths in canonical form.
bool Within(const std::filesystem::path& root, const std::filesystem::path& p) {
    auto r = root.begin();
    auto i = p.begin();
    for (; r != root.end(); ++r, ++i) {
        if (r->empty()) continue;  // a trailing separator
        // The end test comes first, since i must not be dereferenced at the end. A path with fewer
        // components than the root, such as /game against /game/data, lies above it and is
        // refused.
        if (i == p.end() || *r != *i) return false;
    }
    // Every component of the root was matched, so p is the root itself or something below it.
    return true;
}

// A package file named by a script: relative names are read from the application's data
// folder, and whatever they resolve to (links followed, ".." folded) must stay inside the data
// folder or the writable folder of the game.
std::optional<std::string> ScriptPackagePath(const std::string& path) {
    namespace fs = std::filesystem;
    // System calls take a path only up to its first NUL, so a name containing one would be checked
    // as one path and opened as another.
    if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
    fs::path p(path);
    // With a data folder /game/data, "ui/main" becomes /game/data/ui/main. An absolute path is
    // kept as given and has to pass the same folder check below.
    if (p.is_relative()) p = fs::path(Application::dataPath()) / p;
    std::error_code ec;
    // Resolves links in the part of the path that exists and folds the rest by its text, so a name
    // without a file behind it is still judged. For instance /game/data/../other/a becomes
    // /game/other/a and then fails the check against /game/data. The error_code form reports a
    // failure through ec instead of throwing.
    fs::path full = fs::weakly_canonical(p, ec);
    if (ec) return std::nullopt;
    for (const std::string& root : {Application::dataPath(), Application::persistentDataPath()}) {
        // An empty path has no components, so Within would run no comparison and accept every
        // file.
        if (root.empty()) continue;
        // The root is resolved like the file. If the data folder were itself reached through a
        // link, the resolved file would otherwise not begin with the root's components and would
        // be refused.
        fs::path r = fs::weakly_canonical(fs::path(root), ec);
        // A root that cannot be resolved is passed over, and the other one may still match. The
        // resolved path is returned, not the script's text, so that the caller opens the path that
        // was checked.
        if (!ec && Within(r, full)) return full.string();
    }
    return std::nullopt;
}

void BindPackages(lua::State& s) {
    lua::Enum<PackageItemType>(s, "GuiKit.PackageItemType")
        .Value("Component", PackageItemType::Component)
        .Value("Image", PackageItemType::Image)
        .Value("Font", PackageItemType::Font)
        .Value("Misc", PackageItemType::Misc);
    lua::Enum<ObjectType>(s, "GuiKit.ObjectType")
        .Value("Component", ObjectType::Component)
        .Value("Graph", ObjectType::Graph)
        .Value("Image", ObjectType::Image)
        .Value("Loader", ObjectType::Loader)
        .Value("Text", ObjectType::Text)
        .Value("RichText", ObjectType::RichText)
        .Value("InputText", ObjectType::InputText);

    // An item stays readable after its package is removed; its owner then reads nil.
    Class<PackageItem>(s, "PackageItem")
        .Property("id", [](const PackageItem& i) { return i.id; })
        .Property("name", [](const PackageItem& i) { return i.name; })
        .Property("type", [](const PackageItem& i) { return i.type; })
        .Property("objectType", [](const PackageItem& i) { return i.objectType; })
        .Property("width", [](const PackageItem& i) { return i.width; })
        .Property("height", [](const PackageItem& i) { return i.height; })
        .Property("url", [](const PackageItem& i) { return i.url(); })
        .Property("problem", [](const PackageItem& i) { return i.problem; })
        .Property("owner", [](const PackageItem& i) -> std::optional<ScriptPackage> {
            // i.owner may point to a package that no longer exists, so it is only compared with
            // the current packages and not dereferenced; the id is read from the listed package p.
            for (UIPackage* p : UIPackage::GetPackages())
                if (p == i.owner) return ScriptPackage{p->id()};
            return std::nullopt;
        });

    Class<ScriptPackage>(s, "UIPackage")
        .Static("AddPackage", [](const std::string& path) -> std::optional<ScriptPackage> {
            std::optional<std::string> file = ScriptPackagePath(path);
            if (!file) {
                // A refused path is logged and gives nil rather than an error, the same result a
                // script gets when AddPackage returns no package. The message carries the path as
                // the script wrote it.
                Debug::LogError("UIPackage.AddPackage: refused path outside the game's folders: " + path);
                return std::nullopt;
            }
            return Handle(UIPackage::AddPackage(*file));
        })
        .Static("RemovePackage", [](const std::string& idOrName) { UIPackage::RemovePackage(idOrName); })
        .Static("RemoveAllPackages", [] { UIPackage::RemoveAllPackages(); })
        .Static("GetById", [](const std::string& id) { return Handle(UIPackage::GetById(id)); })
        .Static("GetByName", [](const std::string& name) { return Handle(UIPackage::GetByName(name)); })
        .Static("GetPackages", [] {
            // The result holds handles, not packages, so a script may remove packages while it
            // walks the list; the handle of a removed one then reads `removed` as true.
            std::vector<ScriptPackage> all;
            for (UIPackage* p : UIPackage::GetPackages()) all.push_back(ScriptPackage{p->id()});
            return all;
        })
        .Static("GetItemByURL", [](const std::string& url) { return Share(UIPackage::GetItemByURL(url)); })
        .Static("NormalizeURL", [](const std::string& url) { return UIPackage::NormalizeURL(url); })
        .Property("id", [](const ScriptPackage& p) { return Live(p).id(); })
        .Property("name", [](const ScriptPackage& p) { return Live(p).name(); })
        .Property("assetPath", [](const ScriptPackage& p) { return Live(p).assetPath(); })
        .Property("removed", [](const ScriptPackage& p) { return p.get() == nullptr; })
        .Property("dependencies", [](const ScriptPackage& p) {
            std::vector<std::string> names;
            // Prefers the readable name and falls back to the id: a dependency with an empty name
            // and the id "ab12" is listed as "ab12".
            for (const UIPackage::Dependency& d : Live(p).dependencies()) names.push_back(d.name.empty() ? d.id : d.name);
            return names;
        })
        .Property("items", [](const ScriptPackage& p) {
            // Copies the list and shares the items, so the script's list keeps its length and its
            // items stay alive even if the package is removed while the script walks it.
            std::vector<std::shared_ptr<PackageItem>> items = Live(p).items();
            return items;
        })
        .Method("GetItem", [](const ScriptPackage& p, const std::string& id) { return Share(Live(p).GetItem(id)); })
        .Method("GetItemByName", [](const ScriptPackage& p, const std::string& name) {
            return Share(Live(p).GetItemByName(name));
        })
        .Method("CreateObject", [](const ScriptPackage& p, const std::string& res) { return Live(p).CreateObject(res); });
}

// ---- objects ----

template <class T>
T* As(GObject& o) {
    // Gives null when the object is of another class. Derived classes match too: a GTextInput
    // answers to asTextField as well as to asTextInput, so test for the most derived class first.
    return dynamic_cast<T*>(&o);
}

void BindObjects(lua::State& s) {
    // Textures are read-only to scripts, and no constructor is bound; a script gets one from the
    // texture property of an image or a loader.
    Class<NTexture>(s, "NTexture")
        .Property("width", &NTexture::width)
        .Property("height", &NTexture::height)
        .Property("nativeTexture", [](const NTexture& t) { return t.nativeTexture(); })
        .Property("region", [](const NTexture& t) { return t.region(); })
        .Property("uvRect", [](const NTexture& t) { return t.uvRect(); });

    // The native setters take both axes, so the setter of one axis reads the other back first:
    // with a pivot of (0.5, 0.5), pivotX = 0 calls SetPivot(0, 0.5). To change both axes, set
    // `pivot` or `scale`, which makes one native call instead of two.
    Class<GObject>(s, "GObject")
        .Property("pivotX", &GObject::pivotX, [](GObject& o, float v) { o.SetPivot(v, o.pivotY()); })
        .Property("pivotY", &GObject::pivotY, [](GObject& o, float v) { o.SetPivot(o.pivotX(), v); })
        .Property("pivot", [](const GObject& o) { return Vector2(o.pivotX(), o.pivotY()); },
                  [](GObject& o, Vector2 v) { o.SetPivot(v.x, v.y); })
        .Property("scaleX", &GObject::scaleX, [](GObject& o, float v) { o.SetScale(v, o.scaleY()); })
        .Property("scaleY", &GObject::scaleY, [](GObject& o, float v) { o.SetScale(o.scaleX(), v); })
        .Property("scale", [](const GObject& o) { return Vector2(o.scaleX(), o.scaleY()); },
                  [](GObject& o, Vector2 v) { o.SetScale(v.x, v.y); })
        .Property("xy", &GObject::xy, [](GObject& o, Vector2 v) { o.SetXY(v.x, v.y); })
        .Property("size", &GObject::size, [](GObject& o, Vector2 v) { o.SetSize(v.x, v.y); })
        .Property("objectType", [](const GObject& o) { return o.objectType(); })
        .Property("root", [](const GObject& o) { return o.root(); })
        .Property("onStage", &GObject::onStage)
        .Property("isDisposed", &GObject::isDisposed)
        .Property("packageItem", [](const GObject& o) { return Share(o.packageItem()); })
        .Property("asCom", [](GObject& o) { return As<GComponent>(o); })
        .Property("asGraph", [](GObject& o) { return As<GGraph>(o); })
        .Property("asImage", [](GObject& o) { return As<GImage>(o); })
        .Property("asLoader", [](GObject& o) { return As<GLoader>(o); })
        .Property("asTextField", [](GObject& o) { return As<GTextField>(o); })
        .Property("asRichTextField", [](GObject& o) { return As<GRichTextField>(o); })
        .Property("asTextInput", [](GObject& o) { return As<GTextInput>(o); })
        .Method("SetScale", [](GObject& o, float x, float y) { o.SetScale(x, y); })
        .Method("LocalToGlobal", [](const GObject& o, Vector2 p) { return o.LocalToGlobal(p); })
        .Method("GlobalToLocal", [](const GObject& o, Vector2 p) { return o.GlobalToLocal(p); })
        .Method("LocalToRoot", [](const GObject& o, Vector2 p) { return o.LocalToRoot(p); })
        .Method("RootToLocal", [](const GObject& o, Vector2 p) { return o.RootToLocal(p); });

    // As with RemoveChild, the forms without `dispose` leave the choice to the C++ default. Calls
    // that need a child take it as NotNil.
    Class<GComponent>(s, "GComponent")
        .Ctor([] { return new GComponent(); })
        .Property("children", [](const GComponent& c) { return c.children(); })
        .Property("opaque", &GComponent::opaque, [](GComponent& c, bool v) { c.set_opaque(v); })
        .Method("AddChildAt", [](GComponent& c, NotNil<GObject> child, int index) { return c.AddChildAt(child, index); })
        .Method("RemoveChildAt", [](GComponent& c, int index) { c.RemoveChildAt(index); })
        .Method("RemoveChildAt", [](GComponent& c, int index, bool dispose) { c.RemoveChildAt(index, dispose); })
        .Method("RemoveChildren", [](GComponent& c) { c.RemoveChildren(); })
        .Method("RemoveChildren", [](GComponent& c, bool dispose) { c.RemoveChildren(dispose); })
        .Method("GetChildByPath", [](const GComponent& c, const std::string& path) { return c.GetChildByPath(path); })
        .Method("GetChildIndex", [](const GComponent& c, NotNil<GObject> child) { return c.GetChildIndex(child); })
        .Method("SetChildIndex", [](GComponent& c, NotNil<GObject> child, int index) { c.SetChildIndex(child, index); })
        .Method("IsAncestorOf", [](const GComponent& c, NotNil<GObject> obj) { return c.IsAncestorOf(obj); });

    // tooltipsWinURL is static, so it can be set before a root exists; isInstantiated tells
    // whether there is one.
    Class<GRoot>(s, "GRoot")
        .StaticProperty("isInstantiated", [] { return GRoot::isInstantiated(); })
        .StaticProperty("tooltipsWinURL", [] { return GRoot::tooltipsWinURL; },
                        [](const std::string& url) { GRoot::tooltipsWinURL = url; })
        .Method("ShowPopup", [](GRoot& r, NotNil<GObject> popup, GObject* target) { r.ShowPopup(popup, target); })
        .Method("TogglePopup", [](GRoot& r, NotNil<GObject> popup) { r.TogglePopup(popup); })
        .Method("TogglePopup", [](GRoot& r, NotNil<GObject> popup, GObject* target) { r.TogglePopup(popup, target); })
        .Property("popupStack", [](const GRoot& r) { return r.popupStack(); })
        .Method("ShowTooltipsWin", [](GRoot& r, NotNil<GObject> win) { r.ShowTooltipsWin(win); })
        .Property("tooltipWindow", [](const GRoot& r) { return r.tooltipWindow(); })
        .Method("ApplyContentScaleFactor", [](GRoot& r) { r.ApplyContentScaleFactor(); });

    Class<GGraph>(s, "GGraph")
        .Property("shape", [](const GGraph& g) {
            // Scripts see the shape as a string. Whatever is neither a rectangle nor an ellipse
            // reads "empty", so a new Shape value needs its own case here or it is reported as
            // empty too.
            switch (g.shape()) {
                case GGraph::Shape::Rect: return std::string("rect");
                case GGraph::Shape::Ellipse: return std::string("ellipse");
                default: return std::string("empty");
            }
        })
        .Property("color", &GGraph::color)
        .Method("DrawRect", [](GGraph& g, float w, float h, Color c) { g.DrawRect(w, h, c); })
        .Method("DrawEllipse", [](GGraph& g, float w, float h, Color c) { g.DrawEllipse(w, h, c); })
        .Method("Clear", [](GGraph& g) { g.Clear(); })
        // A scene object shown in the graph's place (the wrapper owns nothing of it).
        .Method("SetNativeObject", [](GGraph& g, NotNil<GameObject> go) {
            // The graph takes over the wrapper through the unique_ptr, while the scene object
            // stays with its own owner.
            g.SetNativeObject(std::make_unique<GoWrapper>(go.get()));
        })
        .Property("nativeGameObject", [](const GGraph& g) -> GameObject* {
            // The native object may be of another kind than GoWrapper, and the cast then gives
            // null, as it does when there is none. So hasNativeObject can be true while
            // nativeGameObject gives nothing.
            auto* w = dynamic_cast<GoWrapper*>(g.nativeObject());
            return w ? w->wrapTarget.get() : nullptr;
        });

    // The texture is passed as a shared_ptr, so the script and the image can hold the same texture
    // together.
    Class<GImage>(s, "GImage")
        .Ctor([] { return new GImage(); })
        .Property("color", &GImage::color, [](GImage& i, Color c) { i.set_color(c); })
        .Property("texture", [](const GImage& i) { return i.texture(); },
                  [](GImage& i, std::shared_ptr<NTexture> t) { i.set_texture(std::move(t)); });

    // Unlike the other constructors here, this one asks the factory, so a script gets whatever
    // UIObjectFactory makes for ObjectType::Loader rather than a fixed GLoader.
    Class<GLoader>(s, "GLoader")
        .Ctor([] { return UIObjectFactory::NewObject(ObjectType::Loader); })
        .Property("texture", [](const GLoader& l) { return l.texture(); })
        .Property("component", [](const GLoader& l) { return l.component(); })
        .Property("loadFailed", &GLoader::loadFailed);

    Class<GTextField>(s, "GTextField")
        .Ctor([] { return new GTextField(); })
        .Property("parsedText", [](const GTextField& t) { return t.parsedText(); })
        .Property("font", [](const GTextField& t) { return t.font(); }, [](GTextField& t, const std::string& f) { t.set_font(f); })
        .Property("fontSize", &GTextField::fontSize, [](GTextField& t, int v) { t.set_fontSize(v); })
        .Property("color", &GTextField::color, [](GTextField& t, Color c) { t.set_color(c); })
        .Property("UBBEnabled", &GTextField::ubbEnabled, [](GTextField& t, bool v) { t.set_ubbEnabled(v); })
        .Property("glyphCount", [](const GTextField& t) { return t.glyphCount(); })
        .Property("visibleGlyphs", &GTextField::visibleGlyphs, [](GTextField& t, int n) { t.set_visibleGlyphs(n); })
        .Property("visibleText", [](const GTextField& t) { return t.visibleText(); });

    Class<Emoji>(s, "GuiKit.Emoji")
        .Ctor<>()
        .Ctor<std::string>()
        .Ctor<std::string, int, int>()
        .Field("url", &Emoji::url)
        .Field("width", &Emoji::width)
        .Field("height", &Emoji::height);
    // The getter returns the table by value. A script that wants to change the emojis assigns the
    // whole table back, which goes through set_emojies.
    Class<GRichTextField>(s, "GRichTextField")
        .Ctor([] { return new GRichTextField(); })
        .Property("emojies", [](const GRichTextField& t) { return t.emojies(); },
                  [](GRichTextField& t, const EmojiTable& table) { t.set_emojies(table); });

    // selectionStart and selectionLength have no setters because a selection is changed as a pair,
    // through SetSelection.
    Class<GTextInput>(s, "GTextInput")
        .Ctor([] { return new GTextInput(); })
        .Property("caretPosition", &GTextInput::caretPosition, [](GTextInput& t, int p) { t.set_caretPosition(p); })
        .Property("selectionStart", &GTextInput::selectionStart)
        .Property("selectionLength", &GTextInput::selectionLength)
        .Method("SetSelection", [](GTextInput& t, int start, int length) { t.SetSelection(start, length); })
        .Property("emojies", [](const GTextInput& t) { return t.emojies(); },
                  [](GTextInput& t, const EmojiTable& table) { t.set_emojies(table); })
        .Property("onChanged", [](const GTextInput& t) { return ListenerOf(t, &GTextInput::onChanged, "onChanged"); });
}

// ---- the stage, the factory, fonts ----

// The stage as the scripts see it: one class of static members.
struct StageTable {};

// Keeps the pointer to member, not the listener's address, and looks for the stage at each use. A
// script may therefore fetch Stage.onTouchBegin before the stage exists or after it is gone: the
// lookup gives null, and an Add made then is dropped, not stored for later.
ScriptListener StageListener(EventListener Stage::*member, const char* type) {
    return ScriptListener{[member]() -> EventListener* {
                              return Stage::isInstantiated() ? &(Stage::inst()->*member) : nullptr;
                          },
                          type};
}

void BindStage(lua::State& s) {
    Class<StageEngine>(s, "StageEngine").Base<Behaviour>();
    Class<StageCamera>(s, "StageCamera").Base<Behaviour>().StaticProperty("main", [] { return StageCamera::main(); });
    // isTouchOnUI tests isInstantiated first, so without a stage it answers false and does not
    // reach inst().
    Class<StageTable>(s, "Stage")
        .StaticProperty("isInstantiated", [] { return Stage::isInstantiated(); })
        .StaticProperty("isTouchOnUI", [] { return Stage::isInstantiated() && Stage::inst()->isTouchOnUI(); })
        .Static("Instantiate", [] { Stage::Instantiate(); })
        .StaticProperty("stageWidth", [] { return Stage::inst()->stageWidth(); })
        .StaticProperty("stageHeight", [] { return Stage::inst()->stageHeight(); })
        .StaticProperty("touchPosition", [] { return Stage::inst()->touchPosition(); })
        .StaticProperty("touchCount", [] { return Stage::inst()->touchCount(); })
        .StaticProperty("touchTarget", [] {
            // The stage knows the touched DisplayObject, while scripts work with the GObject that
            // owns it. With nothing touched the result is null; a display object without an owner
            // gives null as well.
            DisplayObject* d = Stage::inst()->touchTarget();
            return d ? d->gOwner : nullptr;
        })
        .StaticProperty("gameObject", [] { return Stage::inst()->gameObject(); })
        .StaticProperty("onTouchBegin", [] { return StageListener(&Stage::onTouchBegin, "onTouchBegin"); })
        .StaticProperty("onTouchMove", [] { return StageListener(&Stage::onTouchMove, "onTouchMove"); })
        .StaticProperty("onTouchEnd", [] { return StageListener(&Stage::onTouchEnd, "onTouchEnd"); })
        .Static("ScreenToStage", [](Vector2 p) { return Stage::inst()->ScreenToStage(p); })
        .Static("StageToScreen", [](Vector2 p) { return Stage::inst()->StageToScreen(p); })
        .Static("StageToWorld", [](Vector2 p) { return Stage::inst()->StageToWorld(p); });

    Class<UIObjectFactory>(s, "UIObjectFactory")
        .Static("SetExtensionClass", [](const std::string& name, std::function<GComponent*()> creator) {
            // An empty std::function would be stored without complaint and throw only when it is
            // called to make a component, far from the mistake. Checking here points the error at
            // the registering call.
            if (!creator) throw std::runtime_error("UIObjectFactory.SetExtensionClass: no creator");
            UIObjectFactory::SetExtensionClass(name, std::move(creator));
        })
        .Static("hasExtensionClass", [](const std::string& name) { return UIObjectFactory::hasExtensionClass(name); })
        .StaticProperty("hasLoaderExtension", [] { return UIObjectFactory::hasLoaderExtension(); })
        .Static("NewObject", [](ObjectType type) { return UIObjectFactory::NewObject(type); })
        .Static("NewObject", [](const std::shared_ptr<PackageItem>& item) {
            // The overload for items takes a shared_ptr that may be empty, whereas the factory
            // gets a raw pointer, so a missing item is reported before the call.
            if (!item) throw std::runtime_error("UIObjectFactory.NewObject: no item");
            return UIObjectFactory::NewObject(item.get());
        });

    Class<FontManager>(s, "FontManager")
        .StaticProperty("defaultFontName", [] { return FontManager::defaultFontName(); },
                        [](const std::string& name) { FontManager::SetDefaultFontName(name); })
        .Static("SetDefaultFontName", [](const std::string& name) { FontManager::SetDefaultFontName(name); })
        .Static("HasFont", [](const std::string& name) { return FontManager::GetFont(name) != nullptr; })
        .Static("UnregisterFont", [](const std::string& name) { FontManager::UnregisterFont(name); })
        .StaticProperty("fontNames", [] {
            // Collects the names only; the DynamicFont records themselves are not exposed. HasFont
            // likewise reduces the lookup to whether it found something.
            std::vector<std::string> names;
            for (const DynamicFont& f : FontManager::fonts()) names.push_back(f.name);
            return names;
        });

    // These members are static and act on the parser's common set of tags, so a custom tag
    // registered by one script holds for the others too.
    Class<HtmlParser>(s, "HtmlParser")
        .Static("RegisterCustomTag", [](const std::string& name) { HtmlParser::RegisterCustomTag(name); })
        .Static("UnregisterCustomTag", [](const std::string& name) { HtmlParser::UnregisterCustomTag(name); })
        .Static("IsCustomTag", [](const std::string& name) { return HtmlParser::IsCustomTag(name); })
        .Static("DecodeEntities", [](const std::string& text) { return HtmlParser::DecodeEntities(text); })
        .Static("PlainText", [](const std::string& html) { return HtmlParser::PlainText(HtmlParser::Parse(html)); });

    Class<UIContentScaler>(s, "UIContentScaler")
        .Base<Behaviour>()
        .Property("scaleMode", [](const UIContentScaler& c) { return static_cast<int>(c.scaleMode); },
                  [](UIContentScaler& c, int m) {
                      // Checked before the cast, since the number comes from a script: 0 and 1
                      // pass, 2 raises "no mode 2" and leaves the field as it was. The limits have
                      // to follow the enumeration and the constants bound below when a mode is
                      // added.
                      if (m < 0 || m > 1) throw std::runtime_error("UIContentScaler.scaleMode: no mode " + std::to_string(m));
                      // Only stores the mode. Applying the scaler's settings is the separate
                      // ApplyChange call, so a script can set several fields first.
                      c.scaleMode = static_cast<UIContentScaler::ScaleMode>(m);
                  })
        .Property("screenMatchMode", [](const UIContentScaler& c) { return static_cast<int>(c.screenMatchMode); },
                  [](UIContentScaler& c, int m) {
                      // Here 0 to 2 are valid. The constants of both modes share one class and
                      // overlap in value: 1 is ScaleWithScreenSize for scaleMode but MatchWidth
                      // for screenMatchMode, so a constant used with the wrong property is not
                      // noticed.
                      if (m < 0 || m > 2)
                          throw std::runtime_error("UIContentScaler.screenMatchMode: no mode " + std::to_string(m));
                      c.screenMatchMode = static_cast<UIContentScaler::ScreenMatchMode>(m);
                  })
        .Field("designResolutionX", &UIContentScaler::designResolutionX)
        .Field("designResolutionY", &UIContentScaler::designResolutionY)
        .Method("ComputeScaleFactor", [](const UIContentScaler& c) { return c.ComputeScaleFactor(); })
        .Method("ApplyChange", [](UIContentScaler& c) { c.ApplyChange(); })
        .Constant("ConstantPixelSize", 0)
        .Constant("ScaleWithScreenSize", 1)
        .Constant("MatchWidthOrHeight", 0)
        .Constant("MatchWidth", 1)
        .Constant("MatchHeight", 2);

    // packageName and componentName are bound as plain fields, so writing them stores the text and
    // nothing more; CreateUI is a call of its own.
    Class<UIPanel>(s, "UIPanel")
        .Base<Behaviour>()
        .Field("packageName", &UIPanel::packageName)
        .Field("componentName", &UIPanel::componentName)
        .Property("ui", [](const UIPanel& p) { return p.ui(); })
        .Method("CreateUI", [](UIPanel& p) { p.CreateUI(); });
}

// ---- timers, typing, gestures ----

// Script timers are keyed by their function, as the scripts remove them by it; adding a
// function that already runs a timer restarts it with the new settings.
struct ScriptTimer {
    // Compared with SameValue, so any reference to the same Lua function finds the timer.
    lua::LuaFunctionRef func;
    Timers::Id id = 0;
};
// One list serves all scripts. It can hold entries of timers that have already ended; these are
// dropped by the next FindTimer or AddTimer, not at the moment the timer ends.
std::vector<ScriptTimer>& ScriptTimers() {
    static std::vector<ScriptTimer> timers;
    return timers;
}
// Drops ended timers before it searches, so a result belongs to a timer that still exists. The
// pointer leads into the vector and is valid only until entries are next added or erased, so use
// it at once and do not keep it.
ScriptTimer* FindTimer(const lua::LuaFunctionRef& f) {
    auto& all = ScriptTimers();
    std::erase_if(all, [](const ScriptTimer& t) { return !Timers::Exists(t.id); });
    for (ScriptTimer& t : all)
        if (t.func.SameValue(f)) return &t;
    return nullptr;
}
Timers::Id AddTimer(float interval, int repeat, const lua::Callable& c, lua::Value param) {
    // Keeps a function to one timer: after Add(1, 0, f), a call of Add(0.5, 3, f) removes the
    // first timer and starts another with a new id, so an id kept from the first call no longer
    // names f's timer.
    if (ScriptTimer* old = FindTimer(c.func)) Timers::Remove(old->id);
    // FindTimer pruned before the removal above, so the entry of the timer just removed is still
    // listed. Dropping it here keeps the list from holding two entries for one function.
    std::erase_if(ScriptTimers(), [](const ScriptTimer& t) { return !Timers::Exists(t.id); });
    lua::LuaFunctionRef f = c.func;
    // The timer holds its own copies of the function and the parameter, so it runs independently
    // of the list. The argument Timers passes is ignored in favour of param; the overloads without
    // a parameter supply an empty Value.
    Timers::Id id = Timers::Add(interval, repeat, [f, param](const std::any&) { f.Invoke(param); });
    ScriptTimers().push_back({c.func, id});
    return id;
}

struct TimersTable {};

// A gesture the scripts made: it lives while they hold it.
struct ScriptSwipe {
    std::shared_ptr<SwipeGesture> gesture;
};

void BindTimers(lua::State& s) {
    using lua::Value;
    // CallLater and AddUpdate are Add with interval 0 and a repeat of 1 and 0. All of them share
    // the one-timer-per-function rule, so CallLater(f) replaces a running AddUpdate(f); use two
    // functions to have both.
    Class<TimersTable>(s, "Timers")
        .Static("Add", [](float interval, int repeat, Callable f) { return AddTimer(interval, repeat, f, Value()); })
        .Static("Add", [](float interval, int repeat, Callable f, Value param) {
            return AddTimer(interval, repeat, f, std::move(param));
        })
        .Static("CallLater", [](Callable f) { return AddTimer(0.0f, 1, f, Value()); })
        .Static("CallLater", [](Callable f, Value param) { return AddTimer(0.0f, 1, f, std::move(param)); })
        .Static("AddUpdate", [](Callable f) { return AddTimer(0.0f, 0, f, Value()); })
        .Static("AddUpdate", [](Callable f, Value param) { return AddTimer(0.0f, 0, f, std::move(param)); })
        .Static("Exists", [](Callable f) { return FindTimer(f.func) != nullptr; })
        .Static("Exists", [](uint32_t id) { return Timers::Exists(id); })
        .Static("Remove", [](Callable f) {
            // A function without a timer is ignored. The list entry stays behind here and is
            // pruned at the next search.
            if (ScriptTimer* t = FindTimer(f.func)) Timers::Remove(t->id);
        })
        .Static("Remove", [](uint32_t id) { Timers::Remove(id); })
        .StaticProperty("count", [] { return static_cast<int>(Timers::count()); });

    // The effect owns no timer of the scripts' own: it steps with the frames once printing.
    Class<TypingEffect>(s, "TypingEffect")
        .Ctor([](NotNil<GTextField> field) { return std::make_shared<TypingEffect>(field.get()); })
        .Property("textField", [](const TypingEffect& t) { return t.textField(); })
        .Property("started", &TypingEffect::started)
        .Property("printedCount", &TypingEffect::printedCount)
        .Method("Start", [](TypingEffect& t) { return t.Start(); })
        .Method("Print", [](TypingEffect& t) { return t.Print(); })
        .Method("PrintAll", [](TypingEffect& t, float interval) { t.PrintAll(interval); })
        .Method("Cancel", [](TypingEffect& t) { t.Cancel(); });

    // The event properties pass the shared_ptr itself to ListenerOfShared, where widgets pass a
    // plain reference to ListenerOf. The gesture is made for one host, and no setter for it is
    // bound.
    Class<ScriptSwipe>(s, "SwipeGesture")
        .Ctor([](NotNil<GObject> host) { return ScriptSwipe{std::make_shared<SwipeGesture>(host.get())}; })
        .Property("host", [](const ScriptSwipe& g) { return g.gesture->host(); })
        .Property("delta", [](const ScriptSwipe& g) { return g.gesture->delta(); })
        .Property("position", [](const ScriptSwipe& g) { return g.gesture->position(); })
        .Property("active", [](const ScriptSwipe& g) { return g.gesture->active(); })
        .Property("onBegin", [](const ScriptSwipe& g) { return ListenerOfShared(g.gesture, &SwipeGesture::onBegin, "onBegin"); })
        .Property("onMove", [](const ScriptSwipe& g) { return ListenerOfShared(g.gesture, &SwipeGesture::onMove, "onMove"); })
        .Property("onEnd", [](const ScriptSwipe& g) { return ListenerOfShared(g.gesture, &SwipeGesture::onEnd, "onEnd"); });
}


// ---- markup helpers ----

// How deep the UBB parser is inside script tag handlers (GetTagText only means something there).
int& UbbHandlerDepth() {
    // A count rather than a flag, because a handler may itself call UBBParser.Parse and so enter
    // another handler: the depth goes 1, 2, 1, 0, and the outer handler can still use GetTagText
    // after the inner one returns.
    static int depth = 0;
    return depth;
}

void BindMarkup(lua::State& s) {
    lua::Enum<HtmlElementType>(s, "GuiKit.HtmlElementType")
        .Value("Text", HtmlElementType::Text)
        .Value("Image", HtmlElementType::Image)
        .Value("Link", HtmlElementType::Link)
        .Value("LinkEnd", HtmlElementType::LinkEnd)
        .Value("Custom", HtmlElementType::Custom);
    Class<TextFormat>(s, "GuiKit.TextFormat")
        .Property("bold", [](const TextFormat& f) { return f.bold; })
        .Property("italic", [](const TextFormat& f) { return f.italic; })
        .Property("underline", [](const TextFormat& f) { return f.underline; })
        .Property("color", [](const TextFormat& f) { return f.color; })
        .Property("size", [](const TextFormat& f) { return f.size; });
    Class<HtmlElement>(s, "GuiKit.HtmlElement")
        .Property("type", [](const HtmlElement& e) { return e.type; })
        .Property("name", [](const HtmlElement& e) { return e.name; })
        .Property("text", [](const HtmlElement& e) { return e.text; })
        .Property("isEnd", [](const HtmlElement& e) { return e.isEnd; })
        .Property("format", [](const HtmlElement& e) { return e.format; })
        .Method("GetAttribute", [](const HtmlElement& e, const std::string& key) { return e.GetAttribute(key); })
        .Method("GetAttribute", [](const HtmlElement& e, const std::string& key, const std::string& fallback) {
            return e.GetAttribute(key, fallback);
        });
    Class<HtmlParser>(s, "HtmlParser").Static("Parse", [](const std::string& html) { return HtmlParser::Parse(html); });

    // Script handlers of UBB tags get (tag name, whether it is the closing tag, its attribute)
    // and return the text that replaces the tag.
    struct UbbTable {};
    // The members work on the single UBBParser::inst(), so a handler set by one script also
    // applies to text that other code parses with that instance, until RemoveHandler is called for
    // the tag.
    Class<UbbTable>(s, "UBBParser")
        .Static("Parse", [](const std::string& text) { return UBBParser::inst().Parse(text); })
        .Static("HasHandler", [](const std::string& name) { return UBBParser::inst().HasHandler(name); })
        .Static("RemoveHandler", [](const std::string& name) { UBBParser::inst().RemoveHandler(name); })
        .Static("SetHandler",
                [](const std::string& name, Callable c) {
                    if (name.empty()) throw std::runtime_error("UBBParser.SetHandler: empty tag name");
                    // The handler outlives this call, so it captures its own copy of the function
                    // reference.
                    lua::LuaFunctionRef f = c.func;
                    UBBParser::inst().SetHandler(name, [f](UBBParser&, std::string_view tag, bool end, std::string_view attr) {
                        ++UbbHandlerDepth();
                        // The destructor lowers the depth on every way out, also when the script
                        // function throws. A plain decrement after the call would be skipped then,
                        // and GetTagText would be accepted outside handlers from that point on.
                        struct Leave {
                            ~Leave() { --UbbHandlerDepth(); }
                        } leave;
                        // The tag and attribute arrive as views into text the parser owns, so they
                        // are copied into strings for the script. The script's result is converted
                        // to a string, and the guard above leaves after that conversion.
                        return f.Invoke<std::string>(std::string(tag), end, std::string(attr));
                    });
                })
        .Static("GetTagText", [](bool remove) {
            // Raises an error outside a handler, when the parser has no current tag whose text
            // could be asked for.
            if (UbbHandlerDepth() == 0) throw std::runtime_error("UBBParser.GetTagText: only inside a tag handler");
            return UBBParser::inst().GetTagText(remove);
        });

    struct EaseTable {};
    Class<EaseTable>(s, "GuiKit.EaseManager").Static("Evaluate", [](int type, float t) {
        // The ease type arrives as a plain number and is checked before the cast: 0 to
        // kEaseTypeCount - 1 pass, while -1 and kEaseTypeCount itself raise an error. The time t
        // is passed on as given.
        if (type < 0 || type >= kEaseTypeCount) throw std::runtime_error("EaseManager.Evaluate: no ease type " + std::to_string(type));
        return EaseManager::Evaluate(static_cast<EaseType>(type), t);
    });
}

}  // namespace

void BindGuiTypes(lua::State& s) {
    BindPackages(s);
    BindObjects(s);
    BindStage(s);
    BindTimers(s);
    BindMarkup(s);
}

}  // namespace engine::gui
