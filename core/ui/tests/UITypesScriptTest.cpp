// The script suites of the UI types (tests/scripts/*.lua): each suite is a Lua module packed into
// the game's "main" bundle beside packed UI packages and templates; the game boots, the suite's
// cases run one after another in a script coroutine stepped by the frames, and every failure
// comes back as a line of the report.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/lua/LuaManager.h"
#include "core/root/tests/BootFixture.h"
#include "core/root/GameTypes.h"

namespace {

using nlohmann::json;
using zirvel::GameZirvel;

// Falls back to the current directory when ZIRVEL_SOURCE_DIR is unset or empty, so without the
// variable the tests must be started from the source root.
std::filesystem::path ScriptFolder() {
    const char* root = std::getenv("ZIRVEL_SOURCE_DIR");
    return std::filesystem::path(root && *root ? root : ".") / "core" / "ui" / "tests" / "scripts";
}

// A file that can't be opened gives an empty string and no error; the test body checks the suite's
// text for that before packing it.
std::string ReadScript(const std::string& name) {
    std::ifstream in(ScriptFolder() / (name + ".lua"));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// done starts as true and turns false only after require has returned, so a suite that fails to
// load leaves done true and ran at 0. xpcall keeps one failing case from ending the loop, and its
// traceback goes into failures. NextFinger returns nothing for an empty queue and three values
// otherwise, with missing coordinates filled in as 0; the test tells the two apart by the count.
constexpr const char* kMain = R"(
local failures, done, ran = {}, true, 0
function Main() end
function RunSuite(name)
  local suite = require("uitest." .. name)
  done = false
  coroutine.start(function()
    for _, case in ipairs(suite) do
      ran = ran + 1
      local ok, err = xpcall(case[2], debug.traceback)
      if not ok then failures[#failures + 1] = case[1] .. ": " .. tostring(err) end
    end
    done = true
  end)
end
function SuiteDone() return done end
-- Finger actions a suite queues (touch.lua); the test plays one a frame.
fingerQueue = {}
function NextFinger()
  local a = table.remove(fingerQueue, 1)
  if a then return a[1], a[2] or 0, a[3] or 0 end
end
function SuiteReport() return table.concat(failures, "\n\n"), ran end
)";

// The UI package of the suites: a main component with one child of each kind, a panel and an
// image in an atlas of the package's bundle.
json KitPackage() {
    // nlohmann reads a braced list as an object when every element is a pair starting with a
    // string, otherwise as an array, so a list holding one object needs its extra braces. The ids
    // tie the parts together: src "p1" and "i1" name items further down, and the star's 4x4 rect
    // has to fit the 8x8 atlas texture the test packs.
    return {{"id", "kit00001"},
            {"name", "kit"},
            {"dependencies", {{{"id", "base0001"}, {"name", "base"}}}},
            {"atlases", {{{"id", "atlas0"}, {"file", "kit_atlas0.png"}}}},
            {"items",
             {{{"id", "m1"},
               {"name", "Main"},
               {"type", "component"},
               {"size", {400, 300}},
               {"children",
                {{{"type", "graph"}, {"name", "bg"}, {"size", {400, 300}}, {"shape", "rect"}, {"color", {1, 0, 0, 1}}},
                 {{"type", "text"}, {"name", "title"}, {"position", {10, 20}}, {"size", {100, 30}}, {"text", "Hello"},
                  {"fontSize", 20}},
                 {{"type", "richtext"}, {"name", "rich"}, {"text", "<b>bold</b>"}},
                 {{"type", "input"}, {"name", "input"}},
                 {{"type", "loader"}, {"name", "icon"}, {"size", {4, 4}}, {"url", "ui://kit/star"}},
                 {{"type", "image"}, {"name", "pic"}, {"src", "i1"}},
                 {{"type", "component"}, {"name", "panel"}, {"src", "p1"}}}}},
              {{"id", "p1"},
               {"name", "Panel"},
               {"type", "component"},
               {"size", {100, 50}},
               {"children", {{{"type", "text"}, {"name", "label"}, {"text", "in"}}}}},
              {{"id", "i1"}, {"name", "star"}, {"type", "image"}, {"atlas", "atlas0"}, {"rect", {0, 0, 4, 4}}}}}};
}

// children defaults to json::array() so that a leaf widget gets an empty list and not null.
json Widget(const char* name, json components, json children = json::array()) {
    return {{"name", name}, {"components", std::move(components)}, {"children", std::move(children)}};
}

// A canvas with one widget of each kind of the engine's UI toolkit and an event system.
json CanvasTemplate() {
    // The RawImage path must equal the one the test packs the atlas texture under. The two toggles
    // are nested as children of the group's object.
    return {{"name", "canvas"},
            {"components", {{{"type", "Canvas"}}}},
            {"children",
             {Widget("img", {{{"type", "Image"}, {"fields", {{"color", {1, 0, 0, 1}}}}}}),
              Widget("raw", {{{"type", "RawImage"}, {"fields", {{"texture", {{"$asset", "Assets/GameRes/ui/kit_atlas0.png"}}}}}}}),
              Widget("label", {{{"type", "Text"}, {"fields", {{"text", "hello"}, {"fontSize", 18}}}}}),
              Widget("button", {{{"type", "Image"}}, {{"type", "Button"}}}),
              Widget("slider", {{{"type", "Slider"}}}),
              Widget("group", {{{"type", "ToggleGroup"}}},
                     {Widget("t1", {{{"type", "Toggle"}}}), Widget("t2", {{{"type", "Toggle"}}})}),
              Widget("input", {{{"type", "InputField"}}}),
              Widget("drop", {{{"type", "Dropdown"}}}),
              Widget("fade", {{{"type", "CanvasGroup"}}}),
              Widget("events", {{{"type", "EventSystem"}}, {{"type", "StandaloneInputModule"}}})}}};
}

// The parameter is a suite's file name without ".lua".
class UITypesScriptTest : public boottest::BootFixture, public ::testing::WithParamInterface<const char*> {
protected:
    // The templates name components by type, such as "UIPanel", so the types are registered before
    // the test body packs and loads them.
    void SetUp() override { zirvel::RegisterGameTypes(); }
};

TEST_P(UITypesScriptTest, SuitePasses) {
    Content(kMain);
    // kMain requires "uitest." plus the suite's name, so the scripts have to lie in the uitest
    // folder.
    content.Lua("Assets/Lua/main/uitest/check.lua", ReadScript("check"));
    const std::string suite = GetParam();
    const std::string source = ReadScript(suite);
    ASSERT_FALSE(source.empty()) << "no suite " << suite;
    content.Lua("Assets/Lua/main/uitest/" + suite + ".lua", source);
    content.Json("Assets/GameRes/ui/kit_gkui.bytes", KitPackage()).Texture("Assets/GameRes/ui/kit_atlas0.png", 8, 8);
    // The kit's dependency entry names this package by id and name, so both must match it.
    content.Json("Assets/GameRes/ui/base_gkui.bytes",
                 {{"id", "base0001"}, {"name", "base"}, {"items", {{{"id", "b1"}, {"name", "Blank"}, {"type", "component"}}}}});
    content.Json("Assets/GameRes/prefab/uikit.prefab", {{"name", "uikit"}});
    // packageName and componentName point at the "Panel" item of KitPackage.
    content.Json("Assets/GameRes/prefab/uipanel.prefab",
                 {{"name", "uipanel"},
                  {"components",
                   {{{"type", "UIContentScaler"},
                     {"fields", {{"designResolutionX", 800}, {"designResolutionY", 600}, {"scaleMode", 1}, {"screenMatchMode", 1}}}},
                    {{"type", "UIPanel"}, {"fields", {{"packageName", "kit"}, {"componentName", "Panel"}}}}}}});
    content.Json("Assets/GameRes/prefab/canvas.prefab", CanvasTemplate());
    json skeleton = {{"type", "SkeletonAnimation"},
                     {"fields",
                      {{"animations", {{{"name", "idle"}, {"duration", 1}}, {{"name", "jump"}, {"duration", 0.5}}}},
                       {"AnimationName", "idle"},
                       {"loop", true}}}};
    // Braces around a single json value can copy it instead of wrapping it in a list, depending on
    // the compiler, so json::array is spelled out.
    content.Json("Assets/GameRes/prefab/spine.prefab", {{"name", "spine"}, {"components", json::array({skeleton})}});
    Pack();
    ASSERT_NE(GameZirvel::game(), nullptr);
    zirvel::LuaManager* lua = GameZirvel::existing()->luaManager.get();
    ASSERT_NE(lua, nullptr);
    ASSERT_TRUE(GameZirvel::existing()->scriptStartFailure.empty()) << GameZirvel::existing()->scriptStartFailure;
    // Every class is bound once, under one name and one base.
    EXPECT_FALSE(harness.log().Contains(engine::LogType::Error, "script class")) << harness.log().Dump();
    // RunSuite starts a coroutine and returns; cases that wait go on while StepUntil runs the
    // frames below.
    lua->CallFunction("RunSuite", {engine::lua::Value(suite)});
    // Id of the touch held down between frames, -1 for none. A move or an end with no touch down
    // is ignored, and an end resets the id.
    int finger = -1;
    auto done = [&] {
        // One queued finger action a frame, at screen points the suite worked out.
        if (auto a = lua->CallFunction("NextFinger", {}); a && a->size() == 3) {
            const std::string what = (*a)[0].AsString();
            const engine::Vector2 p(static_cast<float>((*a)[1].AsNumber()), static_cast<float>((*a)[2].AsNumber()));
            if (what == "begin") finger = harness.input().BeginTouch(p);
            else if (what == "move" && finger >= 0) harness.input().MoveTouch(finger, p);
            else if (what == "end" && finger >= 0) harness.input().EndTouch(std::exchange(finger, -1));
        }
        // A call without a result counts as not done, so a broken script runs into the frame
        // limit.
        auto r = lua->CallFunction("SuiteDone", {});
        return r && !r->empty() && (*r)[0].AsBool();
    };
    // The limit of 600 makes a suite that keeps waiting fail with the log.
    ASSERT_TRUE(harness.StepUntil(done, 600)) << harness.log().Dump();
    auto report = lua->CallFunction("SuiteReport", {});
    ASSERT_TRUE(report && report->size() == 2);
    // An empty failure text alone would also pass a suite that ran no case.
    EXPECT_GT((*report)[1].AsNumber(), 0.0) << "cases run";
    // Comparing with "" makes gtest print the failure lines themselves.
    EXPECT_EQ((*report)[0].AsString(), "") << harness.log().Dump();
}

// Each name is both the script's file name and the end of the test's name, as in
// Lua/UITypesScriptTest.SuitePasses/gui, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Lua, UITypesScriptTest, ::testing::Values("gui", "guikit", "guimore", "touch", "canvas", "skeleton", "vantrel"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
