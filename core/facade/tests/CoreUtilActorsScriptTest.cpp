// The facade's actor, battle and city rows as a game's scripts call them, on actors assembled
// from packed skeletons and parts, a packed level whose map has a battle room, and packed
// templates for the look-at component.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actor/Actor.h"
#include "actor/AppearanceCom.h"
#include "actor/AttachesCom.h"
#include "core/lua/LuaManager.h"
#include "core/root/tests/BootFixture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "scene/LevelManager.h"
#include "story/WaypointLoader.h"
#include "town/AICity.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using engine::lua::Value;
using nlohmann::json;
using zirvel::GameZirvel;

// The script holds its actors in the global table a, keyed by gender number from 0 to 5, and the
// C++ side names an actor by passing that number. The table and the log survive between calls, so
// LoadAll has to run before the functions that look into a. Functions with many findings join them
// into one string, which the C++ side compares whole or splits at line ends.
constexpr const char* kMain = R"(
function Main() end
local CU = Zirvel.CoreUtil
a = {}
log = {}

function Record(gender)
  local d = Zirvel.AppearanceData.New()
  d.id = 1; d.gender = gender; d.head = 1; d.hair = 0; d.body = 0; d.skeleton = 1
  return d
end

-- One actor of each gender, None to Monster; the callback notes the skeleton step (an actor
-- of gender None has no skeleton).
function LoadAll()
  for g = 0, 5 do
    a[g] = CU.LoadActor(Record(g), 0, 0, function(x) log[#log + 1] = "skeleton " .. g end, 0)
  end
  return #log
end
function Loaded() return #log end
function Name(g) return a[g].gameObject.name end

function Heights()
  local out = {}
  for s = 0, 5 do
    for t = 0, 5 do
      local v = CU.HeadHeightOffset(a[s], a[t])
      if v ~= 0 then out[#out + 1] = s .. ">" .. t .. "=" .. string.format("%.2f", v) end
    end
  end
  out[#out + 1] = "nil=" .. CU.HeadHeightOffset(nil, a[1]) .. "," .. CU.HeadHeightOffset(a[2], nil)
  return table.concat(out, " ")
end

function Head(g)
  local pos = CU.GetActorHeadPos(a[g])
  local head = CU.GetActorHead(a[g])
  if pos == nil then return "none", tostring(head) end
  return string.format("%.2f,%.2f,%.2f", pos.x, pos.y, pos.z), head.name, CU.GetActorBone(a[g], "Bip001 Head") == head
end
function Move(g, x, y, z) a[g].transform.position = Vector3.New(x, y, z) end

function Lookups()
  local found = CU.FindActorByName(Name(2))
  local arr = CU.GetActorArray()
  return found == a[2], tostring(CU.FindActorByName("gate")), tostring(CU.FindActorByName("nobody")),
    tostring(CU.FindStudioActor()), #arr
end

function Paths()
  return CU.GetFemalePartPath(a[2], 4, 3), CU.GetFemalePartPath(nil, 1, 12), CU.GetAttachItemPath(7),
    CU.ShowActorItemTypeOr(0, 1), CU.ShowActorItemTypeOr(1, 1), CU.ShowActorItemTypeOr(0, 0)
end

function LookAt(go)
  CU.InitLookAtIkController(nil)
  CU.EnableLookAtIk(nil, true)
  CU.InitLookAtIkController(a[1].transform)  -- no look-at component there: nothing
  CU.EnableLookAtIk(go.transform, true)
  local on = go:GetComponent("Zirvel.LookAtIkController").IKEnabled
  CU.EnableLookAtIk(go.transform, false)
  return on, go:GetComponent("Zirvel.LookAtIkController").IKEnabled
end

function Place(path) local o CU.LoadPrefabSync(path, function(go) o = go end) return o end

-- Each call is made in protected mode; the error text, or "ok".
function Try(f, ...)
  local ok, err = pcall(f, ...)
  if ok then return "ok" end
  return tostring(err)
end
function BadCalls()
  return table.concat({
    Try(CU.HeadHeightOffset),
    Try(CU.HeadHeightOffset, "male", a[1]),
    Try(CU.GetActorHeadPos, 12),
    Try(CU.GetActorBone, a[1]),
    Try(CU.GetFemalePartPath, a[1], "hair", 3),
    Try(CU.FindActorByName, nil),
    Try(CU.AddCityIdleNpc, a[1], 3, Quaternion.identity),
    Try(CU.SetPlayerToBattlePos, a[1], {}),
    Try(CU.BindBattleActor, 1, a[1], "yes", 0),
    Try(CU.GetActorHead, nil) == "ok" and tostring(CU.GetActorHead(nil)) or "raised",
  }, "\n")
end

-- Nothing given where an actor or a record is wanted: nothing breaks.
function NilCalls()
  local none = CU.LoadActor(nil, 0, 0, nil, 0)
  CU.UnloadActor(nil)
  CU.BindBattleActor(1, nil, true, 0)
  CU.SetCityAIMainPlayer(nil)
  CU.AddCityIdleNpc(nil, Vector3.zero, Quaternion.identity)
  CU.SetPlayerToBattlePos({}, {})
  return none ~= nil, CU.HeadHeightOffset(none, a[1]), tostring(CU.GetActorHeadPos(none)), tostring(CU.GetActorBone(nil, "x"))
end

-- The player's record: kept by the actor manager, and the player actor dressed anew by
-- UpdatePlayerApp alone.
function PlayerRecord(g, id, full)
  local d = Record(g)
  d.id = id
  if full then CU.UpdatePlayerApp(d) else CU.UpdatePlayerAppearanceData(d) end
  return Zirvel.ActorManager.Instance.PlayerData.id
end
function RecordId(g) local d = a[g].m_data return d and d.id or -1 end
function MakePlayer(g) a[g].isPlayer = true end
function NoRecord() CU.UpdatePlayerApp(nil) CU.UpdatePlayerAppearanceData(nil) return Zirvel.ActorManager.Instance.PlayerData.id end

function Unload(g) CU.UnloadActor(a[g]) end
function Destroyed(g)
  return table.concat({
    Try(CU.GetActorHead, a[g]),
    Try(CU.HeadHeightOffset, a[1], a[g]),
    Try(CU.SetCityAIMainPlayer, a[g]),
    Try(CU.SetPlayerToBattlePos, {a[1], a[g]}, {}),
    Try(CU.UnloadActor, a[g]),
  }, "\n")
end

-- Story battles.
function Battle()
  CU.InitBattleActorArray()
  b1 = CU.LoadBattleActor(1, Record(2), true, 0)
  CU.BindBattleActor(2, a[1], false, 1)
  CU.BindBattleActor(3, a[4], false, 1)  -- slot taken: logged, the actor is still named
  return b1.gameObject.name, a[1].gameObject.name, CU.FindBattleActor(1, true) == b1,
    CU.FindBattleActor(2, false) == a[1], tostring(CU.FindBattleActor(9, true))
end
function BattlePos(attackers, enemies)
  local at, en = {}, {}
  for _, g in ipairs(attackers) do at[#at + 1] = a[g] end
  for _, g in ipairs(enemies) do en[#en + 1] = a[g] end
  CU.SetPlayerToBattlePos(at, en)
end
function Pos(g) local p = a[g].transform.position return string.format("%.0f,%.0f,%.0f", p.x, p.y, p.z) end
function StartBattle() CU.StartBattle() return tostring(CU.FindBattleActor(1, true)) end

-- The city's NPCs.
function City()
  CU.StartCityAI()
  CU.SetCityAIMainPlayer(a[1])
  CU.AddCityAINpc(a[2], Vector3.New(1, 0, 2), Quaternion.identity, 1)
  CU.AddCityIdleNpc(a[3], Vector3.New(3, 0, 4), Quaternion.identity)
  CU.PrepareActor(a[4])
  CU.PrepareActor(nil)
end
function EndCity() CU.ClearCityAIAllObject() CU.EndCityAI() end
)";

// The position is relative to the parent bone, so nested heights add up: a spine at 1 with a head
// at 0.6 above it puts the head at 1.6.
json Bone(const std::string& name, json children = json::array(), Vector3 at = {}) {
    return {{"name", name}, {"transform", {{"position", {at.x, at.y, at.z}}}}, {"children", children}};
}

// Packs the same content for each test and offers several ways to call the script: Call for the
// raw results, Str for the first one as text, Strings for a text of several lines. SetUp loads no
// actor; the tests do that themselves, since one of them looks at the time before the skeletons
// arrive.
class CoreUtilActorsScriptTest : public boottest::BootFixture {
protected:
    void SetUp() override {
        harness.set_frameTime(0.1);
        // Gender None has no entry here, which is why six actors lead to five skeleton callbacks.
        // The suffix 001 answers to the skeleton and head number 1 in the script's Record.
        for (const char* g : {"female", "male", "npcfemale", "npcmale", "monster"}) {
            const std::string file = std::string(g) + "_skeleton_001";
            content.Json("Assets/GameRes/actor/skeleton/" + file + ".prefab",
                         {{"name", file},
                          {"components", {{{"type", "ActorSkeleton"}, {"fields", {{"rootBone", {{"$ref", "Bip001"}}}}}}}},
                          {"children", {Bone("Bip001", {Bone("Bip001 Spine", {Bone("Bip001 Head", json::array(), {0, 0.6f, 0})}, {0, 1, 0})})}}});
            content.Json(std::string("Assets/GameRes/actor/part/") + g + "/head/" + g + "_head_001.prefab",
                         {{"name", "head"},
                          {"components", {{{"type", "SkinInfo"}, {"fields", {{"rootBoneName", "Bip001"}, {"boneNames", {"Bip001 Head"}}}}}}}});
        }
        content.Json("Assets/GameRes/t/ik.prefab",
                     {{"name", "ik"}, {"components", {{{"type", "LookAtIkController"}}}}});
        // A level whose map has a battle room with numbered points.
        json points = json::array();
        // A point's x is its number and its z tells the side, -5 for the player's and 5 for the
        // enemy's. A position of 4,0,5 therefore reads as enemy point 4.
        for (int k = 1; k <= 5; ++k) {
            points.push_back({{"name", "playerRoot_" + std::to_string(k)}, {"transform", {{"position", {k, 0, -5}}}}});
            points.push_back({{"name", "enemyRoot_" + std::to_string(k)}, {"transform", {{"position", {k, 0, 5}}}}});
        }
        // The points lie two levels below the room's root, under stage, so a search among direct
        // children alone would not find them.
        content.Json("Assets/GameRes/t/battleroom.prefab", {{"name", "BattleRoom"}, {"children", {{{"name", "stage"}, {"children", points}}}}});
        content.Json("Assets/Game/Scenes/arena.scene",
                     {{"roots",
                       json::array({{{"name", "Map"},
                                     {"components",
                                      {{{"type", "MapLoader2"},
                                        {"fields", {{"battleRoom", {{"$asset", "Assets/GameRes/t/battleroom.prefab"}}}}}}}}}})}});
        Content(kMain);
        Pack();
        ASSERT_NE(GameZirvel::game(), nullptr);
        // The failure text is streamed so that a mistake in the script above shows up here with
        // its message, and not later as missing functions.
        ASSERT_TRUE(GameZirvel::existing()->scriptStartFailure.empty()) << GameZirvel::existing()->scriptStartFailure;
    }

    std::vector<Value> Call(const std::string& fn, std::vector<Value> args = {}) {
        auto r = GameZirvel::existing()->luaManager->CallFunction(fn, args);
        return r ? *r : std::vector<Value>{};
    }
    // The fallback "(nothing)" differs from "nil", which the script returns through tostring, so a
    // call without a result and a nil answer stay apart.
    std::string Str(const std::string& fn, std::vector<Value> args = {}) {
        auto r = Call(fn, std::move(args));
        return r.empty() ? "(nothing)" : r[0].AsString();
    }
    // The lines of the text the function returns.
    std::vector<std::string> Strings(const std::string& fn, std::vector<Value> args = {}) {
        // The rest after the last line end is added as an entry too, so nine line ends give ten
        // entries, and a text without a line end gives one, even if it is empty.
        std::string text = Str(fn, std::move(args));
        std::vector<std::string> out;
        size_t from = 0;
        for (size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1) out.push_back(text.substr(from, nl - from));
        out.push_back(text.substr(from));
        return out;
    }
    // Goes from gender to object name through the script and from name to component through the
    // scene, so the name has to be unique. It is read anew on each call because a battle renames
    // its actors. The result is null if no object has the name.
    zirvel::Actor* ActorOf(int gender) {
        GameObject* go = GameObject::Find(Str("Name", {gender}));
        return go ? go->GetComponent<zirvel::Actor>() : nullptr;
    }
    void LoadAll() {
        EXPECT_EQ(Call("LoadAll")[0].AsNumber(), 0);  // the skeletons load later
        ASSERT_TRUE(harness.StepUntil([&] { return Call("Loaded")[0].AsNumber() == 5; }, 60)) << LogText();
    }
    std::string LogText() {
        std::string out;
        for (const auto& l : harness.log().lines()) out += l.message + "\n";
        return out;
    }
};

// Of the 36 ordered pairs the script lists those with an offset other than 0, which leaves eight.
// The sign follows the order of the arguments: female to male is -0.13, male to female 0.13.
// Female with NpcFemale gives 0 and is absent, and a nil on either side gives 0 as well.
TEST_F(CoreUtilActorsScriptTest, HeadHeightsFollowTheGenderTable) {
    LoadAll();
    // Male 2 and NpcMale 4 against Female 1 and NpcFemale 3; None 0 and Monster 5 give nothing.
    EXPECT_EQ(Str("Heights"),
              "1>2=-0.13 1>4=-0.13 2>1=0.13 2>3=0.13 3>2=-0.13 3>4=-0.13 4>1=0.13 4>3=0.13 nil=0,0");
}

TEST_F(CoreUtilActorsScriptTest, HeadBoneAndPositionComeOnceTheSkeletonHasLoaded) {
    // The script function is called directly, because the fixture's LoadAll would step frames
    // until the skeletons are there.
    Call("LoadAll");
    // Before the skeleton step there is no bone to ask.
    auto before = Call("Head", {2});
    EXPECT_EQ(before[0].AsString(), "none");
    EXPECT_EQ(before[1].AsString(), "nil");
    ASSERT_TRUE(harness.StepUntil([&] { return Call("Loaded")[0].AsNumber() == 5; }, 60));
    Call("Move", {2, 10, 0, -3});
    auto after = Call("Head", {2});
    // The root stands at 10, 0, -3. The spine adds 1 and the head 0.6 to y, which makes 1.60, so
    // the position is in world space.
    EXPECT_EQ(after[0].AsString(), "10.00,1.60,-3.00");
    EXPECT_EQ(after[1].AsString(), "Bip001 Head");
    EXPECT_TRUE(after[2].AsBool());
}

TEST_F(CoreUtilActorsScriptTest, ActorsAreFoundInTheDialogueSceneAndTheStory) {
    LoadAll();
    // A way-point of the dialogue scene is found by name but is no actor.
    GameObject::Create("gate", zirvel::WaypointLoader::Instance()->transform());
    auto r = Call("Lookups");
    EXPECT_TRUE(r[0].AsBool());
    // The two nils have different reasons: gate exists but carries no Actor component, while
    // nobody does not exist at all.
    EXPECT_EQ(r[1].AsString(), "nil");
    EXPECT_EQ(r[2].AsString(), "nil");
    EXPECT_EQ(r[3].AsString(), "nil");
    // The actor of gender None counts although it has no skeleton; the gate does not.
    EXPECT_EQ(r[4].AsNumber(), 6);
}

TEST_F(CoreUtilActorsScriptTest, PathsAndItemFlags) {
    LoadAll();
    auto r = Call("Paths");
    using zirvel::AppearanceCom;
    // The actor passed in is the male one and still the path is female, so the actor does not
    // decide the gender; the second call even passes nil. Part 4 is hair, and number 3 is padded
    // to 003.
    EXPECT_EQ(r[0].AsString(), AppearanceCom::GetPartPath(zirvel::ActorGender::Female, zirvel::AppearancePartType::Hair, 3,
                                                          zirvel::AppearanceLevel::High));
    EXPECT_NE(r[0].AsString().find("female_hair_003"), std::string::npos) << r[0].AsString();
    EXPECT_NE(r[1].AsString().find("female_head_012"), std::string::npos) << r[1].AsString();
    EXPECT_EQ(r[2].AsString(), zirvel::AttachesCom::GetAttachItemPath(7));
    // The flags are joined by or: 0 with 1 and 1 with 1 both give 1, where a sum would give 2 for
    // the second pair.
    EXPECT_EQ(r[3].AsNumber(), 1);
    EXPECT_EQ(r[4].AsNumber(), 1);
    EXPECT_EQ(r[5].AsNumber(), 0);
}

TEST_F(CoreUtilActorsScriptTest, LookAtIkIsSwitchedOnTheControllersTransform) {
    LoadAll();
    // Place relies on LoadPrefabSync running its callback before it returns; otherwise the
    // variable it hands back would still be nil.
    Value ik = Call("Place", {Value("Assets/GameRes/t/ik.prefab")})[0];
    auto r = Call("LookAt", {ik});
    // The script first makes its calls on nil and on an actor without the component. An error in
    // one of them would end the function before its return, so the count covers those calls too.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_FALSE(r[1].AsBool());
}

TEST_F(CoreUtilActorsScriptTest, WrongArgumentsRaiseTheBindingsErrorAndNilIsNothing) {
    LoadAll();
    std::vector<std::string> r = Strings("BadCalls");
    ASSERT_EQ(r.size(), 10u);
    // The names follow the order of the calls in BadCalls. HeadHeightOffset stands twice, once for
    // missing arguments and once for a string in place of an actor.
    const char* names[] = {"HeadHeightOffset", "HeadHeightOffset", "GetActorHeadPos", "GetActorBone", "GetFemalePartPath",
                           "FindActorByName", "AddCityIdleNpc", "SetPlayerToBattlePos", "BindBattleActor"};
    for (size_t i = 0; i < 9; ++i)
        EXPECT_NE(r[i].find(std::string("invalid arguments to method: Zirvel.CoreUtil.") + names[i]), std::string::npos)
            << i << ": " << r[i];
    // Nil is accepted for an actor but not for a name: GetActorHead answers nil, while
    // FindActorByName with nil was refused above.
    EXPECT_EQ(r[9], "nil");
}

TEST_F(CoreUtilActorsScriptTest, NothingGivenForAnActorOrARecordDoesNoHarm) {
    LoadAll();
    auto r = Call("NilCalls");
    // The returns come last in NilCalls, so four results also mean that none of the calls before
    // them raised an error.
    ASSERT_EQ(r.size(), 4u);
    EXPECT_TRUE(r[0].AsBool());  // an actor without a record: gender None, no skeleton
    EXPECT_EQ(r[1].AsNumber(), 0);
    EXPECT_EQ(r[2].AsString(), "nil");
    EXPECT_EQ(r[3].AsString(), "nil");
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Warning, "[ActorManager] Unload actor warning"));
    // The city takes a slot without an actor; it binds one when the player comes near.
    EXPECT_EQ(zirvel::AICity::Instance()->slots().size(), 1u);
    // The frames run on with the empty slot and the actor without a record in place, so the
    // per-frame code meets them as well.
    harness.Step(5);
}

TEST_F(CoreUtilActorsScriptTest, ThePlayerRecordIsKeptAndOnlyUpdatePlayerAppDressesThePlayer) {
    LoadAll();
    // The flag marks actor 2 as the player and has to be set first, since UpdatePlayerApp dresses
    // the actor that carries it.
    Call("MakePlayer", {2});
    // The record alone: the manager keeps it, the player actor keeps its own.
    EXPECT_EQ(Call("PlayerRecord", {2, 7, false})[0].AsNumber(), 7);
    // 1 is the id that Record gave the actor at loading; the 7 has reached the manager alone.
    EXPECT_EQ(Call("RecordId", {2})[0].AsNumber(), 1);
    // The record and the player: the story's player actor loads it, the others do not.
    EXPECT_EQ(Call("PlayerRecord", {2, 9, true})[0].AsNumber(), 9);
    EXPECT_EQ(Call("RecordId", {2})[0].AsNumber(), 9);
    EXPECT_EQ(Call("RecordId", {4})[0].AsNumber(), 1);
    // Nothing given keeps the record.
    EXPECT_EQ(Call("NoRecord")[0].AsNumber(), 9);
    EXPECT_EQ(Call("RecordId", {2})[0].AsNumber(), 9);
    harness.Step(5);
}

TEST_F(CoreUtilActorsScriptTest, ADestroyedActorIsRefusedWithAScriptError) {
    LoadAll();
    Call("Unload", {5});  // removed for good, not pooled
    // The script's table still holds its reference to the unloaded actor, so the calls below pass
    // a destroyed object and not nil, which is a case of its own.
    harness.Step(1);
    std::vector<std::string> r = Strings("Destroyed", {5});
    ASSERT_EQ(r.size(), 5u);
    for (const std::string& e : r) EXPECT_NE(e.find("attempt to use a destroyed object of class Zirvel.Actor ("), std::string::npos) << e;
    EXPECT_NE(r[0].find("(argument 1 of Zirvel.CoreUtil.GetActorHead)"), std::string::npos) << r[0];
    // The first actor passed is alive, so the message has to point at the second argument.
    EXPECT_NE(r[1].find("(argument 2 of Zirvel.CoreUtil.HeadHeightOffset)"), std::string::npos) << r[1];
    EXPECT_NE(r[2].find("(argument 1 of Zirvel.CoreUtil.SetCityAIMainPlayer)"), std::string::npos) << r[2];
    // An entry of an array argument is named by its place in the array.
    EXPECT_NE(r[3].find("(entry 2 of argument 1)"), std::string::npos) << r[3];
    // The host goes on: the living actors still answer.
    EXPECT_EQ(Call("Head", {1})[1].AsString(), "Bip001 Head");
}

TEST_F(CoreUtilActorsScriptTest, BattleSlotsNamesAndPlacesOnTheCurrentMap) {
    LoadAll();
    auto r = Call("Battle");
    EXPECT_EQ(r[0].AsString(), "our_1");
    EXPECT_EQ(r[1].AsString(), "enemy_2");
    EXPECT_TRUE(r[2].AsBool());
    EXPECT_TRUE(r[3].AsBool());
    EXPECT_EQ(r[4].AsString(), "nil");
    // The third bind asks for enemy place 1, which actor 1 already holds; the earlier actor keeps
    // it and is still found under number 2. The two spaces in the text belong to the message and
    // have to match.
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Error, "enemy actor index 1  already exist"));

    // Without a current map nothing moves.
    Call("Move", {2, 50, 0, 50});
    Call("BattlePos", {Value(std::vector<Value>{2}), Value(std::vector<Value>{})});
    EXPECT_EQ(Str("Pos", {2}), "50,0,50");

    zirvel::LevelManager* levels = GameZirvel::existing()->levelManager.get();
    ASSERT_TRUE(levels->LoadLevel("arena"));
    // The level loads over several frames, so the map can be asked for its battle places only
    // after this wait.
    ASSERT_TRUE(harness.StepUntil([&] { return levels->IsCurrentLevelLoaded(); }, 100));
    ASSERT_NE(levels->CurrentMap(), nullptr);
    // One attacker stands on point 1, two enemies on points 4 and 5.
    Call("BattlePos", {Value(std::vector<Value>{2}), Value(std::vector<Value>{3, 4})});
    EXPECT_EQ(Str("Pos", {2}), "1,0,-5");
    // The order of the list decides the points: actor 3 comes first and gets 4, actor 4 gets 5.
    EXPECT_EQ(Str("Pos", {3}), "4,0,5");
    EXPECT_EQ(Str("Pos", {4}), "5,0,5");

    // A new battle clears the story's actors.
    EXPECT_EQ(Str("StartBattle"), "nil");
}

TEST_F(CoreUtilActorsScriptTest, CityRowsFeedTheCityAI) {
    LoadAll();
    Call("City");
    zirvel::AICity* city = zirvel::AICity::Instance();
    EXPECT_TRUE(city->Working);
    EXPECT_EQ(city->MainPlayer(), ActorOf(1));
    // Slots are appended in the order of the calls. The main player takes none, and PrepareActor
    // fills the separate list of free actors.
    ASSERT_EQ(city->slots().size(), 2u);
    EXPECT_EQ(city->slots()[0]->TargetActor(), ActorOf(2));
    EXPECT_EQ(city->slots()[0]->position.z, 2.0f);
    EXPECT_EQ(city->slots()[1]->TargetActor(), ActorOf(3));
    // PrepareActor was also called with nil, which adds nothing, so one entry remains.
    ASSERT_EQ(city->freeActors().size(), 1u);
    EXPECT_EQ(city->freeActors()[0], ActorOf(4));
    // The script clears the city's objects before it ends the AI. The checks after it require that
    // the slots, the free actors and the main player are all dropped, not just that the work has
    // stopped.
    Call("EndCity");
    EXPECT_FALSE(city->Working);
    EXPECT_TRUE(city->slots().empty());
    EXPECT_TRUE(city->freeActors().empty());
    EXPECT_EQ(city->MainPlayer(), nullptr);
}

}  // namespace
