/*
 * Exercises how an actor wears attachment items and an attached effect, from loading through
 * replacement to the return to the pool. Fixture setup registers small prefabs and effect configs,
 * then boots a Lua chunk that keeps the current actor in one global. Tests act through those Lua
 * functions and check the result on the C++ side, finding the same actor by the name its load
 * returned. Loading is asynchronous, so the harness has to be stepped before a requested item or
 * effect can be expected.
 */
#include <gtest/gtest.h>

#include <string>

#include "actor/Actor.h"
#include "actor/ActorAttachEffectCom.h"
#include "actor/ActorAttachItem.h"
#include "actor/AttachesCom.h"
#include "actor/tests/ActorFixture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "resources/PrefabPoolManager.h"

namespace actortest {
namespace {

// The global `actor` is set by Load or LoadFx and used by most of the other functions, so one of
// those two has to run first. Both return the GameObject name because the C++ side looks the actor
// up by it.
const char* kScripts = R"(
function Main() end
function Load(a1, a2)
  local d = Zirvel.AppearanceData.New()
  d.id = 7; d.gender = 2; d.head = 1; d.hair = 0; d.body = 0; d.skeleton = 2
  d.attach1 = a1; d.attach2 = a2
  actor = Zirvel.ActorManager.Instance:LoadActor(d, 0, 0, nil, nil, 0)
  return actor.gameObject.name
end
function Ready() return actor:IsActorReady() end
function Attach(part) return actor:GetAttachbyPartName(part) end
function Change(part, id) actor:ChangeAttach(part, id) end
function Show(on) actor:ToggleAttachesShow(on) end
function Unload() Zirvel.ActorManager.Instance:UnloadActor(actor, false) end
function LoadFx(effect)
  local d = Zirvel.AppearanceData.New()
  d.id = 7; d.gender = 2; d.head = 1; d.hair = 0; d.body = 0; d.skeleton = 2; d.attach_effect = effect
  actor = Zirvel.ActorManager.Instance:LoadActor(d, 0, 0, nil, nil, 0)
  return actor.gameObject.name
end
function Fx() return actor:GetAttachEffect() end
function ToggleFx(on) actor:ToggleAttachEffect(on) end
function FxAllowed(on) actor.m_attachEffectEnable = on end
function Path(id) return Zirvel.CoreUtil.GetAttachItemPath(id) end
)";

const std::string kDir = "Assets/GameRes/actor/attaches/";

// Tests share one current actor: the Lua global and `name` refer to the same object once a load
// call has stored its result.
class AttachesTest : public ActorFixture {
protected:
    void SetUp() override {
        nlohmann::json mesh = {{"name", "mesh"}, {"components", {{{"type", "MeshRenderer"}}}}};
        auto item = [&](const std::string& name, int id, nlohmann::json story) {
            nlohmann::json info = {{"socketName", "Head"}, {"localPosition", {0, 0.5, 0}}, {"localScale", {2, 2, 2}}};
            nlohmann::json fields = {{"attachInfo", info}, {"id", id}, {"storyShowStates", story}, {"clotheShowStates", {false, true}}};
            // json::array spells out the one-element lists, since plain braces around a single
            // json value may collapse to that value on some compilers.
            return nlohmann::json{{"name", name},
                                  {"components", nlohmann::json::array({{{"type", "ActorAttachItem"}, {"fields", fields}}})},
                                  {"children", nlohmann::json::array({mesh})}};
        };
        // The number in the file name is what the tests load by; the serialized id field differs
        // from it, 7 here and 0 for the hat. The fan's story table shows it for index 0 and hides
        // it for index 1.
        content.Json(kDir + "attach_5.prefab", item("fan", 7, {true, false}));
        content.Json(kDir + "attach_8.prefab", item("hat", 0, {false}));
        // Has a mesh but no ActorAttachItem, which drives the failed-load path.
        content.Json(kDir + "attach_6.prefab", {{"name", "plain"}, {"children", nlohmann::json::array({mesh})}});
        content.Json("Assets/GameRes/vfx/prefabs/halo.prefab", {{"name", "halo"}, {"children", nlohmann::json::array({mesh})}});
        // Both configs point at the same halo prefab, so one parked count covers effects 3 and 4.
        for (int id : {3, 4})
            content.Json("Assets/GameRes/vfx/configs/actorAttach/actorAttach_" + std::to_string(id) + ".asset",
                         {{"type", "EffectConfigItem"},
                          {"fields", {{"effectPath", "Assets/GameRes/vfx/prefabs/halo.prefab"}, {"type", "Normal"}, {"space", "Self"}}}});
        Boot(kScripts);
    }
    // Returns null when no GameObject with that name is found.
    zirvel::Actor* Current() {
        engine::GameObject* go = engine::GameObject::Find(name);
        return go ? go->GetComponent<zirvel::Actor>() : nullptr;
    }
    // An empty result list and a slot without an item both come back as null, so callers need not
    // tell them apart.
    engine::GameObject* Attach(const std::string& part) {
        auto v = Call("Attach", {part});
        return v.empty() ? nullptr : v[0].AsObject<engine::GameObject>();
    }
    // Visibility is read from the mesh child's own active flag, not from the item root. The item
    // must be non-null and have a child called "mesh".
    static bool Shown(engine::GameObject* item) { return item->transform()->Find("mesh")->gameObject()->activeSelf(); }
    // gtest's ASSERT macros need a function returning void, so the name is handed over through the
    // member. Waiting is capped at 60 steps.
    void LoadReady(int a1, int a2) {
        name = Call("Load", {a1, a2})[0].AsString();
        ASSERT_TRUE(harness.StepUntil([&] { return Call("Ready")[0].AsBool(); }, 60));
    }
    std::string name;
};

TEST_F(AttachesTest, TheActorWearsItsAttachmentOnTheSocketShownByItsStoryTable) {
    LoadReady(5, 6);
    engine::GameObject* fan = Attach("attach1");
    ASSERT_NE(fan, nullptr);
    zirvel::Actor* a = Current();
    EXPECT_EQ(fan->transform()->parent(), a->GetBoneByName("Head"));
    EXPECT_NEAR(fan->transform()->localPosition().y, 0.5f, 1e-5f);
    EXPECT_NEAR(fan->transform()->localScale().x, 2.0f, 1e-5f);
    // Story state, idle 1: action 0 of the story table shows it.
    EXPECT_TRUE(Shown(fan));
    // Checked on the child, so the layer has to reach the whole item and not just its root.
    EXPECT_EQ(fan->transform()->Find("mesh")->gameObject()->layer(), a->GetActorLayer());
    // A template without the item component: an error, an empty slot that counts as loaded.
    EXPECT_EQ(Attach("attach2"), nullptr);
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Error, "挂载物加载失败，请检查资源：" + kDir + "attach_6.prefab"));
    EXPECT_TRUE(a->attaches()->IsAllAttachLoaded());
    Call("Show", {false});
    EXPECT_FALSE(Shown(fan));
    // Switched back on first, so the hidden result at the end comes from the appearance state and
    // not from this toggle.
    Call("Show", {true});
    EXPECT_TRUE(Shown(fan));
    // Another appearance state hides it whatever the tables say.
    a->SetAppearanceShowState(zirvel::AppearanceShowState::OnlyCloth);
    a->RefreshAttachShowState();
    EXPECT_FALSE(Shown(fan));
}

