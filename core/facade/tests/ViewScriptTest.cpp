// The facade's camera, rendering, UI and transform operations as a game's scripts use them: the
// Lua suites in view/ run in the game's script state over packed templates, clips and UI packages.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/base/UserInputManager.h"
#include "core/lua/LuaManager.h"
#include "core/root/tests/BootFixture.h"
#include "core/ui/ScreenTapFx.h"
#include "core/ui/TextPro.h"
#include "core/ui/TextProManager.h"
#include "engine/lua/Class.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ShaderVariantCollection.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Screen.h"
#include "engine/scene/Transform.h"
#include "engine/ui/canvas/Button.h"
#include "engine/ui/canvas/EventData.h"
#include "engine/ui/canvas/EventSystem.h"
#include "engine/ui/gui/GImage.h"
#include "engine/ui/gui/GRichTextField.h"
#include "engine/ui/gui/GRoot.h"
#include "engine/ui/gui/GTextInput.h"
#include "engine/ui/gui/Stage.h"
#include "engine/ui/gui/UIObjectFactory.h"
#include "engine/ui/gui/UIPackage.h"
#include "engine/vcam/FreeLook.h"
#include "render/RenderManager.h"
#include "render/VirtCamFreeLookZoom.h"

namespace {

using engine::GameObject;
using engine::lua::Value;
using nlohmann::json;
using zirvel::GameZirvel;

// The root comes from ZIRVEL_SOURCE_DIR; when that is unset or empty the path is relative to the
// working directory, so the tests must then run from the source root. With the variable at "/src"
// the result is "/src/core/facade/tests/view".
std::filesystem::path SuiteFolder() {
    const char* root = std::getenv("ZIRVEL_SOURCE_DIR");
    return std::filesystem::path(root && *root ? root : ".") / "core" / "facade" / "tests" / "view";
}

// Binary mode keeps the script bytes as they are on disk. A file that cannot be opened yields an
// empty string rather than an error.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Builds the plain reference form, an object with the single key "$ref". A reference that also
// picks a component needs a second key, so the content below spells that one out.
json Ref(const char* path) { return {{"$ref", path}}; }

// Test-side reach into what scripts cannot read (or do) themselves: clicks, log lines, the
// state of managers without script members.
struct TestHooks {};

// Each test boots a whole game over content packed in SetUp, then drives Lua cases in its script
// state. The order is fixed: add content, pack, wait for the start routine, take the script
// manager, bind the hooks, and then run a suite.
class ViewScriptTest : public boottest::BootFixture {
protected:
    void SetUp() override {
        // The suites, packed as scripts of the game.
        for (const auto& entry : std::filesystem::directory_iterator(SuiteFolder())) {
            if (entry.path().extension() != ".lua") continue;
            // Only the file name is kept, so each suite lands directly in viewtest/ and is
            // required as "viewtest." plus its stem. The folder has to contain runner.lua, because
            // the main script below requires it.
            content.Lua("Assets/Lua/main/viewtest/" + entry.path().filename().string(), ReadFile(entry.path()));
        }
        // Runner is a global on purpose: Cases and RunSuite reach it by the dotted names
        // "Runner.Cases", "Runner.Start" and "Runner.Resume". Main is left empty, so the main
        // script starts nothing beyond loading the runner.
        content.Lua("Assets/Lua/main/main.lua", "Runner = require 'viewtest.runner'\nfunction Main() end\n");
        // The game state holds the label canvas and the tap effects.
        content.Json("Resources/Prefabs/GameInDeep.prefab",
                     {{"name", "GameInDeep"},
                      {"children",
                       {{{"name", "UICanvas"},
                         {"components", {{{"type", "Canvas"}}}},
                         {"children", {{{"name", "fx"}, {"components", {{{"type", "RectTransform"}}}}}}}},
                        {{"name", "tap"},
                         {"active", false},
                         {"components",
                          {{{"type", "ScreenTapFx"},
                            {"fields",
                             {{"fxSample", Ref("tap/click_a")},
                              {"fxContainer", {{"$ref", "UICanvas/fx"}, {"component", "RectTransform"}}}}}}}},
                         {"children", {{{"name", "click_a"}}}}}}}});
        content.Json("Resources/Prefabs/GamePlay.prefab", {{"name", "GamePlay"}});
        content.Json("Assets/GameRes/vfx/prefabs/ui/click_b.prefab", {{"name", "click_b"}});
        // A toolkit button on a canvas.
        content.Json("Assets/GameRes/test/ui/buttons.prefab",
                     {{"name", "Buttons"},
                      {"components", {{{"type", "Canvas"}}}},
                      {"children", {{{"name", "ok"}, {"components", {{{"type", "Image"}}, {{"type", "Button"}}}}}}}});
        // A camera rig: the main camera with its state component, a plain object, a level camera.
        content.Json("Assets/GameRes/test/cam/rig.prefab",
                     {{"name", "Rig"},
                      {"transform", {{"position", {1, 2, 3}}}},
                      {"children",
                       {{{"name", "Cam"},
                         {"tag", "MainCamera"},
                         {"transform", {{"position", {0, 1, -5}}, {"rotation", {10, 20, 0}}, {"scale", {2, 2, 2}}}},
                         {"components", {{{"type", "Camera"}}, {{"type", "CameraChangeState"}}}}},
                        {{"name", "Treasure"}, {"components", {{{"type", "MeshRenderer"}}}}},
                        {{"name", "Level"}, {"components", {{{"type", "Camera"}}, {{"type", "LevelCamera"}}}}}}}});
        content.Json("Assets/GameRes/test/cam/orbit.prefab",
                     {{"name", "Orbit"},
                      {"components", {{{"type", "CinemachineFreeLook"}}, {{"type", "VirtCamFreeLookZoom"}}}}});
        // Writes a clip that does not loop and has no curves, so playing it moves nothing by
        // itself; only its length and its events differ between clips.
        auto clip = [&](const char* name, float length, json events) {
            content.Json(std::string("Assets/GameRes/test/cam/") + name + ".asset",
                         {{"type", "AnimationClip"},
                          {"fields", {{"length", length}, {"loop", false}, {"curves", json::array()}, {"events", events}}}});
        };
        // The event time equals the clip length, so AnimEnd is due at the very end of the
        // one-second clip. The ten-second clip after it has no events and therefore never reports
        // an end this way.
        clip("fly", 1.0f, {{{"time", 1.0}, {"functionName", "AnimEnd"}}});
        clip("drift", 10.0f, json::array());
        // Renderers at several depths, one branch inactive, one object without a renderer.
        content.Json("Assets/GameRes/test/props.prefab",
                     {{"name", "Props"},
                      {"components", {{{"type", "MeshRenderer"}}}},
                      {"children",
                       {{{"name", "Lamp"},
                         {"components", {{{"type", "MeshRenderer"}}}},
                         {"children", {{{"name", "Bulb"}, {"components", {{{"type", "MeshRenderer"}}}}}}}},
                        {{"name", "Hidden"},
                         {"active", false},
                         {"components", {{{"type", "MeshRenderer"}}}},
                         {"children", {{{"name", "Inner"}, {"components", {{{"type", "MeshRenderer"}}}}}}}},
                        {{"name", "Empty"}, {"layer", 3}}}}});
        // A single shader variant is enough for the Prewarmed hook, which asks whether the
        // collection exists and has been warmed up.
        content.Json(std::string(zirvel::RenderManager::kPrewarmPath), {{"variants", {{{"shader", "Zirvel/ZStarGlow"}}}}});
        // The emoji package, named as the text parser names it; some code points in range, two
        // outside, and the pictures of three tags.
        json items = json::array();
        // The counter gives the items distinct ids, "e0" to "e7" for the eight names.
        int n = 0;
        // All the pictures share one rectangle of the atlas, so they differ by name and id but not
        // by what they show.
        for (const char* name : {"1f600", "1f602", "1f637", "1f638", "1f5ff", "cool", "88", "hxiao"}) {
            items.push_back({{"id", "e" + std::to_string(n++)},
                             {"name", name},
                             {"type", "image"},
                             {"atlas", "atlas0"},
                             {"rect", {0, 0, 8, 8}}});
        }
        content.Texture("Assets/GameRes/ui/Emoji_atlas0.png", 64, 8)
            .Json("Assets/GameRes/ui/Emoji_gkui.bytes",
                  {{"id", "emo00001"},
                   {"name", "Emoji"},
                   {"atlases", {{{"id", "atlas0"}, {"file", "Emoji_atlas0.png"}}}},
                   {"items", items}});
        // Another emoji package, its name in lower case as the table names it: a picture for
        // every code point from 0x1F5F0 to 0x1F64F and one tag picture.
        json all = json::array();
        // The upper bound is included: 0x1F64F - 0x1F5F0 + 1 is 0x60, which makes 96 code point
        // pictures, and the tag picture added after the loop makes 97 items.
        for (uint32_t c = 0x1F5F0; c <= 0x1F64F; ++c) {
            char name[16];
            // The picture name is the code point in lower-case hex without prefix or padding, so
            // 0x1F600 becomes "1f600", the same spelling the first package uses.
            std::snprintf(name, sizeof name, "%x", c);
            // The id carries the code point in decimal, so the first one is "a128496". Digits
            // after the letter also keep these ids apart from "acool".
            all.push_back({{"id", "a" + std::to_string(c)}, {"name", name}, {"type", "image"}, {"atlas", "atlas0"}, {"rect", {0, 0, 8, 8}}});
        }
        all.push_back({{"id", "acool"}, {"name", "cool"}, {"type", "image"}, {"atlas", "atlas0"}, {"rect", {0, 0, 8, 8}}});
        // The package sits in its own folder with its own id, so its paths differ from those of
        // the first package by more than letter case.
        content.Texture("Assets/GameRes/ui/extra/emoji_atlas0.png", 8, 8)
            .Json("Assets/GameRes/ui/extra/emoji_gkui.bytes",
                  {{"id", "emo00002"},
                   {"name", "emoji"},
                   {"atlases", {{{"id", "atlas0"}, {"file", "emoji_atlas0.png"}}}},
                   {"items", all}});
        // The component needs no atlas, since it holds only a text input and a rich text field.
        // The InputEmojiCount and FieldEmojiCount hooks take fields of these two kinds.
        content.Json("Assets/GameRes/ui/chat_gkui.bytes",
                     {{"id", "chat0001"},
                      {"name", "chat"},
                      {"items",
                       {{{"id", "c1"},
                         {"name", "Chat"},
                         {"type", "component"},
                         {"size", {300, 200}},
                         {"children",
                          {{{"type", "input"}, {"name", "say"}, {"size", {200, 30}}},
                           {{"type", "richtext"}, {"name", "msg"}, {"size", {200, 100}}}}}}}}});
        // All content has to be added before this call. A fatal assertion inside Pack returns only
        // from Pack itself, so the wrapper is needed to end SetUp as well.
        ASSERT_NO_FATAL_FAILURE(Pack());
        ASSERT_NE(GameZirvel::game(), nullptr);
        // The start routine runs one step per frame: the game state comes last.
        ASSERT_TRUE(harness.StepUntil([] { return GameZirvel::existing()->transform()->Find("GameInDeep") != nullptr; }, 60))
            << harness.log().Dump();
        // A borrowed pointer: the root keeps ownership of the script manager, and the fixture must
        // not delete it or use it once the root is gone.
        lua = GameZirvel::existing()->luaManager.get();
        ASSERT_NE(lua, nullptr);
        // The tap effects start once the state is up, as content would enable them.
        engine::Transform* tap = GameZirvel::existing()->transform()->Find("GameInDeep/tap");
        ASSERT_NE(tap, nullptr);
        tap->gameObject()->SetActive(true);
        engine::gui::Stage::Instantiate();
        // The hooks are registered in the running script state, so this needs `lua` to be set.
        // They have to be in place before the first case asks for them.
        BindHooks();
    }
    // Packages and object factories are kept in static registries that outlive a single test.
    // Without clearing them, a package added by one suite would still be found by the next, which
    // matters to the suite that expects the emoji package to be missing.
    void TearDown() override {
        engine::gui::UIPackage::RemoveAllPackages();
        engine::gui::UIObjectFactory::Clear();
    }

