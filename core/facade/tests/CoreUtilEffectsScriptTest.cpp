// The facade's effect rows as a game's scripts call them, on effects placed from packed
// templates: playing and pausing now or after a UI tween, playing once to the end with its
// callback and its UI target, stopping, restarting, removing pooled and plain objects, and the
// clip area on the particle materials.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actor/EffectItem.h"
#include "core/lua/LuaManager.h"
#include "core/root/tests/BootFixture.h"
#include "engine/assets/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "resources/PrefabPoolManager.h"
#include "scene/EffectClip.h"

namespace {

using engine::GameObject;
using engine::ParticleSystem;
using engine::lua::Value;
using nlohmann::json;
using zirvel::GameZirvel;

// Templates are registered and placed under this prefix plus a file name. The pool is asked for
// its parked count with the same full path, so the spelling has to match in all three uses.
const std::string kFx = "Assets/GameRes/vfx/prefabs/";

// Globals in this script carry the test's state: fx keeps placed effects by name for later calls,
// calls counts finished Once callbacks. Place can return fx[name] straight away because the
// LoadPrefabSync callback has run by then. UiByPath cannot rely on that, so it stores "pending"
// first and UiReady waits for the change; a nil result becomes false, which ends the wait too.
// Play leaves the time argument out when none is given, so PlayEffect is reached with one argument
// as well as with two.
constexpr const char* kMain = R"(
function Main() end
local CU = Zirvel.CoreUtil
fx = {}
calls = 0

function Place(name, path)
  CU.LoadPrefabSync(path, function(go) fx[name] = go end)
  return fx[name]
end
function Play(name, time)
  if time == nil then CU.PlayEffect(fx[name]) else CU.PlayEffect(fx[name], time) end
end
function Pause(name, time) CU.PauseEffect(fx[name], time) end
function Stop(name) CU.StopEffect(fx[name]) end
function Restart(name) CU.RestartEffect(fx[name]) end
function Destroy(name) CU.DestroyGameObject(fx[name]) end

-- Plays once; the callback counts. `target`: "window", "graph", "none", or "gone" (a window
-- disposed before the end).
function Once(name, target)
  local t = nil
  if target == "window" or target == "gone" then t = LuaWindow.New() t.name = "shopWindow" end
  if target == "graph" then t = GGraph.New() t.name = "badge" end
  CU.PlayEffectOnce(fx[name], t, function() calls = calls + 1 end)
  if target == "gone" then t:Dispose() end
end
function OnceFailing(name) CU.PlayEffectOnce(fx[name], nil, function() error("the callback broke") end) end
function OnceWithoutCallback(name) CU.PlayEffectOnce(fx[name], nil, nil) end
function Calls() return calls end

function Clip(name, w, h) CU.SetEffectClip(fx[name], Vector3.New(5, 5, 5), w, h) end

function UiByPath(path)
  fx.ui = "pending"
  CU.CreateUIEffectByPath(path, function(e) fx.ui = e or false end)
end
function UiReady() return fx.ui ~= "pending" end
function Get(name) return fx[name] end
function Remove(name) CU.RemoveUIEffect(fx[name]) end

-- The state scripts read back, and the clip component's own operation.
function State(name)
  local ps = fx[name]:GetComponent("ParticleSystem")
  return string.format("%s %s %s %s %.1f", tostring(ps.isPlaying), tostring(ps.isPaused), tostring(ps.isStopped),
    tostring(ps.isEmitting), ps.time)
end
function ClipDirect(name, w, h)
  local clip = fx[name]:GetComponent("Zirvel.EffectClip")
  clip:SetArea(Vector3.zero, w, h)
  local ok, err = pcall(function() clip.nothing = 1 end)
  return ok
end

function Try(f, ...)
  local ok, err = pcall(f, ...)
  if ok then return "ok" end
  return tostring(err)
end
function BadCalls()
  return table.concat({
    Try(CU.PlayEffect),
    Try(CU.PlayEffect, "spark"),
    Try(CU.PlayEffect, fx.spark, "soon"),
    Try(CU.PauseEffect, fx.spark),
    Try(CU.PlayEffectOnce, fx.spark),
    Try(CU.PlayEffectOnce, fx.spark, 3, nil),
    Try(CU.SetEffectClip, fx.clip, 1, 2, 3),
    Try(CU.RemoveUIEffect, {}),
    -- nothing given: nothing done, no error
    Try(CU.PlayEffect, nil), Try(CU.PlayEffect, nil, 1), Try(CU.PauseEffect, nil, 0), Try(CU.StopEffect, nil),
    Try(CU.PlayEffectOnce, nil, nil, nil), Try(CU.RestartEffect, nil), Try(CU.RemoveUIEffect, nil),
    Try(CU.SetEffectClip, nil, Vector3.zero, 1, 1),
  }, "\n")
end
function DestroyedCalls(name)
  return table.concat({
    Try(CU.PlayEffect, fx[name]), Try(CU.PlayEffect, fx[name], 1), Try(CU.PauseEffect, fx[name], 0),
    Try(CU.StopEffect, fx[name]), Try(CU.PlayEffectOnce, fx[name], nil, nil), Try(CU.RestartEffect, fx[name]),
    Try(CU.RemoveUIEffect, fx[name]), Try(CU.SetEffectClip, fx[name], Vector3.zero, 1, 1),
  }, "\n")
end
)";

