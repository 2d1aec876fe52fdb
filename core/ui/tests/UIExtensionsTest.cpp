// Extension classes of UI package items as the game reaches them: packed packages whose items
// name a class in their "extension" field, and scripts that register their own creators
// through the object factory.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "core/lua/LuaManager.h"
#include "core/root/tests/BootFixture.h"
#include "engine/ui/gui/UIObjectFactory.h"
#include "engine/ui/gui/UIPackage.h"

namespace {

using zirvel::GameZirvel;

// "Holder" and "List" name their classes; "Stage3D" has the holder graph but names none;
// "Odd" names a class nobody has; "Screen" places a holder and a list as its children.
nlohmann::json ShopPackage() {
    using nlohmann::json;
    json holderGraph = {{"type", "graph"}, {"name", "holder"}, {"size", {200, 300}}};
    return {{"id", "shop0001"},
            {"name", "shop"},
            {"items",
             {{{"id", "h1"}, {"name", "Holder"}, {"type", "component"}, {"size", {200, 300}},
               {"extension", "Ex3DHolder"}, {"children", {holderGraph}}},
              {{"id", "l1"}, {"name", "List"}, {"type", "component"}, {"size", {120, 50}},
               {"extension", "Zirvel.ExList"},
               {"children", {{{"type", "loader"}, {"name", "background"}, {"size", {120, 50}}}}}},
              {{"id", "s1"}, {"name", "Stage3D"}, {"type", "component"}, {"size", {100, 100}},
               {"children", {holderGraph}}},
              {{"id", "o1"}, {"name", "Odd"}, {"type", "component"}, {"size", {10, 10}},
               {"extension", "NoSuchClass"}},
              {{"id", "r1"}, {"name", "Row"}, {"type", "component"}, {"size", {100, 20}}},
              {{"id", "c1"}, {"name", "Screen"}, {"type", "component"}, {"size", {400, 400}},
               {"children",
                {{{"type", "component"}, {"name", "pet"}, {"src", "h1"}},
                 {{"type", "component"}, {"name", "bag"}, {"src", "l1"}}}}}}}};
}

class UIExtensionsTest : public boottest::BootFixture {
protected:
    zirvel::LuaManager* Start(const std::string& mainLua) {
        Content(mainLua);
        content.Json("Assets/GameRes/ui/shop_gkui.bytes", ShopPackage());
        content.Json("Resources/Models/Hero.prefab", {{"name", "Hero"}});
        Pack();
        if (!GameZirvel::game()) return nullptr;
        return GameZirvel::existing()->luaManager.get();
    }
    // Runs the script function; it gives its results as one text.
    std::string Run(zirvel::LuaManager* lua, const std::string& fn) {
        auto r = lua->CallFunction(fn, {});
        return r && !r->empty() ? (*r)[0].AsString() : std::string("(failed)");
    }
    void TearDown() override {
        engine::gui::UIPackage::RemoveAllPackages();
        engine::gui::UIObjectFactory::Clear();
    }
};

// Whether the object has that method, as a script asks it.
constexpr const char* kHas = R"(
function Has(obj, name)
    local ok, v = pcall(function() return obj[name] end)
    return ok and type(v) == "function"
end
-- The values joined by spaces, as the test reads them.
function J(...)
    local out = {}
    for i = 1, select("#", ...) do out[i] = tostring((select(i, ...))) end
    return table.concat(out, " ")
end
function Main() end
)";

TEST_F(UIExtensionsTest, PackageItemsAreMadeAsTheClassTheirExtensionNames) {
    zirvel::LuaManager* lua = Start(std::string(kHas) + R"(
function Run()
    Zirvel.ExUIPackage.AddPackage("shop")
    local holder = UIPackage.CreateObject("shop", "Holder")
    holder:SetModel("Models/Hero", Vector3.one, Vector3.zero, false)
    local shown = holder.Model ~= nil and holder.Model.name or "none"

    local list = UIPackage.CreateObject("shop", "List")
    list:SetBound(10, 5, 0, 0)
    list:Insert(UIPackage.CreateObject("shop", "Row"))
    local bgHeight = list:GetChild("background").height

    -- Children placed from those items are made as the same classes.
    local screen = UIPackage.CreateObject("shop", "Screen")
    screen:GetChild("pet"):SetModel("Models/Hero", Vector3.one, Vector3.zero, false)
    local petShown = screen:GetChild("pet").Model ~= nil

    local odd = UIPackage.CreateObject("shop", "Odd")
    local plain = UIPackage.CreateObject("shop", "Stage3D")
    return J(shown, bgHeight, petShown, Has(screen:GetChild("bag"), "Insert"),
           Has(odd, "SetModel"), Has(plain, "SetModel"), Has(plain, "GetChild"))
end
)");
    ASSERT_NE(lua, nullptr);
    EXPECT_EQ(Run(lua, "Run"), "Hero(Clone) 35 true true false false true") << harness.log().Dump();
}

TEST_F(UIExtensionsTest, ScriptsMakeTheObjectsOfAnItemThroughTheFactory) {
    zirvel::LuaManager* lua = Start(std::string(kHas) + R"(
made = 0
function Run()
    Zirvel.ExUIPackage.AddPackage("shop")
    local url = UIPackage.GetItemURL("shop", "Stage3D")
    UIObjectFactory.SetPackageItemExtension(url, function()
        made = made + 1
        return Zirvel.Ex3DHolder.New()
    end)
    -- The framework builds the script's object from the item: its children are there, and
    -- constructing again finds the holder again.
    local h = UIPackage.CreateObject("shop", "Stage3D")
    local children = h.numChildren
    h:ConstructFromXML()
    h:SetModel("Models/Hero", Vector3.one, Vector3.zero, false)
    local shown = h.Model ~= nil

    -- A creator that gives nothing leaves the item to a plain component; one that fails
    -- refuses the creation (logged).
    UIObjectFactory.SetPackageItemExtension(url, function() return nil end)
    local none = UIPackage.CreateObject("shop", "Stage3D")
    UIObjectFactory.SetPackageItemExtension(url, function() error("no screen today") end)
    local failed = UIPackage.CreateObject("shop", "Stage3D")

    -- After Clear the item is plain again; items that name a class keep it.
    UIObjectFactory.Clear()
    local after = UIPackage.CreateObject("shop", "Stage3D")
    local holder = UIPackage.CreateObject("shop", "Holder")
    return J(made, children, shown, Has(none, "SetModel"), none.numChildren, failed == nil, Has(after, "SetModel"), Has(holder, "SetModel"))
end
)");
    ASSERT_NE(lua, nullptr);
    EXPECT_EQ(Run(lua, "Run"), "1 1 true false 1 true false true") << harness.log().Dump();
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Error, "no screen today")) << harness.log().Dump();
}

}  // namespace
