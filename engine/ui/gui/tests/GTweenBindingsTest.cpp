/*
 * Runs Lua scripts against the tween bindings and checks the results from C++. A script creates
 * tweens and leaves them in Lua globals, Step advances time by quarter-second frames, and the test
 * then reads the tween's fields or the script's counters back through the same Lua state. Tweens
 * run in a manager shared by the whole program, so the fixture clears it after each test. Script
 * errors show up either in the harness log or through pcall.
 */
#include "engine/ui/gui/GTweenBindings.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/lua/Class.h"
#include "engine/ui/gui/GTween.h"
#include "engine/ui/gui/TweenManager.h"
#include "testkit/GameHarness.h"

using namespace engine;

namespace {

// A bare engine object for tweens to target. The name it is registered under is the one the
// destroyed-object error reports.
struct Emitter : Object {
    Emitter() : Object("emitter") {}
};

class GTweenBindingsTest : public ::testing::Test {
protected:
    // A frame of 0.25 s is exact in binary, so values after whole steps can be compared closely:
    // Step(2) is half a second.
    GTweenBindingsTest() : h(testkit::HarnessOptions{.frameTime = 0.25}) {
        gui::BindGTween(lua);
        lua::Class<Emitter>(lua, "Emitter");
    }
    // The destructor body runs before the members go, so the tweens are cleared while the Lua
    // state holding their callbacks still exists.
    ~GTweenBindingsTest() override { gui::GTween::Clean(); }

    template <class T>
    T Eval(const std::string& expr) {
        // The expression's value passes through one global, which the next Eval overwrites.
        lua.DoString("__result = " + expr);
        return lua.GetGlobal<T>("__result");
    }

