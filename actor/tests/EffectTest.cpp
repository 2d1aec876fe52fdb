/*
 * Drives visual effects from Lua entry points down to pooled prefab instances, and checks particle
 * playback against a clock stepped by hand. For the effects, SetUp registers configurations and
 * prefabs, then boots a script whose table r collects what the callbacks deliver. A test starts an
 * effect through that script, steps frames until the answer has come, and then inspects the C++
 * component on the returned object. Loads are asynchronous, so a result has to be waited for
 * before it is read. Both fixtures fix the frame at 0.25 s, which turns durations into whole
 * numbers of frames: a one-second effect is over within five steps.
 */
#include <gtest/gtest.h>

#include <string>

#include "actor/Actor.h"
#include "actor/EffectManager.h"
#include "engine/base/Mathf.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "render/tests/RenderFixture.h"
#include "resources/PrefabPoolManager.h"
#include "testkit/LogCapture.h"

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using zirvel::EffectItem;
using zirvel::EffectManager;
using json = nlohmann::json;

const std::string kCfg = "Assets/GameRes/vfx/configs/";
const std::string kFx = "Assets/GameRes/vfx/prefabs/";

// Wraps the given fields in the type tag of an effect configuration. The bad_kind asset is written
// without this helper because it needs a different tag.
json Config(json fields) { return {{"type", "EffectConfigItem"}, {"fields", std::move(fields)}}; }

// A template with a particle system at double speed and a rendered child.
json FxTemplate(const std::string& name, json components = json::array()) {
    // The particle system goes after the components passed in. The speed of 2, unlike a neutral 1,
    // lets a test tell a restored speed from one that was merely reset.
    components.push_back({{"type", "ParticleSystem"}, {"fields", {{"main", {{"simulationSpeed", 2}}}}}});
    return {{"name", name},
            {"components", components},
            {"children", {{{"name", "mesh"}, {"components", {{{"type", "MeshRenderer"}}}}}}}};
}

