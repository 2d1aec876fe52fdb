#include <gtest/gtest.h>

#include "core/lua/LuaManager.h"
#include "core/root/tests/BootFixture.h"
#include "core/ui/Empty4Raycast.h"
#include "core/ui/Ex3DHolder.h"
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

class UIPartsBindingsTest : public boottest::BootFixture {};

TEST_F(UIPartsBindingsTest, ScriptsDriveThePartsThroughTheirBindings) {
    Content(kMain);
    Pack();
    ASSERT_NE(GameZirvel::game(), nullptr);
    zirvel::LuaManager* lua = GameZirvel::existing()->luaManager.get();
    ASSERT_NE(lua, nullptr);
    EXPECT_TRUE(GameZirvel::existing()->scriptStartFailure.empty()) << GameZirvel::existing()->scriptStartFailure;
    EXPECT_FALSE(lua->lua()->GetGlobal<bool>("canRotate"));
    EXPECT_TRUE(lua->lua()->GetGlobal<bool>("modelMissing"));
    EXPECT_EQ(lua->lua()->GetGlobal<std::string>("listKind"), "true");

    auto* field = new engine::gui::GTextField();
    field->set_text("abc");
    auto r = lua->CallFunction("Type", {engine::lua::Value(field)});
    ASSERT_TRUE(r.has_value());
    ASSERT_EQ(r->size(), 3u);
    EXPECT_TRUE((*r)[0].AsBool());
    EXPECT_TRUE((*r)[1].AsBool());
    EXPECT_FALSE((*r)[2].AsBool());
    EXPECT_EQ(field->visibleGlyphs(), -1);
    field->Dispose();
}

// A model the scripts give a holder stays theirs: neither the holder's next model nor its
// disposal destroys it; the model a holder made goes with it.
TEST_F(UIPartsBindingsTest, AHolderDestroysOnlyTheModelItMade) {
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
    engine::gui::UIObjectFactory::SetPackageItemExtension<zirvel::Ex3DHolder>("ui://parts/Holder");
    zirvel::LuaManager* lua = GameZirvel::existing()->luaManager.get();
    auto r = lua->CallFunction("Run", {});
    ASSERT_TRUE(r && r->size() == 1) << harness.log().Dump();
    auto* maker = dynamic_cast<zirvel::Ex3DHolder*>((*r)[0].AsObject<engine::gui::GObject>());
    ASSERT_NE(maker, nullptr);
    engine::Ref<engine::GameObject> shared = lua->lua()->GetGlobal<engine::GameObject*>("shared");
    engine::Ref<engine::GameObject> own = lua->lua()->GetGlobal<engine::GameObject*>("own");
    ASSERT_TRUE(shared && own) << harness.log().Dump();
    EXPECT_EQ(own->name(), "Pet(Clone)");
    harness.Step();
    EXPECT_TRUE(shared) << "the scripts' model outlives the holder it was given to";
    EXPECT_FALSE(own);
    EXPECT_EQ(maker->Model(), shared.get());
    maker->Dispose();
    harness.Step();
    EXPECT_FALSE(shared);
}

TEST(Empty4RaycastTest, DrawsNothingButCatchesRays) {
    testkit::GameHarness harness;
    engine::Screen::SetResolution(800, 600, true);
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    engine::GameObject* area = engine::GameObject::Create("area", canvas->transform());
    engine::ui::RectTransform::Of(area)->set_sizeDelta({200, 100});
    auto* g = area->AddComponent<zirvel::Empty4Raycast>();
    EXPECT_EQ(g->mesh().currentVertCount(), 0);
    std::vector<engine::ui::RaycastResult> hits;
    engine::ui::EventSystem::RaycastAll({400, 300}, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].gameObject.get(), area);
}

}  // namespace
