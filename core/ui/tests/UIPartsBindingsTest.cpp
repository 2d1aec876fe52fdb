/*
 * Checks the UI parts from two sides: through the Lua bindings of a booted game, and as components
 * read from packed content. The bindings tests boot a root from the fixture's content, let a
 * script build or look up the parts, and compare the returned values and globals with the C++
 * objects behind them. The other two need no booted root: one sends a ray at an invisible graphic
 * on a bare canvas, the other builds a bundle, instantiates its template and reads back the fields
 * of every part.
 */
#include <gtest/gtest.h>

#include "core/lua/LuaManager.h"
#include "core/root/tests/BootFixture.h"
#include "core/ui/Empty4Raycast.h"
#include "core/ui/Ex3DHolder.h"
#include "core/ui/ScreenTapFx.h"
#include "core/ui/TextPro.h"
#include "core/ui/UIEraserTexture.h"
#include "core/ui/WorldSpaceUI.h"
#include "core/root/GameTypes.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/Instantiate.h"
#include "engine/ui/canvas/Image.h"
#include "testkit/ContentBuilder.h"
#include "testkit/GameHarness.h"
#include "engine/scene/Screen.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/EventSystem.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/gui/GTextField.h"
#include "engine/ui/gui/UIObjectFactory.h"

namespace {

using zirvel::GameZirvel;

// The scripts build and drive the UI parts through their bindings.
constexpr const char* kMain = R"(
function Main()
    local list = Zirvel.ExList.New()
    list:SetBound(10, 5, 3, 4)
    list:SetWidth(100)
    holder = Zirvel.Ex3DHolder.New()
    holder.CanRotation = false
    canRotate = holder.CanRotation
    modelMissing = holder.Model == nil
    list:Clear()
    listKind = tostring(list ~= nil)
    GRoot.inst():AddChild(list)
    holder:Dispose()
end
function Type(field)
    local t = Zirvel.ExTypingEffect.New(field)
    local started = t:Start()
    t:Print()
    local typing = t.IsTyping
    t:Cancel(true)
    return started, typing, t.IsTyping
end
)";

// Adds nothing to the boot fixture; it only gives these tests a suite name of their own.
class UIPartsBindingsTest : public boottest::BootFixture {};

TEST_F(UIPartsBindingsTest, ScriptsDriveThePartsThroughTheirBindings) {
    Content(kMain);
    Pack();
    ASSERT_NE(GameZirvel::game(), nullptr);
    zirvel::LuaManager* lua = GameZirvel::existing()->luaManager.get();
    ASSERT_NE(lua, nullptr);
    // Main runs during the boot, so a binding that failed inside it shows up here, before the
    // globals it should have set are read.
    EXPECT_TRUE(GameZirvel::existing()->scriptStartFailure.empty()) << GameZirvel::existing()->scriptStartFailure;
    EXPECT_FALSE(lua->lua()->GetGlobal<bool>("canRotate"));
    EXPECT_TRUE(lua->lua()->GetGlobal<bool>("modelMissing"));
    // The text is formed after Clear was called on the list, so it also shows that clearing an
    // empty list does not stop the script.
    EXPECT_EQ(lua->lua()->GetGlobal<std::string>("listKind"), "true");

    auto* field = new engine::gui::GTextField();
    // Three letters leave the effect something to do: after Start and a single Print it must still
    // be typing.
    field->set_text("abc");
    // The field is created here in C++ and handed to the script as a value, so the effect is
    // constructed on an object the script did not make. This test keeps the field and disposes it
    // at the end.
    auto r = lua->CallFunction("Type", {engine::lua::Value(field)});
    ASSERT_TRUE(r.has_value());
    ASSERT_EQ(r->size(), 3u);
    EXPECT_TRUE((*r)[0].AsBool());
    EXPECT_TRUE((*r)[1].AsBool());
    // The script reads IsTyping once before and once after Cancel(true), so the second and third
    // results differ only because of the cancel.
    EXPECT_FALSE((*r)[2].AsBool());
    // After the cancel the field must not be left at a partly typed count.
    EXPECT_EQ(field->visibleGlyphs(), -1);
    field->Dispose();
}