    // TestHooks is an empty type that only gives the static functions a name in Lua. Most hooks
    // look up their manager at call time instead of capturing it; LogCount captures the fixture,
    // so it may be called only while the fixture lives.
    void BindHooks() {
        using engine::lua::Class;
        Class<TestHooks>(*lua->lua(), "TestHooks")
            .Static("StageCamera", [] { return engine::gui::StageCamera::main(); })
            .Static("ScreenToWorld", [](float x, float y) {
                return engine::gui::StageCamera::main()->ScreenToWorldPoint(engine::Vector3(x, y, 0));
            })
            .Static("ContentScale", [] { return engine::gui::GRoot::contentScaleFactor; })
            .Static("Screen", [] { return std::make_tuple(engine::Screen::width(), engine::Screen::height()); })
            .Static("FreeLook",
                    [](engine::CinemachineFreeLook* f) {
                        // The order is input value, axis value, field of view; the suites depend
                        // on it because the values carry no names.
                        return std::make_tuple(f->m_YAxis.m_InputAxisValue, f->m_YAxis.Value, f->m_Lens.FieldOfView);
                    })
            .Static("Zoom",
                    [](zirvel::VirtCamFreeLookZoom* z) {
                        return std::make_tuple(z->m_ZAxis.m_InputAxisValue, z->m_ZAxis.Value);
                    })
            .Static("LocalScale", [](engine::Transform* t) { return t->localScale(); })
            .Static("Layer", [](GameObject* go) { return go->layer(); })
            .Static("GyroManager", [] { return zirvel::UserInputManager::existing() != nullptr; })
            .Static("OpenGyro", [] { zirvel::UserInputManager::Instance()->OpenGyro(); })
            .Static("Gyro",
                    [] {
                        // The manager has to exist already, as the pointer is used unchecked.
                        // GyroManager answers that question without creating one, while OpenGyro
                        // goes through Instance().
                        zirvel::UserInputManager* m = zirvel::UserInputManager::existing();
                        return std::make_tuple(m->refCount(), m->canOpen(), m->HasGyro());
                    })
            .Static("BlurUsers", [] { return zirvel::RenderManager::Instance()->blurReferences(); })
            .Static("BlurReady", [] {
                zirvel::RenderManager* m = zirvel::RenderManager::Instance();
                // Both conditions count: a blur texture that exists but is marked dirty is not
                // ready yet.
                return m->sceneBlurTex() != nullptr && !m->isBlurDirty();
            })
            .Static("Prewarmed", [] {
                zirvel::RenderManager* m = zirvel::RenderManager::Instance();
                // The collection is tested for null first, so asking before anything was prewarmed
                // gives false.
                return m->prewarmed() != nullptr && m->prewarmed()->isWarmedUp();
            })
            .Static("InputEmojiCount", [](engine::gui::GTextInput* t) { return static_cast<int>(t->emojies().size()); })
            .Static("FieldEmojiCount",
                    [](engine::gui::GRichTextField* t) { return static_cast<int>(t->emojies().size()); })
            .Static("Select", [](engine::gui::GTextInput* t, int start, int length) { t->SetSelection(start, length); })
            .Static("ImageTexture",
                    [](engine::gui::GImage* img) -> engine::Texture* {
                        // An image without a texture gives null, and so the script can tell an
                        // empty image from one that shows something.
                        return img->texture() ? img->texture()->nativeTexture() : nullptr;
                    })
            .Static("Click", [](engine::ui::Button* b) {
                // The handler is called directly with fresh event data, so no pointer position or
                // hit test is involved. A button that is covered or off screen would still receive
                // this click.
                engine::ui::PointerEventData e(engine::ui::EventSystem::current());
                b->OnPointerClick(e);
            })
            .Static("Labels",
                    [] {
                        zirvel::TextProManager* m = zirvel::TextProManager::Instance();
                        int used = 0;
                        // The pool also holds free labels, so its size says nothing about what is
                        // shown; only entries marked in use are counted. With three entries of
                        // which one is in use, the result is 1.
                        for (const zirvel::TextInfo& i : m->listpool()) used += i.isuse ? 1 : 0;
                        std::string text = m->nowTex() ? m->nowTex()->text() : std::string();
                        return std::make_tuple(used, text);
                    })
            .Static("TapFx",
                    [] {
                        // The instance is used unchecked. SetUp activates the tap object before
                        // any case runs, so that the effects component is there to answer.
                        zirvel::ScreenTapFx* fx = zirvel::ScreenTapFx::instance.get();
                        return std::make_tuple(fx->loadedPath(), fx->modelControl);
                    })
            .Static("TapFxActive",
                    [] { return static_cast<int>(zirvel::ScreenTapFx::instance->activatedFXList().size()); })
            .Static("LogCount", [this](const std::string& kind, const std::string& text) {
                // Only "error" and "warn" are recognised; any other word counts plain log lines. A
                // suite that passes "warning" would therefore count ordinary messages, not
                // warnings.
                const engine::LogType type = kind == "error" ? engine::LogType::Error
                                             : kind == "warn" ? engine::LogType::Warning
                                                              : engine::LogType::Log;
                return static_cast<int>(harness.log().Count(type, text));
            });
    }

