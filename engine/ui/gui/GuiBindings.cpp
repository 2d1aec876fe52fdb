#include "engine/ui/gui/GuiBindings.h"

#include "engine/lua/Class.h"
#include "engine/ui/gui/GGraph.h"
#include "engine/ui/gui/GImage.h"
#include "engine/ui/gui/GLoader.h"
#include "engine/ui/gui/GRichTextField.h"
#include "engine/ui/gui/GRoot.h"
#include "engine/ui/gui/GTextInput.h"
#include "engine/ui/gui/Stage.h"
#include "engine/ui/gui/UIObjectFactory.h"
#include "engine/ui/gui/UIPackage.h"

namespace engine::gui {

void BindGui(engine::lua::State& s) {
    using engine::lua::Class;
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
        .Method("SetXY", [](GObject& o, float x, float y) { o.SetXY(x, y); })
        .Method("SetSize", [](GObject& o, float w, float h) { o.SetSize(w, h); })
        .Method("SetPivot", [](GObject& o, float x, float y) { o.SetPivot(x, y); })
        .Method("RemoveFromParent", [](GObject& o) { o.RemoveFromParent(); })
        .Method("Dispose", [](GObject& o) { o.Dispose(); });
    Class<GComponent>(s, "GComponent")
        .Base<GObject>()
        .Property("numChildren", &GComponent::numChildren)
        .Method("GetChild", [](GComponent& c, const std::string& name) { return c.GetChild(name); })
        .Method("GetChildAt", [](GComponent& c, int index) { return c.GetChildAt(index); })
        .Method("AddChild", [](GComponent& c, GObject* child) { return c.AddChild(child); })
        .Method("RemoveChild", [](GComponent& c, GObject* child) { c.RemoveChild(child); })
        .Method("RemoveChild", [](GComponent& c, GObject* child, bool dispose) { c.RemoveChild(child, dispose); });
    Class<GRoot>(s, "GRoot")
        .Base<GComponent>()
        .Static("inst", [] { return GRoot::inst(); })
        .StaticProperty("contentScaleFactor", [] { return GRoot::contentScaleFactor; })
        .Method("ShowPopup", [](GRoot& r, GObject* popup) { r.ShowPopup(popup); })
        .Method("HidePopup", [](GRoot& r) { r.HidePopup(); })
        .Method("HidePopup", [](GRoot& r, GObject* popup) { r.HidePopup(popup); })
        .Property("hasAnyPopup", &GRoot::hasAnyPopup)
        .Method("ShowTooltips", [](GRoot& r, const std::string& msg) { r.ShowTooltips(msg); })
        .Method("HideTooltips", [](GRoot& r) { r.HideTooltips(); });
    Class<GGraph>(s, "GGraph")
        .Base<GObject>()
        .Ctor([] { return new GGraph(); })
        .Property("hasNativeObject", [](const GGraph& g) { return g.nativeObject() != nullptr; });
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
    Class<UIPackage>(s, "UIPackage")
        .Static("GetIdByName", [](const std::string& name) {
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
    Class<Stage>(s, "Stage")
        .StaticProperty("isTouchOnUI", [] { return Stage::isInstantiated() && Stage::inst()->isTouchOnUI(); });
}

}  // namespace engine::gui
