#include <gtest/gtest.h>

#include <string>

#include "actor/Actor.h"
#include "actor/ActorSkeleton.h"
#include "actor/SpringManager.h"
#include "actor/tests/ActorFixture.h"
#include "engine/base/Quaternion.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace actortest {
namespace {

const char* kScripts = R"(
function Main() end
function Load()
  local d = Zirvel.AppearanceData.New()
  d.id = 7; d.gender = 2; d.head = 1; d.hair = 0; d.body = 0; d.skeleton = 2
  actor = Zirvel.ActorManager.Instance:LoadActor(d, 0, 0, nil, nil, 0)
  Zirvel.CoreUtil.LoadPrefabSync("Assets/GameRes/t/camera.prefab", function(go) cam = go end)
  return actor.gameObject.name
end
function Ready() return actor:IsActorReady() end
function Place(x, yaw)
  actor.transform.position = Vector3.New(x, 0, 0)
  actor.transform.eulerAngles = Vector3.New(0, yaw, 0)
end
function Physics(on) actor:SetPhysicalSystemUpdate(on) end
function DialogPhysics(on) actor:SetDialogPhysicalSystemUpdate(on) end
function Rest() actor:ResetSpringBones() end
function Forces(s, d) actor:SetSpringManagerParameters(s, d) end
function Unload() Zirvel.ActorManager.Instance:UnloadActor(actor, false) end
function Board()
  Zirvel.CoreUtil.LoadPrefabSync("Assets/GameRes/t/ship.prefab", function(go) ship = go end)
  actor:SetParent(ship.transform, false)
end
function Sail(yaw) ship.transform.eulerAngles = Vector3.New(0, yaw, 0) end
)";

nlohmann::json Node(const std::string& name, nlohmann::json position, nlohmann::json components,
                    nlohmann::json children = nlohmann::json::array()) {
    return {{"name", name}, {"transform", {{"position", position}}}, {"components", components}, {"children", children}};
}

nlohmann::json Spring(const std::string& child) {
    nlohmann::json fields = {{"boneAxis", {0, -1, 0}}, {"isUseEachBoneForceSettings", true}, {"collisionFlag", {"Head"}}};
    if (!child.empty()) fields["child"] = {{"$ref", child}};
    return {{"type", "SpringBone"}, {"fields", fields}};
}

