/*
 * Boots a scripted game with one actor and checks which body part, actor, relic or UI object a
 * screen point hits. The fixture first writes the area configuration and the prefabs, then boots,
 * loads the actor and waits until it is ready, so each test starts with touch areas still off. The
 * tests act through script functions sharing the globals `actor`, `cam` and `relic`, and read the
 * outcome from the returned ids or names or by counting colliders on the head bone. Switching
 * areas on takes effect some frames later, so a test has to step the harness before it counts.
 */
#include <gtest/gtest.h>

#include <string>

#include "actor/Actor.h"
#include "actor/TouchAreaCom.h"
#include "actor/tests/ActorFixture.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Screen.h"
#include "engine/scene/Transform.h"
#include "engine/ui/gui/Stage.h"

namespace actortest {
namespace {

// `Load` has to run first, since the other functions use the globals it sets. Gender 2 goes with
// male.asset, the one area configuration the fixture writes. `TouchedIsActor` turns the object
// found into a word the C++ side can compare, with "another" keeping a wrong actor apart from no
// actor.
const char* kScripts = R"(
function Main() end
function Load()
  local d = Zirvel.AppearanceData.New()
  d.id = 7; d.gender = 2; d.head = 1; d.hair = 0; d.body = 0; d.skeleton = 2
  actor = Zirvel.ActorManager.Instance:LoadActor(d, 0, 0, nil, nil, 0)
  Zirvel.CoreUtil.LoadPrefabSync("Assets/GameRes/t/camera.prefab", function(go) cam = go end)
  Zirvel.CoreUtil.LoadPrefabSync("Assets/GameRes/t/relic.prefab", function(go) relic = go end)
  return actor.gameObject.name
end
function Ready() return actor:IsActorReady() end
function Touchable(on) actor:SetTouchable(on) end
function Part(x, y) return Zirvel.CoreUtil.GetTouchedPartID(x, y) end
function PartOf(bone) return actor:GetPartIdByBoneName(bone) end
function Unload() Zirvel.ActorManager.Instance:UnloadActor(actor, false) end
function Relic(x, y) return Zirvel.CoreUtil.GetTouchPointHit(cam:GetComponent("Camera"), x, y) end
function RelicView(x, y) return Zirvel.CoreUtil.GetTouchPointWenWu(cam:GetComponent("Camera"), x, y) end
function Collider() actor:SetupCollider() end
function TouchedIsActor(x, y)
  local who = Zirvel.CoreUtil.GetTouchedActor(x, y)
  if who == nil then return "nobody" end
  return who == actor and "actor" or "another"
end
function Ui(x, y) return Zirvel.CoreUtil.GetTouchPointUi(x, y) end
function Button() Zirvel.CoreUtil.LoadPrefabSync("Assets/GameRes/t/button.prefab", function(go) button = go end) end
)";

class TouchAreaTest : public ActorFixture {
protected:
    void SetUp() override {
        nlohmann::json areas = nlohmann::json::array();
        areas.push_back({{"type", "SPHERE"}, {"boneName", "Head"}, {"radius", 0.5}, {"partID", 3}});
        areas.push_back({{"type", "BOX"}, {"boneName", "Head"}, {"size", {2, 2, 2}}, {"partID", 9}});
        // The centre 50 units to the side keeps this capsule off the ray through the middle of the
        // screen, so part 5 can be reached by bone name but does not disturb the centre checks.
        areas.push_back({{"type", "CAPSULE"}, {"boneName", "Spine"}, {"center", {50, 0, 0}}, {"radius", 0.2}, {"height", 1}, {"direction", 1}, {"partID", 5}});
        areas.push_back({{"type", "SPHERE"}, {"boneName", "NoSuchBone"}, {"radius", 1}, {"partID", 7}});
        content.Json("Assets/GameRes/touchareaconfig/male.asset", {{"type", "TouchReactionAreaConfigItem"}, {"fields", {{"configs", areas}}}});
        content.Json("Assets/GameRes/t/camera.prefab",
                     {{"name", "cam"}, {"tag", "MainCamera"}, {"transform", {{"position", {0, 0, -10}}}}, {"components", {{{"type", "Camera"}}}}});
        // A relic far to the side, seen by the same camera only when it looks that way.
        content.Json("Assets/GameRes/t/relic.prefab",
                     {{"name", "vase"}, {"tag", "wenwu"}, {"transform", {{"position", {0, 0, 30}}}},
                      {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {200, 200, 1}}}}}}}});
        // A UI object as wide as any screen, in front of the stage camera.
        content.Json("Assets/GameRes/t/button.prefab",
                     {{"name", "button"}, {"transform", {{"position", {0, 0, 5}}}},
                      {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {100000, 100000, 1}}}}}}}});
        // Boot comes after the content is written because `Load` reads the camera and relic
        // prefabs straight away.
        Boot(kScripts);
        name = Call("Load")[0].AsString();
        ASSERT_TRUE(harness.StepUntil([&] { return Call("Ready")[0].AsBool(); }, 60));
        // Where the story would stand it: in front of the camera.
        Current()->transform()->set_position(engine::Vector3(0, 0, 0));
    }
    // Looks the actor up by name on each call and gives null once no such object is found. The
    // helpers below dereference the result unchecked, so they need a loaded actor.
    zirvel::Actor* Current() {
        engine::GameObject* go = engine::GameObject::Find(name);
        return go ? go->GetComponent<zirvel::Actor>() : nullptr;
    }
    int HeadColliders() {
        engine::Transform* head = Current()->GetBoneByName("Head");
        return static_cast<int>(head->gameObject()->GetComponents<engine::Collider>().size());
    }
    // Takes the middle of the screen in pixels; -1 means that no part was touched.
    int PartAtCentre() {
        return static_cast<int>(Call("Part", {engine::Screen::width() / 2.0, engine::Screen::height() / 2.0})[0].AsNumber());
    }
    // Stops at n or more colliders and drops the result of the wait, so a timeout shows only in
    // the count the caller checks afterwards.
    void WaitAreas(int n) {
        harness.StepUntil([&] { return HeadColliders() >= n; }, 60);
    }
    std::string name;
};

