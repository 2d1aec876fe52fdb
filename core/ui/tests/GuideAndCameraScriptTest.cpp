/*
 * Runs guide targets, camera moves and the script facade from Lua, in a game booted from packed
 * content. Each test calls small script functions, then reads the result from the scene objects or
 * from values the script returns. The first fixture packs a script that records guide reports and
 * counts completions; the second packs a shorter one for the facade calls. Content must be set and
 * packed before the game is first requested, since the script is part of what it boots.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/ui/GuideObj.h"
#include "core/lua/LuaManager.h"
#include "core/root/tests/BootFixture.h"
#include "engine/anim/Animation.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Screen.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/RectTransform.h"
#include "core/base/UserInputManager.h"
#include "render/CameraManager.h"
#include "render/CameraMoves.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using zirvel::GameZirvel;

// The native side calls the two GuideWrapper functions as guides come and go, and they append to
// reports, which Reports joins with semicolons. The remaining functions are called by the tests.
// Bounds and Glide return several values, which arrive as one list in the same order.
constexpr const char* kMain = R"(
reports = {}
completes = 0
GuideWrapper = {}
function GuideWrapper.ReportGuideObj(obj, id, name)
    table.insert(reports, "report " .. id .. " " .. name .. " " .. tostring(obj.m_name == name))
end
function GuideWrapper.RemoveGuideObj(id, name) table.insert(reports, "remove " .. id .. " " .. name) end
function Main() end
function Reports() return table.concat(reports, ";") end
function Arm(guide)
    guide:RegistOnComplete(function() completes = completes + 1 end)
    return guide:CanGuide()
end
function Disarm(guide) guide:RemoveOnComplete() end
function Drag(guide)
    local e = PointerEventData.New()
    e.position = Vector2.New(10, 20)
    guide:OnDrag(e)
    guide:OnPointerDown(e)
end
function BaseBounds(guide)
    local ok, err = pcall(function() return guide:GetBounds() end)
    return ok, tostring(err)
end
function Bounds(guide)
    local r = guide:GetBounds()
    return r.x, r.y, r.width, r.height
end
function Jump(ct, target)
    ct.InstantMove = true
    ct:MoveTo(target, false)
end
function Glide(ct, target, duration)
    ct.moveDuration = duration
    ct.translateCurve = AnimationCurve.Linear(0, 0, 1, 1)
    ct.fovCurve = AnimationCurve.Constant(0, 1, 0)
    ct:MoveTo(target, true)
    return ct.moveDuration, ct.translateCurve:Evaluate(0.25), ct.nearFov, ct.farFov
end
function Face(ct, near)
    if near then ct:MoveToNearPlace(true, function() end) else ct:MoveToFarPlace(true) end
end
)";

// Receives the drags the guide passes on, noting how many completions the script had seen.
class DragProbe : public engine::Behaviour, public engine::ui::IDragHandler, public engine::ui::IPointerDownHandler {
public:
    // completesSeen starts at -1 so that a drag that never arrived differs from one that came
    // before a completion, which would read 0.
    int drags = 0, downs = 0, completesSeen = -1;
    void OnDrag(engine::ui::PointerEventData& e) override {
        ++drags;
        // The script's counter is read during the drag itself, because afterwards it could no
        // longer tell which of the two came first.
        completesSeen = GameZirvel::existing()->luaManager->lua()->GetGlobal<int>("completes");
        EXPECT_EQ(e.position, engine::Vector2(10, 20));
    }
    void OnPointerDown(engine::ui::PointerEventData&) override { ++downs; }
};

class GuideAndCameraScriptTest : public boottest::BootFixture {
protected:
    void SetUp() override {
        Content(kMain);
        Pack();
        // Asking for the game boots it, so the Lua manager can be fetched only after this line.
        ASSERT_NE(GameZirvel::game(), nullptr);
        lua = GameZirvel::existing()->luaManager.get();
        ASSERT_NE(lua, nullptr);
    }
    // The result is dereferenced unchecked, so the packed script must define Reports and the call
    // must succeed.
    std::string Reports() { return (*lua->CallFunction("Reports", {}))[0].AsString(); }
    zirvel::LuaManager* lua = nullptr;
};

TEST_F(GuideAndCameraScriptTest, GuideTargetsReportThemselvesAndCompleteBeforeTheStickMoves) {
    engine::Screen::SetResolution(800, 600, false);
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    GameObject* stickGo = GameObject::Create("Stick", canvas->transform());
    auto* probe = stickGo->AddComponent<DragProbe>();
    // The guide sits below the stick object, whose probe receives the drags and presses that the
    // guide passes on.
    GameObject* guideGo = GameObject::Create("Guide", stickGo->transform());
    // The guide stays inactive while its id and name are filled in, because activation sends the
    // report. Activated earlier, it would report itself without them.
    guideGo->SetActive(false);
    auto* guide = guideGo->AddComponent<zirvel::JoystickGuide>();
    guide->id = "7";
    guide->m_name = "stick";
    engine::ui::RectTransform* rect = engine::ui::RectTransform::Of(guideGo);
    rect->set_sizeDelta({80, 40});
    guideGo->transform()->set_position({100, 200, 0});
    guideGo->SetActive(true);
    EXPECT_EQ(Reports(), "report 7 stick true");
    auto armed = lua->CallFunction("Arm", {engine::lua::Value(guide)});
    ASSERT_TRUE(armed && !armed->empty());
    // Arm registers the completion callback and returns CanGuide, which is true while the guide is
    // active.
    EXPECT_TRUE((*armed)[0].AsBool());
    for (int i = 1; i <= 2; ++i) {
        lua->CallFunction("Drag", {engine::lua::Value(guide)});
        EXPECT_EQ(probe->drags, i);
        EXPECT_EQ(probe->completesSeen, i);  // the callback ran first, on every drag
    }
    EXPECT_EQ(probe->downs, 2);
    lua->CallFunction("Disarm", {engine::lua::Value(guide)});
    lua->CallFunction("Drag", {engine::lua::Value(guide)});
    // The drag after Disarm leaves the counter at 2, so the callback is really gone.
    EXPECT_EQ(lua->lua()->GetGlobal<int>("completes"), 2);
    // Its rectangle in the UI root's coordinates (y down), the pivot in the middle.
    auto b = lua->CallFunction("Bounds", {engine::lua::Value(guide)});
    ASSERT_TRUE(b && b->size() == 4);
    // The left edge is 100 - 80 / 2 = 60. The top edge is 200 + 40 / 2 = 220 from the bottom,
    // which is 600 - 220 = 380 from the top.
    EXPECT_FLOAT_EQ(static_cast<float>((*b)[0].AsNumber()), 60.0f);
    EXPECT_FLOAT_EQ(static_cast<float>((*b)[1].AsNumber()), 380.0f);
    EXPECT_FLOAT_EQ(static_cast<float>((*b)[2].AsNumber()), 80.0f);
    EXPECT_FLOAT_EQ(static_cast<float>((*b)[3].AsNumber()), 40.0f);
    guideGo->SetActive(false);
    // Deactivating the guide sends the matching removal, with the same id and name.
    EXPECT_EQ(Reports(), "report 7 stick true;remove 7 stick");
    EXPECT_FALSE((*lua->CallFunction("Arm", {engine::lua::Value(guide)}))[0].AsBool());
    // A plain guide target has no bounds of its own.
    GameObject* plain = GameObject::Create("Plain");
    auto* base = plain->AddComponent<zirvel::GuideObj>();
    auto r = lua->CallFunction("BaseBounds", {engine::lua::Value(base)});
    ASSERT_TRUE(r && r->size() == 2);
    // The native error reaches Lua as a script error, so pcall returns false and the message
    // instead of ending the call.
    EXPECT_FALSE((*r)[0].AsBool());
    EXPECT_NE((*r)[1].AsString().find("not implemented"), std::string::npos);
}

TEST_F(GuideAndCameraScriptTest, ScriptsMoveTheCameraAtOnceOrAlongTheCurve) {
    GameObject* camGo = GameObject::Create("cam");
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->set_fieldOfView(60.0f);
    auto* ct = camGo->AddComponent<zirvel::CameraTranslate>();
    GameObject* target = GameObject::Create("spot");
    target->transform()->SetPositionAndRotation({0, 0, 10}, engine::Quaternion::Euler(0, 90, 0));
    lua->CallFunction("Jump", {engine::lua::Value(ct), engine::lua::Value(target->transform())});
    // An instant move is complete when the call returns, with no frame stepped, and it takes over
    // the rotation as well as the position.
    EXPECT_EQ(camGo->transform()->position(), Vector3(0, 0, 10));
    EXPECT_NEAR(camGo->transform()->eulerAngles().y, 90.0f, 1e-3);
    // Animated: only the position moves, over the duration, and the field of view eases.
    target->transform()->SetPositionAndRotation({0, 0, 20}, engine::Quaternion::Euler(0, 0, 0));
    auto r = lua->CallFunction("Glide", {engine::lua::Value(ct), engine::lua::Value(target->transform()), 0.5});
    ASSERT_TRUE(r && r->size() == 4);
    // Values set by the script read back unchanged, and the linear curve gives 0.25 at 0.25. The
    // last two are the field of view limits the component starts with, as Glide does not set them.
    EXPECT_FLOAT_EQ(static_cast<float>((*r)[0].AsNumber()), 0.5f);
    EXPECT_FLOAT_EQ(static_cast<float>((*r)[1].AsNumber()), 0.25f);
    EXPECT_FLOAT_EQ(static_cast<float>((*r)[2].AsNumber()), 10.0f);
    EXPECT_FLOAT_EQ(static_cast<float>((*r)[3].AsNumber()), 30.0f);
    harness.set_frameTime(0.125);
    harness.Step();  // t = 0.25
    // One frame of 0.125 s out of 0.5 s gives t = 0.25, so z is 10 + 0.25 * 10 = 12.5.
    EXPECT_NEAR(camGo->transform()->position().z, 12.5f, 1e-3);
    // The target now faces 0 degrees, so the remaining 90 shows that an animated move leaves the
    // rotation alone.
    EXPECT_NEAR(camGo->transform()->eulerAngles().y, 90.0f, 1e-3);
    // Five frames make 0.625 s, more than the 0.5 s duration. The position must end exactly on the
    // target and not run past it.
    harness.Step(4);  // past the end: at the target
    EXPECT_EQ(camGo->transform()->position(), Vector3(0, 0, 20));
    EXPECT_FALSE(ct->moving());
    // No duration arrives in the first frame, without a NaN pose.
    target->transform()->set_position({5, 0, 0});
    lua->CallFunction("Glide", {engine::lua::Value(ct), engine::lua::Value(target->transform()), 0});
    harness.Step();
    // A zero duration cannot be used as a divisor for the progress, so the move has to finish at
    // once.
    EXPECT_EQ(camGo->transform()->position(), Vector3(5, 0, 0));
    EXPECT_FALSE(std::isnan(cam->fieldOfView()));
}

TEST_F(GuideAndCameraScriptTest, TheFaceAnimationPlaysForwardsOrBackwardsAndMissingClipsAreLogged) {
    GameObject* camGo = GameObject::Create("cam");
    auto* ct = camGo->AddComponent<zirvel::CameraTranslate>();
    // With no Animation component on the object the call only logs a warning, and the script
    // carries on.
    lua->CallFunction("Face", {engine::lua::Value(ct), true});
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Warning, "has no animation"));
    auto* anim = camGo->AddComponent<engine::Animation>();
    // Automatic play is off so that the clip can only be started by the script call below.
    anim->playAutomatically = false;
    engine::AnimationClip* clip = engine::AnimationClip::Create("nielian", 1.2f);
    anim->AddClip(clip, "nielian");
    anim->set_clip(clip);
    lua->CallFunction("Face", {engine::lua::Value(ct), true});
    EXPECT_TRUE(anim->IsPlaying("nielian"));
    EXPECT_FLOAT_EQ(anim->GetState("nielian")->speed, 1.5f);
    harness.set_frameTime(0.1);
    // Eight frames of 0.1 s reach the end at 0.8 s; the ninth keeps rounding from deciding the
    // check.
    harness.Step(9);  // 1.2 s at 1.5: done after 0.8 s
    EXPECT_FALSE(anim->isPlaying());
    lua->CallFunction("Face", {engine::lua::Value(ct), false});
    EXPECT_FLOAT_EQ(anim->GetState("nielian")->speed, -1.5f);
    harness.Step();
    // Backward play starts from the end of the clip: one 0.1 s frame at speed -1.5 takes 0.15 s
    // off 1.2 s.
    EXPECT_NEAR(anim->GetState("nielian")->time, 1.2f - 0.15f, 1e-4);
}

}  // namespace

namespace {

// Gyro looks the facade function up by the name it is given, so one script function serves both
// the stop and the refresh.
constexpr const char* kFacade = R"(
function Main() end
function Gyro(op) Zirvel.CoreUtil[op]() end
function Levels(on) Zirvel.CoreUtil.ToggleLevelCamera(on) end
function Ease(tr) Zirvel.CoreUtil.MoveCamera(tr, Vector3.New(0, 0, 2), 0) end
)";

class CameraFacadeTest : public boottest::BootFixture {};

TEST_F(CameraFacadeTest, TheFacadeForwardsToTheGyroscopeTheRegistryAndTheCameraMoves) {
    Content(kFacade);
    Pack();
    ASSERT_NE(GameZirvel::game(), nullptr);
    zirvel::LuaManager* lua = GameZirvel::existing()->luaManager.get();
    // Without the input manager nothing happens; with it the force stop and resume reach it.
    lua->CallFunction("Gyro", {"ForceStopGyro"});
    // The stop must not create the manager as a side effect; existing() only looks, while
    // Instance() on the next line makes one.
    EXPECT_EQ(zirvel::UserInputManager::existing(), nullptr);
    zirvel::UserInputManager::Instance()->OpenGyro();
    lua->CallFunction("Gyro", {"ForceStopGyro"});
    EXPECT_FALSE(zirvel::UserInputManager::existing()->HasGyro());
    lua->CallFunction("Gyro", {"RefreshGyro"});
    // The forced stop only suspends the gyroscope: after OpenGyro, a refresh is enough to bring it
    // back.
    EXPECT_TRUE(zirvel::UserInputManager::existing()->HasGyro());
    GameObject* level = GameObject::Create("level");
    level->AddComponent<engine::Camera>();
    level->AddComponent<zirvel::LevelCamera>();
    lua->CallFunction("Levels", {false});
    EXPECT_FALSE(level->activeSelf());
    // The object was switched off by the call before, so the registry has to keep inactive level
    // cameras or this call could not find it.
    lua->CallFunction("Levels", {true});
    EXPECT_TRUE(level->activeSelf());
    GameObject* cam = GameObject::Create("cam");
    cam->AddComponent<zirvel::CameraChangeState>();
    harness.Step();
    lua->CallFunction("Ease", {engine::lua::Value(cam->transform())});
    harness.Step();
    // With a time of 0 the move has arrived after a single frame, and the target is given in local
    // coordinates.
    EXPECT_EQ(cam->transform()->localPosition(), Vector3(0, 0, 2));
}

}  // namespace