// Both times are in seconds. The system neither loops nor plays on awake, so a placed effect rests
// in the stopped state until a script plays it; the tests that expect isStopped before a delayed
// play depend on that.
json Particles(float delay, float lifetime) {
    return {{"type", "ParticleSystem"},
            {"fields", {{"main", {{"startDelay", delay}, {"startLifetime", lifetime}, {"loop", false}, {"playOnAwake", false}}}}}};
}

// The text after the last newline is pushed too, even when empty: 16 results joined by 15 newlines
// give 16 lines, and an empty text gives one empty line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1) out.push_back(text.substr(from, nl - from));
    out.push_back(text.substr(from));
    return out;
}

// SetUp packs the templates and the script and checks that the game came up. The helpers then call
// script functions by name, and an effect is known to both sides by its key in fx: C++ holds the
// pointer, Lua the table entry.
class CoreUtilEffectsScriptTest : public boottest::BootFixture {
protected:
    void SetUp() override {
        // At 0.1 s a frame, Step(n) advances n tenths of a second. The step counts in the tests
        // are worked out from this value and have to change with it.
        harness.set_frameTime(0.1);
        // The first particle system is the root's; the child has one of its own.
        content.Json(kFx + "spark.prefab",
                     {{"name", "spark"},
                      {"components", {Particles(1, 2)}},
                      {"children", {{{"name", "inner"}, {"components", {Particles(0, 1)}}}}}});
        // Neither object here has a particle system, which serves the tests where the rows must do
        // nothing, the removal of an object outside the pool, and the clip row on an effect
        // without the area child.
        content.Json(kFx + "plain.prefab", {{"name", "plain"}, {"children", {{{"name", "mesh"}}}}});
        // No system on the root; an inactive child's comes before an active one's.
        json deep = {{"name", "deep"}, {"components", {Particles(0, 4)}}};
        json on = {{"name", "on"}, {"components", {Particles(0, 4)}}, {"children", json::array({deep})}};
        json off = {{"name", "off"}, {"active", false}, {"components", {Particles(0, 1)}}};
        // "off" has to stay ahead of "on": a search that ignored the active state would then pick
        // "off", and the nested tests would notice.
        content.Json(kFx + "nested.prefab", {{"name", "nested"}, {"children", json::array({off, on})}});
        // Four nines differ from any area the tests set, so a write that reached the template's
        // own material would show.
        content.Json("Assets/GameRes/vfx/materials/noise.mat", {{"shader", "Zirvel/Standard"}, {"vectors", {{"_Area", {9, 9, 9, 9}}}}});
        // The root, "noise (1)" and "dots" all refer to this one material, so an area set for one
        // effect must go to copies, not to the shared asset.
        const json renderer = {{"type", "ParticleSystemRenderer"},
                               {"fields", {{"sharedMaterials", {{{"$asset", "Assets/GameRes/vfx/materials/noise.mat"}}}}}}};
        // Inactive on purpose: the clip area is expected on this renderer as well, unlike playing,
        // which passes inactive systems by.
        json dots = {{"name", "dots"}, {"active", false}, {"components", {Particles(0, 1), renderer}}};
        json noise = {{"name", "noise (1)"}, {"components", {Particles(0, 1), renderer}}, {"children", json::array({dots})}};
        json glow = {{"name", "glow"}, {"children", json::array({noise})}};
        content.Json(kFx + "clip.prefab",
                     {{"name", "clip"}, {"components", {Particles(0, 1), renderer}}, {"children", json::array({glow})}});
        Content(kMain);
        Pack();
        // A fatal failure in SetUp keeps the test body from running, so the helpers may use
        // existing() without a check of their own.
        ASSERT_NE(GameZirvel::game(), nullptr);
        // A script that broke while starting would leave the functions above undefined; printing
        // the stored message shows the cause instead of a string of empty results.
        ASSERT_TRUE(GameZirvel::existing()->scriptStartFailure.empty()) << GameZirvel::existing()->scriptStartFailure;
    }