// A model the scripts give a holder stays theirs: neither the holder's next model nor its
// disposal destroys it; the model a holder made goes with it.
TEST_F(UIPartsBindingsTest, AHolderDestroysOnlyTheModelItMade) {
    // `maker` creates the hero model and the script then hands that same model to `user`. Giving
    // `user` a second model and disposing it tries both ways in which it might destroy something
    // that it does not own. Only `maker` is returned, so the test can dispose it later.
    Content(R"(
function Main() end
function Run()
    Zirvel.ExUIPackage.AddPackage("parts")
    local maker = UIPackage.CreateObject("parts", "Holder")
    local user = UIPackage.CreateObject("parts", "Holder")
    maker:SetModel("Models/Hero", Vector3.one, Vector3.zero, false)
    shared = maker.Model
    user.Model = shared
    user:SetModel("Models/Pet", Vector3.one, Vector3.zero, false)
    own = user.Model
    user:Dispose()
    return maker
end
)");
    content.Json("Resources/Models/Hero.prefab", {{"name", "Hero"}});
    content.Json("Resources/Models/Pet.prefab", {{"name", "Pet"}});
    // The item has no "extension" field here, so by itself it would be created as a plain
    // component. The class is attached to its URL from C++ below.
    content.Json("Assets/GameRes/ui/parts_gkui.bytes",
                 {{"id", "pt01"},
                  {"name", "parts"},
                  {"items",
                   {{{"id", "h1"},
                     {"name", "Holder"},
                     {"type", "component"},
                     {"size", {200, 300}},
                     {"children", {{{"type", "graph"}, {"name", "holder"}, {"size", {200, 300}}}}}}}}});
    Pack();
    ASSERT_NE(GameZirvel::game(), nullptr);
    // This must come before Run, because the creator is looked up when the script creates the two
    // holders.
    engine::gui::UIObjectFactory::SetPackageItemExtension<zirvel::Ex3DHolder>("ui://parts/Holder");
    zirvel::LuaManager* lua = GameZirvel::existing()->luaManager.get();
    auto r = lua->CallFunction("Run", {});
    ASSERT_TRUE(r && r->size() == 1) << harness.log().Dump();
    // The script value arrives as the base GObject. The cast proves that the factory really built
    // the registered class.
    auto* maker = dynamic_cast<zirvel::Ex3DHolder*>((*r)[0].AsObject<engine::gui::GObject>());
    ASSERT_NE(maker, nullptr);
    // These references turn false once their object is destroyed, so they can be tested after the
    // disposal, when a raw pointer could not.
    engine::Ref<engine::GameObject> shared = lua->lua()->GetGlobal<engine::GameObject*>("shared");
    engine::Ref<engine::GameObject> own = lua->lua()->GetGlobal<engine::GameObject*>("own");
    // `user` was already disposed inside Run, yet its own model is still there: the destruction
    // takes effect in the next Step.
    ASSERT_TRUE(shared && own) << harness.log().Dump();
    EXPECT_EQ(own->name(), "Pet(Clone)");
    harness.Step();
    EXPECT_TRUE(shared) << "the scripts' model outlives the holder it was given to";
    // The pet was made by `user` itself, so it goes with that holder.
    EXPECT_FALSE(own);
    // `maker` still shows its model after the other holder let go of it.
    EXPECT_EQ(maker->Model(), shared.get());
    // Now the holder that made the model is disposed, and this time the model has to go as well.
    maker->Dispose();
    harness.Step();
    EXPECT_FALSE(shared);
}

