// Extension classes of UI package items as the game reaches them: packed packages whose items
// name a class in their "extension" field, and scripts that register their own creators
// through the object factory.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "core/lua/LuaManager.h"
#include "core/root/tests/BootFixture.h"
#include "engine/ui/gui/GObject.h"
#include "engine/ui/gui/Stage.h"
#include "engine/ui/gui/UIObjectFactory.h"
#include "engine/ui/gui/UIPackage.h"

namespace {

using zirvel::GameZirvel;

// "Holder" and "List" name their classes; "Stage3D" has the holder graph but names none;
// "Odd" names a class nobody has; "Screen" places a holder and a list as its children.
nlohmann::json ShopPackage() {
    using nlohmann::json;
    json holderGraph = {{"type", "graph"}, {"name", "holder"}, {"size", {200, 300}}};
    // In these initializer lists, braces whose entries are all pairs starting with a string become
    // a JSON object, and other braces become an array. That is why a single child written in place
    // has one more pair of braces around it: without them "children" would turn into an object
    // instead of a list.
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
              {{"id", "b1"}, {"name", "Btn"}, {"type", "component"}, {"size", {100, 50}}, {"opaque", true}},
              {{"id", "p1"}, {"name", "Bar"}, {"type", "component"}, {"size", {400, 100}}, {"opaque", true},
               {"children",
                {{{"type", "component"}, {"name", "buy"}, {"src", "b1"}, {"position", {10, 10}}},
                 {{"type", "component"}, {"name", "sell"}, {"src", "b1"}, {"position", {200, 10}}}}}},
              {{"id", "c1"}, {"name", "Screen"}, {"type", "component"}, {"size", {400, 400}},
               {"children",
                {{{"type", "component"}, {"name", "pet"}, {"src", "h1"}},
                 {{"type", "component"}, {"name", "bag"}, {"src", "l1"}}}}}}}};
}

// Each test passes its script to Start, which packs it with the shop package and a hero model and
// boots the game. The script functions are then called by name, and what they did comes back as
// one string, through Run for a function's result or through Log for the events heard.
class UIExtensionsTest : public boottest::BootFixture {
protected:
    // All content has to be added before Pack, and the boot comes after that. A boot that fails
    // gives null, so callers assert on the result before using it. The returned manager still
    // belongs to the game root.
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
        // Only the first result is read, which is why the scripts join their values with J. A
        // failed call or an empty result becomes "(failed)", so the comparison in the test fails
        // with a readable text instead of reading a missing value.
        auto r = lua->CallFunction(fn, {});
        return r && !r->empty() ? (*r)[0].AsString() : std::string("(failed)");
    }
    engine::gui::GObject* Object(zirvel::LuaManager* lua, const std::string& global) {
        return lua->lua()->GetGlobal<engine::gui::GObject*>(global.c_str());
    }
    // The screen point (pixels, origin bottom left) of a point of the object.
    engine::Vector2 ScreenPoint(engine::gui::GObject* obj, engine::Vector2 local) {
        // The point goes from the object's own space to the stage and from there to screen pixels,
        // so a test can name a spot on a button without knowing where its parents were placed.
        return engine::gui::Stage::inst()->StageToScreen(obj->LocalToGlobal(local));
    }
    // A finger pressed on that point of the object in one frame and lifted in the next.
    void Tap(engine::gui::GObject* obj, engine::Vector2 local = {20, 20}) {
        // A failed assertion in this helper returns from Tap only; the calling test carries on
        // after it.
        ASSERT_NE(obj, nullptr);
        const int finger = harness.input().BeginTouch(ScreenPoint(obj, local));
        // The press needs a frame of its own. The step after EndTouch then delivers the release
        // and the click.
        harness.Step();
        harness.input().EndTouch(finger);
        harness.Step();
    }
    // Reading the log also empties it, so each check sees only what was heard since the previous
    // one. It needs the global `log` table that kBar creates.
    std::string Log(zirvel::LuaManager* lua) {
        auto r = lua->lua()->DoString("local s = table.concat(log, ' ') log = {} return s");
        return r.empty() ? std::string("(failed)") : r[0].AsString();
    }
    void TearDown() override {
        // Packages and creators are held in static registries rather than in the fixture, so they
        // are emptied here to keep one test's entries out of the next.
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

// The package names one class with its "Zirvel." prefix and the other without it, and both must be
// found. An extension that matches no class still gives an object, just without the methods of a
// special class.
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
    // In order: the cloned model's name; the list background's height, the row's 20 plus the
    // bounds 10 and 5; the nested holder accepting a model; the nested list having Insert; neither
    // the unknown class nor the unnamed item having SetModel; and the unnamed item still being a
    // component with GetChild.
    EXPECT_EQ(Run(lua, "Run"), "Hero(Clone) 35 true true false false true") << harness.log().Dump();
}