    testkit::GameHarness h;
    lua::State lua;
};

TEST_F(GTweenBindingsTest, ScriptTweenWithEaseCallbacksAndValues) {
    lua.DoString(R"(
        starts, updates, done, last = 0, 0, 0, nil
        t = GuiKit.GTween.To(0, 8, 1)
            :SetEase(GuiKit.EaseType.Linear)
            :OnStart(function() starts = starts + 1 end)
            :OnUpdate(function(tw) updates = updates + 1; last = tw.value.x end)
            :OnComplete(function(tw) done = done + 1; ended = tw.completed and tw.allCompleted end)
    )");
    // After 0.5 s of 1 s the value is 8 * 0.5 = 4, and the last frame alone added 8 * 0.25 = 2.
    h.Step(2);
    EXPECT_EQ(lua.GetGlobal<int>("starts"), 1);
    EXPECT_FLOAT_EQ(lua.GetGlobal<float>("last"), 4.0f);
    EXPECT_FLOAT_EQ(Eval<float>("t.normalizedTime"), 0.5f);
    EXPECT_FLOAT_EQ(Eval<float>("t.deltaValue.x"), 2.0f);
    EXPECT_FLOAT_EQ(Eval<float>("t.endValue.x"), 8.0f);
    EXPECT_FALSE(Eval<bool>("t.completed"));
    // The tween ends on the fourth frame overall, so the fifth adds no update and the count stays
    // at 4.
    h.Step(3);
    EXPECT_EQ(lua.GetGlobal<int>("done"), 1);
    EXPECT_TRUE(lua.GetGlobal<bool>("ended"));
    EXPECT_EQ(lua.GetGlobal<int>("updates"), 4);
    // Back in the pool: the script's handle does nothing and reads finished.
    EXPECT_TRUE(Eval<bool>("t.completed"));
    lua.DoString("t:SetDuration(5):Kill(true)");
    EXPECT_EQ(lua.GetGlobal<int>("done"), 1);
}

TEST_F(GTweenBindingsTest, RepeatYoyoVectorsAndShake) {
    lua.DoString(R"(
        y = GuiKit.GTween.To({x = 0, y = 0}, {x = 2, y = 4}, 0.5)
            :SetEase(GuiKit.EaseType.Linear):SetRepeat(-1, true)
        s = GuiKit.GTween.Shake({x = 1, y = 1, z = 1}, 0.2, 0.5)
        c = GuiKit.GTween.To({r = 0, g = 0, b = 0, a = 0}, {r = 1, g = 1, b = 1, a = 1}, 1)
            :SetEase(GuiKit.EaseType.Linear)
    )");
    h.Step(3);
    // At 0.75 s the first 0.5 s pass has reached 4 and the yoyo pass is halfway back, at 2.
    EXPECT_FLOAT_EQ(Eval<float>("y.value.vec2.y"), 2.0f);
    EXPECT_FLOAT_EQ(Eval<float>("c.value.color.a"), 0.75f);
    // repeat is a Lua keyword, so the field can only be read with brackets.
    EXPECT_EQ(Eval<int>("y[\"repeat\"]"), -1);
    EXPECT_TRUE(Eval<bool>("s.completed"));
    EXPECT_FALSE(Eval<bool>("y.completed"));
    lua.DoString("y:Kill()");
    EXPECT_EQ(gui::TweenManager::runningCount(), 1u);
}

TEST_F(GTweenBindingsTest, TargetOfAScriptTweenAutoKillsAndIsFoundAndKilledByTarget) {
    auto* fx = new Emitter();
    lua.SetGlobal("fx", fx);
    lua.DoString(R"(
        done = false
        a = GuiKit.GTween.To(0, 1, 1):SetTarget(fx):OnComplete(function() done = true end)
        b = GuiKit.GTween.DelayedCall(0.25):SetTarget(fx, GuiKit.TweenPropType.Alpha)
    )");
    EXPECT_TRUE(Eval<bool>("GuiKit.GTween.IsTweening(fx)"));
    EXPECT_TRUE(Eval<bool>("GuiKit.GTween.IsTweening(fx, GuiKit.TweenPropType.Alpha)"));
    // The wait of a DelayedCall is a delay, not a duration, so duration reads 0.
    EXPECT_TRUE(Eval<bool>("GuiKit.GTween.GetTween(fx, GuiKit.TweenPropType.Alpha).duration == 0"));
    EXPECT_TRUE(Eval<bool>("a.target == fx"));
    lua.DoString("GuiKit.GTween.Kill(fx, GuiKit.TweenPropType.Alpha, false)");
    EXPECT_TRUE(Eval<bool>("b.completed == false"));
    Object::DestroyImmediate(fx);
    // A destroyed target is refused with the script error that names it.
    EXPECT_TRUE(Eval<bool>("select(2, pcall(GuiKit.GTween.GetTween, fx)):find("
                           "'destroyed object of class Emitter %(argument 1 of GuiKit.GTween.GetTween%)') ~= nil"));
    // Nil is accepted and finds nothing, whereas a destroyed object raises an error.
    EXPECT_TRUE(Eval<bool>("GuiKit.GTween.GetTween(nil) == nil"));
    // Six frames are 1.5 s, past the 1 s duration, so done would be true had the tween outlived
    // its target.
    h.Step(6);
    EXPECT_FALSE(lua.GetGlobal<bool>("done"));
    EXPECT_EQ(gui::TweenManager::runningCount(), 0u);
}

TEST_F(GTweenBindingsTest, DelayedCallPauseSeekAndAFailingScriptCallback) {
    lua.DoString(R"(
        fired = 0
        d = GuiKit.GTween.DelayedCall(0.5):OnComplete(function() fired = fired + 1 end)
        p = GuiKit.GTween.To(0, 1, 1):SetEase(GuiKit.EaseType.Linear):SetPaused(true)
        GuiKit.GTween.To(0, 1, 0.25):OnUpdate(function() error("script tween failed") end)
    )");
    // Half a second fires the delayed call even though another tween's callback raised an error
    // meanwhile. The paused tween has not moved.
    h.Step(2);
    EXPECT_EQ(lua.GetGlobal<int>("fired"), 1);
    EXPECT_FLOAT_EQ(Eval<float>("p.value.x"), 0.0f);
    EXPECT_TRUE(Eval<bool>("p.paused"));
    // Seek moves a paused tween at once, with no frame in between.
    lua.DoString("p:Seek(0.5)");
    EXPECT_FLOAT_EQ(Eval<float>("p.value.x"), 0.5f);
    EXPECT_TRUE(h.log().Contains("script tween failed"));
}

}  // namespace