// Scripts find and add components by type name, so the bound classes get instances of their own.
TEST_F(UIPartsBindingsTest, ScriptsGetAndAddComponentsByTypeName) {
    // The script looks components up with and without the "Zirvel." prefix, from the game object,
    // from its transform and from another component. It compares the results with ==, so each
    // lookup must give the script the same instance and not merely one of the same type. The
    // findings are returned as eleven values in a fixed order, which the checks below read by
    // index.
    Content(R"(
function Main() end
function Run()
    local r = {}
    Zirvel.CoreUtil.LoadPrefabSync("Assets/GameRes/prefab/probe.prefab", function(go) r.go = go end)
    local go = r.go
    r.before = go:GetComponent("Zirvel.WorldSpaceUI") == nil
    local w = go:AddComponent("Zirvel.WorldSpaceUI")
    w.OneScaleDistance = 7
    r.same = go:GetComponent("WorldSpaceUI") == w and w:GetComponent("Zirvel.WorldSpaceUI") == w
    r.distance = go:GetComponent("Zirvel.WorldSpaceUI").OneScaleDistance
    r.onSelf = w.gameObject == go
    -- Depth first, this object first; the inactive child only when asked.
    r.first = go:GetComponentInChildren("Zirvel.WorldSpaceUI") == w
    local kid = go.transform:GetComponentInChildren("Zirvel.UIEraserTexture")
    r.kidHidden = kid == nil
    kid = go:GetComponentInChildren("Zirvel.UIEraserTexture", true)
    r.kidRadius = kid and kid:GetComponent("Zirvel.UIEraserTexture").gameObject.name
    -- The panel's own UI panel comes with it.
    r.behaviours = #go:GetComponents("Behaviour") == 2 and #go:GetComponents("Zirvel.WorldSpaceUI") == 1
    r.transform = go:GetComponent("Transform") == go.transform
    r.unknown = go:GetComponent("NoSuchType") == nil and #go:GetComponents("NoSuchType") == 0
    r.notAdded = go:AddComponent("NoSuchType") == nil
    return r.before, r.same, r.distance, r.onSelf, r.first, r.kidHidden, r.kidRadius, r.behaviours, r.transform,
        r.unknown, r.notAdded
end
)");
    // The child is inactive on purpose: a search in the children skips it unless the script passes
    // true as the second argument.
    content.Json("Assets/GameRes/prefab/probe.prefab",
                 {{"name", "probe"},
                  {"children",
                   {{{"name", "kid"},
                     {"active", false},
                     {"components", {{{"type", "UIEraserTexture"}, {"fields", {{"brushRadius", 4}}}}}}}}}});
    Pack();
    ASSERT_NE(GameZirvel::game(), nullptr);
    zirvel::LuaManager* lua = GameZirvel::existing()->luaManager.get();
    auto r = lua->CallFunction("Run", {});
    // The values are read by position, so the size is checked before any index is used.
    ASSERT_TRUE(r && r->size() == 11) << harness.log().Dump();
    EXPECT_TRUE((*r)[0].AsBool());
    EXPECT_TRUE((*r)[1].AsBool());
    // The distance was set through the added component and read through a fresh lookup, so 7 shows
    // that both reach the same object.
    EXPECT_EQ((*r)[2].AsNumber(), 7.0);
    EXPECT_TRUE((*r)[3].AsBool());
    EXPECT_TRUE((*r)[4].AsBool());
    EXPECT_TRUE((*r)[5].AsBool());
    // This value is the name of the game object that carries the eraser, found by starting the
    // lookup from the component itself.
    EXPECT_EQ((*r)[6].AsString(), "kid");
    // Adding the one component gives two behaviours, since its panel is added along with it, but
    // only one of them is of the requested type.
    EXPECT_TRUE((*r)[7].AsBool());
    EXPECT_TRUE((*r)[8].AsBool());
    EXPECT_TRUE((*r)[9].AsBool());
    EXPECT_TRUE((*r)[10].AsBool());
    // Adding an unknown type returns nil to the script and also logs an error that names the type.
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Error, "AddComponent: no component type NoSuchType"));
}

TEST(Empty4RaycastTest, DrawsNothingButCatchesRays) {
    testkit::GameHarness harness;
    engine::Screen::SetResolution(800, 600, true);
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    engine::GameObject* area = engine::GameObject::Create("area", canvas->transform());
    engine::ui::RectTransform::Of(area)->set_sizeDelta({200, 100});
    auto* g = area->AddComponent<zirvel::Empty4Raycast>();
    // With no vertices there is nothing to draw, so the hit below cannot depend on visible
    // geometry.
    EXPECT_EQ(g->mesh().currentVertCount(), 0);
    std::vector<engine::ui::RaycastResult> hits;
    // (400, 300) is the middle of the 800 x 600 screen, where the 200 x 100 area lies.
    engine::ui::EventSystem::RaycastAll({400, 300}, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].gameObject.get(), area);
}

