/*
 * Exposes the UI parts to Lua and maps package extension names to C++ component classes.
 * BindUIParts registers the extension names first, then declares the script classes on the given
 * state, mostly through small lambdas that forward to the C++ object, and installs the GUI kit
 * extension last. The names in quotes are what scripts and packages use, so renaming one breaks
 * them even though the C++ still compiles.
 */
#include "core/ui/UIPartsBindings.h"

#include "core/ui/Ex3DHolder.h"
#include "core/ui/ExList.h"
#include "core/ui/ExTypingEffect.h"
#include "core/ui/GuiKitEx.h"
#include "core/ui/UIEraserTexture.h"
#include "core/ui/WorldSpaceUI.h"
#include "engine/lua/Class.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/gui/LuaWindow.h"
#include "engine/ui/gui/UIObjectFactory.h"

namespace zirvel {

using engine::Vector2;
using engine::Vector3;
namespace gui = engine::gui;

void RegisterUIExtensionClasses() {
    using gui::UIObjectFactory;
    // Both spellings lead to the same class, so an item may use the short name or the one with the
    // module in front.
    for (const char* name : {"Ex3DHolder", "Zirvel.Ex3DHolder"}) UIObjectFactory::SetExtensionClass<Ex3DHolder>(name);
    for (const char* name : {"ExList", "Zirvel.ExList"}) UIObjectFactory::SetExtensionClass<ExList>(name);
    UIObjectFactory::SetExtensionClass<gui::LuaWindow>("LuaWindow");
}

void BindUIParts(engine::lua::State& s) {
    using engine::lua::Class;
    // Package items name these classes; the scripts' first screens may come before the start's
    // UI step.
    RegisterUIExtensionClasses();
    Class<gui::LuaWindow>(s, "LuaWindow").Base<gui::GComponent>().Ctor([] { return new gui::LuaWindow(); });

    // Scripts call ConstructFromXML without an argument, so the lambda supplies an empty JSON
    // object. Model, ModelPosition, ModelScale and ModelEulerAngles go through setters, not
    // straight into fields, so the holder can act on the change; CanRotation is a plain field.
    // ParticleScale can be set but not read back.
    Class<Ex3DHolder>(s, "Zirvel.Ex3DHolder")
        .Base<gui::GComponent>()
        .Ctor([] { return new Ex3DHolder(); })
        .Method("ConstructFromXML", [](Ex3DHolder& h) { h.ConstructFromXML(nlohmann::ordered_json::object()); })
        .Method("SetModel", [](Ex3DHolder& h, const std::string& path, Vector3 scale, Vector3 angles, bool list) {
            h.SetModel(path, scale, angles, list);
        })
        .Method("SetZ", [](Ex3DHolder& h, float z) { h.SetZ(z); })
        .Property("Model", [](const Ex3DHolder& h) { return h.Model(); },
                  [](Ex3DHolder& h, engine::GameObject* m) { h.set_Model(m); })
        .Field("CanRotation", &Ex3DHolder::CanRotation)
        .Property("ModelPosition", &Ex3DHolder::ModelPosition, [](Ex3DHolder& h, Vector3 v) { h.set_ModelPosition(v); })
        .Property("ModelScale", &Ex3DHolder::ModelScale, [](Ex3DHolder& h, Vector3 v) { h.set_ModelScale(v); })
        .Property("ModelEulerAngles", &Ex3DHolder::ModelEulerAngles,
                  [](Ex3DHolder& h, Vector3 v) { h.set_ModelEulerAngles(v); })
        .WriteOnly("ParticleScale", [](Ex3DHolder& h, Vector3 v) { h.set_ParticleScale(v); });

    // SetBound forwards its four numbers in the order t, b, left, r; all are floats, so a swap
    // would compile unnoticed. ConstructFromXML gets an empty JSON object here too.
    Class<ExList>(s, "Zirvel.ExList")
        .Base<gui::GComponent>()
        .Ctor([] { return new ExList(); })
        .Method("ConstructFromXML", [](ExList& l) { l.ConstructFromXML(nlohmann::ordered_json::object()); })
        .Method("SetBackground", [](ExList& l, const std::string& url) { l.SetBackground(url); })
        .Method("SetWidth", [](ExList& l, float w) { l.SetWidth(w); })
        .Method("SetBound", [](ExList& l, float t, float b, float left, float r) { l.SetBound(t, b, left, r); })
        .Method("Insert", [](ExList& l, gui::GComponent* item) { l.Insert(item); })
        .Method("Clear", [](ExList& l) { l.Clear(); });

    // A script must pass the text field to construct one. Start and Print hand their results back
    // to the script, while PrintAll and Cancel return nothing.
    Class<ExTypingEffect>(s, "Zirvel.ExTypingEffect")
        .Ctor<gui::GTextField*>()
        .Method("Start", [](ExTypingEffect& t) { return t.Start(); })
        .Method("Print", [](ExTypingEffect& t) { return t.Print(); })
        .Method("PrintAll", [](ExTypingEffect& t, float interval) { t.PrintAll(interval); })
        .Method("Cancel", [](ExTypingEffect& t, bool needReset) { t.Cancel(needReset); })
        .Property("IsTyping", &ExTypingEffect::IsTyping);

    // The pictures the scratch-off shows while scratching (images, bound with the UI toolkit):
    // scripts hand them over.
    Class<UIEraserTexture>(s, "Zirvel.UIEraserTexture")
        .Base<engine::Behaviour>()
        .Method("OnPointerDown", [](UIEraserTexture& e, Vector2 p) { e.OnPointerDown(p); })
        .Method("OnDrag", [](UIEraserTexture& e, Vector2 p) { e.OnDrag(p); })
        .Method("OnPointerUp", [](UIEraserTexture& e, Vector2 p) { e.OnPointerUp(p); })
        .Method("Reset", [](UIEraserTexture& e) { e.Reset(); })
        .Method("GetCurPos", [](UIEraserTexture& e) { return e.GetCurPos(); })
        .Property("m_image1", [](const UIEraserTexture& e) { return e.m_image1.get(); },
                  [](UIEraserTexture& e, engine::ui::Image* i) { e.m_image1 = i; })
        .Property("m_image2", [](const UIEraserTexture& e) { return e.m_image2.get(); },
                  [](UIEraserTexture& e, engine::ui::Image* i) { e.m_image2 = i; })
        .Property("m_image3", [](const UIEraserTexture& e) { return e.m_image3.get(); },
                  [](UIEraserTexture& e, engine::ui::Image* i) { e.m_image3 = i; });

    // No constructor is bound here, so scripts work on components obtained elsewhere. The three
    // fields are read again on each Follow that has a camera, so a new value shows in the next
    // LateUpdate; a OneScaleDistance of 0 or less stops the scaling and leaves the facing.
    // cachedScale is not exposed: scripts change it through SetUpUIItem.
    Class<WorldSpaceUI>(s, "Zirvel.WorldSpaceUI")
        .Base<engine::Behaviour>()
        .Method("SetUpCamera", [](WorldSpaceUI& w, engine::Camera* cam) { w.SetUpCamera(cam); })
        .Method("SetUpUIItem", [](WorldSpaceUI& w, const std::string& pkg, const std::string& item) {
            w.SetUpUIItem(pkg, item);
        })
        .Method("GetPanel", [](WorldSpaceUI& w) { return w.GetPanel(); })
        .Field("OneScaleDistance", &WorldSpaceUI::OneScaleDistance)
        .Field("downRatio", &WorldSpaceUI::downRatio)
        .Field("maxScale", &WorldSpaceUI::maxScale);

    // The boot has made the UI root by the time the scripts are bound.
    GuiKitEx::Install();
}

}  // namespace zirvel
