#include <gtest/gtest.h>

#include "actor/Actor.h"
#include "actor/BattleCom.h"
#include "actor/tests/ActorFixture.h"
#include "engine/scene/GameObject.h"
#include "story/ActorLoader.h"

namespace actortest {
namespace {

// The story's actor container, its battles and the city's NPCs take their actors from the
// actor manager and give them back.
const char* kScripts = R"(
actors = {}
function Main() end
local function record(hair)
  local d = Zirvel.AppearanceData.New()
  d.id = 7; d.gender = 2; d.head = 1; d.hair = hair; d.body = 5; d.skeleton = 2
  return d
end
function Load(key, player)
  local a = Zirvel.CoreUtil.LoadActor(record(3), 0, 0, nil, 0)
  if player then a.isPlayer = true end
  actors[key] = a
  return a.gameObject.name
end
function Ready()
  for _, a in pairs(actors) do if not a:IsActorReady() then return false end end
  return true
end
function Pool() return Zirvel.ActorManager.Instance.poolCount end
function Count() return #Zirvel.CoreUtil.GetActorArray() end
function Battle()
  Zirvel.CoreUtil.StartBattle()
  local pooled = Pool()
  actors = {}
  actors.foe = Zirvel.CoreUtil.LoadBattleActor(7, record(3), false, 0)
  local found = Zirvel.CoreUtil.FindBattleActor(7, false)
  local f = actors.foe
  return pooled .. " " .. f.gameObject.name .. " " .. tostring(found == f) .. " " .. f.AnimState .. " " ..
    f.AppearanceLevel .. " " .. Pool()
end
function City()
  local a, b = actors.a, actors.b
  Zirvel.CoreUtil.PrepareActor(a)
  Zirvel.CoreUtil.AddCityIdleNpc(b, {x = 0, y = 0, z = 10}, {x = 0, y = 0, z = 0, w = 1})
  Zirvel.CoreUtil.ClearCityAIAllObject()
end
)";

using ActorStoryTest = ActorFixture;

bool Alive(const std::string& name) { return engine::GameObject::Find(name) != nullptr; }

TEST_F(ActorStoryTest, ClearingTheStoryPoolsThePlayerAndDestroysTheOthersOrPoolsAll) {
    Boot(kScripts);
    std::string a = Call("Load", {"a", false})[0].AsString();
    std::string b = Call("Load", {"b", false})[0].AsString();
    std::string p = Call("Load", {"p", true})[0].AsString();
    ASSERT_TRUE(harness.StepUntil([&] { return Call("Ready")[0].AsBool(); }, 60));
    EXPECT_EQ(Call("Count")[0].AsNumber(), 3);

    // The dialogue's end: the player goes back to the pool, the others for good.
    zirvel::ActorLoader::Instance()->ClearActors(true);
    harness.Step();
    EXPECT_FALSE(Alive(a));
    EXPECT_FALSE(Alive(b));
    EXPECT_TRUE(Alive(p));
    EXPECT_EQ(Call("Pool")[0].AsNumber(), 1);
    EXPECT_EQ(Call("Count")[0].AsNumber(), 0);

    // A battle's start pools every story actor, the player's too; the battle actor comes out
    // of the pool, named for its side, in the battle state at low detail, with its battle
    // component.
    EXPECT_EQ(Call("Load", {"a", false})[0].AsString(), p);
    Call("Load", {"b", true});
    ASSERT_TRUE(harness.StepUntil([&] { return Call("Ready")[0].AsBool(); }, 60));
    EXPECT_EQ(Text("Battle"), "2 enemy_7 true 10 1 1");
    ASSERT_TRUE(harness.StepUntil([&] { return Call("Ready")[0].AsBool(); }, 60));
    engine::GameObject* foe = engine::GameObject::Find("enemy_7");
    ASSERT_NE(foe, nullptr);
    EXPECT_NE(foe->GetComponent<zirvel::BattleCom>(), nullptr);
    EXPECT_EQ(foe->transform()->parent(), zirvel::ActorLoader::Instance()->transform());
    EXPECT_EQ(Call("Count")[0].AsNumber(), 1);
}

TEST_F(ActorStoryTest, TheCityUnloadsItsActorsForGood) {
    Boot(kScripts);
    std::string a = Call("Load", {"a", false})[0].AsString();
    std::string b = Call("Load", {"b", false})[0].AsString();
    ASSERT_TRUE(harness.StepUntil([&] { return Call("Ready")[0].AsBool(); }, 60));
    Call("City");
    harness.Step();
    EXPECT_FALSE(Alive(a));
    EXPECT_FALSE(Alive(b));
    EXPECT_EQ(Call("Pool")[0].AsNumber(), 0);
    EXPECT_FALSE(harness.log().Contains(engine::LogType::Warning, "AICity: unloading"));
}

}  // namespace
}  // namespace actortest