    // The runner returns the case names as one string with a name per line, so "a\nb" becomes two
    // cases. A failed call or an empty result gives an empty list, which RunSuite reports as a
    // failure.
    std::vector<std::string> Cases(const std::string& suite) {
        auto r = lua->CallFunction("Runner.Cases", {Value(suite)});
        std::vector<std::string> names;
        if (!r || r->empty()) return names;
        std::stringstream s((*r)[0].AsString());
        // A line break at the end adds no extra name, but an empty line in the middle would become
        // a case with an empty name.
        for (std::string line; std::getline(s, line);) names.push_back(line);
        return names;
    }

    // Runs every case of the suite, stepping the frames each asks for; one failure per case.
    void RunSuite(const std::string& suite) {
        const std::vector<std::string> names = Cases(suite);
        // Without this check a suite that failed to load would run zero cases and pass. The log is
        // added because the load error would be found there.
        ASSERT_FALSE(names.empty()) << "no cases in " << suite << "\n" << harness.log().Dump();
        for (const std::string& name : names) {
            // Start and Resume both return two values: the frames to wait and an error text. A
            // result of (3, "") means step three frames and resume; (0, "") means the case ended
            // without an error.
            auto r = lua->CallFunction("Runner.Start", {Value(suite), Value(name)});
            // The loop ends when the case asks for no more frames, when a call fails, or after
            // 10000 resumes, so a case that keeps waiting cannot hang the test run.
            for (int guard = 0; r && r->size() == 2 && (*r)[0].AsNumber() > 0 && guard < 10000; ++guard) {
                // Frames are stepped out here, between two script calls, so the game advances
                // while the case is suspended. A fraction is cut off, so 2.7 steps two frames.
                harness.Step(static_cast<int>((*r)[0].AsNumber()));
                r = lua->CallFunction("Runner.Resume", {});
            }
            // A failed call or a wrong number of values breaks the exchange with the runner, so
            // the suite stops here. An error text is only a failed case, and the remaining cases
            // still run.
            ASSERT_TRUE(r && r->size() == 2) << suite << ": " << name;
            EXPECT_EQ((*r)[1].AsString(), "") << suite << ": " << name;
        }
    }

    // Owned by the root and null until SetUp has booted the game.
    zirvel::LuaManager* lua = nullptr;
};

// Each of these tests gets its own fixture, so every suite starts from a newly booted game, while
// the cases inside one suite share that game and see what earlier cases left behind.
TEST_F(ViewScriptTest, Cameras) { RunSuite("cameras"); }
TEST_F(ViewScriptTest, Rendering) { RunSuite("rendering"); }
TEST_F(ViewScriptTest, UI) { RunSuite("ui"); }
// SetUp packs the same content for this suite and the next, both emoji packages included. The
// difference between them therefore lies in what the Lua cases do.
TEST_F(ViewScriptTest, EmojiPackageMissing) { RunSuite("emoji_missing"); }
TEST_F(ViewScriptTest, EmojiPackageInLowerCase) { RunSuite("emoji_all"); }
TEST_F(ViewScriptTest, Transforms) { RunSuite("transforms"); }

}  // namespace