    // A call without a result and a function that returns nothing both come back as an empty
    // vector. Code that indexes [0] therefore needs a script function that returns a value.
    std::vector<Value> Call(const std::string& fn, std::vector<Value> args = {}) {
        auto r = GameZirvel::existing()->luaManager->CallFunction(fn, args);
        return r ? *r : std::vector<Value>{};
    }
    // The object also stays in fx under the given name, which is how the later calls address it. A
    // failed load is recorded as a test failure and returns null. The pointer is good only while
    // the object lives.
    GameObject* Place(const std::string& name, const std::string& file) {
        auto r = Call("Place", {Value(name), Value(kFx + file)});
        GameObject* go = r.empty() ? nullptr : r[0].AsObject<GameObject>();
        EXPECT_NE(go, nullptr) << file;
        return go;
    }
    // The child is a path from the effect's root, such as "on/deep"; an empty one means the root
    // itself. Inactive children are found too. A missing child or a missing component gives null.
    static ParticleSystem* Ps(GameObject* go, const std::string& child = "") {
        engine::Transform* t = child.empty() ? go->transform() : go->transform()->Find(child);
        return t ? t->gameObject()->GetComponent<ParticleSystem>() : nullptr;
    }
    int Calls() { return static_cast<int>(Call("Calls")[0].AsNumber()); }
};

TEST_F(CoreUtilEffectsScriptTest, PlayNowOrAfterTheTweenTime) {
    GameObject* a = Place("a", "spark.prefab");
    GameObject* b = Place("b", "spark.prefab");
    GameObject* c = Place("c", "spark.prefab");
    Call("Play", {Value("a")});
    Call("Play", {Value("b"), Value(0)});
    // Checked without a frame in between, so a time of 0 must act within the call just as no time
    // does. The system counts as playing although its start delay of 1 s has not passed.
    EXPECT_TRUE(Ps(a)->isPlaying());
    EXPECT_TRUE(Ps(b)->isPlaying());
    // Playing the first system plays the ones below it too.
    EXPECT_TRUE(Ps(a, "inner")->isPlaying());

    // 0.5 s is five frames. The checks come after three and after eight, clear of the frame where
    // the tween ends.
    Call("Play", {Value("c"), Value(0.5)});
    harness.Step(3);
    EXPECT_TRUE(Ps(c)->isStopped());
    harness.Step(5);
    EXPECT_TRUE(Ps(c)->isPlaying());
}

TEST_F(CoreUtilEffectsScriptTest, ADelayedPlayOfAnEffectDestroyedMeanwhileDoesNothing) {
    Place("a", "spark.prefab");
    GameObject* keep = Place("keep", "spark.prefab");
    Call("Play", {Value("a"), Value(0.5)});
    Call("Play", {Value("keep"), Value(0.5)});
    // The destroy comes between scheduling and the due time, so the pending play must cope with a
    // target that has gone.
    Call("Destroy", {Value("a")});
    harness.Step(10);
    // The second effect is the control: it had the same delay, so its playing proves that ten
    // frames were enough for the destroyed one's turn to come.
    EXPECT_TRUE(Ps(keep)->isPlaying());
    // The destroyed effect is now refused by every row.
    for (const std::string& e : Lines(Call("DestroyedCalls", {Value("a")})[0].AsString()))
        EXPECT_NE(e.find("attempt to use a destroyed object of class GameObject (argument 1 of Zirvel.CoreUtil."), std::string::npos)
            << e;
}

