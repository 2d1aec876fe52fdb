/*
 * Tests the on-screen controls from touch to axis value. Simulated fingers move a stick and a
 * camera area, these write named virtual axes into a table shared by all rigs, and the dialogue
 * input manager reads them through a delegate that the rig installs. Touches and moves take effect
 * only when the harness steps a frame, so each change is followed by a step before it is checked.
 * One test builds the rig from a packed prefab instead of in code, and a last one covers the
 * player control that links an actor to a character.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/ui/CameraControlAxises.h"
#include "core/root/GameTypes.h"
#include "core/ui/Joystick.h"
#include "core/ui/MobileControl.h"
#include "core/ui/PlayerControl.h"
#include "core/base/ICharacterMotion.h"
#include "actor/Actor.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/Instantiate.h"
#include "engine/dialogue/InputDeviceManager.h"
#include "engine/input/TouchGestures.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Screen.h"
#include "engine/scene/Transform.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/EventSystem.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/canvas/StandaloneInputModule.h"
#include "testkit/ContentBuilder.h"
#include "testkit/GameHarness.h"

using namespace engine;
using zirvel::AxisOption;
using zirvel::CameraControlAxises;
using zirvel::Joystick;
using zirvel::MobileControl;
using zirvel::VirtualAxis;

namespace {

// Reads an axis through the same delegate that the dialogue manager uses. A name that is not
// registered gives 0, which the tests use to see that a control is idle or gone.
float Axis(const char* name) { return MobileControl::GetAxisDelegate(name); }

// Anchors are fractions of the parent's size. With a zero sizeDelta the rectangle fills exactly
// the span between them, so {0, 0} to {0.5, 1} is the left half; equal anchors make a point
// without size.
ui::RectTransform* Rect(GameObject* go, Vector2 min, Vector2 max) {
    ui::RectTransform* r = ui::RectTransform::Of(go);
    r->set_anchorMin(min);
    r->set_anchorMax(max);
    r->set_sizeDelta({0, 0});
    return r;
}

// An on-screen rig as the dialogue manager places it: the stick on the left half of an 800 by
// 600 overlay canvas, the camera area on the right half, and the dialogue input manager.
class MobileRigTest : public ::testing::Test {
protected:
    void SetUp() override {
        zirvel::RegisterGameTypes();
        Screen::SetResolution(800, 600, false);
        GameObject* es = GameObject::Create("EventSystem");
        es->AddComponent<ui::EventSystem>();
        es->AddComponent<ui::StandaloneInputModule>();
        manager = GameObject::Create("Dialogue")->AddComponent<dialogue::InputDeviceManager>();
        rig = GameObject::Create("MobileStickControl");
        // The rig is built while inactive, so its components wake only at the SetActive(true)
        // below, when their references and axis names are in place.
        rig->SetActive(false);
        rig->AddComponent<ui::Canvas>();
        // Both anchors sit in the corner here, so sizeDelta is the full size of the canvas and
        // replaces the zero that Rect set.
        Rect(rig, {0, 0}, {0, 0})->set_sizeDelta({800, 600});
        GameObject* stickGo = GameObject::Create("Stick", rig->transform());
        Rect(stickGo, {0, 0}, {0.5f, 1});
        stickGo->AddComponent<ui::Image>();
        stick = stickGo->AddComponent<Joystick>();
        for (const char* part : {"Background", "Knob", "Arrow"}) Rect(GameObject::Create(part, stickGo->transform()), {0.5f, 0.5f}, {0.5f, 0.5f});
        stick->stickBackground = stickGo->transform()->Find("Background")->GetComponent<ui::RectTransform>();
        stick->stickImage = stickGo->transform()->Find("Knob")->GetComponent<ui::RectTransform>();
        stick->rotater = stickGo->transform()->Find("Arrow")->GetComponent<ui::RectTransform>();
        GameObject* areaGo = GameObject::Create("CameraArea", rig->transform());
        Rect(areaGo, {0.5f, 0}, {1, 1});
        areaGo->AddComponent<ui::Image>();
        area = areaGo->AddComponent<CameraControlAxises>();
        area->HorizontalAxisName = "Mouse X";
        area->VerticalAxisName = "Mouse Y";
        control = rig->AddComponent<MobileControl>();
        control->moveStick = stick;
        control->cameraStick = area;
        rig->SetActive(true);
        // The rig connects itself to the dialogue manager in its first frame, so the tests can
        // read axes from the manager straight away.
        harness.Step();
    }

    // The stick's centre is (200, 300) on the screen; local points are offsets from it.
    Vector2 knob() const { return stick->stickImage->anchoredPosition(); }

    testkit::GameHarness harness;
    GameObject* rig = nullptr;
    Joystick* stick = nullptr;
    CameraControlAxises* area = nullptr;
    MobileControl* control = nullptr;
    dialogue::InputDeviceManager* manager = nullptr;
};

TEST_F(MobileRigTest, TheStickFeedsTheAxesThatTheDialogueManagerReads) {
    EXPECT_EQ(MobileControl::current(), control);
    int f = harness.input().BeginTouch({100, 200});
    harness.Step();
    EXPECT_TRUE(control->IsMoveStickEnabled());
    // The finger at (100, 200) is (-100, -100) from the stick's centre. Drags are measured from
    // this point, not from the centre.
    EXPECT_EQ(stick->startPos(), Vector2(-100, -100));
    EXPECT_EQ(knob(), Vector2(-100, -100));
    // The range is 100. The first finger is 250 to the right, so it is cut to 100 and the knob
    // stops at x = -100 + 100 = 0. The second is (60, 80) away, length 100, giving 0.6 and 0.8
    // with the knob at (-100 + 60, -100 + 80). In the third, 100.9 becomes 100, so there is no
    // movement.
    struct Case {
        const char* what;
        Vector2 finger;
        float h, v;
        Vector2 knob;
    } cases[] = {
        {"beyond the range is held at 1", {350, 200}, 1.0f, 0.0f, {0, -100}},
        {"a 3-4-5 drag", {160, 280}, 0.6f, 0.8f, {-40, -20}},
        {"fractions are dropped", {100.9f, 200}, 0.0f, 0.0f, {-100, -100}},
    };
    for (const Case& c : cases) {
        harness.input().MoveTouch(f, c.finger);
        harness.Step();
        EXPECT_NEAR(manager->GetInputAxis("Horizontal"), c.h, 1e-5) << c.what;
        EXPECT_NEAR(manager->GetInputAxis("Vertical"), c.v, 1e-5) << c.what;
        EXPECT_NEAR(knob().x, c.knob.x, 1e-4) << c.what;
        EXPECT_NEAR(knob().y, c.knob.y, 1e-4) << c.what;
    }
    // The 3-4-5 drag put the knob exactly 100 from the start.
    harness.input().MoveTouch(f, {100, 100});
    harness.Step();
    // Euler angles read back between 0 and 360, so -90 appears as 270.
    EXPECT_FLOAT_EQ(stick->rotater->transform()->localEulerAngles().z, 270.0f);  // -90: straight down
    EXPECT_TRUE(stick->rotater->gameObject()->activeSelf());
    harness.input().EndTouch(f);
    harness.Step();
    EXPECT_FALSE(control->IsMoveStickEnabled());
    // Lifting the finger must zero both axes, or the character would keep walking in the last
    // direction.
    EXPECT_EQ(Axis("Horizontal"), 0.0f);
    EXPECT_EQ(Axis("Vertical"), 0.0f);
    EXPECT_EQ(stick->stickImage->transform()->localPosition(), Vector3());
    EXPECT_FALSE(stick->rotater->gameObject()->activeSelf());
    EXPECT_TRUE(harness.log().Contains(LogType::Warning, "JoyStick OnPointerDown !!!!!!"));
    EXPECT_TRUE(harness.log().Contains(LogType::Warning, "JoyStick Start Pos : (-100.0, -100.0)"));
}

TEST_F(MobileRigTest, AStickOfOneDirectionRegistersOnlyThatAxis) {
    control->EnableControls(false, true);
    MobileControl::UnRegisterVirtualAxis("Horizontal");
    MobileControl::UnRegisterVirtualAxis("Vertical");
    // The option is changed while the stick is off, because switching the stick on is what
    // registers its axes.
    stick->axesToUse = AxisOption::OnlyVertical;
    control->EnableControls(true, true);
    EXPECT_FALSE(MobileControl::m_VirtualAxes().contains("Horizontal"));
    EXPECT_TRUE(MobileControl::m_VirtualAxes().contains("Vertical"));
    int f = harness.input().BeginTouch({200, 300});
    harness.Step();
    harness.input().MoveTouch(f, {260, 350});
    harness.Step();
    // The finger moves 60 right and 50 up. The sideways part is dropped and the vertical one is 50
    // / 100 = 0.5.
    EXPECT_EQ(Axis("Horizontal"), 0.0f);
    EXPECT_FLOAT_EQ(Axis("Vertical"), 0.5f);
}

TEST_F(MobileRigTest, TheCameraAreaSwipesAndPinchesOnlyWhatStartsOnIt) {
    // Camera axes carry the pixels moved in a frame times the frame time: a step of 30 right and
    // 10 down gives 1 and -1/3 at a 30th of a second.
    const float dt = 1.0f / 30.0f;
    int f = harness.input().BeginTouch({600, 300});
    harness.Step();
    harness.input().MoveTouch(f, {630, 290});
    harness.Step();
    EXPECT_TRUE(area->swiping());
    EXPECT_FLOAT_EQ(manager->GetInputAxis("Mouse X"), 30.0f * dt);
    EXPECT_FLOAT_EQ(manager->GetInputAxis("Mouse Y"), -10.0f * dt);
    // A second finger turns the swipe into a pinch.
    int g = harness.input().BeginTouch({700, 300});
    harness.Step();
    EXPECT_TRUE(area->zooming());
    EXPECT_FALSE(area->swiping());
    // The swipe axis must drop to zero when the pinch begins, or the camera would go on turning
    // while it zooms.
    EXPECT_EQ(Axis("Mouse X"), 0.0f);
    EXPECT_FALSE(TouchGestures::twistEnabled());
    // The first finger rests at (630, 290).
    const Vector2 first(630, 290);
    // The distances are about 70.71 at the start, 50.99 after moving in and 90.55 after moving
    // out. The zoom axis is their change times dt: about -0.66 for the pinch and 1.32 for the
    // spread.
    const float d0 = (Vector2(700, 300) - first).magnitude(), d1 = (Vector2(680, 300) - first).magnitude();
    const float d2 = (Vector2(720, 300) - first).magnitude();
    harness.input().MoveTouch(g, {680, 300});
    harness.Step();
    EXPECT_NEAR(Axis("Zooming"), -(d0 - d1) * dt, 1e-4);
    harness.input().MoveTouch(g, {720, 300});
    harness.Step();
    EXPECT_NEAR(Axis("Zooming"), (d2 - d1) * dt, 1e-4);
    harness.input().EndTouch(g);
    harness.input().EndTouch(f);
    // Both fingers are up; the zoom flag and its axis are checked after two frames.
    harness.Step(2);
    EXPECT_FALSE(area->zooming());
    EXPECT_EQ(Axis("Zooming"), 0.0f);
    // A swipe that starts on the stick moves the stick, not the camera.
    f = harness.input().BeginTouch({100, 300});
    harness.Step();
    harness.input().MoveTouch(f, {700, 300});
    harness.Step();
    // The finger ends over the camera area, but the place where it began decides which control
    // owns it.
    EXPECT_FALSE(area->swiping());
    EXPECT_EQ(Axis("Mouse X"), 0.0f);
    // While the stick is driven, two fingers never pinch.
    g = harness.input().BeginTouch({600, 300});
    harness.Step();
    // The stick's finger is still down, so the new one makes two touches on the screen, yet only
    // one of them began on the camera area.
    EXPECT_FALSE(area->zooming());
}

TEST_F(MobileRigTest, RemovingAnAxisLeavesANewerOneOfTheSameName) {
    auto older = MobileControl::m_VirtualAxes().get("Horizontal")->get();
    auto newer = std::make_shared<VirtualAxis>("Horizontal");
    MobileControl::RegisterVirtualAxis(newer);
    // Registering a name twice does not fail: the newer axis takes the place of the older one, and
    // a warning is logged.
    EXPECT_TRUE(harness.log().Contains(LogType::Warning, "There is already a virtual axis named Horizontal registered, remove old one"));
    older->Remove();  // the stick's own axis, replaced
    // Removal compares the axis itself and not just its name. Otherwise the replaced owner would
    // delete the entry that now belongs to newer.
    ASSERT_TRUE(MobileControl::m_VirtualAxes().contains("Horizontal"));
    newer->Update(0.25f);
    EXPECT_EQ(Axis("Horizontal"), 0.25f);
    // Disabling the stick removes only its own axes.
    control->EnableControls(false, true);
    // The stick's Horizontal entry was replaced earlier, so switching it off takes away Vertical
    // and leaves the 0.25 of newer in place.
    EXPECT_EQ(Axis("Horizontal"), 0.25f);
    EXPECT_FALSE(MobileControl::m_VirtualAxes().contains("Vertical"));
    newer->Remove();
    EXPECT_EQ(Axis("Horizontal"), 0.0f);
}

TEST_F(MobileRigTest, ASecondRigRemovesItselfAndTheRigShowsAndHidesItsParts) {
    GameObject* second = GameObject::Create("second");
    // The inactive child shows whether the surplus rig touches its children before it goes.
    GameObject::Create("child", second->transform())->SetActive(false);
    Ref<MobileControl> other = second->AddComponent<MobileControl>();
    // The first rig keeps its place as the current one from the moment the second is added.
    EXPECT_EQ(MobileControl::current(), control);
    harness.Step();
    // Only the component is removed; the object that carried it stays and is used on the next
    // line.
    EXPECT_FALSE(other);
    EXPECT_FALSE(second->transform()->GetChild(0)->gameObject()->activeSelf());
    control->EnableControlRig(false);
    EXPECT_FALSE(stick->gameObject()->activeSelf());
    EXPECT_FALSE(area->gameObject()->activeSelf());
    control->CheckEnableControlRig();
    EXPECT_TRUE(stick->gameObject()->activeSelf());
    // The lookup takes screen points: x = 700 falls on the right half, x = 100 on the left, and x
    // = 900 lies outside the 800 wide canvas and gives null.
    EXPECT_EQ(control->GetTouchedObject({700, 100}), area->gameObject());
    EXPECT_EQ(control->GetTouchedObject({100, 100}), stick->gameObject());
    EXPECT_EQ(control->GetTouchedObject({900, 100}), nullptr);
    Object::DestroyImmediate(rig);
    // Destroying the rig has to clear the shared pointer, so that a later rig can become the
    // current one.
    EXPECT_EQ(MobileControl::current(), nullptr);
}

// The same key names the prefab when it is built, finds its bundle and loads the asset from it, so
// the three uses have to agree.
TEST(MobileRigContentTest, APackedRigReplacesTheDialogueAxesAndWarnsWithoutAManager) {
    testkit::GameHarness harness;
    zirvel::RegisterGameTypes();
    testkit::ContentBuilder content;
    content.Runtime("");
    const std::string key = "Assets/Game/Res/TargetAsset/MobileStickControl.prefab";
    // A "$ref" names another object of the prefab and the component wanted on it, and enum fields
    // are written by name. This stick handles only the horizontal direction and calls its axis
    // Walk, so no Vertical axis should appear.
    content.Json(key, {{"name", "MobileStickControl"},
                       {"components",
                        {{{"type", "MobileControl"},
                          {"fields", {{"moveStick", {{"$ref", "Stick"}, {"component", "Joystick"}}},
                                      {"cameraStick", {{"$ref", "CameraArea"}, {"component", "CameraControlAxises"}}}}}}}},
                       {"children",
                        {{{"name", "Stick"},
                          {"components",
                           {{{"type", "Joystick"},
                             {"fields", {{"MovementRange", 50}, {"axesToUse", "OnlyHorizontal"}, {"horizontalAxisName", "Walk"}}}}}}},
                         {{"name", "CameraArea"},
                          {"components",
                           {{{"type", "CameraControlAxises"},
                             {"fields", {{"HorizontalAxisName", "Mouse X"}, {"VerticalAxisName", "Mouse Y"}}}}}}}}}});
    ASSERT_TRUE(content.Build()) << content.error();
    AssetBundle* bundle = AssetBundle::LoadFromFile(content.BundlePath(key));
    ASSERT_NE(bundle, nullptr);
    GameObject* rig = Instantiate(bundle->LoadAsset<GameObject>(key));
    harness.Step();
    ASSERT_NE(MobileControl::current(), nullptr);
    // No dialogue manager exists yet. The rig warns in its first frame and still becomes the
    // current one.
    EXPECT_TRUE(harness.log().Contains(LogType::Warning, "input device manager not found"));
    // The prefab does not mention Zooming; the camera area adds that axis by itself.
    for (const char* name : {"Walk", "Mouse X", "Mouse Y", "Zooming"}) EXPECT_TRUE(MobileControl::m_VirtualAxes().contains(name)) << name;
    EXPECT_FALSE(MobileControl::m_VirtualAxes().contains("Vertical"));
    MobileControl::current()->EnableControls(false, false);
    EXPECT_FALSE(rig->transform()->Find("Stick")->gameObject()->activeSelf());
    // With both controls off the shared table must be empty, since an entry left behind would meet
    // the next rig's axis of the same name.
    EXPECT_TRUE(MobileControl::m_VirtualAxes().empty());
    // With a manager in the scene, the next rig's first frame takes over its axis reader.
    Object::DestroyImmediate(rig);
    // The manager has to exist before the second rig's first frame, as that is when the rig looks
    // for it.
    auto* manager = GameObject::Create("Dialogue")->AddComponent<dialogue::InputDeviceManager>();
    Instantiate(bundle->LoadAsset<GameObject>(key));
    harness.Step();
    MobileControl::m_VirtualAxes().get("Walk")->get()->Update(0.75f);
    // The axis is updated directly, without a touch, so this checks only the path from the table
    // to the manager's reader.
    EXPECT_FLOAT_EQ(dialogue::InputDeviceManager::GetAxis("Walk"), 0.75f);
    // No control registers Jump, and an unknown name must read as 0 instead of failing.
    EXPECT_EQ(dialogue::InputDeviceManager::GetAxis("Jump"), 0.0f);
    (void)manager;
}

}  // namespace

namespace {

// A stand-in for the character movement of the actor layer: it notes its stick input.
class MotionProbe : public Behaviour, public zirvel::ICharacterMotion {
public:
    int moves = 0;
    // Starts true so that the check for false at the end can pass only if Move was really called
    // with false.
    bool lastHasMove = true;
    void Move(Vector3, bool hasMove) override {
        ++moves;
        lastHasMove = hasMove;
    }
    bool IsAutoMoving() const override { return false; }
};

TEST(PlayerControlTest, PutsTheActorOnTheCharacterAndStopsTheCharacterWhenDisabled) {
    testkit::GameHarness harness;
    GameObject* go = GameObject::Create("player");
    // Neither the position nor the angle is a default, so the actor can only match them by being
    // moved to the character.
    go->transform()->SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(0, 45, 0));
    auto* motion = go->AddComponent<MotionProbe>();
    auto* control = go->AddComponent<zirvel::PlayerControl>();
    // The control finds the character through its interface, on the object it shares with the
    // probe.
    EXPECT_EQ(control->character(), motion);
    auto* actor = GameObject::Create("actor")->AddComponent<zirvel::Actor>();
    control->RegisterActor(actor);
    EXPECT_EQ(actor->transform()->position(), Vector3(1, 2, 3));
    EXPECT_NEAR(actor->transform()->eulerAngles().y, 45.0f, 1e-3);
    // Null is accepted as an actor.
    control->RegisterActor(nullptr);
    control->set_enabled(false);
    // Exactly one call in total: registering actors moves nothing, and disabling sends a single
    // Move without movement, so the character does not keep its last input.
    EXPECT_EQ(motion->moves, 1);
    EXPECT_FALSE(motion->lastHasMove);
}

}  // namespace