TEST_F(AttachesTest, ReplacingASlotParksTheOldItemAndIdZeroRemovesTheSlot) {
    LoadReady(5, 0);
    engine::GameObject* fan = Attach("attach1");
    ASSERT_NE(fan, nullptr);
    zirvel::AttachesCom* com = Current()->attaches();
    // Slot 2 was loaded with id 0 and gets no entry.
    ASSERT_EQ(com->attachInfos.size(), 1u);
    // The same id again starts no load.
    Call("Change", {"attach1", 5});
    // Read before any step: a restarted load would still be pending here, as it is for id 8 below.
    EXPECT_TRUE(com->IsAllAttachLoaded());
    Call("Change", {"attach1", 8});
    // The old item is parked within the Change call itself, before its replacement has arrived.
    EXPECT_EQ(zirvel::PrefabPoolManager::Instance()->ParkedCount(kDir + "attach_5.prefab"), 1u);
    EXPECT_FALSE(com->IsAllAttachLoaded());
    ASSERT_TRUE(harness.StepUntil([&] { return com->IsAllAttachLoaded(); }, 60));
    ASSERT_NE(Attach("attach1"), nullptr);
    // rfind with position 0 is a prefix test, so any suffix on the instance name is accepted.
    EXPECT_EQ(Attach("attach1")->name().rfind("hat", 0), 0u);
    // Replaced while its load is pending: the late item never reaches the actor.
    Call("Change", {"attach1", 5});
    // No step runs between the two changes, so the load of 5 has had no frame in which to finish.
    Call("Change", {"attach1", 0});
    EXPECT_TRUE(com->attachInfos.empty());
    // Gives the abandoned load time to deliver; the slot must still be empty afterwards.
    harness.Step(10);
    EXPECT_TRUE(com->attachInfos.empty());
    EXPECT_EQ(Attach("attach1"), nullptr);
    // Id 0 on an empty component leaves it empty.
    Call("Change", {"attach2", 0});
    EXPECT_TRUE(com->attachInfos.empty());
    EXPECT_TRUE(com->IsAllAttachLoaded());
}