// Every UI part a scene or template may carry, read from one packed template.
TEST(UIPartsContentTest, APackedTemplateCarriesEveryUIPart) {
    testkit::GameHarness harness;
    // No game root boots in this test, so the type names used in the template have to be
    // registered here before it is loaded.
    zirvel::RegisterGameTypes();
    testkit::ContentBuilder content;
    content.Runtime("");
    const std::string dir = "Assets/GameRes/prefab/ui/";
    content.Texture(dir + "scratch.png", 4, 4);
    const std::string key = dir + "parts.prefab";
    using J = engine::Json;
    // Field values are plain JSON, apart from two kinds of reference: "$asset" names another
    // packed asset by its key, and "$ref" names an object by its path below the template's root,
    // together with the component wanted on it.
    content.Json(
        key,
        {{"name", "Parts"},
         {"components", {{{"type", "Canvas"}}}},
         {"children",
          {{{"name", "tap"},
            {"components",
             {{{"type", "ScreenTapFx"},
               {"fields",
                {{"fxPath", "tap_star"}, {"fxLifeTime", 2.5}, {"modelControl", true}, {"UILayer", 5}, {"LoadingLayer", 19}}}}}}},
           {{"name", "panel"},
            {"components",
             {{{"type", "WorldSpaceUI"},
               {"fields", {{"OneScaleDistance", 6}, {"downRatio", 0.5}, {"maxScale", J::array({2, 3, 4})}}}}}}},
           {{"name", "eraser"},
            {"components",
             {{{"type", "RawImage"}, {"fields", {{"texture", {{"$asset", dir + "scratch.png"}}}}}},
              {{"type", "UIEraserTexture"},
               {"fields", {{"brushRadius", 3}, {"finshPercent", 0.5}, {"m_image1", {{"$ref", "eraser/cover"}, {"component", "Image"}}}}}}}},
            {"children", {{{"name", "cover"}, {"components", {{{"type", "Image"}}}}}}}},
           {{"name", "label"},
            {"components",
             {{{"type", "TextPro"},
               {"fields", {{"text", "竖排文字"}, {"fontSize", 20}, {"m_Virtical", true}, {"spacing", 1.5}}}}}}},
           {{"name", "area"},
            {"components", {{{"type", "Empty4Raycast"}, {"fields", {{"raycastTarget", true}}}}}}}}}});
    ASSERT_TRUE(content.Build()) << content.error();
    // The picture's bundle first, when it has one of its own.
    if (content.BundlePath(dir + "scratch.png") != content.BundlePath(key)) {
        // A bundle is loaded here only if it is a different file from the template's, so the same
        // file is not opened twice.
        ASSERT_NE(engine::AssetBundle::LoadFromFile(content.BundlePath(dir + "scratch.png")), nullptr);
    }
    engine::AssetBundle* bundle = engine::AssetBundle::LoadFromFile(content.BundlePath(key));
    ASSERT_NE(bundle, nullptr);
    // The bundle gives the template itself; the checks below run on the instantiated copy.
    engine::GameObject* parts = engine::Instantiate(bundle->LoadAsset<engine::GameObject>(key));
    ASSERT_NE(parts, nullptr);
    // Lets the components start, which the eraser needs before it has its working copy.
    harness.Step();
    // An unregistered type is reported in the log, so the log is searched before the individual
    // parts are looked up.
    EXPECT_FALSE(harness.log().Contains("unknown component type")) << harness.log().Dump();
    // Takes the name of a direct child of the template's root. The child has to exist, because the
    // found transform is used at once.
    auto part = [&](const char* name) { return parts->transform()->Find(name)->gameObject(); };

    auto* tap = part("tap")->GetComponent<zirvel::ScreenTapFx>();
    ASSERT_NE(tap, nullptr);
    EXPECT_EQ(tap->fxPath, "tap_star");
    EXPECT_FLOAT_EQ(tap->fxLifeTime, 2.5f);
    EXPECT_TRUE(tap->modelControl);
    EXPECT_EQ(tap->UILayer, 5);
    EXPECT_EQ(tap->LoadingLayer, 19);
    // The component from the template has also made itself the shared instance.
    EXPECT_EQ(zirvel::ScreenTapFx::instance.get(), tap);

    auto* panel = part("panel")->GetComponent<zirvel::WorldSpaceUI>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->OneScaleDistance, 6);
    EXPECT_FLOAT_EQ(panel->downRatio, 0.5f);
    // The JSON array of three numbers becomes the vector's x, y and z.
    EXPECT_EQ(panel->maxScale, engine::Vector3(2, 3, 4));

    auto* eraser = part("eraser")->GetComponent<zirvel::UIEraserTexture>();
    ASSERT_NE(eraser, nullptr);
    EXPECT_EQ(eraser->brushRadius, 3);
    EXPECT_FLOAT_EQ(eraser->finshPercent, 0.5f);
    // The reference must lead to the cover inside this copy. Finding it by the same path and
    // comparing pointers rules out a link back to the template's own image.
    EXPECT_EQ(eraser->m_image1.get(), parts->transform()->Find("eraser/cover")->gameObject()->GetComponent<engine::ui::Image>());
    // Started on the packed picture: a working copy of its 4 x 4 pixels.
    EXPECT_EQ(eraser->textureWidth(), 4);
    EXPECT_FALSE(harness.log().Contains("has no picture to scratch"));

    auto* label = part("label")->GetComponent<zirvel::TextPro>();
    ASSERT_NE(label, nullptr);
    // The label's text is not ASCII, so an exact match shows that its characters survive packing
    // and loading.
    EXPECT_EQ(label->text(), "竖排文字");
    EXPECT_EQ(label->fontSize(), 20);
    EXPECT_TRUE(label->m_Virtical);
    EXPECT_FLOAT_EQ(label->spacing, 1.5f);

    auto* area = part("area")->GetComponent<zirvel::Empty4Raycast>();
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->raycastTarget());
}

}  // namespace