class SpringBoneTest : public ActorFixture {
protected:
    // A skeleton whose head carries a hanging strand of three bones, a bone cut short (no
    // child), a head collider and a collider of no size; the manager on its root drives them.
    void MoreContent() override {
        const std::string head = "Bip001/Spine/Head";
        nlohmann::json none = nlohmann::json::array();
        nlohmann::json strand =
            Node("Hair1", {0.1, 0, 0}, {Spring(head + "/Hair1/Hair2")},
                 {Node("Hair2", {0, -0.1, 0}, {Spring(head + "/Hair1/Hair2/Hair3")}, {Node("Hair3", {0, -0.1, 0}, none)})});
        nlohmann::json loose = Node("Loose", {-0.1, 0, 0}, {Spring("")});
        // A fringe whose tip rests inside a capsule over the face.
        nlohmann::json fringe = Node("Fringe", {0, 0, -0.1}, {Spring(head + "/Fringe/FringeTip")}, {Node("FringeTip", {0, -0.1, 0}, none)});
        nlohmann::json face = Node("Face", {0.02, -0.1, -0.1},
                                   {{{"type", "SpringCapsuleCollider"},
                                     {"fields", {{"axis", 1}, {"length", 0.05}, {"startRadius", 0.05}, {"endRadius", 0.05}, {"part", {"Head"}}}}}});
        nlohmann::json headColliders = {{{"type", "SpringSphereCollider"}, {"fields", {{"radius", 0.05}, {"part", {"Head"}}}}}};
        nlohmann::json flat = Node("Flat", {0, 0, 0}, {{{"type", "SpringSphereCollider"}, {"fields", {{"radius", 0}, {"part", {"Head"}}}}}});
        nlohmann::json bones = nlohmann::json::array({{{"$ref", head + "/Hair1"}}, {{"$ref", head + "/Hair1/Hair2"}}, {{"$ref", head + "/Loose"}}, {{"$ref", head + "/Fringe"}}});
        nlohmann::json colliders = nlohmann::json::array({{{"$ref", head}}, {{"$ref", head + "/Flat"}}, {{"$ref", head + "/Face"}}});
        content.Json("Assets/GameRes/actor/skeleton/male_skeleton_002.prefab",
                     {{"name", "male_skeleton_002"},
                      {"components",
                       {{{"type", "ActorSkeleton"}, {"fields", {{"rootBone", {{"$ref", "Bip001"}}}}}},
                        {{"type", "SpringManager"}, {"fields", {{"springBones", bones}, {"springColliders", colliders}}}}}},
                      {"children",
                       {Node("Bip001", {0, 0, 0}, none,
                             {Node("Spine", {0, 1, 0}, none,
                                   {Node("Head", {0, 0.6, 0}, headColliders, {Node("Point_Head", {0, 0, 0}, none), strand, loose, flat, fringe, face}),
                                    Node("Point_Qunbai", {0, 0, 0}, none)})})}}});
        content.Json("Assets/GameRes/t/ship.prefab", {{"name", "ship"}, {"components", {{{"type", "SpringPlatform"}}}}});
        content.Json("Assets/GameRes/t/camera.prefab",
                     {{"name", "cam"}, {"tag", "MainCamera"}, {"transform", {{"position", {0, 1.5, -10}}}}, {"components", {{{"type", "Camera"}}}}});
    }
    void SetUp() override {
        Boot(kScripts);
        name = Call("Load")[0].AsString();
        ASSERT_TRUE(harness.StepUntil([&] { return Call("Ready")[0].AsBool(); }, 60));
        Call("Place", {0.0, 0.0});
        manager = Current()->Skeleton()->gameObject()->GetComponent<zirvel::SpringManager>();
        ASSERT_NE(manager, nullptr);
        hair = Current()->GetBoneByName("Hair1");
        ASSERT_NE(hair, nullptr);
        rest = hair->localRotation();
    }
    zirvel::Actor* Current() {
        engine::GameObject* go = engine::GameObject::Find(name);
        return go ? go->GetComponent<zirvel::Actor>() : nullptr;
    }
    // How far the strand's root bone is turned from its rest pose, in degrees.
    float Swing() const { return engine::Quaternion::Angle(hair->localRotation(), rest); }
    // Simulation updates over `frames` frames of `seconds` each, after the frame rate settled.
    int64_t UpdatesOver(double seconds, int frames) {
        harness.set_frameTime(seconds);
        harness.Step(60);
        const int64_t before = manager->simulatedUpdates();
        harness.Step(frames);
        return manager->simulatedUpdates() - before;
    }
    std::string name;
    zirvel::SpringManager* manager = nullptr;
    engine::Transform* hair = nullptr;
    engine::Quaternion rest;
};

TEST_F(SpringBoneTest, TheStrandSwingsOnATurnAndSettlesBackToRest) {
    harness.Step(30);
    EXPECT_LT(Swing(), 0.5f);
    Call("Place", {0.0, 90.0});
    harness.Step(2);
    const float swung = Swing();
    EXPECT_GT(swung, 5.0f);
    harness.Step(240);
    EXPECT_LT(Swing(), 1.0f);
    EXPECT_LT(Swing(), swung / 10.0f);
}

TEST_F(SpringBoneTest, ContentWithoutAChildOrARadiusIsSkippedWithAWarning) {
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Warning, "springbone Loose child missing"));
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Warning, "spring collider Flat of male_skeleton_002(Clone) has no radius, skipped"));
    ASSERT_EQ(manager->springColliders.size(), 2u);
    EXPECT_EQ(manager->springColliders[0]->gameObject()->name(), "Head");
    EXPECT_EQ(manager->springColliders[1]->gameObject()->name(), "Face");
    engine::Transform* loose = Current()->GetBoneByName("Loose");
    ASSERT_NE(loose, nullptr);
    const engine::Quaternion before = loose->localRotation();
    Call("Place", {0.0, 90.0});
    harness.Step(10);
    EXPECT_LT(engine::Quaternion::Angle(loose->localRotation(), before), 0.01f);
}