TEST_F(CoreUtilEffectsScriptTest, PauseNowOrLaterAndStop) {
    GameObject* a = Place("a", "spark.prefab");
    Call("Play", {Value("a")});
    // 0.4 s is four frames: still playing after two, paused after seven.
    Call("Pause", {Value("a"), Value(0.4)});
    harness.Step(2);
    EXPECT_TRUE(Ps(a)->isPlaying());
    harness.Step(5);
    EXPECT_TRUE(Ps(a)->isPaused());
    Call("Play", {Value("a")});
    // A negative time pauses within the call, like 0; no frame runs before the check.
    Call("Pause", {Value("a"), Value(-1)});
    EXPECT_TRUE(Ps(a)->isPaused());
    Call("Stop", {Value("a")});
    EXPECT_TRUE(Ps(a)->isStopped());
    EXPECT_TRUE(Ps(a, "inner")->isStopped());

    // Without a particle system nothing happens (and nothing fails).
    Place("plain", "plain.prefab");
    for (const char* fn : {"Play", "Stop", "Restart"}) Call(fn, {Value("plain")});
    Call("Pause", {Value("plain"), Value(0)});
    // With no system to play, the callback does not come at all, not even at once. Forty frames
    // are 4 s, longer than the 2.9 s a spark takes.
    Call("Once", {Value("plain"), Value("none")});
    harness.Step(40);
    EXPECT_EQ(Calls(), 0);
}

TEST_F(CoreUtilEffectsScriptTest, TheFirstSystemIsTheFirstOfTheActiveOnes) {
    GameObject* n = Place("n", "nested.prefab");
    Call("Play", {Value("n")});
    // The root has no system, so the one played is found by searching. "deep" plays because it
    // lies below "on".
    EXPECT_TRUE(Ps(n, "off")->isStopped());
    EXPECT_TRUE(Ps(n, "on")->isPlaying());
    EXPECT_TRUE(Ps(n, "on/deep")->isPlaying());
    Call("Stop", {Value("n")});
    EXPECT_TRUE(Ps(n, "on")->isStopped());
}

TEST_F(CoreUtilEffectsScriptTest, PlayOncePausesAfterDelayAndLifetimeLessOneFrameThenCalls) {
    GameObject* a = Place("a", "spark.prefab");
    harness.Step(1);  // the frame's time step is 0.1 s
    // Start delay 1 s and lifetime 2 s: the pause comes 2.9 s later.
    Call("Once", {Value("a"), Value("window")});
    EXPECT_TRUE(Ps(a)->isPlaying());
    // 1 + 2 - 0.1 = 2.9 s, or 29 frames, so the checks stand at 26 and 32. Still playing at 26
    // also shows that the root's times count: the child's 0 + 1 s would have ended long before.
    harness.Step(26);
    EXPECT_TRUE(Ps(a)->isPlaying());
    EXPECT_EQ(Calls(), 0);
    harness.Step(6);
    EXPECT_TRUE(Ps(a)->isPaused());
    EXPECT_EQ(Calls(), 1);
    // Another 3 s would be enough for a repeated run to end, so the unchanged count shows the
    // callback comes once per call.
    harness.Step(30);
    EXPECT_EQ(Calls(), 1);

    // Without a callback the pause still comes.
    Call("OnceWithoutCallback", {Value("a")});
    EXPECT_TRUE(Ps(a)->isPlaying());
    harness.Step(32);
    EXPECT_TRUE(Ps(a)->isPaused());
}

TEST_F(CoreUtilEffectsScriptTest, AScriptErrorInThePlayOnceCallbackIsLoggedAndTheGameGoesOn) {
    GameObject* a = Place("a", "spark.prefab");
    GameObject* b = Place("b", "spark.prefab");
    Call("OnceFailing", {Value("a")});
    // Both effects have the same times and start in the same frame, so they fall due together. The
    // error from the first must not cost the second its pause or its callback; the count of 1 is
    // the second's.
    Call("Once", {Value("b"), Value("none")});
    harness.Step(32);
    EXPECT_TRUE(Ps(a)->isPaused());
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Exception, "the callback broke"));
    EXPECT_TRUE(Ps(b)->isPaused());
    EXPECT_EQ(Calls(), 1);
}

