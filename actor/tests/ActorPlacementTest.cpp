/*
 * Runs an actor's placement, path following, collider, HUD, screen rectangle and walking in a
 * booted game, with expectations worked out from the small scenes described in SetUp. The
 * functions in kScripts keep the actors in a table by key and carry out the tests' orders; results
 * are read partly from their return values and partly from the C++ components of the same object.
 * Loads, triggers and walks need frames, so the tests step the harness between such an order and
 * its check. A later load can be given an actor that an earlier part of the test returned to the
 * pool.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "actor/Actor.h"
#include "actor/ActorManager.h"
#include "actor/Character.h"
#include "actor/tests/ActorFixture.h"
#include "core/ui/WorldSpaceUI.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Screen.h"
#include "engine/scene/Transform.h"
#include "engine/ui/gui/GRoot.h"
#include "resources/ResourceManager.h"
#include "scene/MapPath.h"
#include "scene/PathTracer.h"
#include "story/ZirvelSelector.h"

namespace actortest {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using engine::lua::Value;
using nlohmann::json;

// Scripts place the actor, give it its collider and HUD, ask its screen rectangle and walk it.
const char* kScripts = R"(
ApiUtils = {}
used = {}
function ApiUtils.OnLuaReaction(name) used[#used + 1] = name end
function Used() return #used, used[1] end
function Main() end

actors = {}
huds = {}
function Load(key, skeleton, player)
  local d = Zirvel.AppearanceData.New()
  d.id = 7; d.gender = 2; d.head = 1; d.hair = 0; d.body = 0; d.skeleton = skeleton
  local a = Zirvel.CoreUtil.LoadActor(d, 0, 0, nil, 0)
  if player then a.isPlayer = true end
  actors[key] = a
  return a.gameObject.name
end
function Ready(key) return actors[key]:IsActorReady() end
function Place(key, x, y, z, yaw) actors[key]:Relocate(Vector3.New(x, y, z), Quaternion.Euler(0, yaw, 0)) end
function PlaceLocal(key, x, y, z) actors[key]:RelocateLocal(Vector3.New(x, y, z), Quaternion.identity) end
function Parent(key, target, stays) actors[key]:SetParent(target.transform, stays) end
function Hide(key) actors[key]:HideFromSight() end
function AttachTo(key, target) actors[key]:AttachToTarget(target.transform) end
function AttachToActor(key, other) actors[key]:AttachToActor(actors[other]) end
function CameraPoint(key) return actors[key]:GetCameraPoint() end
function Collider(key) actors[key]:SetupCollider() end
function NoCollider(key) actors[key]:RemoveCollider() end
function Hud(key, package, item)
  actors[key]:AttachRoleHUD(package, item, function(hud) huds[#huds + 1] = hud end)
end
function Huds() return #huds, huds[#huds] end
function DetachHud(key) actors[key]:DetachRoleHUD() end
function Bounds(key)
  local r = actors[key]:GetBounds()
  return r.x, r.y, r.width, r.height, actors[key]:CanGuide()
end
function Spawn(path)
  local made
  Zirvel.CoreUtil.LoadPrefabSync(path, function(go) made = go end)
  return made
end
function AddMesh(path)
  Zirvel.CoreUtil.LoadAsset(path, function(mesh) NavMesh.AddNavMeshData(mesh) end)
end
function Mobile(key, on)
  if on then actors[key]:EnableMobileControl() else actors[key]:DisableMobileControl() end
  return actors[key].gameObject:GetComponent("Character")
end
function Stick(key, x, z, has)
  Mobile(key, true):Move(Vector3.New(x, 0, z), has)
  return actors[key].moveSpeed
end
function Go(key, x, z) local c = Mobile(key, true); c:MoveToDestination(Vector3.New(x, 0, z)); return c:IsAutoMoving() end
function Jump(key, x, z, yaw)
  local c = Mobile(key, true)
  c:MoveToDestinationDirect(Vector3.New(x, 0, z), Quaternion.Euler(0, yaw, 0))
  return c:IsAutoMoving()
end
function Trace(key, road, pos, reverse, offset)
  actors[key]:TracePath(road:GetComponent("MapPath"), pos, reverse, offset)
end
function Speed(key, v) actors[key].moveSpeed = v end
function Untrace(key) actors[key]:RemoveTracer() end
function StopShort(key, d) actors[key].gameObject:GetComponent("NavMeshAgent").stoppingDistance = d end
function Moving(key) return Mobile(key, true):IsAutoMoving(), actors[key].moveSpeed end
)";

class ActorPlacementTest : public ActorFixture {
protected:
    static json Node(const std::string& name, Vector3 at, json children = json::array()) {
        return {{"name", name}, {"transform", {{"position", {at.x, at.y, at.z}}}}, {"children", children}};
    }
    // A male skeleton whose head bone stands `head` high.
    void HeadSkeleton(const std::string& file, float head) {
        // Head ends up at 1.5 in each file, Spine at 1 plus 0.5, whereas the height under test
        // belongs to Bip001 Head, a direct child of Bip001. The fixture's own male_skeleton_002
        // has no bone of that name.
        content.Json("Assets/GameRes/actor/skeleton/" + file + ".prefab",
                     {{"name", file},
                      {"components", {{{"type", "ActorSkeleton"}, {"fields", {{"rootBone", {{"$ref", "Bip001"}}}}}}}},
                      {"children",
                       {Node("Bip001", {0, 0, 0},
                             {Node("Spine", {0, 1, 0}, {Node("Head", {0, 0.5f, 0})}), Node("Bip001 Head", {0, head, 0})})}}});
    }
    void SetUp() override {
        // Skeleton numbers 3 and 4 in a load pick these two files; one head stands above and the
        // other below the point where the HUD's minimum height takes over.
        HeadSkeleton("male_skeleton_003", 1.6f);
        HeadSkeleton("male_skeleton_004", 1.4f);
        const std::string g = "Assets/GameRes/";
        content.Json(g + "actor/hud/RoleHud.prefab", {{"name", "RoleHud"}, {"components", {{{"type", "WorldSpaceUI"}}}}});
        // The box's top face lies at y 0 and reaches from -10 to 10 in x and z, so a destination
        // of (40, 40) is off the mesh.
        content.Json(g + "walk/floor.navmesh",
                     {{"agentRadius", 0.1}, {"geometry", {{{"box", {{"center", {0, -0.5, 0}}, {"size", {20, 1, 20}}}}}}}});
        content.Json(g + "walk/floor.prefab",
                     {{"name", "Floor"},
                      {"components", {{{"type", "BoxCollider"}, {"fields", {{"center", {0, -0.5, 0}}, {"size", {20, 1, 20}}}}}}}});
        // The reaction ends up in ApiUtils.OnLuaReaction, which the script records in used; the
        // length of that list is the number of times the door was used.
        content.Json(g + "walk/use_door.asset", {{"type", "CallLuaReaction"}, {"fields", {{"actionName", "door"}}}});
        // The trigger covers 3.5 to 4.5 in x and z. Spot carries a yaw of 90 that an arriving
        // actor can be turned to, and Icon starts inactive, so that its appearance marks the
        // entry.
        content.Json(g + "walk/door.prefab",
                     {{"name", "Door"},
                      {"transform", {{"position", {4, 0, 4}}}},
                      {"components",
                       {{{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}, {"center", {0, 1, 0}}, {"size", {1, 2, 1}}}}},
                        {{"type", "ReactionCollection"}, {"fields", {{"reactions", {{{"$asset", g + "walk/use_door.asset"}}}}}}},
                        {{"type", "Interactable"},
                         {"fields",
                          {{"interactionLocation", {{"$ref", "Spot"}}},
                           {"defaultReactionCollection", {{"$ref", ""}, {"component", "ReactionCollection"}}},
                           {"activeIcon", {{"$ref", "Icon"}}}}}}}},
                      {"children",
                       {{{"name", "Spot"}, {"transform", {{"rotation", {0, 90, 0}}}}}, {{"name", "Icon"}, {"active", false}}}}});
        // BindPos stands in the world at (2, 0, 3) + (0, 0.5, 0) + (0, 0.2, 0.1) = (2, 0.7, 3.1).
        content.Json(g + "walk/chair.prefab",
                     {{"name", "Chair"},
                      {"transform", {{"position", {2, 0, 3}}}},
                      {"children", {Node("Seat", {0, 0.5f, 0}, {Node("BindPos", {0, 0.2f, 0.1f})})}}});
        // A straight road at x 10 from z 0 to z 10. Each tangent is a third of that length, and
        // the tests count on a path position being equal to the z reached, 4 giving z 4.
        content.Json(g + "walk/road.prefab",
                     {{"name", "Road"},
                      {"transform", {{"position", {10, 0, 0}}}},
                      {"components",
                       {{{"type", "MapPath"},
                         {"fields",
                          {{"m_Waypoints",
                            {{{"position", {0, 0, 0}}, {"tangent", {0, 0, 10.0 / 3.0}}},
                             {{"position", {0, 0, 10}}, {"tangent", {0, 0, 10.0 / 3.0}}}}}}}}}}});
        content.Json(g + "walk/rock.prefab", {{"name", "Rock"}, {"transform", {{"position", {-3, 0, 1}}}}});
        // The tag makes this the main camera. Without a rotation it looks along +z, from six units
        // before the origin and at a height of 1.5.
        content.Json(g + "walk/camera.prefab",
                     {{"name", "Eye"},
                      {"tag", "MainCamera"},
                      {"transform", {{"position", {0, 1.5, -6}}}},
                      {"components", {{{"type", "Camera"}}}}});
        // Boot comes last because it packs the content; files described afterwards would not be
        // part of it.
        Boot(kScripts);
    }

    // Allows 60 frames for the parts to load. The actor is fetched through its object's name,
    // which the script returns, and is null when no such object exists; a timeout only records a
    // failure with the log, so callers still check the pointer.
    zirvel::Actor* LoadReady(const std::string& key, int skeleton, bool player = false) {
        const std::string name = Call("Load", {key, skeleton, player})[0].AsString();
        EXPECT_TRUE(harness.StepUntil([&] { return Call("Ready", {key})[0].AsBool(); }, 60)) << harness.log().Dump();
        GameObject* go = GameObject::Find(name);
        return go ? go->GetComponent<zirvel::Actor>() : nullptr;
    }
    // The script hands back the object its load callback received, so the prefab must be there
    // within the call. A null result covers both no return value and a value that is not a
    // GameObject.
    GameObject* Spawn(const std::string& file) {
        auto r = Call("Spawn", {"Assets/GameRes/walk/" + file + ".prefab"});
        return r.empty() ? nullptr : dynamic_cast<GameObject*>(r[0].AsObject());
    }
    // A template unknown to the resource manager counts as zero references.
    int HudRefs() {
        const auto* info = zirvel::GameZirvel::existing()->resManager->FindLoadInfo("Assets/GameRes/actor/hud/RoleHud.prefab");
        return info ? info->RefCount() : 0;
    }
    // Leaves out y, since an actor on the navigation mesh stands at the height of the mesh's
    // surface.
    static void ExpectFlat(Vector3 a, Vector3 b, float tolerance) {
        EXPECT_NEAR(a.x, b.x, tolerance);
        EXPECT_NEAR(a.z, b.z, tolerance);
    }
    static void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-4f) {
        EXPECT_NEAR(a.x, b.x, tolerance);
        EXPECT_NEAR(a.y, b.y, tolerance);
        EXPECT_NEAR(a.z, b.z, tolerance);
    }
};

TEST_F(ActorPlacementTest, ScriptsPlaceReparentHideAndAttachTheActor) {
    zirvel::Actor* hero = LoadReady("hero", 2);
    zirvel::Actor* friendActor = LoadReady("friend", 2);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(friendActor, nullptr);
    GameObject* chair = Spawn("chair");
    GameObject* rock = Spawn("rock");
    ASSERT_NE(chair, nullptr);
    ASSERT_NE(rock, nullptr);
    engine::Transform* t = hero->transform();

    Call("Place", {"hero", 1, 0, 2, 90});
    ExpectNear(t->position(), Vector3(1, 0, 2));
    EXPECT_NEAR(t->eulerAngles().y, 90.0f, 1e-3f);

    // Under the rock keeping the world pose, then with a local pose of zero.
    Call("Parent", {"hero", Value(rock), true});
    EXPECT_EQ(t->parent(), rock->transform());
    ExpectNear(t->position(), Vector3(1, 0, 2));
    // Without keeping the world pose the actor takes the rock's place, (-3, 0, 1); the local (0,
    // 1, 0) that follows then gives (-3, 1, 1).
    Call("Parent", {"hero", Value(rock), false});
    ExpectNear(t->localPosition(), Vector3());
    ExpectNear(t->position(), Vector3(-3, 0, 1));
    Call("PlaceLocal", {"hero", 0, 1, 0});
    ExpectNear(t->position(), Vector3(-3, 1, 1));

    Call("Hide", {"hero"});
    ExpectNear(t->position(), Vector3(9999, -9999, 9999));

    // A target's bind point, found below the target, and mobile control switched off.
    Call("Mobile", {"hero", true});
    // Mobile control was switched on first because it adds the Character and NavMeshAgent
    // dereferenced below, and because only then do the checks show that attaching disables them.
    Call("AttachTo", {"hero", Value(chair)});
    engine::Transform* bind = chair->transform()->Find("Seat/BindPos");
    ASSERT_NE(bind, nullptr);
    EXPECT_EQ(t->parent(), bind);
    ExpectNear(t->position(), Vector3(2, 0.7f, 3.1f));
    EXPECT_FALSE(hero->GetComponent<zirvel::Character>()->enabled());
    EXPECT_FALSE(hero->GetComponent<engine::NavMeshAgent>()->enabled());

    // A target without one: the top of the scene, at the origin.
    Call("AttachTo", {"hero", Value(rock)});
    EXPECT_EQ(t->parent(), nullptr);
    ExpectNear(t->position(), Vector3());
    EXPECT_TRUE(t->rotation() == Quaternion::identity);

    Call("AttachToActor", {"hero", "friend"});
    EXPECT_EQ(t->parent(), friendActor->transform());
    ExpectNear(t->localPosition(), Vector3());

    // The camera anchor in front of the face, looking back.
    auto* point = dynamic_cast<engine::Transform*>(Call("CameraPoint", {"hero"})[0].AsObject());
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->parent(), t);
    EXPECT_EQ(point->name(), "cameraPoint");
    ExpectNear(point->localPosition(), Vector3(0.03f, 1.32f, 2.06f));
    ExpectNear(point->localEulerAngles(), Vector3(11.7f, 179.76f, 0), 1e-2f);
    EXPECT_EQ(t->Find("cameraPoint"), point) << "one anchor, made at load";
}

TEST_F(ActorPlacementTest, AnActorTracesAMapPathForwardsOrBackAndFollowsItAtItsSpeed) {
    zirvel::Actor* a = LoadReady("hero", 2);
    ASSERT_NE(a, nullptr);
    GameObject* road = Spawn("road");
    ASSERT_NE(road, nullptr);
    engine::Transform* t = a->transform();
    struct Case {
        float pos;
        bool reverse;
        float offset;
        Vector3 at;
        float yaw;
        float tracerPos;  // the follower's own distance afterwards
    };
    // The x values are the road's 10 plus or minus the offset: 11 when walking forwards with
    // offset 1, 9 when reversed. The third case relies on the second, whose position 6 is what the
    // follower still has.
    const Case cases[] = {
        {4, false, 1, {11, 0, 4}, 0, 4},
        // Turned round, the offset is to the other side.
        {6, true, 1, {9, 0, 6}, 180, 6},
        // At 0 the actor stands at the start; the follower keeps its own distance.
        {0, false, 0, {10, 0, 0}, 0, 6},
    };
    for (const Case& c : cases) {
        Call("Trace", {"hero", Value(road), c.pos, c.reverse, c.offset});
        ExpectNear(t->position(), c.at, 1e-3f);
        // Adding 360 before the modulo folds an angle such as -180 into the range from 0 to 360,
        // where it compares with 180.
        EXPECT_NEAR(std::fmod(t->eulerAngles().y + 360.0f, 360.0f), c.yaw, 1e-2f) << c.pos;
        auto* tracer = a->GetComponent<zirvel::PathTracer>();
        ASSERT_NE(tracer, nullptr);
        EXPECT_EQ(a->GetComponents<zirvel::PathTracer>().size(), 1u);
        EXPECT_EQ(tracer->m_Path.get(), road->GetComponent<zirvel::MapPath>());
        EXPECT_EQ(tracer->trace_Reverse, c.reverse);
        EXPECT_FLOAT_EQ(tracer->m_HOffset, c.offset);
        EXPECT_FLOAT_EQ(tracer->m_Position, c.tracerPos);
        EXPECT_FLOAT_EQ(tracer->m_Speed, 0.0f) << "the actor stands";
    }
    // The actor's speed drives the follower: two units a second along the path.
    Call("Trace", {"hero", Value(road), 1, false, 0});
    Call("Speed", {"hero", 2});
    EXPECT_FLOAT_EQ(a->GetComponent<zirvel::PathTracer>()->m_Speed, 2.0f);
    // 30 frames of 1/30 second make one second: starting at 1 with speed 2, z becomes 3.
    harness.Step(30);
    EXPECT_NEAR(t->position().z, 3.0f, 0.1f);
    Call("Untrace", {"hero"});
    harness.Step();
    EXPECT_EQ(a->GetComponent<zirvel::PathTracer>(), nullptr);
    EXPECT_EQ(a->tracer(), nullptr);
}

TEST_F(ActorPlacementTest, TheColliderComesOnceAndThePlayerGetsABodyAndASelector) {
    struct Case {
        const char* key;
        bool player;
    };
    // The npc runs first and returns to the pool at the end, so the player round works on a
    // recycled actor, whose collider must then be created anew.
    for (const Case c : {Case{"npc", false}, Case{"hero", true}}) {
        zirvel::Actor* a = LoadReady(c.key, 2, c.player);
        ASSERT_NE(a, nullptr);
        Call("Collider", {c.key});
        Call("Collider", {c.key});
        auto colliders = a->gameObject()->GetComponents<engine::CapsuleCollider>();
        ASSERT_EQ(colliders.size(), 1u) << c.key;
        EXPECT_FLOAT_EQ(colliders[0]->radius(), 0.3f);
        EXPECT_FLOAT_EQ(colliders[0]->height(), 1.7f);
        // The centre at half the height of 1.7 puts the lower end of the capsule at the actor's
        // feet.
        ExpectNear(colliders[0]->center(), Vector3(0, 0.85f, 0));
        EXPECT_FALSE(colliders[0]->isTrigger());
        auto* body = a->GetComponent<engine::Rigidbody>();
        EXPECT_EQ(body != nullptr, c.player) << c.key;
        EXPECT_EQ(a->GetComponent<zirvel::ZirvelSelector>() != nullptr, c.player) << c.key;
        if (body) {
            EXPECT_TRUE(body->isKinematic);
            EXPECT_FALSE(body->useGravity);
        }
        // Removing takes the collider only.
        Call("NoCollider", {c.key});
        harness.Step();
        EXPECT_EQ(a->GetComponent<engine::CapsuleCollider>(), nullptr);
        EXPECT_EQ(a->GetComponent<engine::Rigidbody>() != nullptr, c.player);
        Call("Collider", {c.key});
        harness.Step();
        EXPECT_NE(a->GetComponent<engine::CapsuleCollider>(), nullptr);
        // Back in the pool: no collider.
        zirvel::ActorManager::Instance()->UnloadActor(a, false);
        // The actor was pooled, not destroyed, so the pointer still holds for the check after this
        // frame.
        harness.Step();
        EXPECT_EQ(a->GetComponent<engine::CapsuleCollider>(), nullptr) << c.key;
    }
}

TEST_F(ActorPlacementTest, TheRoleHudStandsOverTheHeadAndALateDeliveryIsNeverAttached) {
    auto* res = zirvel::GameZirvel::existing()->resManager.get();
    // Before the skeleton: only the warning.
    Call("Load", {"early", 2, false});
    // No frame is stepped between the load and this request, so the skeleton is not ready yet.
    Call("Hud", {"early", "", ""});
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Warning, "Actor: you can not attach role HUD before skeleton loaded."));

    // Asked twice before the template first arrives: one HUD, the earlier delivery's reference
    // goes back and its callback is not called.
    zirvel::Actor* twice = LoadReady("twice", 2);
    ASSERT_NE(twice, nullptr);
    Call("Hud", {"twice", "", ""});
    Call("Hud", {"twice", "", ""});
    EXPECT_EQ(twice->hud(), nullptr) << "the template is not there yet";
    ASSERT_TRUE(harness.StepUntil([&] { return twice->hud() != nullptr; }, 30));
    // Further frames give a second delivery the chance to land, so that the count below would see
    // a duplicate.
    harness.Step(5);
    int huds = 0;
    for (int i = 0; i < twice->transform()->childCount(); ++i) huds += twice->transform()->GetChild(i)->name() == "RoleHud(Clone)";
    EXPECT_EQ(huds, 1);
    EXPECT_EQ(Call("Huds")[0].AsNumber(), 1);
    EXPECT_EQ(HudRefs(), 1);

    // Detaching destroys it and gives its reference back.
    Call("DetachHud", {"twice"});
    harness.Step();
    EXPECT_EQ(twice->hud(), nullptr);
    EXPECT_EQ(HudRefs(), 0);

    // Asked for, then the actor goes back to its pool before the template arrives (swept, so it
    // loads again): nothing is attached, nothing is called, the reference goes back.
    res->UnloadUnusedBundle(true);
    Call("Hud", {"twice", "", ""});
    ASSERT_EQ(twice->hud(), nullptr) << "the template is loading again";
    zirvel::ActorManager::Instance()->UnloadActor(twice, false);
    // Ten frames let the template arrive after the actor has gone to its pool; the checks that
    // follow are about things that must not have happened.
    harness.Step(10);
    EXPECT_EQ(twice->hud(), nullptr);
    EXPECT_EQ(Call("Huds")[0].AsNumber(), 1);
    EXPECT_EQ(HudRefs(), 0);
    EXPECT_EQ(twice->transform()->Find("RoleHud(Clone)"), nullptr);

    // The height follows the head bone, at least 1.75; without the bone it is left alone.
    struct Case {
        const char* key;
        int skeleton;
        Vector3 local;
    };
    // Low has its head at 1.4, and 1.4 + 0.25 = 1.65 is under the minimum, so 1.75 applies. Tall
    // gives 1.6 + 0.25 = 1.85. Headless leaves the HUD at the world origin, which for an actor at
    // x 3 reads as a local x of -3.
    const Case cases[] = {{"low", 4, {0, 1.75f, 0}}, {"tall", 3, {0, 1.85f, 0}}, {"headless", 2, {-3, 0, 0}}};
    int delivered = 1;
    zirvel::Actor* last = nullptr;
    for (const Case& c : cases) {
        zirvel::Actor* a = LoadReady(c.key, c.skeleton);
        ASSERT_NE(a, nullptr);
        last = a;
        Call("Place", {c.key, 3, 0, 0, 0});
        Call("Hud", {c.key, "", ""});
        ASSERT_TRUE(harness.StepUntil([&] { return a->hud() != nullptr; }, 30)) << c.key;
        auto got = Call("Huds");
        EXPECT_EQ(got[0].AsNumber(), ++delivered);
        EXPECT_EQ(got[1].AsObject(), a->hud());
        EXPECT_NE(dynamic_cast<zirvel::WorldSpaceUI*>(a->hud()), nullptr);
        EXPECT_EQ(a->hud()->transform()->parent(), a->transform());
        ExpectNear(a->hud()->transform()->localPosition(), c.local);
        // A HUD that exists is handed over at once.
        Call("Hud", {c.key, "", ""});
        // No frame is stepped here: the callback has to come inside the call itself.
        EXPECT_EQ(Call("Huds")[0].AsNumber(), ++delivered);
    }
    // One reference for each of the three HUDs; the repeated requests for a HUD that already
    // exists must not add to them.
    EXPECT_EQ(HudRefs(), 3);
    // An actor removed for good gives its HUD's reference back too.
    zirvel::ActorManager::Instance()->UnloadActor(last, true);
    harness.Step();
    EXPECT_EQ(HudRefs(), 2);
}

TEST_F(ActorPlacementTest, TheScreenRectangleCoversTheWorldBoundsOfColliderAndMeshes) {
    engine::Screen::set_width(1280);
    // toUi flips y with the constant 720, so the height set here has to match it.
    engine::Screen::set_height(720);
    GameObject* eye = Spawn("camera");
    ASSERT_NE(eye, nullptr);
    engine::Camera* cam = eye->GetComponent<engine::Camera>();
    ASSERT_EQ(engine::Camera::main(), cam);
    // Screen y counts upwards from the bottom and UI y downwards from the top, hence 720 - y;
    // where a GRoot exists, the point is also taken into its local coordinates, the form in which
    // GetBounds answers.
    auto toUi = [&](Vector3 world) {
        Vector3 s = cam->WorldToScreenPoint(world);
        engine::Vector2 p(s.x, 720.0f - s.y);
        if (engine::gui::GRoot::isInstantiated()) p = engine::gui::GRoot::inst()->GlobalToLocal(p);
        return p;
    };
    zirvel::Actor* a = LoadReady("hero", 2);
    ASSERT_NE(a, nullptr);
    // No renderers with a mesh, no collider: round the one point half a unit above the feet.
    for (auto* r : a->gameObject()->GetComponentsInChildren<engine::SkinnedMeshRenderer>()) r->sharedMesh = engine::Mesh{};
    // The emptied meshes leave the renderers out of the bounds, so the rectangle has only the
    // fallback point (1, 0.5, 0) to go round.
    Call("Place", {"hero", 1, 0, 0, 0});
    auto r = Call("Bounds", {"hero"});
    engine::Vector2 point = toUi(Vector3(1, 0.5f, 0));
    EXPECT_NEAR(r[0].AsNumber(), point.x, 1.0);
    EXPECT_NEAR(r[1].AsNumber(), point.y, 1.0);
    EXPECT_LT(r[2].AsNumber(), 2.0);
    EXPECT_LT(r[3].AsNumber(), 2.0);
    EXPECT_TRUE(r[4].AsBool());

    // With the collider: its box from the feet to 1.7.
    Call("Collider", {"hero"});
    harness.Step();
    r = Call("Bounds", {"hero"});
    // The camera stands on the -z side, so the near face at z -0.3 projects largest and sets both
    // edges: y 0 lies below the camera's height of 1.5, and 1.7 lies above it.
    EXPECT_NEAR(r[1].AsNumber() + r[3].AsNumber(), toUi(Vector3(1, 0, -0.3f)).y, 1.0) << "bottom at the feet";
    EXPECT_NEAR(r[1].AsNumber(), toUi(Vector3(1, 1.7f, -0.3f)).y, 1.0) << "top of the capsule";

    // A mesh one unit wide beside the actor, as the renderer places it in the world: the
    // rectangle reaches it wherever the actor stands.
    auto* skin = a->gameObject()->GetComponentsInChildren<engine::SkinnedMeshRenderer>().at(0);
    skin->sharedMesh.name = "cloak";
    // Together with the local x of 2 set next, this box spans x + 1.5 to x + 2.5, while the
    // capsule's left edge is at x - 0.3.
    skin->sharedMesh.bounds = engine::Bounds(Vector3(0, 1, 0), Vector3(1, 2, 1));
    skin->transform()->set_localPosition(Vector3(2, 0, 0));
    for (float x : {1.0f, -2.0f}) {
        Call("Place", {"hero", x, 0, 0, 0});
        r = Call("Bounds", {"hero"});
        const float right = std::max(toUi(Vector3(x + 2.5f, 0, -0.5f)).x, toUi(Vector3(x + 2.5f, 0, 0.5f)).x);
        // Near and far depth are both projected because the side of the view decides which is
        // outermost. For x 1 the left edge lies at 0.7, right of the camera, so the far depth
        // gives the smaller value; for x -2 it lies at -2.3 and the near depth does.
        const float left = std::min(toUi(Vector3(x - 0.3f, 0, -0.5f)).x, toUi(Vector3(x - 0.3f, 0, 0.5f)).x);
        EXPECT_NEAR(r[0].AsNumber() + r[2].AsNumber(), right, 1.0) << x;
        // The box takes the mesh's depth, from the capsule's left edge.
        EXPECT_NEAR(r[0].AsNumber(), left, 1.0) << x;
    }
}

TEST_F(ActorPlacementTest, TheStickTurnsAndMovesTheActorAndReportsItsSpeed) {
    Call("AddMesh", {"Assets/GameRes/walk/floor.navmesh"});
    ASSERT_NE(Spawn("floor"), nullptr);
    zirvel::Actor* a = LoadReady("hero", 2, true);
    ASSERT_NE(a, nullptr);
    Call("Place", {"hero", 0, 0, 0, 0});
    Call("Mobile", {"hero", true});
    harness.Step();
    engine::Transform* t = a->transform();

    // Twice as long as full: as full; straight ahead does not turn.
    struct Case {
        Vector3 stick;
        float speed;
        float turnPerFrame;  // degrees
        Vector3 stepPerFrame;
    };
    const float dt = 1.0f / 30.0f;
    // The stick's length is capped at 1 and scales the full speed of 2.3: length 2 gives 2.3 and
    // length 0.5 gives 1.15. A full step is 2.3 / 30 = 0.077 units. Sideways the angle is pi / 2,
    // and 180 degrees times that, over 30 frames, is 9.42 degrees a frame.
    const Case cases[] = {
        {{0, 0, 2}, 2.3f, 0.0f, {0, 0, 2.3f * dt}},
        {{0, 0, 0.5f}, 1.15f, 0.0f, {0, 0, 1.15f * dt}},
        // Sideways turns on the spot at the standing rate and moves sideways.
        {{1, 0, 0}, 2.3f, 180.0f * 3.14159265f / 2.0f * dt, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Back to the origin facing +z, so that no case inherits the turn or the step of the one
        // before.
        Call("Place", {"hero", 0, 0, 0, 0});
        harness.Step();
        const Vector3 before = t->position();
        // Move turns and moves the actor inside the call, so the effects are read without stepping
        // a frame.
        auto speed = Call("Stick", {"hero", c.stick.x, c.stick.z, true});
        EXPECT_NEAR(speed[0].AsNumber(), c.speed, 1e-4) << c.stick.z;
        EXPECT_NEAR(t->eulerAngles().y, c.turnPerFrame, 1e-2) << c.stick.x;
        Vector3 step = t->position() - before;
        step.y = 0;  // the agent keeps to the mesh's surface
        if (c.stick.x == 0) ExpectNear(step, c.stepPerFrame, 1e-3f);
        else EXPECT_GT(step.magnitude(), 0.05f) << "sideways";
        EXPECT_TRUE(Call("Moving", {"hero"})[0].AsBool());
        // Released: speed 0, once.
        EXPECT_EQ(Call("Stick", {"hero", 0, 0, false})[0].AsNumber(), 0);
        // A speed set from elsewhere in the meantime survives another release: the stick writes 0
        // once, when it is let go, and then leaves the speed alone.
        a->set_moveSpeed(0.7f);
        EXPECT_NEAR(Call("Stick", {"hero", 0, 0, false})[0].AsNumber(), 0.7, 1e-6) << "nothing further from a released stick";
        a->set_moveSpeed(0.0f);
    }
    EXPECT_FLOAT_EQ(a->GetComponent<zirvel::Character>()->m_AnimSpeedMultiplier, 2.3f);
    EXPECT_EQ(a->GetComponents<zirvel::Character>().size(), 1u) << "added on first use only";
    EXPECT_EQ(a->GetComponents<engine::NavMeshAgent>().size(), 1u);
    // Taken back by the actor manager: movement control is off first.
    zirvel::ActorManager::Instance()->UnloadActor(a, false);
    // Pooling switches the two components off but leaves them on the actor, so they can be
    // dereferenced here.
    EXPECT_FALSE(a->GetComponent<zirvel::Character>()->enabled());
    EXPECT_FALSE(a->GetComponent<engine::NavMeshAgent>()->enabled());
}

TEST_F(ActorPlacementTest, AWalkToADestinationStopsThereAndUsesTheSpotItWalkedIntoOnce) {
    Call("AddMesh", {"Assets/GameRes/walk/floor.navmesh"});
    ASSERT_NE(Spawn("floor"), nullptr);
    GameObject* door = Spawn("door");
    ASSERT_NE(door, nullptr);
    GameObject* icon = door->transform()->Find("Icon")->gameObject();
    zirvel::Actor* a = LoadReady("hero", 2, true);
    ASSERT_NE(a, nullptr);
    Call("Place", {"hero", -4, 0, -4, 0});
    // Without a collider on the actor the door's trigger would have nothing to react to.
    Call("Collider", {"hero"});
    Call("Mobile", {"hero", true});
    harness.Step();

    // Off the mesh: refused with a line, the actor stays.
    const Vector3 start = a->transform()->position();
    // The floor ends at 10, so the point has no place on it; Go reports IsAutoMoving right after
    // the request.
    EXPECT_FALSE(Call("Go", {"hero", 40, 40})[0].AsBool());
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Warning, "the destination is not on a navigation mesh"));
    harness.Step(10);
    ExpectNear(a->transform()->position(), start);
    EXPECT_FALSE(Call("Moving", {"hero"})[0].AsBool());

    // Into the door's trigger: the icon shows on entry, the spot is used on arrival, once.
    EXPECT_TRUE(Call("Go", {"hero", 4, 4})[0].AsBool());
    // One second into the walk the actor is still under way: from (-4, -4) to (4, 4) it is 11.3
    // units, about 7.5 seconds or 226 frames at 1.5 units a second, which fits the 300 allowed
    // below.
    harness.Step(30);
    auto moving = Call("Moving", {"hero"});
    EXPECT_TRUE(moving[0].AsBool());
    EXPECT_NEAR(moving[1].AsNumber(), 1.5, 0.01) << "the agent's speed";
    ASSERT_TRUE(harness.StepUntil([&] { return !Call("Moving", {"hero"})[0].AsBool(); }, 300));
    EXPECT_TRUE(icon->activeSelf());
    ExpectFlat(a->transform()->position(), Vector3(4, 0, 4), 1e-3f);
    EXPECT_EQ(Call("Moving", {"hero"})[1].AsNumber(), 0);
    // Two further seconds in the trigger would expose a use that repeats while the actor stands
    // there.
    harness.Step(60);
    auto used = Call("Used");
    EXPECT_EQ(used[0].AsNumber(), 1) << "once per arrival";
    EXPECT_EQ(used[1].AsString(), "door");

    // A new walk to the same spot is a new arrival.
    EXPECT_TRUE(Call("Go", {"hero", 4.3f, 4.3f})[0].AsBool());
    // (4.3, 4.3) is still inside the trigger, so the actor does not enter it anew; the second use
    // comes from the arrival alone.
    ASSERT_TRUE(harness.StepUntil([&] { return !Call("Moving", {"hero"})[0].AsBool(); }, 300));
    harness.Step(10);
    EXPECT_EQ(Call("Used")[0].AsNumber(), 2);

    // A walk cut short by switching mobile control off ends where it is: back on, the actor
    // does not jump to the old destination.
    EXPECT_TRUE(Call("Go", {"hero", -4, -4})[0].AsBool());
    // 20 frames at 1.5 units a second are about one unit, so the walk is cut far from (-4, -4).
    harness.Step(20);
    Call("Mobile", {"hero", false});
    const Vector3 cut = a->transform()->position();
    Call("Mobile", {"hero", true});
    harness.Step(10);
    ExpectFlat(a->transform()->position(), cut, 1e-3f);
    // An interrupted walk does not count as an arrival, so nothing is used.
    EXPECT_EQ(Call("Used")[0].AsNumber(), 2);

    // Out of the trigger at once: the icon hides. Back in while standing: used at once.
    EXPECT_FALSE(Call("Jump", {"hero", -4, -4, 45})[0].AsBool());
    // The jump itself is instant, but leaving and entering the trigger only take effect in the
    // frames that follow.
    harness.Step(3);
    EXPECT_FALSE(icon->activeSelf());
    EXPECT_NEAR(a->transform()->eulerAngles().y, 45.0f, 1e-2f);
    Call("Jump", {"hero", 4, 4, 0});
    harness.Step(3);
    EXPECT_TRUE(icon->activeSelf());
    EXPECT_EQ(Call("Used")[0].AsNumber(), 3);
    harness.Step(30);
    EXPECT_EQ(Call("Used")[0].AsNumber(), 3);
}

TEST_F(ActorPlacementTest, WithAStoppingDistanceTheWalkSlowsTurnsToTheSpotAndStillEndsOnTheDestination) {
    Call("AddMesh", {"Assets/GameRes/walk/floor.navmesh"});
    ASSERT_NE(Spawn("floor"), nullptr);
    ASSERT_NE(Spawn("door"), nullptr);
    zirvel::Actor* a = LoadReady("hero", 2, true);
    ASSERT_NE(a, nullptr);
    // The start shares the door's x, so the walk arrives along +z with a yaw of 0, and the 90
    // checked at the end can only come from the turn to the spot.
    Call("Place", {"hero", 4, 0, -2, 0});
    Call("Collider", {"hero"});
    Call("Mobile", {"hero", true});
    // The script fetches the NavMeshAgent by name, so mobile control must have added it first.
    Call("StopShort", {"hero", 1});
    harness.Step();
    EXPECT_TRUE(Call("Go", {"hero", 4, 4})[0].AsBool());
    // Within the stopping distance the approach is slow: at most the slowing speed.
    ASSERT_TRUE(harness.StepUntil([&] { return a->transform()->position().z > 3.2f; }, 200));
    // At z 3.2 the actor is 0.8 from the destination and so inside the stopping distance of 1.
    const float approach = static_cast<float>(Call("Moving", {"hero"})[1].AsNumber());
    EXPECT_GT(approach, 0.0f);
    EXPECT_LE(approach, 0.175f + 1e-5f);
    // Waits for both conditions, as the use may come only after the movement has ended. The last
    // 0.8 units take about 4.6 seconds, or 137 frames, even at the slowing speed's maximum of
    // 0.175, so the allowance is wide.
    ASSERT_TRUE(harness.StepUntil([&] { return !Call("Moving", {"hero"})[0].AsBool() && Call("Used")[0].AsNumber() > 0; }, 600));
    ExpectFlat(a->transform()->position(), Vector3(4, 0, 4), 1e-3f);
    EXPECT_NEAR(a->transform()->eulerAngles().y, 90.0f, 0.5f) << "turned to the spot's facing";
    harness.Step(30);
    EXPECT_EQ(Call("Used")[0].AsNumber(), 1);
}

}  // namespace
}  // namespace actortest
