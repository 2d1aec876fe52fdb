#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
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
function Relocate(x, yaw) actor:Relocate(Vector3.New(x, 0, 0), Quaternion.Euler(0, yaw, 0)) end
function RelocateLocal(x, yaw) actor:RelocateLocal(Vector3.New(x, 0, 0), Quaternion.Euler(0, yaw, 0)) end
function Hide() actor:HideFromSight() end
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

// The actor's placement tells the spring bones: a move on a platform puts them back to rest,
// hiding the actor stops them.
TEST_F(SpringBoneTest, PlacementOnAPlatformResetsAndHidingStopsTheSimulation) {
    harness.Step(3);
    // Without a platform a move is simulated like any other motion.
    ASSERT_FALSE(manager->resetBones);
    Call("Relocate", {1.0, 0.0});
    EXPECT_FALSE(manager->resetBones);
    Call("Board");
    harness.Step(3);
    ASSERT_FALSE(manager->resetBones);
    Call("Relocate", {2.0, 0.0});
    EXPECT_TRUE(manager->resetBones);
    harness.Step(3);
    Call("RelocateLocal", {0.5, 0.0});
    EXPECT_TRUE(manager->resetBones);
    harness.Step(3);
    Call("Hide");
    EXPECT_FALSE(manager->enabled());
    const int64_t before = manager->simulatedUpdates();
    harness.Step(5);
    EXPECT_EQ(manager->simulatedUpdates(), before);
}

// Skeletons whose managers feel wind, mass and the pull of neighbouring bones; the scripts load
// the actor wearing one of them.
const char* kForceScripts = R"(
function Main() end
function Load(skeleton)
  local d = Zirvel.AppearanceData.New()
  d.id = 7; d.gender = 2; d.head = 1; d.hair = 0; d.body = 0; d.skeleton = skeleton
  actor = Zirvel.ActorManager.Instance:LoadActor(d, 0, 0, nil, nil, 0)
  Zirvel.CoreUtil.LoadPrefabSync("Assets/GameRes/t/camera.prefab", function(go) cam = go end)
  return actor.gameObject.name
end
function Ready() return actor:IsActorReady() end
function Turn(yaw) actor.transform.eulerAngles = Vector3.New(0, yaw, 0) end
function Home() actor:Relocate(Vector3.New(0, 0, 0), Quaternion.Euler(0, 0, 0)) actor:ResetSpringBones() end
)";

// A strand hanging (or, with `axis`, pointing) from `position` under the head, tip 0.1 away.
nlohmann::json Strand(const std::string& name, nlohmann::json position, nlohmann::json fields,
                      nlohmann::json tip = {0, -0.1, 0}) {
    const std::string head = "Bip001/Spine/Head/";
    fields["child"] = {{"$ref", head + name + "/" + name + "Tip"}};
    fields["isUseEachBoneForceSettings"] = true;
    if (!fields.contains("boneAxis")) fields["boneAxis"] = {0, -1, 0};
    return Node(name, position, {{{"type", "SpringBone"}, {"fields", fields}}},
                {Node(name + "Tip", tip, nlohmann::json::array())});
}

