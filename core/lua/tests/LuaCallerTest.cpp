/*
 * Drives LuaCaller components through a booted game and observes them from the script side. The
 * test modules append each call to one global list, which Calls and Count read back, so both order
 * and number can be checked. SetUp packs modules of different shapes: one table per object, one
 * shared table, one that records its outlets and one that returns no table. Make places a
 * configured component in the scene, and the harness then steps frames of a known length, so timed
 * calls fall on exact frames.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/lua/LuaCaller.h"
#include "core/lua/LuaManager.h"
#include "core/lua/LuaOutlet.h"
#include "core/root/tests/BootFixture.h"
#include "engine/assets/Material.h"
#include "engine/lua/LuaError.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

using engine::lua::Value;
using zirvel::GameZirvel;
using zirvel::LuaCaller;
using zirvel::LuaOutlet;

namespace {

// Every call of a module's functions is appended to the global `calls` as "<tag>.<Name>".
const char* kMain = R"(
calls = {}
function Record(tag, name) calls[#calls + 1] = tag .. "." .. name end
function Calls() return table.concat(calls, " ") end
function Count(entry) local n = 0 for _, c in ipairs(calls) do if c == entry then n = n + 1 end end return n end
function Main() end
)";

// A module with "new": one table per object.
const char* kPerObject = R"(
local M = {}
M.__index = M
local made = 0
function M.new() made = made + 1 return setmetatable({ tag = "obj" .. made }, M) end
for _, name in ipairs({ "Awake", "OnEnable", "Start", "OnDisable", "OnDestroy", "Update", "LateUpdate",
                        "UpdatePerSecond", "UpdatePerMinute" }) do
  M[name] = function(self, args) Record(self.tag, name) end
end
function M:Hello(args) return self.tag, args[1] end
function M:Note(data) Record(self.tag, "Note:" .. data) end
M.NotAFunction = 42
return M
)";

// A module without "new": the module table is every object's instance table.
const char* kShared = R"(
local M = { hits = 0 }
function M.Start(self) M.hits = M.hits + 1 end
return M
)";

// Records what its outlets received.
const char* kOutlets = R"(
local M = {}
function M.Awake(self)
  seen = {}
  for _, key in ipairs({ "mat", "self", "xf", "comp", "missing", "after" }) do
    local v = self[key]
    seen[key] = v == nil and "nil" or v.name
  end
  xfIsTransform = self.xf ~= nil and self.xf == self.self.transform
end
return M
)";

class LuaCallerTest : public boottest::BootFixture {
protected:
    // The modules are written before Pack and the root is fetched after it. Each test gets a fresh
    // boot, which is why the first object made from PerObject is "obj1" in each of them.
    void SetUp() override {
        Content(kMain);
        content.Lua("Assets/Lua/main/ui/PerObject.lua", kPerObject);
        content.Lua("Assets/Lua/main/ui/Shared.lua", kShared);
        content.Lua("Assets/Lua/main/ui/Outlets.lua", kOutlets);
        content.Lua("Assets/Lua/main/ui/NotATable.lua", "return 42");
        Pack();
        root = GameZirvel::game();
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(root->luaManager);
    }

    // A caller configured as the scene would hold it, woken by activating its object.
    LuaCaller* Make(const std::string& name, const std::string& path, int flags, bool activate = true) {
        engine::GameObject* go = engine::GameObject::Create(name);
        // On an active object AddComponent would wake the component at once, before the path and
        // flags below are set. With activate left false the caller can configure more and wake it
        // later.
        go->SetActive(false);
        auto* c = go->AddComponent<LuaCaller>();
        c->luaPath = path;
        c->updateType = static_cast<LuaCaller::UpdateType>(flags);
        if (activate) go->SetActive(true);
        return c;
    }

    engine::lua::State& lua() { return *root->luaManager->lua(); }
    std::string Calls() { return lua().Call<std::string>("Calls").value_or(""); }
    // A failed script call gives -1, which no expected count equals, so it cannot pass for "not
    // called".
    int Count(const std::string& entry) { return lua().Call<int>("Count", entry).value_or(-1); }

    GameZirvel* root = nullptr;
};

TEST_F(LuaCallerTest, LifeCycleReachesTheInstanceTableInOrder) {
    LuaCaller* c = Make("a", "ui.PerObject", 0);
    // Awake and OnEnable come with the activation, but Start waits for a frame. With flags 0 that
    // frame adds no Update to the list.
    harness.Step(1);
    EXPECT_EQ(Calls(), "obj1.Awake obj1.OnEnable obj1.Start");
    // Disabling first shows that destroying an already disabled component does not send OnDisable
    // a second time.
    c->set_enabled(false);
    engine::Object::DestroyImmediate(c->gameObject());
    EXPECT_EQ(Calls(), "obj1.Awake obj1.OnEnable obj1.Start obj1.OnDisable obj1.OnDestroy");
}

TEST_F(LuaCallerTest, ModuleWithNewMakesOneTablePerObjectAndWithoutNewSharesTheModule) {
    LuaCaller* a = Make("a", "ui.PerObject", 0);
    LuaCaller* b = Make("b", "ui.PerObject", 0);
    EXPECT_FALSE(a->luaTable().SameValue(b->luaTable()));
    // The counter inside the module rises with each call of new, so the tags also show that new
    // ran once per object.
    EXPECT_EQ(a->luaTable().GetAs<std::string>("tag"), "obj1");
    EXPECT_EQ(b->luaTable().GetAs<std::string>("tag"), "obj2");

    LuaCaller* s1 = Make("s1", "ui.Shared", 0);
    LuaCaller* s2 = Make("s2", "ui.Shared", 0);
    EXPECT_TRUE(s1->luaTable().SameValue(s2->luaTable()));
    harness.Step(1);
    // Both Start calls raised the same counter, as require returns the one module table that the
    // two components share.
    EXPECT_EQ(lua().DoString("return require('ui.Shared').hits").front().AsNumber(), 2.0);

    // No module path: no table, nothing called, nothing raised.
    LuaCaller* none = Make("none", "", 1);
    harness.Step(1);
    EXPECT_TRUE(none->luaTable().empty());
    EXPECT_TRUE(none->CallLuaFunction("Update", {}).empty());
}

// The flags are bits: 1 asks for Update and LateUpdate, 2 for the call per second and 4 for the
// call per minute. Just bit 1 sets needUpdate.
TEST_F(LuaCallerTest, TickFlagsChooseTheCalls) {
    harness.set_frameTime(0.25);
    struct Case {
        int flags;
        bool needUpdate;
        int updatesAfter8Frames;    // 2 s
        int perSecondAfter3Frames;  // 0.75 s
        int perSecondAfter8Frames;
    };
    // At 0.25 s a frame, 3 frames stay short of the first second and 8 frames complete two, hence
    // 0 and 2 for the rows with bit 2.
    const Case cases[] = {
        {1, true, 8, 0, 0},
        {2 | 4, false, 0, 0, 2},
        {1 | 2, true, 8, 0, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.flags);
        lua().DoString("calls = {}");
        LuaCaller* c = Make("t", "ui.PerObject", k.flags);
        // The tag is read from the table because the module keeps counting across the loop, giving
        // "obj2" for the second case.
        std::string tag = c->luaTable().GetAs<std::string>("tag");
        EXPECT_EQ(c->needUpdate, k.needUpdate);
        harness.Step(3);
        EXPECT_EQ(Count(tag + ".UpdatePerSecond"), k.perSecondAfter3Frames);
        harness.Step(5);
        EXPECT_EQ(Count(tag + ".Update"), k.updatesAfter8Frames);
        EXPECT_EQ(Count(tag + ".LateUpdate"), k.updatesAfter8Frames);
        EXPECT_EQ(Count(tag + ".UpdatePerSecond"), k.perSecondAfter8Frames);
        // Destroyed at once so that it does not go on ticking during the next case.
        engine::Object::DestroyImmediate(c->gameObject());
    }
}

TEST_F(LuaCallerTest, PerSecondFirstRunsOneSecondAfterWakeUpAndPerMinuteEverySixtySeconds) {
    harness.set_frameTime(0.25);
    LuaCaller* c = Make("t", "ui.PerObject", 2 | 4);
    harness.Step(3);
    EXPECT_EQ(Count("obj1.UpdatePerSecond"), 0);
    harness.Step(1);
    EXPECT_EQ(Count("obj1.UpdatePerSecond"), 1);
    harness.Step(4);
    EXPECT_EQ(Count("obj1.UpdatePerSecond"), 2);
    // 8 frames have passed, so this makes 239 frames or 59.75 s, one frame short of the minute.
    harness.Step(231);
    EXPECT_EQ(Count("obj1.UpdatePerMinute"), 0);
    harness.Step(1);  // 60 s in all
    EXPECT_EQ(Count("obj1.UpdatePerMinute"), 1);
    EXPECT_EQ(Count("obj1.UpdatePerSecond"), 60);
    EXPECT_EQ(Count("obj1.Update"), 0);

    // Disabling ends the routines; enabling again does not bring them back.
    c->set_enabled(false);
    harness.Step(8);
    c->set_enabled(true);
    harness.Step(8);
    EXPECT_EQ(Count("obj1.UpdatePerSecond"), 60);
}

// After 4 frames the first routine has called once. Restart adds a second routine beside it, so
// each further second adds two calls: 1, then 3, then 5.
TEST_F(LuaCallerTest, RestartWhileThePerSecondRoutineRunsStartsASecondOne) {
    harness.set_frameTime(0.25);
    LuaCaller* c = Make("t", "ui.PerObject", 2);
    harness.Step(4);
    EXPECT_EQ(Count("obj1.UpdatePerSecond"), 1);
    c->Restart();
    // The count is still under "obj1", so Restart repeats the life cycle on the existing table and
    // does not make a new one.
    EXPECT_EQ(Count("obj1.Awake"), 2);
    EXPECT_EQ(Count("obj1.OnEnable"), 2);
    EXPECT_EQ(Count("obj1.Start"), 2);
    harness.Step(4);
    EXPECT_EQ(Count("obj1.UpdatePerSecond"), 3);
    harness.Step(4);
    EXPECT_EQ(Count("obj1.UpdatePerSecond"), 5);
}

TEST_F(LuaCallerTest, CallsByNameAndTheirErrors) {
    LuaCaller* c = Make("a", "ui.PerObject", 0);
    // The arguments reach the script as one table after self, which is why Hello reads args[1].
    auto results = c->CallLuaFunction("Hello", {Value("x")});
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].AsString(), "obj1");
    EXPECT_EQ(results[1].AsString(), "x");
    // A name the table lacks gives no results and no error; an entry that exists but is no
    // function throws, as checked next.
    EXPECT_TRUE(c->CallLuaFunction("NoSuchName", {}).empty());
    try {
        c->CallLuaFunction("NotAFunction", {});
        ADD_FAILURE() << "no error for an entry that is no function";
    } catch (const engine::lua::LuaError& e) {
        EXPECT_STREQ(e.what(), "ui.PerObject: NotAFunction must be function!");
    }
    // CallFunc passes its text as a plain string, and it ignores both a missing name and an entry
    // that is no function.
    c->CallFunc("Note", "loaded");
    c->CallFunc("NoSuchName", "ignored");
    c->CallFunc("NotAFunction", "ignored");
    EXPECT_EQ(Count("obj1.Note:loaded"), 1);
}

TEST_F(LuaCallerTest, OutletsAreWrittenBeforeAwake) {
    engine::GameObject* go = engine::GameObject::Create("holder");
    go->SetActive(false);
    engine::GameObject* other = engine::GameObject::Create("other");
    auto* material = engine::Asset::Create<engine::Material>();
    material->set_name("stone");
    auto* outlet = go->AddComponent<LuaOutlet>();
    // Each entry holds the key, the wanted component type and the object. The material is no game
    // object, so it is delivered as it is despite "Transform". "other" has no Camera, so "missing"
    // stays nil, and the entry after it shows that the rest are still written.
    outlet->OutletInfos = {
        {"mat", "Transform", engine::Ref<engine::Object>(material)},
        {"self", "GameObject", engine::Ref<engine::Object>(go)},
        {"xf", "Transform", engine::Ref<engine::Object>(go)},
        {"comp", "LuaOutlet", engine::Ref<engine::Object>(go)},
        {"missing", "Camera", engine::Ref<engine::Object>(other)},
        {"after", "GameObject", engine::Ref<engine::Object>(other)},
    };
    auto* c = go->AddComponent<LuaCaller>();
    c->luaPath = "ui.Outlets";
    go->SetActive(true);
    auto seen = [&](const char* key) { return lua().DoString(std::string("return seen.") + key).front().AsString(); };
    EXPECT_EQ(seen("mat"), "stone");
    EXPECT_EQ(seen("self"), "holder");
    EXPECT_EQ(seen("xf"), "holder");
    EXPECT_EQ(seen("comp"), "holder");
    EXPECT_EQ(seen("missing"), "nil");
    EXPECT_EQ(seen("after"), "other");
    EXPECT_TRUE(lua().GetGlobal<bool>("xfIsTransform"));
    // One failing outlet gives one error, which names the type, the object and the key.
    EXPECT_EQ(harness.log().Count(engine::LogType::Error,
                                  "Missing Component `Camera` at object `other` which named `missing`"),
              1u);
}

TEST_F(LuaCallerTest, WithoutAScriptManagerTheComponentRemovesItself) {
    // A root still booting frame by frame has no script manager yet.
    engine::Object::DestroyImmediate(root->gameObject());
    harness.Step(1);
    GameZirvel* booting = BootSceneRoot(false);
    ASSERT_FALSE(booting->luaManager);
    LuaCaller* c = Make("a", "ui.PerObject", 1);
    // The reference turns false once the component is destroyed, whereas the raw pointer must not
    // be used after that.
    engine::Ref<LuaCaller> ref(c);
    // Still alive right after waking: the removal takes effect during the next frame.
    EXPECT_TRUE(ref);
    harness.Step(1);
    EXPECT_FALSE(ref);
}

TEST_F(LuaCallerTest, ComponentsGoingAfterTheRootMakeNoRootAndCallNothing) {
    LuaCaller* bound = Make("bound", "ui.PerObject", 1);
    // Its module gives no table: it woke without one.
    LuaCaller* unbound = Make("unbound", "ui.NotATable", 0);
    harness.Step(1);
    ASSERT_TRUE(unbound->luaTable().empty());
    // Waking the component without a table may already have logged exceptions, so the final check
    // compares with this number and not with zero.
    const size_t exceptions = harness.log().Count(engine::LogType::Exception);
    // The root goes first, so both components are torn down with no script manager to call.
    // Neither may bring a root back or log a warning or a new exception.
    engine::Object::DestroyImmediate(root->gameObject());
    ASSERT_EQ(GameZirvel::existing(), nullptr);
    engine::Object::DestroyImmediate(bound->gameObject());
    engine::Object::DestroyImmediate(unbound->gameObject());
    EXPECT_EQ(GameZirvel::existing(), nullptr);
    EXPECT_EQ(harness.log().Count(engine::LogType::Warning, "LuaCaller"), 0u);
    EXPECT_EQ(harness.log().Count(engine::LogType::Exception), exceptions);
}

}  // namespace