TEST_F(TouchAreaTest, ATouchOnTheHeadReportsItsPartAndTouchOffAndOnNeverDuplicatesColliders) {
    EXPECT_EQ(PartAtCentre(), -1);
    Call("Touchable", {true});
    WaitAreas(2);
    // The sphere and the box are the head's two areas; the capsule sits on Spine and is not
    // counted here.
    ASSERT_EQ(HeadColliders(), 2);
    // Two areas on one bone: the first one's id; a missing bone is skipped.
    EXPECT_EQ(PartAtCentre(), 3);
    EXPECT_EQ(Call("PartOf", {"Spine"})[0].AsNumber(), 5);
    // The lookup answers from the configuration, not from the skeleton: this bone gets no
    // collider, yet its entry still yields 7. Foot has no entry and yields -1.
    EXPECT_EQ(Call("PartOf", {"NoSuchBone"})[0].AsNumber(), 7);
    EXPECT_EQ(Call("PartOf", {"Foot"})[0].AsNumber(), -1);
    EXPECT_EQ(Current()->GetBoneByName("Head")->gameObject()->layer(), 20);
    auto* com = Current()->hasTouchArea() ? Current() : nullptr;
    ASSERT_NE(com, nullptr);
    EXPECT_EQ(zirvel::TouchAreaCom::ConfigPath(2), "Assets/GameRes/touchareaconfig/male.asset");
    EXPECT_EQ(zirvel::TouchAreaCom::ConfigPath(1), "Assets/GameRes/touchareaconfig/female.asset");

    Call("Touchable", {false});
    harness.Step(1);
    EXPECT_EQ(HeadColliders(), 0);
    EXPECT_EQ(PartAtCentre(), -1);
    Call("Touchable", {true});
    WaitAreas(2);
    // The wait ends as soon as two colliders exist; the extra frames give a surplus set time to
    // appear, which the exact count would then catch.
    harness.Step(3);
    EXPECT_EQ(HeadColliders(), 2);
    EXPECT_EQ(PartAtCentre(), 3);
}