class SpringForcesTest : public ActorFixture {
protected:
    void Skeleton(int id, nlohmann::json strands, nlohmann::json managerFields, nlohmann::json more = nlohmann::json::array(),
                  nlohmann::json colliders = nlohmann::json::array()) {
        const std::string head = "Bip001/Spine/Head/";
        nlohmann::json bones = nlohmann::json::array();
        for (const auto& st : strands)
            if (st["name"].get<std::string>().rfind("Ball", 0) != 0) bones.push_back({{"$ref", head + st["name"].get<std::string>()}});
        nlohmann::json refs = nlohmann::json::array();
        for (const auto& c : colliders) refs.push_back({{"$ref", head + c.get<std::string>()}});
        managerFields["springBones"] = bones;
        managerFields["springColliders"] = refs;
        nlohmann::json components = {{{"type", "ActorSkeleton"}, {"fields", {{"rootBone", {{"$ref", "Bip001"}}}}}},
                                     {{"type", "SpringManager"}, {"fields", managerFields}}};
        for (const auto& c : more) components.push_back(c);
        nlohmann::json headChildren = strands;
        headChildren.push_back(Node("Point_Head", {0, 0, 0}, nlohmann::json::array()));
        char file[64];
        std::snprintf(file, sizeof file, "male_skeleton_%03d", id);
        content.Json(std::string("Assets/GameRes/actor/skeleton/") + file + ".prefab",
                     {{"name", file},
                      {"components", components},
                      {"children",
                       {Node("Bip001", {0, 0, 0}, nlohmann::json::array(),
                             {Node("Spine", {0, 1, 0}, nlohmann::json::array(),
                                   {Node("Head", {0, 0.6, 0}, nlohmann::json::array(), headChildren),
                                    Node("Point_Qunbai", {0, 0, 0}, nlohmann::json::array())})})}}});
    }
    void MoreContent() override {
        const nlohmann::json none = nlohmann::json::object();
        // Wind along z (and a swelling x) on skeleton 6, random sideways wind on 8.
        Skeleton(6, {Strand("Wind", {0.1, 0, 0}, none)}, none,
                 {{{"type", "DirectedWind"},
                   {"fields", {{"value1", 1}, {"windStrength1", 1000}, {"value2", 0.5}, {"amplitude", 0}, {"windStrength3", 1}}}}});
        Skeleton(8, {Strand("Gust", {0.1, 0, 0}, none)}, none, {{{"type", "RandomWind"}, {"fields", {{"windStrength", 10}}}}});
        // Skeleton 7: a light and a heavy arm held out sideways; a row of two hanging strands
        // whose second is pushed aside by a ball, pulling the first after it, and a strand like
        // the first without neighbours.
        const std::string head = "Bip001/Spine/Head/";
        Skeleton(7,
                 {Strand("Light", {0, 0, 0.1}, {{"boneAxis", {1, 0, 0}}}, {0.1, 0, 0}),
                  Strand("Heavy", {0, 0, -0.1}, {{"boneAxis", {1, 0, 0}}, {"mass", 1}}, {0.1, 0, 0}),
                  Strand("RowA", {0.3, 0, 0}, {{"neighbors", {{{"$ref", head + "RowB"}}}}, {"neighborDrag", 5}, {"radius", 0}}),
                  Strand("RowB", {0.35, 0, 0}, {{"collisionFlag", {"Body"}}, {"radius", 0}}),
                  Strand("Alone", {-0.3, 0, 0}, {{"radius", 0}}),
                  Node("Ball", {0.33, -0.1, 0}, {{{"type", "SpringSphereCollider"}, {"fields", {{"radius", 0.04}, {"part", {"Body"}}}}}})},
                 none, nlohmann::json::array(), {"Ball"});
        // Skeleton 9, without gravity: a light and a heavy strand at the same distance from
        // the manager's upright axis.
        Skeleton(9, {Strand("Light", {0.1, 0, 0}, none), Strand("Heavy", {-0.1, 0, 0}, {{"mass", 40}})},
                 {{"gravity", {0, 0, 0}}});
        content.Json("Assets/GameRes/t/camera.prefab",
                     {{"name", "cam"}, {"tag", "MainCamera"}, {"transform", {{"position", {0, 1.5, -10}}}}, {"components", {{{"type", "Camera"}}}}});
    }
    void LoadSkeleton(int id) {
        Boot(kForceScripts);
        harness.set_frameTime(1.0 / 60);
        name = Call("Load", {id})[0].AsString();
        ASSERT_TRUE(harness.StepUntil([&] { return Call("Ready")[0].AsBool(); }, 60));
        Call("Home");  // in front of the camera, where world positions are precise
        manager = Current()->Skeleton()->gameObject()->GetComponent<zirvel::SpringManager>();
        ASSERT_NE(manager, nullptr);
    }
    zirvel::Actor* Current() {
        engine::GameObject* go = engine::GameObject::Find(name);
        return go ? go->GetComponent<zirvel::Actor>() : nullptr;
    }
    engine::Transform* Bone(const std::string& n) { return Current()->GetBoneByName(n); }
    zirvel::SpringBone* Spring(const std::string& n) { return Bone(n)->gameObject()->GetComponent<zirvel::SpringBone>(); }
    // Where the strand's tip is, from its bone, in world space.
    engine::Vector3 Tip(const std::string& n) { return Bone(n + "Tip")->position() - Bone(n)->position(); }
    std::string name;
    zirvel::SpringManager* manager = nullptr;
};