TEST_F(AttachesTest, BackToThePoolTheItemsAreParked) {
    LoadReady(5, 8);
    ASSERT_NE(Attach("attach2"), nullptr);
    Call("Unload");
    EXPECT_EQ(zirvel::PrefabPoolManager::Instance()->ParkedCount(kDir + "attach_5.prefab"), 1u);
    EXPECT_EQ(zirvel::PrefabPoolManager::Instance()->ParkedCount(kDir + "attach_8.prefab"), 1u);
    EXPECT_EQ(Call("Path", {12})[0].AsString(), "Assets/GameRes/actor/attaches/attach_12.prefab");
    // The id leads the file name here, while the prefab path above ends with it.
    EXPECT_EQ(zirvel::ActorAttachConfig::GetConfigPath(12), "Assets/GameRes/actor/attaches/12__AttachConfig.asset");
}

TEST_F(AttachesTest, ShowTablesAndAnimationNames) {
    LoadReady(5, 0);
    auto* item = Attach("attach1")->GetComponent<zirvel::ActorAttachItem>();
    ASSERT_NE(item, nullptr);
    struct Row { int state; int action; bool shown; };
    // The fan's tables are story {true, false} and clothe {false, true}. State 0 follows story, so
    // action 0 gives true and 1 gives false; states 3 and 9 give true for action 1, as clothe
    // does. Actions 2 and -1 fall outside the table and give false, as does state -1.
    for (Row r : {Row{0, 0, true}, Row{0, 1, false}, Row{0, 2, false}, Row{0, -1, false}, Row{3, 1, true}, Row{9, 1, true},
                  Row{9, 0, false}, Row{10, 0, false}, Row{11, 0, false}, Row{-1, 0, false}})
        EXPECT_EQ(item->GetShowShouldShow(r.state, r.action), r.shown) << r.state << " " << r.action;
    // The deferred hide keeps an item whose entry for the new action is true.
    zirvel::AttachesCom* com = Current()->attaches();
    // The argument runs one ahead of the table index: 1 matches story entry 0, true, so the fan
    // stays; 2 matches entry 1, false, so it goes.
    com->TryTriggerAttachHide(1);
    harness.Step(2);
    EXPECT_TRUE(Shown(Attach("attach1")));
    com->TryTriggerAttachHide(2);
    EXPECT_TRUE(Shown(Attach("attach1")));  // on the next frame
    harness.Step(2);
    EXPECT_FALSE(Shown(Attach("attach1")));
    // Showing is given frames to take effect as well, and 1 again matches the true entry.
    com->TryTriggerAttachShow(1);
    harness.Step(2);
    EXPECT_TRUE(Shown(Attach("attach1")));
}

TEST_F(AttachesTest, TheAttachedEffectIsToggledOffAndOnAndReplacedByItsId) {
    name = Call("LoadFx", {3})[0].AsString();
    // Waits for the effect itself, as Fx yields null until it has been delivered.
    ASSERT_TRUE(harness.StepUntil([&] { return Call("Fx")[0].AsObject<engine::GameObject>() != nullptr; }, 60));
    engine::GameObject* fx = Call("Fx")[0].AsObject<engine::GameObject>();
    zirvel::Actor* a = Current();
    // The effect hangs on the actor's root, unlike the fan, which hangs on a bone.
    EXPECT_EQ(fx->transform()->parent(), a->transform());
    EXPECT_EQ(fx->transform()->Find("mesh")->gameObject()->layer(), a->GetActorLayer());
    Call("ToggleFx", {false});
    EXPECT_FALSE(fx->activeSelf());
    Call("ToggleFx", {true});
    EXPECT_TRUE(fx->activeSelf());
    // Not allowed by the actor: switching on keeps it off.
    Call("FxAllowed", {false});
    Call("ToggleFx", {true});
    // The effect was active just before, so switching on while disallowed must actively turn it
    // off, not merely do nothing.
    EXPECT_FALSE(fx->activeSelf());
    Call("FxAllowed", {true});
    Call("ToggleFx", {true});
    // The same id keeps the effect; another one ends it first; a late delivery after the
    // actor went back to the pool never attaches.
    zirvel::ActorAttachEffectCom* com = a->attachEffects();
    // The pointer is taken before Unload and read after it, so the check relies on the component
    // outliving the actor's return to the pool.
    com->LoadAttachEffect(3, zirvel::EffectInfoType::Actor_patr);
    EXPECT_EQ(Call("Fx")[0].AsObject<engine::GameObject>(), fx);
    com->LoadAttachEffect(4, zirvel::EffectInfoType::Actor_patr);
    // Effect 3 is gone at once while 4 is still loading, so there is a gap with no effect.
    EXPECT_EQ(Call("Fx")[0].AsObject<engine::GameObject>(), nullptr);
    EXPECT_EQ(zirvel::PrefabPoolManager::Instance()->ParkedCount("Assets/GameRes/vfx/prefabs/halo.prefab"), 1u);
    Call("Unload");
    harness.Step(10);
    EXPECT_TRUE(com->effectInfos.empty());
    // Still 1 after the pending request for 4 had ten steps to finish: it leaves no additional
    // halo in the pool.
    EXPECT_EQ(zirvel::PrefabPoolManager::Instance()->ParkedCount("Assets/GameRes/vfx/prefabs/halo.prefab"), 1u);
}

}  // namespace
}  // namespace actortest