TEST_F(TouchAreaTest, SwitchedOffBeforeTheConfigurationArrivesAddsNothing) {
    Call("Touchable", {true});
    // No frame passes between on and off, so the request is withdrawn while still pending. The ten
    // frames after it let a late arrival show itself.
    Call("Touchable", {false});
    harness.Step(10);
    EXPECT_EQ(HeadColliders(), 0);
    Call("Touchable", {true});
    WaitAreas(2);
    harness.Step(3);
    EXPECT_EQ(HeadColliders(), 2);
}

TEST_F(TouchAreaTest, TheActorsReturnToThePoolTakesItsCollidersAway) {
    Call("Touchable", {true});
    WaitAreas(2);
    ASSERT_EQ(HeadColliders(), 2);
    // The bone is fetched before unloading, as the actor may not be found by name afterwards. The
    // pointer is used again below, so the test relies on the pooled skeleton keeping its bone
    // objects.
    engine::Transform* head = Current()->GetBoneByName("Head");
    Call("Unload");
    harness.Step(1);
    EXPECT_EQ(head->gameObject()->GetComponents<engine::Collider>().size(), 0u);
}

TEST_F(TouchAreaTest, RelicQueriesAnswerOnlyForTheTag) {
    double cx = engine::Screen::width() / 2.0, cy = engine::Screen::height() / 2.0;
    EXPECT_EQ(Call("Relic", {cx, cy})[0].AsString(), "vase(Clone)");
    // This query takes fractions of the view, the one before it pixels: 0.5, 0.5 is the same
    // middle point.
    EXPECT_EQ(Call("RelicView", {0.5, 0.5})[0].AsString(), "vase(Clone)");
}

TEST_F(TouchAreaTest, ATouchOnTheActorsColliderFindsTheActor) {
    // The relic's box also lies on the centre ray, so "nobody" shows too that a collider belonging
    // to no actor does not count.
    const double cx = engine::Screen::width() / 2.0, cy = engine::Screen::height() / 2.0;
    // Without its collider nothing is touched; with it the centre is the actor, a corner is not.
    EXPECT_EQ(Call("TouchedIsActor", {cx, cy})[0].AsString(), "nobody");
    Call("Collider");
    harness.Step(1);
    EXPECT_EQ(Call("TouchedIsActor", {cx, cy})[0].AsString(), "actor");
    EXPECT_EQ(Call("TouchedIsActor", {1.0, 1.0})[0].AsString(), "nobody");
    // Touch areas lie on their own layer: switched on, they do not stand for the actor.
    Call("Touchable", {true});
    // Without this wait the last check could pass before the area colliders exist, and would prove
    // nothing about their layer.
    WaitAreas(2);
    EXPECT_EQ(Call("TouchedIsActor", {cx, cy})[0].AsString(), "actor");
}

TEST_F(TouchAreaTest, TheUiQueryNamesWhatTheStageCameraSees) {
    const double cx = engine::Screen::width() / 2.0, cy = engine::Screen::height() / 2.0;
    // An empty name is the answer both without a stage and, further down, with a stage that has
    // nothing in front of its camera.
    EXPECT_EQ(Call("Ui", {cx, cy})[0].AsString(), "");
    // The UI stage, as the game's first window makes it.
    engine::gui::Stage::inst();
    harness.Step(1);
    ASSERT_NE(engine::gui::StageCamera::main(), nullptr);
    EXPECT_EQ(Call("Ui", {cx, cy})[0].AsString(), "");
    Call("Button");
    harness.Step(1);
    EXPECT_EQ(Call("Ui", {cx, cy})[0].AsString(), "button(Clone)");
    EXPECT_EQ(Call("Ui", {10.0, 10.0})[0].AsString(), "button(Clone)");
}

}  // namespace
}  // namespace actortest
