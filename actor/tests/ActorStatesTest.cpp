/*
 * Loads actors through a small script, changes them from there and checks on the C++ side which
 * part objects are active, which layer the renderers carry and how long the pool keeps a former
 * player. The script's Load returns the name of the actor's game object, and Named turns that name
 * back into the component, so the name is the link between both sides. Ready covers every actor in
 * the script's table, and the tests step frames until it holds before they read parts or
 * renderers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actor/Actor.h"
#include "actor/AppearanceCom.h"
#include "actor/tests/ActorFixture.h"
#include "engine/base/Time.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"

namespace actortest {
namespace {

// Show states, layers and the pool's keeping of a former player, on actors the scripts load.
const char* kScripts = R"(
actors = {}
function Main() end
function Load(key, player)
  local d = Zirvel.AppearanceData.New()
  d.id = 7; d.gender = 2; d.head = 1; d.hair = 3; d.body = 5; d.skeleton = 2
  local a = Zirvel.ActorManager.Instance:LoadActor(d, 0, 0, nil, nil, 0)
  if player then a.isPlayer = true end
  actors[key] = a
  return a.gameObject.name
end
function Ready()
  for _, a in pairs(actors) do if not a:IsActorReady() then return false end end
  return true
end
function Show(key, state)
  actors[key]:SetAppearanceShowState(state)
  return actors[key]:GetCurrentShowState()
end
function Layer(key, layer)
  actors[key]:SetActorLayer(layer)
  return actors[key]:GetActorLayer()
end
function Unload(key) Zirvel.ActorManager.Instance:UnloadActor(actors[key], false); actors[key] = nil end
function Pool() return Zirvel.ActorManager.Instance.poolCount end
)";

class ActorStatesTest : public ActorFixture {
protected:
    zirvel::Actor* Named(const std::string& n) {
        engine::GameObject* go = engine::GameObject::Find(n);
        return go ? go->GetComponent<zirvel::Actor>() : nullptr;
    }
    // "head hair body": 1 for a part whose object is active, 0 otherwise.
    std::string Shown(zirvel::Actor* a) {
        std::string out;
        // The order of this list is the order of the digits. A part whose object has not arrived
        // reads 0 just like a hidden one, so the result means visibility only once the actor is
        // ready.
        for (auto type : {zirvel::AppearancePartType::Head, zirvel::AppearancePartType::Hair, zirvel::AppearancePartType::Body}) {
            auto* part = a->GetPartInfo(type);
            out += (part && part->gameObject && part->gameObject->activeSelf()) ? "1" : "0";
        }
        return out;
    }
    std::vector<int> RendererLayers(zirvel::Actor* a) {
        std::vector<int> layers;
        for (auto* r : a->gameObject()->GetComponentsInChildren<engine::Renderer>(true)) layers.push_back(r->gameObject()->layer());
        return layers;
    }
};

TEST_F(ActorStatesTest, ShowStatesPickTheVisibleParts) {
    // The hair-only state wears the bald head; the normal state puts the record's head back.
    Part("Assets/GameRes/actor/part/male/head/male_head_9999.prefab", "bald", {"Head"});
    Boot(kScripts);
    zirvel::Actor* a = Named(Call("Load", {"a", false})[0].AsString());
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(harness.StepUntil([&] { return Call("Ready")[0].AsBool(); }, 60));
    EXPECT_EQ(Shown(a), "111");
    // State 1 hides the head but leaves its part as it was: the head id is 1 in the first row and
    // 9999 in the fifth, because state 2 came before it. The order of the rows therefore matters.
    const struct {
        int state;
        const char* shown;  // head hair body
        int head;
    } cases[] = {{1, "001", 1}, {2, "110", 9999}, {0, "111", 1}, {2, "110", 9999}, {1, "001", 9999}, {0, "111", 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(Call("Show", {"a", c.state})[0].AsNumber(), c.state);
        ASSERT_TRUE(harness.StepUntil([&] { return Call("Ready")[0].AsBool(); }, 60)) << c.state;
        EXPECT_EQ(Shown(a), c.shown) << c.state;
        EXPECT_EQ(a->GetPartInfo(zirvel::AppearancePartType::Head)->partID, c.head) << c.state;
    }
}

TEST_F(ActorStatesTest, EveryLayerChangeReachesEveryRenderer) {
    Boot(kScripts);
    zirvel::Actor* a = Named(Call("Load", {"a", false})[0].AsString());
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(harness.StepUntil([&] { return Call("Ready")[0].AsBool(); }, 60));
    ASSERT_EQ(RendererLayers(a).size(), 3u);
    for (int layer : {5, 9, 12}) {
        EXPECT_EQ(Call("Layer", {"a", layer})[0].AsNumber(), layer);
        // No frame is stepped between the change and this check, so the layer has to reach the
        // three renderers within the call itself.
        EXPECT_EQ(RendererLayers(a), std::vector<int>(3, layer)) << layer;
    }
    // A part changed afterwards takes the current layer too.
    a->ChangePart("hair", 0);
    // The record already has hair 3, so going through 0 first makes this a real change; asking for
    // 3 alone would replace nothing.
    a->ChangePart("hair", 3);
    ASSERT_TRUE(harness.StepUntil([&] { return Call("Ready")[0].AsBool(); }, 60));
    EXPECT_EQ(RendererLayers(a), std::vector<int>(3, 12));
    EXPECT_EQ(Call("Layer", {"a", 4})[0].AsNumber(), 4);
    EXPECT_EQ(RendererLayers(a), std::vector<int>(3, 4));
}

TEST_F(ActorStatesTest, APooledFormerPlayerOutlastsPoolClearsForTheRootsIdleTime) {
    Boot(kScripts);
    std::string npc = Call("Load", {"npc", false})[0].AsString();
    std::string player = Call("Load", {"player", true})[0].AsString();
    ASSERT_TRUE(harness.StepUntil([&] { return Call("Ready")[0].AsBool(); }, 60));
    // Both actors are loaded before either is given back. Unloading the first one earlier would
    // let the second load take it out of the pool, and the pool would not reach 2.
    Call("Unload", {"npc"});
    Call("Unload", {"player"});
    EXPECT_EQ(Call("Pool")[0].AsNumber(), 2);
    // The reset took the player flag (and its tag) off the actor; the pool still knows.
    zirvel::Actor* p = Named(player);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->isPlayer());
    EXPECT_NE(p->gameObject()->tag(), "Player");

    zirvel::GameZirvel* game = zirvel::GameZirvel::game();
    game->DisposeUnusedPlayerActorTime = 2.0f;
    // The clear comes well within the two seconds, so the ordinary actor goes and the former
    // player stays: the count drops from 2 to 1.
    game->ClearReusablePools(false, false);
    EXPECT_EQ(Call("Pool")[0].AsNumber(), 1);
    EXPECT_EQ(Named(npc), nullptr);
    EXPECT_NE(Named(player), nullptr);
    // Once it has waited the root's idle time, the next clear disposes of it; a forced clear
    // would at any time.
    const double start = engine::Time::time();
    // Waits on the engine's clock rather than a number of frames. 2.5 seconds leaves a margin over
    // the idle time of 2, and 1000 steps bound the wait.
    ASSERT_TRUE(harness.StepUntil([&] { return engine::Time::time() - start >= 2.5; }, 1000));
    game->ClearReusablePools(false, false);
    EXPECT_EQ(Call("Pool")[0].AsNumber(), 0);
    EXPECT_EQ(Named(player), nullptr);
}

}  // namespace
}  // namespace actortest
