#include <gtest/gtest.h>

#include "actor/tests/ActorFixture.h"
#include "actor/Actor.h"
#include "actor/ActorManager.h"
#include "engine/base/Debug.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"

namespace actortest {
namespace {

// The scripts' side of every test: records what the callbacks saw in `log`.
const char* kScripts = R"(
log = {}
local function add(s) log[#log + 1] = s end
function Main() end
function Log() return table.concat(log, ";") end
function Record(gender, head, hair, body, skeleton)
  local d = Zirvel.AppearanceData.New()
  d.id = 7; d.gender = gender; d.head = head; d.hair = hair; d.body = body; d.skeleton = skeleton
  return d
end
function Load(gender, head, hair, body, skeleton, lod)
  local m = Zirvel.ActorManager.Instance
  actor = m:LoadActor(Record(gender, head, hair, body, skeleton), 0, 0,
    function(a) add("skeleton " .. a.uid .. " " .. tostring(a:IsSkeletonReady())) end,
    nil, lod or 0)
  actor:GetBoneByName("Bip001")
  return actor.gameObject.name
end
function Ready() return actor:IsActorReady() end
function Bone(name)
  local b = actor:GetBoneByName(name)
  return b ~= nil
end
function Unload(exclude) Zirvel.ActorManager.Instance:UnloadActor(actor, exclude) end
function Pool() return Zirvel.ActorManager.Instance.poolCount end
function Change(part, id) actor:ChangePart(part, id) end
function FacadeLoad(withCallback)
  local cb = nil
  if withCallback then cb = function(a) add("facade " .. tostring(a:IsSkeletonReady())) end end
  actor = Zirvel.CoreUtil.LoadActor(Record(2, 1, 3, 5, 2), 0, 0, cb, 0)
  return actor.gameObject.name
end
function FacadeBone(name) return Zirvel.CoreUtil.GetActorBone(actor, name) ~= nil end
function FacadeUnload() Zirvel.CoreUtil.UnloadActor(actor) end
function FacadePlayer()
  local d = Record(1, 2, 4, 6, 3)
  Zirvel.CoreUtil.UpdatePlayerAppearanceData(d)
  local p = Zirvel.ActorManager.Instance.PlayerData
  return p.gender .. " " .. p.head .. " " .. p.hair .. " " .. p.body .. " " .. p.skeleton .. " " ..
    Zirvel.CoreUtil.GetFemalePartPath(actor, 4, 3) .. " " .. Zirvel.CoreUtil.ShowActorItemTypeOr(0, 1)
end
function Row(id)
  local r = Zirvel.ActorManager.Instance:GetAppearanceById(id)
  if not r then return "none" end
  local d = r:Export()
  return r.idle .. " " .. d:ToString()
end
)";

class ActorManagerTest : public ActorFixture {
protected:
    // The parent of the actor's bone of that name, "none" without the bone; the script sees
    // the same bone.
    std::string BoneParent(const std::string& bone) {
        bool seen = Call("Bone", {bone})[0].AsBool();
        zirvel::Actor* a = Current();
        engine::Transform* t = a ? a->GetBoneByName(bone) : nullptr;
        EXPECT_EQ(seen, t != nullptr) << bone;
        return t ? t->parent()->name() : "none";
    }
    zirvel::Actor* Current() {
        engine::GameObject* go = engine::GameObject::Find(name);
        return go ? go->GetComponent<zirvel::Actor>() : nullptr;
    }
    std::string name;
};

TEST_F(ActorManagerTest, LoadsAPooledOrNewActorWithItsPartsBoundToTheSkeleton) {
    Boot(kScripts);
    name = Call("Load", {2, 1, 3, 5, 2})[0].AsString();
    EXPECT_EQ(name.rfind("actor_uid_", 0), 0u) << name;
    ASSERT_TRUE(harness.StepUntil([&] { return Call("Ready")[0].AsBool(); }, 60));
    EXPECT_EQ(Text("Log"), "skeleton " + name.substr(10) + " true");
    // The hair's strand and the body's skirt are grafted at their sockets.
    EXPECT_EQ(BoneParent("Strand"), "Point_Head");
    EXPECT_EQ(BoneParent("Skirt"), "Point_Qunbai");
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Warning, "attach part: cannot find skin bone Missing in skeleton"));
    // The hair's mesh is bound to the skeleton's bones by name, a missing one left empty.
    zirvel::Actor* a = Current();
    ASSERT_NE(a, nullptr);
    auto* hair = a->GetPartInfo(zirvel::AppearancePartType::Hair)->gameObject->GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
    ASSERT_NE(hair, nullptr);
    std::vector<engine::Transform*> bones = hair->bones();
    ASSERT_EQ(bones.size(), 3u);
    EXPECT_EQ(bones[0], a->GetBoneByName("Head"));
    EXPECT_EQ(bones[1], a->GetBoneByName("Strand"));
    EXPECT_EQ(bones[2], nullptr);
    EXPECT_EQ(hair->rootBone(), a->GetBoneByName("Bip001"));
    EXPECT_EQ(a->GetPartInfo(zirvel::AppearancePartType::Hair)->gameObject->transform()->parent(), a->transform());
    EXPECT_TRUE(a->GetPartInfo(zirvel::AppearancePartType::Hair)->gameObject->activeSelf());