TEST_F(CoreUtilEffectsScriptTest, PlayOnceBoundToAWindowEndsUnfinishedWhenTheWindowIsDisposed) {
    GameObject* a = Place("a", "spark.prefab");
    Call("Once", {Value("a"), Value("gone")});
    // Four seconds pass the 2.9 s mark. Disposing the window ended the wait itself, so neither the
    // pause nor the callback comes and the effect plays on.
    harness.Step(40);
    EXPECT_EQ(Calls(), 0);
    EXPECT_TRUE(Ps(a)->isPlaying());
    // No warning means a LuaWindow was accepted as target, so the missing callback is due to the
    // disposal and not to a refused target.
    EXPECT_FALSE(harness.log().Contains("play effect to action warning"));
}

TEST_F(CoreUtilEffectsScriptTest, PlayOnceWithAnotherUiObjectWarnsAndRunsWithoutTarget) {
    GameObject* a = Place("a", "spark.prefab");
    Call("Once", {Value("a"), Value("graph")});
    // The warning is logged within the call, before a frame runs, and carries the object's name
    // and type. After it the effect takes the usual 2.9 s, pause and callback included.
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Warning,
                                       "play effect to action warning: target type badge (GGraph) not support"));
    harness.Step(32);
    EXPECT_TRUE(Ps(a)->isPaused());
    EXPECT_EQ(Calls(), 1);
}

TEST_F(CoreUtilEffectsScriptTest, RestartClearsRewindsAndPlaysEveryActiveSystem) {
    GameObject* n = Place("n", "nested.prefab");
    Call("Play", {Value("n")});
    harness.Step(10);
    EXPECT_GT(Ps(n, "on")->time(), 0.5f);
    // Pausing first makes the restart prove two things: that it resumes a paused system and that
    // it sets the time back. With no frame in between, the time read below must still be about
    // zero.
    Call("Pause", {Value("n"), Value(0)});
    Call("Restart", {Value("n")});
    for (const char* child : {"on", "on/deep"}) {
        EXPECT_TRUE(Ps(n, child)->isPlaying()) << child;
        EXPECT_LT(Ps(n, child)->time(), 1e-4f) << child;
    }
    EXPECT_TRUE(Ps(n, "off")->isStopped());
}

TEST_F(CoreUtilEffectsScriptTest, RemovingAPooledEffectParksItAndAPlainOneIsDestroyedAtTheEndOfTheFrame) {
    Call("UiByPath", {Value(kFx + "spark.prefab")});
    // Loading by path may take several frames; the limit of 60 turns a load that never answers
    // into a failure instead of a hang.
    ASSERT_TRUE(harness.StepUntil([&] { return Call("UiReady")[0].AsBool(); }, 60));
    GameObject* pooled = Call("Get", {Value("ui")})[0].AsObject<GameObject>();
    ASSERT_NE(pooled, nullptr);
    ASSERT_NE(pooled->GetComponent<zirvel::EffectItem>(), nullptr);
    GameObject* plain = Place("plain", "plain.prefab");
    // Raw pointers would dangle after the removal. A Ref reads null once its object is destroyed,
    // which is what the last checks compare.
    engine::Ref<GameObject> pooledRef(pooled), plainRef(plain);
    Call("Remove", {Value("ui")});
    Call("Remove", {Value("plain")});
    // Parking happens within the call, while a plain object lives on until the frame ends; the
    // order of these checks around Step(1) matters.
    EXPECT_EQ(zirvel::PrefabPoolManager::Instance()->ParkedCount(kFx + "spark.prefab"), 1u);
    EXPECT_TRUE(plainRef.get() != nullptr);  // still there until the frame ends
    harness.Step(1);
    EXPECT_TRUE(pooledRef.get() != nullptr);
    EXPECT_EQ(plainRef.get(), nullptr);
}