TEST_F(SpringForcesTest, DirectedWindBlowsEveryBoneAlongItsAxes) {
    LoadSkeleton(6);
    harness.Step(2);
    zirvel::SpringBone* bone = Spring("Wind");
    // z from value1 and its strength, y from value2 (0.5: none), x two (no swell) times a
    // whole number from 5 to 9.
    EXPECT_FLOAT_EQ(bone->springForce.z, 0.08f * 1000 / 10000);
    EXPECT_FLOAT_EQ(bone->springForce.y, 0.0f);
    std::set<int> seen;
    for (int f = 0; f < 40; ++f) {
        harness.Step(1);
        const float n = bone->springForce.x / (2 * 0.08f / 10000);
        EXPECT_NEAR(n, std::round(n), 1e-3) << f;
        EXPECT_GE(std::round(n), 5);
        EXPECT_LE(std::round(n), 9);
        seen.insert(static_cast<int>(std::round(n)));
    }
    EXPECT_GT(seen.size(), 1u);
    // The strand leans downwind.
    harness.Step(60);
    EXPECT_GT(Tip("Wind").z, 0.02f);
    // Calmed, the wind writes nothing more.
    Current()->Skeleton()->gameObject()->GetComponent<zirvel::DirectedWind>()->isWindActive = false;
    bone->springForce = {0, 0, 0};
    harness.Step(5);
    EXPECT_EQ(bone->springForce, engine::Vector3(0, 0, 0));
}

TEST_F(SpringForcesTest, RandomWindGustsSidewaysWithinItsStrength) {
    LoadSkeleton(8);
    zirvel::SpringBone* bone = Spring("Gust");
    std::set<float> seen;
    for (int f = 0; f < 20; ++f) {
        harness.Step(1);
        EXPECT_LE(std::fabs(bone->springForce.x), 10 * 0.08f / 10000) << f;
        EXPECT_EQ(bone->springForce.y, 0.0f);
        EXPECT_EQ(bone->springForce.z, 0.0f);
        seen.insert(bone->springForce.x);
    }
    EXPECT_GT(seen.size(), 1u);
}

TEST_F(SpringForcesTest, MassDrawsABoneDownAndNeighboursPullEachOther) {
    LoadSkeleton(7);
    harness.Step(120);
    // Held out sideways: the light arm stays level, the heavy one droops.
    auto droop = [&](const std::string& n) {
        const engine::Vector3 t = Tip(n);
        return std::atan2(-t.y, t.x) * 180.0f / 3.14159265f;
    };
    // The light one only by the constant force's 0.0001 against its stiffness 0.01 (0.23
    // degrees); the heavy one by gravity, 9.8 x (1/60)^2 against 0.01 (15.2 degrees more).
    EXPECT_NEAR(droop("Light"), 0.23f, 0.05f);
    EXPECT_NEAR(droop("Heavy"), 15.45f, 0.3f);
    // The ball pushes the row's second strand aside; the first follows it, the lone one stays.
    EXPECT_NEAR(Tip("RowB").x, 0.02f, 0.002f);  // on the ball's surface, 0.04 from its centre
    EXPECT_GT(Tip("RowA").x, 0.01f);
    EXPECT_LT(std::fabs(Tip("Alone").x), 0.002f);
}

TEST_F(SpringForcesTest, AHeavyStrandSwingsOutwardOnATurn) {
    LoadSkeleton(9);
    harness.Step(30);
    // Both hang straight at first.
    auto out = [&](const std::string& n) {
        engine::Vector3 tip = Bone(n + "Tip")->position() - Current()->transform()->position();
        tip.y = 0;
        return tip.magnitude();
    };
    EXPECT_NEAR(out("Light"), 0.1f, 1e-3);
    EXPECT_NEAR(out("Heavy"), 0.1f, 1e-3);
    float lightMax = 0, heavyMax = 0;
    for (int i = 0; i < 8; ++i) {
        Call("Turn", {45.0 * (i + 1)});
        harness.Step(1);
        lightMax = std::max(lightMax, out("Light"));
        heavyMax = std::max(heavyMax, out("Heavy"));
    }
    EXPECT_GT(heavyMax, lightMax + 1e-3);
}

}  // namespace
}  // namespace actortest