TEST_F(SpringBoneTest, ACapsuleOverTheFacePushesTheFringeOut) {
    engine::Transform* tip = Current()->GetBoneByName("FringeTip");
    engine::Transform* face = Current()->GetBoneByName("Face");
    ASSERT_NE(tip, nullptr);
    ASSERT_NE(face, nullptr);
    // The distance of the tip from the capsule's upright axis.
    auto off = [&] {
        engine::Vector3 d = tip->position() - face->position();
        d.y = 0.0f;
        return d.magnitude();
    };
    harness.Step(30);
    EXPECT_GT(off(), 0.06f);
    // With the capsule's part switched away from the fringe's, the tip swings back into it.
    manager->springColliders[1]->part = zirvel::ColliderPart::Leg;
    harness.Step(120);
    EXPECT_LT(off(), 0.03f);
}

TEST_F(SpringBoneTest, OnAPlatformTheStrandDoesNotSwingWithThePlatformsTurn) {
    Call("Board");
    ASSERT_NE(manager->platform.get(), nullptr);
    EXPECT_EQ(manager->platform->gameObject()->name(), "ship(Clone)");
    EXPECT_TRUE(manager->resetBones);
    harness.Step(30);
    Call("Sail", {90.0});
    harness.Step(2);
    EXPECT_LT(Swing(), 0.5f);
}

// Frame time -> simulation updates over 24 frames: every frame below 65 per second, then once
// every max(N, 2) frames with N the whole number of 60s in the rate. A count of 1 (rates of
// 65 to 119) must not stop the simulation.
TEST_F(SpringBoneTest, HighFrameRatesSkipFramesByTheTable) {
    struct Case {
        double frameTime;
        int64_t updates;
    };
    const Case cases[] = {{1.0 / 30, 24}, {1.0 / 50, 24}, {1.0 / 100, 12}, {1.0 / 150, 12}, {1.0 / 200, 8}, {1.0 / 270, 6}};
    for (const Case& c : cases) EXPECT_EQ(UpdatesOver(c.frameTime, 24), c.updates) << "frame time " << c.frameTime;
    // The count falling while frames are being skipped still brings the simulation back.
    harness.set_frameTime(1.0 / 270);
    harness.Step(61);
    EXPECT_EQ(UpdatesOver(1.0 / 100, 24), 12);
}

TEST_F(SpringBoneTest, ScriptsSwitchAndResetTheSimulation) {
    harness.Step(5);
    Call("Physics", {false});
    EXPECT_FALSE(manager->enabled());
    int64_t before = manager->simulatedUpdates();
    harness.Step(5);
    EXPECT_EQ(manager->simulatedUpdates(), before);
    Call("Physics", {true});
    harness.Step(5);
    EXPECT_GT(manager->simulatedUpdates(), before);

    Call("DialogPhysics", {false});
    EXPECT_FALSE(Current()->m_isUpdateSpringBones);
    EXPECT_FALSE(manager->enabled());
    Call("DialogPhysics", {true});
    EXPECT_TRUE(manager->enabled());

    Call("Forces", {0.3, 0.7});
    EXPECT_FLOAT_EQ(manager->stiffnessForce, 0.3f);
    EXPECT_FLOAT_EQ(manager->dragForce, 0.7f);
    // Swung, then put back to rest on request (switching on reset the bones at the next frame).
    harness.Step(2);
    Call("Place", {0.0, 90.0});
    harness.Step(2);
    ASSERT_GT(Swing(), 5.0f);
    Call("Rest");
    EXPECT_TRUE(manager->resetBones);
    harness.Step(1);
    EXPECT_LT(Swing(), 5.0f);
}

TEST_F(SpringBoneTest, OffScreenNothingIsSimulatedAndBackToThePoolTheForcesAreReset) {
    harness.Step(2);
    Call("Place", {500.0, 0.0});
    harness.Step(1);
    const int64_t before = manager->simulatedUpdates();
    harness.Step(10);
    EXPECT_EQ(manager->simulatedUpdates(), before);
    EXPECT_TRUE(manager->resetBones);
    Call("Place", {0.0, 0.0});
    harness.Step(3);
    EXPECT_GT(manager->simulatedUpdates(), before);
    EXPECT_FALSE(manager->resetBones);

    engine::Ref<zirvel::SpringManager> kept = manager;
    Call("Unload");
    ASSERT_TRUE(kept);
    EXPECT_FLOAT_EQ(kept->stiffnessForce, 0.02f);
    EXPECT_FLOAT_EQ(kept->dragForce, 0.5f);
}

}  // namespace
}  // namespace actortest