// Gives each test a fresh script state with two actors, hero as the source of effects and foe as
// the optional target. Lua holds the callback results, and the helpers below fetch them by calling
// script functions.
class EffectTest : public rendertest::RenderFixture {
protected:
    void SetUp() override {
        harness.set_frameTime(0.25);
        // Effects are pooled by prefab path, not by configuration name. That is why hit_fire01 and
        // smoke can share fire.prefab, and both auras ring.prefab.
        content.Json(kFx + "fire.prefab", FxTemplate("fire"));
        content.Json(kFx + "ring.prefab", FxTemplate("ring"));
        content.Json(kFx + "arrow.prefab", FxTemplate("arrow"));
        content.Json(kFx + "panel.prefab", FxTemplate("panel"));
        // The offset and the doubled scale are distinct from the defaults, so the placement test
        // can see that each was applied: head at 2 plus offset 1 gives a height of 3.
        content.Json(kCfg + "hit/hit_fire01.asset",
                     Config({{"effectPath", kFx + "fire.prefab"}, {"duration", 1}, {"spawnSocket", "Bip_Head"},
                             {"offset", {0, 1, 0}}, {"scale", {2, 2, 2}}}));
        content.Json(kCfg + "smoke/smoke.asset", Config({{"effectPath", kFx + "fire.prefab"}, {"duration", 0.5}}));
        // The two auras differ in name alone. Removing one by name must therefore go by the
        // configuration name, since type, space and prefab are the same.
        content.Json(kCfg + "aura/aura_ring.asset", Config({{"effectPath", kFx + "ring.prefab"}, {"type", "Buff"}, {"space", "Self"}}));
        content.Json(kCfg + "aura/aura_other.asset", Config({{"effectPath", kFx + "ring.prefab"}, {"type", "Buff"}, {"space", "Self"}}));
        content.Json(kCfg + "fly/fly_arrow.asset",
                     Config({{"effectPath", kFx + "arrow.prefab"}, {"type", "Anim"}, {"animType", "FlyToTarget"},
                             {"duration", 2}, {"targetRootConfig", "TargetSingle"}, {"targetOffset", {0, 0, 1}}}));
        content.Json(kCfg + "ui/ui_panel.asset", Config({{"effectPath", kFx + "panel.prefab"}, {"type", "Normal"}}));
        // The file exists and parses, but its type is not an effect configuration. This is a
        // different failure from a file that is absent.
        content.Json(kCfg + "bad/bad_kind.asset", {{"type", "LightProbes"}, {"fields", json::object()}});
        // Here the configuration itself is good and the prefab it names is never registered, so
        // the failure comes at the second load.
        content.Json(kCfg + "gone/gone_tpl.asset", Config({{"effectPath", kFx + "missing.prefab"}}));
        // Builds an actor with a head bone nested under a root bone. Sockets are found by bone
        // name, and the head's height of 2 is what the placement test counts on. json::array is
        // spelled out because braces around a single json value can be taken as a copy of it
        // instead of a list of one.
        auto actor = [](const std::string& name) {
            json head = {{"name", "Bip_Head"}, {"transform", {{"position", {0, 2, 0}}}}};
            json root = {{"name", "Bip_Root"}, {"children", json::array({head})}};
            return json{{"name", name}, {"components", json::array({{{"type", "Actor"}}})}, {"children", json::array({root})}};
        };
        content.Json("Assets/GameRes/t/hero.prefab", actor("hero"));
        content.Json("Assets/GameRes/t/foe.prefab", actor("foe"));
        // Content is registered before this point because Setup loads both actor prefabs
        // synchronously. Start stores "e or false": a nil would leave no entry in the list, and
        // StartedCount would then never show that a failed load had answered. The UI functions use
        // the string "pending" for no answer yet, and UiByPath turns nil into "none" so that the
        // two can be told apart.
        Boot(R"(
r = {}
function Place(path) local o Zirvel.CoreUtil.LoadPrefabSync(path, function(go) o = go end) return o end
function Setup()
  r.hero = Place("Assets/GameRes/t/hero.prefab")
  r.foe = Place("Assets/GameRes/t/foe.prefab")
  r.started, r.ended = {}, {}
end
function Start(name, withTarget)
  Zirvel.CoreUtil.CreateEffect(r.hero.transform, withTarget and r.foe.transform or nil, name,
    function(e) r.started[#r.started + 1] = e or false end,
    function() r.ended[#r.ended + 1] = name end)
end
function StartedCount() return #r.started end
function EndedCount() return #r.ended end
function Started(i) return r.started[i] end
function RemoveAura(name, fromFoe) Zirvel.CoreUtil.OnAuraRemove(fromFoe and r.foe.transform or r.hero.transform, name) end
function ClearBuffs() Zirvel.CoreUtil.ClearTranBuffEffect(r.hero.transform) end
function UiEffect(name) r.ui = "pending" Zirvel.CoreUtil.CreateUIEffect(name, function(e) r.ui = e or false end) end
function UiByPath(path) r.ui = "pending" Zirvel.CoreUtil.CreateUIEffectByPath(path, function(e) if e == nil then r.ui = "none" else r.ui = e end end) end
function Ui() return r.ui end
function RemoveUi() Zirvel.CoreUtil.RemoveUIEffect(r.ui) end
)");
        Call("Setup");
    }
    // The index is passed straight to Lua, so it counts from 1. An empty result gives nullptr,
    // which callers check before using the object.
    GameObject* Obj(const std::string& fn, int i) {
        auto v = Call(fn, {engine::lua::Value(i)});
        return v.empty() ? nullptr : v[0].AsObject<GameObject>();
    }
    // A missing result gives -1, which cannot be mistaken for a real count of zero.
    int Count(const std::string& fn) {
        auto v = Call(fn);
        return v.empty() ? -1 : static_cast<int>(v[0].AsNumber());
    }
    // Frames, one at a time, until `n` start callbacks have come (the loads are asynchronous).
    void WaitStarted(int n) {
        // The limit of 60 frames, 15 s of game time, keeps a lost callback from hanging the run.
        // The loop ends silently at the limit, so callers assert the count or the object
        // afterwards. Stepping singly also matters: a bigger stride could carry a short effect
        // past its end before the test looks at it.
        for (int i = 0; i < 60 && Count("StartedCount") < n; ++i) harness.Step(1);
    }
    void WaitUi() {
        for (int i = 0; i < 60; ++i) {
            auto v = Call("Ui");
            // Whatever differs from "pending" counts as an answer, including false and "none". The
            // caller still has to check which one it got.
            if (!v.empty() && !(v[0].type() == engine::lua::Value::Type::String && v[0].AsString() == "pending")) return;
            harness.Step(1);
        }
    }
};

// The folder is the part of the name before the first underscore, so a_b_c lies in folder a and
// not in a_b. A name without an underscore is its own folder.
TEST_F(EffectTest, ConfigurationPathFollowsTheNamePrefix) {
    EXPECT_EQ(EffectManager::GetEffectPath("hit_fire01"), "Assets/GameRes/vfx/configs/hit/hit_fire01.asset");
    EXPECT_EQ(EffectManager::GetEffectPath("smoke"), "Assets/GameRes/vfx/configs/smoke/smoke.asset");
    EXPECT_EQ(EffectManager::GetEffectPath("a_b_c"), "Assets/GameRes/vfx/configs/a/a_b_c.asset");
}

TEST_F(EffectTest, TimedEffectIsPlacedOnTheSocketLivesItsDurationAndGoesBackToThePool) {
    Call("Start", {engine::lua::Value("hit_fire01"), engine::lua::Value(false)});
    WaitStarted(1);
    ASSERT_EQ(Count("StartedCount"), 1);
    GameObject* fx = Obj("Started", 1);
    ASSERT_NE(fx, nullptr);
    auto* item = fx->GetComponent<zirvel::DurationEffect>();
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->Alive());
    // Under the head bone at 2 m, offset 1 m up, then left in the world (space World).
    EXPECT_NEAR(fx->transform()->position().y, 3.0f, 1e-4f);
    // The socket only sets the starting place. With no parent, the effect does not follow the bone
    // afterwards.
    EXPECT_EQ(fx->transform()->parent(), nullptr);
    EXPECT_NEAR(fx->transform()->localScale().x, 2.0f, 1e-4f);
    EXPECT_EQ(Count("EndedCount"), 0);
    // Five frames make 1.25 s, past the duration of 1 s wherever in the first frame the effect
    // began.
    harness.Step(5);
    EXPECT_FALSE(item->Alive());
    EXPECT_EQ(Count("EndedCount"), 1);
    EXPECT_EQ(zirvel::PrefabPoolManager::Instance()->ParkedCount(kFx + "fire.prefab"), 1u);
    // The next one reuses the parked instance.
    Call("Start", {engine::lua::Value("hit_fire01"), engine::lua::Value(false)});
    WaitStarted(2);
    ASSERT_EQ(Count("StartedCount"), 2);
    // Comparing addresses proves reuse: a second instance made from the same template would pass
    // every other check here.
    EXPECT_EQ(Obj("Started", 2), fx);
    EXPECT_EQ(zirvel::PrefabPoolManager::Instance()->ParkedCount(kFx + "fire.prefab"), 0u);
    // One configuration record for the path, counted per effect made from it.
    auto* m = EffectManager::Existing();
    ASSERT_EQ(m->infoList.size(), 1u);
    // The first effect has already died by now, so 2 shows that going back to the pool does not
    // lower the count.
    EXPECT_EQ(m->infoList[0].refCount, 2);
}

TEST_F(EffectTest, DieTwiceCallsTheEndOnceAndSpeedIsRestored) {
    Call("Start", {engine::lua::Value("smoke"), engine::lua::Value(false)});
    WaitStarted(1);
    GameObject* fx = Obj("Started", 1);
    ASSERT_NE(fx, nullptr);
    auto* item = fx->GetComponent<EffectItem>();
    auto* ps = fx->GetComponent<engine::ParticleSystem>();
    // The factor multiplies the speed from the template: 2 times 3 is 6. Dying must bring back 2,
    // otherwise the next user of the pooled instance would start from 6 and the factors would pile
    // up.
    item->InitSpeed(3.0f);
    EXPECT_NEAR(ps->main().simulationSpeed, 6.0f, 1e-4f);
    item->Die();
    // An effect may be ended by hand and by its timer, so the second call must not run the end
    // callback again.
    item->Die();
    EXPECT_EQ(Count("EndedCount"), 1);
    EXPECT_NEAR(ps->main().simulationSpeed, 2.0f, 1e-4f);
}

// An aura is identified by its name together with the actor it was started from. One removal ends
// all matching auras, so the count goes from 3 to 1 and not to 2.
TEST_F(EffectTest, AurasEndByNameAndSource) {
    Call("Start", {engine::lua::Value("aura_ring"), engine::lua::Value(false)});
    Call("Start", {engine::lua::Value("aura_ring"), engine::lua::Value(false)});
    Call("Start", {engine::lua::Value("aura_other"), engine::lua::Value(false)});
    WaitStarted(3);
    ASSERT_EQ(Count("StartedCount"), 3);
    auto* m = EffectManager::Existing();
    EXPECT_EQ(m->buffEffects.size(), 3u);
    // Self space: the aura stays with the actor.
    EXPECT_NE(Obj("Started", 1)->transform()->parent(), nullptr);
    // Another source removes nothing.
    Call("RemoveAura", {engine::lua::Value("aura_ring"), engine::lua::Value(true)});
    EXPECT_EQ(m->buffEffects.size(), 3u);
    Call("RemoveAura", {engine::lua::Value("aura_ring"), engine::lua::Value(false)});
    EXPECT_EQ(m->buffEffects.size(), 1u);
    EXPECT_EQ(Count("EndedCount"), 2);
    // The third start was aura_other. It is still alive after the two aura_ring effects went,
    // which shows that the name was compared.
    EXPECT_TRUE(Obj("Started", 3)->GetComponent<zirvel::BuffEffect>()->Alive());
    Call("ClearBuffs");
    EXPECT_EQ(m->buffEffects.size(), 0u);
    EXPECT_EQ(Count("EndedCount"), 3);
}

TEST_F(EffectTest, FlyingEffectHitsAtNinetyFivePercentThenDies) {
    std::vector<std::string> hits;
    // The handler is static and shared by all AnimEffect instances. It records source, target and
    // configuration, and the checks below count how often it was called.
    zirvel::AnimEffect::actorHitTarget = [&](zirvel::Actor* from, const std::string& cfg, zirvel::Actor* to, int32_t) {
        hits.push_back(from->gameObject()->name() + ">" + to->gameObject()->name() + ":" + cfg);
    };
    Call("Start", {engine::lua::Value("fly_arrow"), engine::lua::Value(true)});
    WaitStarted(1);
    GameObject* fx = Obj("Started", 1);
    ASSERT_NE(fx, nullptr);
    auto* item = fx->GetComponent<zirvel::AnimEffect>();
    ASSERT_NE(item, nullptr);
    // The frames spent waiting for the load may already have advanced the timer. Starting again
    // from zero makes the sums below exact: 95% of the 2 s duration is 1.9 s, reached on the
    // nineteenth step of 0.1 s.
    item->timer = 0.0f;
    for (int i = 0; i < 18; ++i) item->Step(0.1f);  // 1.8 s
    EXPECT_TRUE(hits.empty());
    item->Step(0.1f);  // 1.9 s
    EXPECT_EQ(hits.size(), 1u);
    EXPECT_TRUE(item->Alive());
    item->Step(0.1f);  // 2 s
    EXPECT_FALSE(item->Alive());
    // The last step is past the 95% mark too, so an unchanged count proves that the hit is
    // reported once per flight.
    EXPECT_EQ(hits.size(), 1u);
    // A handler left in place would keep a reference to hits after that vector is gone.
    zirvel::AnimEffect::actorHitTarget = nullptr;
}

TEST_F(EffectTest, SingleTargetEndPointIsChosenAtEachPlay) {
    Call("Start", {engine::lua::Value("fly_arrow"), engine::lua::Value(true)});
    WaitStarted(1);
    GameObject* fx = Obj("Started", 1);
    ASSERT_NE(fx, nullptr);
    auto* item = fx->GetComponent<zirvel::AnimEffect>();
    // The foe stands at the origin, so the end point is just the configured target offset, 1 along
    // z.
    EXPECT_NEAR(item->endPoint.z, 1.0f, 1e-4f);
    item->QuickDie();
    // The target moves: the next play of the parked instance aims at its new place.
    GameObject* foe = nullptr;
    {
        auto r = zirvel::GameZirvel::existing()->luaManager->lua()->DoString("return r.foe");
        ASSERT_FALSE(r.empty());
        foe = r[0].AsObject<GameObject>();
    }
    // The move comes while the instance is parked. An end point kept from the first play would
    // still be 1, whereas a newly chosen one is 5 plus the offset 1, making 6.
    foe->transform()->set_position(Vector3(0, 0, 5));
    Call("Start", {engine::lua::Value("fly_arrow"), engine::lua::Value(true)});
    WaitStarted(2);
    ASSERT_EQ(Obj("Started", 2), fx);
    EXPECT_NEAR(item->endPoint.z, 6.0f, 1e-4f);
}

// The rows fail at different stages: no configuration file, a file of the wrong type, and a
// configuration whose prefab is missing. In each case the start callback still comes, without an
// object, and the end callback comes too, so a script waiting on either is not left hanging.
TEST_F(EffectTest, FailedLoadsAnswerWithNoEffectAndEndAtOnce) {
    testkit::LogCapture log;
    struct Row { const char* name; };
    for (Row row : {Row{"missing_one"}, Row{"bad_kind"}, Row{"gone_tpl"}}) {
        int before = Count("StartedCount");
        int endedBefore = Count("EndedCount");
        Call("Start", {engine::lua::Value(row.name), engine::lua::Value(false)});
        // Counts are taken relative to the previous row, because r.started keeps growing within
        // the test.
        WaitStarted(before + 1);
        ASSERT_EQ(Count("StartedCount"), before + 1) << row.name;
        auto v = Call("Started", {engine::lua::Value(before + 1)});
        ASSERT_FALSE(v.empty());
        EXPECT_FALSE(v[0].AsObject<GameObject>()) << row.name;
        EXPECT_EQ(Count("EndedCount"), endedBefore + 1) << row.name;
    }
}

TEST_F(EffectTest, UiEffectsArePreparedUnstartedAndReturnToThePool) {
    Call("UiEffect", {engine::lua::Value("ui_panel")});
    WaitUi();
    auto v = Call("Ui");
    ASSERT_FALSE(v.empty());
    GameObject* panel = v[0].AsObject<GameObject>();
    ASSERT_NE(panel, nullptr);
    auto* item = panel->GetComponent<EffectItem>();
    ASSERT_NE(item, nullptr);
    // The object is handed over with its component attached but not yet running; a UI effect is
    // not started by its creation.
    EXPECT_FALSE(item->Alive());
    Call("RemoveUi");
    EXPECT_EQ(zirvel::PrefabPoolManager::Instance()->ParkedCount(kFx + "panel.prefab"), 1u);
    // By path, without a configuration.
    Call("UiByPath", {engine::lua::Value(kFx + "ring.prefab")});
    WaitUi();
    v = Call("Ui");
    GameObject* ring = v.empty() ? nullptr : v[0].AsObject<GameObject>();
    ASSERT_NE(ring, nullptr);
    // The ring template has no EffectItem of its own, so the component must have been added on the
    // way.
    EXPECT_NE(ring->GetComponent<EffectItem>(), nullptr);
    // An empty file name answers at once with nothing.
    Call("UiByPath", {engine::lua::Value("Assets/GameRes/vfx/.prefab")});
    // There is no WaitUi here on purpose: the answer must already be in place when the call
    // returns, without a frame in between.
    v = Call("Ui");
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(v[0].AsString(), "none");
}

}  // namespace

namespace {

// Uses a parent and a child system with different start settings, so that calls which reach the
// children can be told from calls which do not.
class ParticlePlaybackTest : public rendertest::RenderFixture {
protected:
    void SetUp() override {
        harness.set_frameTime(0.25);
        // At speed 2 a frame of 0.25 s moves the system's time by 0.5. Emission runs from the
        // delay of 1 to delay plus duration, 3, so the phases fall on frame boundaries that the
        // test can step to.
        json mainModule = {{"simulationSpeed", 2}, {"startDelay", 1}, {"duration", 2}, {"loop", false}, {"startLifetime", 0.5}};
        json burst = {{"type", "ParticleSystem"}, {"fields", {{"main", mainModule}}}};
        json sparks = {{"type", "ParticleSystem"}, {"fields", {{"main", {{"playOnAwake", false}}}}}};
        json child = {{"name", "sparks"}, {"components", json::array({sparks})}};
        content.Json("Assets/GameRes/vfx/prefabs/burst.prefab",
                     {{"name", "burst"}, {"components", json::array({burst})}, {"children", json::array({child})}});
        Boot("function Main() end");
    }
};

TEST_F(ParticlePlaybackTest, PackedEmitterPlaysPausesStopsAndSimulatesOnTheGameClock) {
    engine::GameObject* go = Place("Assets/GameRes/vfx/prefabs/burst.prefab");
    ASSERT_NE(go, nullptr);
    auto* ps = go->GetComponent<engine::ParticleSystem>();
    auto* sparks = go->transform()->Find("sparks")->gameObject()->GetComponent<engine::ParticleSystem>();
    EXPECT_NEAR(ps->main().startLifetime, 0.5f, 1e-6f);
    // Playing from its awakening; the child waits to be played.
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_TRUE(sparks->isStopped());
    harness.Step(1);  // 0.25 s at double speed
    EXPECT_NEAR(ps->time(), 0.5f, 1e-4f);
    EXPECT_FALSE(ps->isEmitting());  // still in its start delay
    harness.Step(2);
    EXPECT_NEAR(ps->time(), 1.5f, 1e-4f);
    EXPECT_TRUE(ps->isEmitting());
    // Pausing holds the time at 1.5 through two frames; the later Play goes on from there and does
    // not start again.
    ps->Pause();
    harness.Step(2);
    EXPECT_NEAR(ps->time(), 1.5f, 1e-4f);
    EXPECT_TRUE(ps->isPaused());
    ps->Play();
    EXPECT_TRUE(sparks->isPlaying());  // with its children
    harness.Step(2);
    EXPECT_NEAR(ps->time(), 2.5f, 1e-4f);
    // The time is now 3.5, beyond the end at 3.
    harness.Step(2);
    EXPECT_FALSE(ps->isEmitting());  // the cycle does not loop: over at 3 s
    // The argument false keeps the call to this system. The child started by Play goes on, while
    // the parent's time returns to 0.
    ps->Stop(false);
    EXPECT_TRUE(ps->isStopped());
    EXPECT_TRUE(sparks->isPlaying());
    EXPECT_NEAR(ps->time(), 0.0f, 1e-6f);
    // The given time is scaled by the speed as well, so 0.5 s becomes 1.0. The system is left
    // paused, not playing.
    ps->Simulate(0.5f);
    EXPECT_NEAR(ps->time(), 1.0f, 1e-4f);
    EXPECT_TRUE(ps->isPaused());
    // With the last argument false the step is added to the current state: 1.0 plus 0.25 times 2
    // is 1.5. A restart would have given 0.5.
    ps->Simulate(0.25f, true, false);
    EXPECT_NEAR(ps->time(), 1.5f, 1e-4f);
    ps->Clear();
    EXPECT_TRUE(ps->isPaused());
}

}  // namespace