// A creator is registered for the URL of one item, and registering again for that URL replaces it.
// The test walks through a creator that works, one that returns nil, one that raises an error, and
// finally none at all after Clear.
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
    // The first 1 shows that the creator ran once, even though the object was constructed a second
    // time; the next 1 is its single graph child. The nil creator leaves a plain component that
    // still has that child, while the failing creator gives nil. After Clear the item has no
    // SetModel, but "Holder" keeps it through its extension field.
    EXPECT_EQ(Run(lua, "Run"), "1 1 true false 1 true false true") << harness.log().Dump();
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Error, "no screen today")) << harness.log().Dump();
}

// A bar of two buttons placed on the UI root; the scripts write what they hear to `log`.
constexpr const char* kBar = R"(
log = {}
function Note(s) log[#log + 1] = s end
function Build()
    Zirvel.ExUIPackage.AddPackage("shop")
    bar = UIPackage.CreateObject("shop", "Bar")
    GRoot.inst():AddChild(bar)
    bar:SetXY(100, 100)
    buy = bar:GetChild("buy")
    sell = bar:GetChild("sell")
end
)";

// Listeners are added as a method with its self table, as plain functions and on the parent bar,
// so one tap shows the order of begin, end and click as well as the bubbling. Change then alters
// the lists and the same tap is repeated to show what remained.
TEST_F(UIExtensionsTest, ScriptObjectsHearTouchesAndClicks) {
    zirvel::LuaManager* lua = Start(std::string(kHas) + kBar + R"(
function Listen()
    Build()
    local shop = { name = "shop" }
    function shop:OnBuy(ctx)
        Note(self.name .. ":" .. ctx.type .. ":" .. ctx.sender.name .. "@" .. ctx.inputEvent.x .. "," .. ctx.inputEvent.y)
    end
    buy.onClick:Add(shop.OnBuy, shop)
    buy.onTouchBegin:Add(function(ctx) Note("begin:" .. ctx.sender.name) end)
    buy.onTouchEnd:Add(function(ctx) Note("end:" .. ctx.sender.name) end)
    -- Events bubble up to the bar unless a listener stops them.
    bar.onClick:Add(function(ctx) Note("bar:" .. ctx.sender.name) end)
    sell.onClick:Add(function(ctx) Note("sell") ctx:StopPropagation() end)
    return buy.onClick.isEmpty
end
function Change()
    buy.onTouchBegin:Clear()
    buy.onTouchEnd:Set(function() Note("end again") end)
    buy.onClick:Remove(shop_OnBuy_never_added)
    local f = function() Note("removed") end
    buy.onClick:Add(f)
    buy.onClick:Remove(f)
    return buy.onTouchBegin.isEmpty
end
)");
    ASSERT_NE(lua, nullptr);
    auto listen = lua->CallFunction("Listen", {});
    ASSERT_TRUE(listen && !listen->empty()) << harness.log().Dump();
    // Listen returns isEmpty after a listener was added, so it has to be false.
    EXPECT_FALSE((*listen)[0].AsBool());
    engine::gui::GObject* buy = Object(lua, "buy");
    Tap(buy);
    // The bar stands at (100, 100), the button at (10, 10) inside it and the tap at (20, 20)
    // inside the button, which adds up to 130 on both axes. The bar hears the click last and sees
    // itself as the sender, not the button.
    EXPECT_EQ(Log(lua), "begin:buy end:buy shop:onClick:buy@130,130 bar:Bar") << harness.log().Dump();
    Tap(Object(lua, "sell"));
    // The bar's click listener is silent here because the button's listener stopped the
    // propagation.
    EXPECT_EQ(Log(lua), "sell");
    auto change = lua->CallFunction("Change", {});
    ASSERT_TRUE(change && !change->empty()) << harness.log().Dump();
    EXPECT_TRUE((*change)[0].AsBool());
    Tap(buy);
    // Clear silenced the touch begin, and Set replaced the earlier touch end listener instead of
    // adding to it. Removing an undefined name, which is nil in Lua, left the shop's click
    // listener in place, and the function that was added and removed again is not heard.
    EXPECT_EQ(Log(lua), "end again shop:onClick:buy@130,130 bar:Bar");
    // A listener of an object that is gone does nothing.
    lua->DoString("local l = buy.onClick bar:Dispose() l:Add(function() end) l:Clear() gone = l.isEmpty");
    EXPECT_TRUE(lua->lua()->GetGlobal<bool>("gone")) << harness.log().Dump();
    // The count covers the whole test, including the calls made on the disposed bar's listener.
    EXPECT_EQ(harness.log().Count(engine::LogType::Exception), 0u) << harness.log().Dump();
}