    // Into the pool and out again with another record: the same actor, the pool empty again.
    Call("Unload", {false});
    EXPECT_EQ(Call("Pool")[0].AsNumber(), 1);
    EXPECT_EQ(BoneParent("Strand"), "none");
    Call("Unload", {false});
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Error, "[ActorManager] Unload actor error, actor : " + name + " is already in pool"));
    EXPECT_EQ(Call("Load", {1, 1, 0, 0, 3})[0].AsString(), name);
    EXPECT_EQ(Call("Pool")[0].AsNumber(), 0);
    ASSERT_TRUE(harness.StepUntil([&] { return Call("Ready")[0].AsBool(); }, 60));
    // The last user's skeleton callback went with the pool: only the new one fired.
    EXPECT_EQ(Text("Log"), "skeleton " + name.substr(10) + " true;skeleton " + name.substr(10) + " true");

    Call("Unload", {true});
    harness.Step();
    EXPECT_EQ(Call("Pool")[0].AsNumber(), 0);
}

TEST_F(ActorManagerTest, AMissingLevelFallsBackToAFinerOneAndAMissingPartStillEndsReady) {
    Boot(kScripts);
    // Hair 4 exists only at Low; asked for at Low2 it falls back to Low. Body 6 exists nowhere.
    name = Call("Load", {2, 2, 4, 6, 2, 2})[0].AsString();
    ASSERT_TRUE(harness.StepUntil([&] { return Call("Ready")[0].AsBool(); }, 60));
    EXPECT_EQ(BoneParent("Braid"), "Point_Head");
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Error,
                                       "load asset failed at path: Assets/GameRes/actor/part/male/body_L2/male_body_006.prefab"));
    // A part of an unchanged id requests nothing and the reload is ready within the call.
    Call("Change", {"hair", 4});
    EXPECT_TRUE(Call("Ready")[0].AsBool());
    Call("Change", {"cape", 3});
    EXPECT_TRUE(Call("Ready")[0].AsBool());
    // Hair 0 detaches the hair and its grafts.
    Call("Change", {"hair", 0});
    ASSERT_TRUE(harness.StepUntil([&] { return Call("Ready")[0].AsBool(); }, 60));
    EXPECT_EQ(BoneParent("Braid"), "none");
}

TEST_F(ActorManagerTest, TheFacadeLoadsActorsAndUnloadsThemForGood) {
    Boot(kScripts);
    name = Call("FacadeLoad", {true})[0].AsString();
    EXPECT_FALSE(Call("FacadeBone", {"Head"})[0].AsBool());
    ASSERT_TRUE(harness.StepUntil([&] { return Call("Ready")[0].AsBool(); }, 60));
    EXPECT_EQ(Text("Log"), "facade true");
    EXPECT_TRUE(Call("FacadeBone", {"Head"})[0].AsBool());
    EXPECT_EQ(BoneParent("Strand"), "Point_Head");
    // The facade's unload destroys the actor instead of pooling it.
    Call("FacadeUnload");
    harness.Step();
    EXPECT_EQ(Call("Pool")[0].AsNumber(), 0);
    EXPECT_EQ(engine::GameObject::Find(name), nullptr);
    // Without a callback nothing is called; a new actor is made since the pool is empty.
    std::string second = Call("FacadeLoad", {false})[0].AsString();
    EXPECT_NE(second, name);
    name = second;
    ASSERT_TRUE(harness.StepUntil([&] { return Call("Ready")[0].AsBool(); }, 60));
    EXPECT_EQ(Text("Log"), "facade true");
    EXPECT_EQ(Text("FacadePlayer"), "1 2 4 6 3 Assets/GameRes/actor/part/female/hair/female_hair_003.prefab 1");
}

TEST_F(ActorManagerTest, TheTableSkipsBadRowsAndGivesTheFirstRowOfAnId) {
    Boot(kScripts);
    EXPECT_EQ(Call("Row", {7})[0].AsString(),
              "idle_a app data: gender 2, hair 3, head 1, body 5, cape 0, handheld 0, attach_effect 0, idle idle_a, skeleton 2");
    EXPECT_EQ(Call("Row", {8})[0].AsString(), "none");
    EXPECT_EQ(Call("Row", {9})[0].AsString(), "none");
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Warning, "appearance: row 2 skipped, field \"gender\" is missing or not of its type"));
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Warning, "appearance: row 3 skipped, field \"appendix\" is missing or not of its type"));
}

}  // namespace
}  // namespace actortest