TEST_F(CoreUtilEffectsScriptTest, TheClipAreaGoesToTheParticleMaterialsUnderTheAreaChild) {
    GameObject* fx = Place("clip", "clip.prefab");
    // The template carries no clip component, so the one found after the call was added by the
    // row.
    EXPECT_EQ(fx->GetComponent<zirvel::EffectClip>(), nullptr);
    Call("Clip", {Value("clip"), Value(3), Value(4)});
    auto* clip = fx->GetComponent<zirvel::EffectClip>();
    ASSERT_NE(clip, nullptr);
    // A renderer without materials of its own answers (-1, -1, -1, -1), which tells "never
    // touched" apart from an area that was set.
    auto area = [&](const std::string& child) {
        auto* r = fx->transform()->Find(child)->gameObject()->GetComponent<engine::ParticleSystemRenderer>();
        return r->hasOwnMaterials() ? r->material()->GetVector("_Area") : engine::Vector4(-1, -1, -1, -1);
    };
    // Width goes to the second component and height to the fourth, the others are 0. The script's
    // position (5, 5, 5) leaves no trace in these numbers.
    EXPECT_EQ(area("glow/noise (1)"), engine::Vector4(0, 3, 0, 4));
    EXPECT_EQ(area("glow/noise (1)/dots"), engine::Vector4(0, 3, 0, 4));
    // The root is not under the area child; the template's material keeps its value.
    EXPECT_EQ(area(""), engine::Vector4(-1, -1, -1, -1));
    auto* shared = fx->GetComponent<engine::ParticleSystemRenderer>()->sharedMaterial();
    EXPECT_EQ(shared->GetVector("_Area"), engine::Vector4(9, 9, 9, 9));
    // A second call reuses the component.
    Call("Clip", {Value("clip"), Value(5), Value(6)});
    EXPECT_EQ(fx->GetComponents<zirvel::EffectClip>().size(), 1u);
    EXPECT_EQ(area("glow/noise (1)"), engine::Vector4(0, 5, 0, 6));
    // Without the area child the component is added and nothing else changes.
    GameObject* plain = Place("plain", "plain.prefab");
    Call("Clip", {Value("plain"), Value(1), Value(1)});
    EXPECT_NE(plain->GetComponent<zirvel::EffectClip>(), nullptr);
    EXPECT_FALSE(harness.log().Contains("not available yet"));
}

TEST_F(CoreUtilEffectsScriptTest, ScriptsReadTheParticleStateAndSetTheClipArea) {
    GameObject* a = Place("a", "spark.prefab");
    // The fields are isPlaying, isPaused, isStopped, isEmitting and the time with one decimal.
    // Fifteen frames give 1.5, so the time includes the start delay; a pause ends emitting but
    // keeps the time.
    EXPECT_EQ(Call("State", {Value("a")})[0].AsString(), "false false true false 0.0");
    Call("Play", {Value("a")});
    harness.Step(15);  // past the start delay of 1 s
    EXPECT_EQ(Call("State", {Value("a")})[0].AsString(), "true false false true 1.5");
    Call("Pause", {Value("a"), Value(0)});
    EXPECT_EQ(Call("State", {Value("a")})[0].AsString(), "false true false false 1.5");
    (void)a;

    GameObject* fx = Place("clip", "clip.prefab");
    // ClipDirect fetches the component from the effect, so the facade's row has to run first to
    // add it.
    Call("Clip", {Value("clip"), Value(1), Value(1)});
    // The returned flag belongs to the write of an unknown field, which must be refused; the area
    // set just before it still counts.
    EXPECT_FALSE(Call("ClipDirect", {Value("clip"), Value(7), Value(8)})[0].AsBool());
    auto* r = fx->transform()->Find("glow/noise (1)")->gameObject()->GetComponent<engine::ParticleSystemRenderer>();
    EXPECT_EQ(r->material()->GetVector("_Area"), engine::Vector4(0, 7, 0, 8));
}

TEST_F(CoreUtilEffectsScriptTest, WrongArgumentsRaiseTheBindingsErrorAndNilIsNothing) {
    // Both effects must be in place: with a nil first argument the wrong calls would no longer be
    // wrong only in their other arguments.
    Place("spark", "spark.prefab");
    Place("clip", "clip.prefab");
    std::vector<std::string> r = Lines(Call("BadCalls")[0].AsString());
    // Eight wrong calls come first, then eight with nil. The check is fatal because the loop below
    // indexes the first eight, and the names must keep the order of BadCalls.
    ASSERT_EQ(r.size(), 16u);
    const char* names[] = {"PlayEffect", "PlayEffect", "PlayEffect", "PauseEffect", "PlayEffectOnce", "PlayEffectOnce",
                           "SetEffectClip", "RemoveUIEffect"};
    for (size_t i = 0; i < 8; ++i)
        EXPECT_NE(r[i].find(std::string("invalid arguments to method: Zirvel.CoreUtil.") + names[i]), std::string::npos)
            << i << ": " << r[i];
    for (size_t i = 8; i < r.size(); ++i) EXPECT_EQ(r[i], "ok") << i;
}

}  // namespace