TEST_F(UIExtensionsTest, TheMousePointerRollsOverAndOutOfScriptObjects) {
    zirvel::LuaManager* lua = Start(std::string(kHas) + kBar + R"(
function Listen()
    Build()
    for _, o in ipairs({bar, buy, sell}) do
        o.onRollOver:Add(function(ctx) Note("over:" .. ctx.sender.name) end)
        o.onRollOut:Add(function(ctx) Note("out:" .. ctx.sender.name) end)
    end
    return true
end
)");
    ASSERT_NE(lua, nullptr);
    ASSERT_TRUE(lua->CallFunction("Listen", {})) << harness.log().Dump();
    harness.input().set_mousePresent(true);
    // Moves the mouse without pressing and steps one frame, so each call yields the roll events of
    // exactly one move.
    auto pointAt = [&](const char* global, engine::Vector2 local) {
        const engine::Vector2 p = ScreenPoint(Object(lua, global), local);
        harness.input().SetMousePosition({p.x, p.y, 0});
        harness.Step();
    };
    pointAt("buy", {20, 20});
    // Coming in from outside, the outer object is told before the inner one.
    EXPECT_EQ(Log(lua), "over:Bar over:buy");
    pointAt("buy", {30, 25});
    // Moving within the same button crosses no border, so nothing is heard.
    EXPECT_EQ(Log(lua), "");
    pointAt("sell", {20, 20});
    // The bar contains both buttons and stays under the pointer, so it hears neither an out nor an
    // over.
    EXPECT_EQ(Log(lua), "out:buy over:sell");
    pointAt("bar", {-50, -50});
    // The point (-50, -50) of the bar is (50, 50) on the stage, outside the bar. Leaving runs from
    // the inner object to the outer one, the reverse of entering.
    EXPECT_EQ(Log(lua), "out:sell out:Bar");
}

// A UI event callback the scripts release still answers for the rest of the frame and is
// silent after the release step, while it stays added to the event.
TEST_F(UIExtensionsTest, ReleasedEventCallbacksAnswerUntilTheReleaseStep) {
    // The first touch listener releases `cb` while the event is still being delivered, and `cb`
    // comes after it in the list. `plain` is never released and serves as the comparison.
    zirvel::LuaManager* lua = Start(std::string(kHas) + kBar + R"(
function Listen()
    Build()
    cb = GuiKit.EventCallback1.New()
    cb:Add(function(sender) Note("cb:" .. sender.name) end)
    buy.onTouchBegin:Add(function() Note("begin") Zirvel.CoreUtil.ClearLuaCallback(cb) end)
    buy.onTouchBegin:Add(cb)
    plain = GuiKit.EventCallback0.New()
    plain:Add(function() Note("plain") end)
    sell.onClick:Add(plain)
    return true
end
)");
    ASSERT_NE(lua, nullptr);
    ASSERT_TRUE(lua->CallFunction("Listen", {})) << harness.log().Dump();
    engine::gui::GObject* buy = Object(lua, "buy");
    Tap(buy);
    // The release happened earlier in this same event, yet the callback still answers.
    EXPECT_EQ(Log(lua), "begin cb:buy");
    Tap(buy);
    // The frames of the first tap included the release step, so only the plain function is left to
    // answer.
    EXPECT_EQ(Log(lua), "begin");
    Tap(Object(lua, "sell"));
    EXPECT_EQ(Log(lua), "plain");
    // Removal works with the same callback object that was added.
    lua->DoString("sell.onClick:Remove(plain)");
    Tap(Object(lua, "sell"));
    EXPECT_EQ(Log(lua), "");
}

}  // namespace
