// The shared base's stand-alone components as content places them: one packed template, loaded
// by a script as the game loads its templates.

#include <gtest/gtest.h>

#include <string>

#include "core/base/CommandExecutor.h"
#include "core/lua/LuaManager.h"
#include "core/root/tests/BootFixture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Screen.h"

namespace {

using engine::GameObject;
using zirvel::GameZirvel;

// Place does the loading from the script side. LoadPrefabSync hands the object to a callback,
// which stores it in r.go; the next lines use it at once, so the load must finish before the call
// returns. An empty path stands for the root, other paths go through Find. Each pair adds a word
// such as "LoadExamples=true", and the object and the joined words are returned.
constexpr const char* kMain = R"(
function Main() end
function Place()
    local r = {}
    Zirvel.CoreUtil.LoadPrefabSync("Assets/GameRes/prefab/base.prefab", function(go) r.go = go end)
    local found = {}
    local t = r.go.transform
    for _, c in ipairs({ { "", "KeepAliveMarker" }, { "resolution", "ResolutionController" },
                         { "executor", "CommandExecutor" }, { "strip", "StripGameObjectFromBuild" },
                         { "examples", "LoadExamples" } }) do
        local at = c[1] == "" and r.go or t:Find(c[1]).gameObject
        found[#found + 1] = c[2] .. "=" .. tostring(at:GetComponent(c[2]) ~= nil)
    end
    return r.go, table.concat(found, " ")
end
)";

class PlacedComponentsTest : public boottest::BootFixture {};

TEST_F(PlacedComponentsTest, APackedTemplateCarriesTheBaseComponents) {
    Content(kMain);
    // The child named target has no components: it exists so that m_executor on the executor child
    // has something to refer to. The reference is written by name and is checked as a real object
    // at the end.
    content.Json("Assets/GameRes/prefab/base.prefab",
                 {{"name", "Base"},
                  {"components", {{{"type", "KeepAliveMarker"}}}},
                  {"children",
                   {{{"name", "resolution"}, {"components", {{{"type", "ResolutionController"}}}}},
                    {{"name", "target"}},
                    {{"name", "executor"},
                     {"components", {{{"type", "CommandExecutor"}, {"fields", {{"m_executor", {{"$ref", "target"}}}}}}}}},
                    {{"name", "strip"}, {"components", {{{"type", "StripGameObjectFromBuild"}}}}},
                    {{"name", "examples"}, {"components", {{{"type", "LoadExamples"}}}}}}}});
    // Packing comes after the script and the template are both in the content, and before the game
    // starts.
    Pack();
    // Set before Place runs, because the controller acts on this list as it wakes. The first
    // entry, 1280 by 720, is the one expected below.
    engine::Screen::set_resolutions({{1280, 720}, {1920, 1080}});
    ASSERT_NE(GameZirvel::game(), nullptr);
    zirvel::LuaManager* lua = GameZirvel::existing()->luaManager.get();
    auto r = lua->CallFunction("Place", {});
    // Place returns two values, the object and then the text. Stopping here on a failed call keeps
    // the indexing below off a missing result, and the log shows the script error.
    ASSERT_TRUE(r && r->size() == 2) << harness.log().Dump();
    EXPECT_EQ((*r)[1].AsString(),
              "KeepAliveMarker=true ResolutionController=true CommandExecutor=true StripGameObjectFromBuild=true "
              "LoadExamples=true");
    EXPECT_FALSE(harness.log().Contains("unknown component type")) << harness.log().Dump();

    GameObject* base = (*r)[0].AsObject<GameObject>();
    ASSERT_NE(base, nullptr);
    // The resolution switch ran when it woke; the marker keeps its object once it has started.
    EXPECT_EQ(engine::Screen::width(), 1280);
    EXPECT_EQ(engine::Screen::height(), 720);
    // The persistent scene is checked only after one frame, since the move happens on start and
    // not on wake.
    harness.Step();
    EXPECT_EQ(base->scene(), engine::SceneManager::persistentScene());
    auto* executor = base->transform()->Find("executor")->gameObject()->GetComponent<zirvel::CommandExecutor>();
    ASSERT_NE(executor, nullptr);
    EXPECT_EQ(executor->m_executor.get(), base->transform()->Find("target")->gameObject());
    EXPECT_TRUE(executor->commandQueue.empty());
}

}  // namespace
