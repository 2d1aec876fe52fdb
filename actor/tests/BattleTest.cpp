/*
 * Runs battle skills end to end: generated JSON assets and a Lua script are packed, the game
 * boots, and Lua calls on Actor drive its BattleCom while the tests step a fixed clock. Results
 * are read from two sides, the script's global log of hits and skill ends, and engine state such
 * as timers, pool counts, bindings and load reference counts. A test first calls Describe, which
 * builds the content and places the actors, then PlaceMap if it needs a camera, then Attack and
 * WaitRunning before it steps to chosen skill times. The cases cover configuration loading, a
 * melee skill, the timeline phase and its early endings, pooled effects, hit ratios and failing
 * content.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "actor/Actor.h"
#include "actor/BattleCom.h"
#include "actor/EffectItem.h"
#include "actor/EffectManager.h"
#include "actor/SkillManager.h"
#include "actor/SkillSequenceConfigItem.h"
#include "core/lua/LuaManager.h"
#include "core/root/GameTypes.h"
#include "core/root/GameZirvel.h"
#include "core/root/tests/BootFixture.h"
#include "engine/assets/Instantiate.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/TimelineAsset.h"
#include "engine/vcam/VirtualCamera.h"
#include "resources/PrefabPoolManager.h"
#include "resources/ResourceManager.h"
#include "scene/LevelManager.h"
#include "scene/MapLoader2.h"
#include "story/AudioManager.h"
#include "story/TimelineClipAssets.h"
#include "story/TimelineManager.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using engine::lua::Value;
using json = nlohmann::json;
using zirvel::Actor;
using zirvel::BattleCom;
using zirvel::GameZirvel;

// Directory constants end with a slash because asset names are appended to them directly.
const std::string kSkills = "Assets/GameRes/skillconfigs/";
const std::string kCfg = "Assets/GameRes/vfx/configs/";
const std::string kFx = "Assets/GameRes/vfx/prefabs/";
const std::string kRig = "Assets/GameRes/skill/vcam/beam_rig.prefab";
const std::string kTimeline = "Assets/GameRes/skill/timeline/beam.playable";
const std::string kSound = "Assets/GameRes/audio/skill/slash.wav";

// A reference to another asset, written as an object with a single $asset key in place of the
// field's value.
json Asset(const std::string& path) { return {{"$asset", path}}; }
// Wraps bare fields in the typed form that a skill asset has on disk, so a test lists just the
// fields that differ from the defaults.
json Skill(json fields) { return {{"type", "SkillSequenceConfigItem"}, {"fields", std::move(fields)}}; }

// The battle module records what it hears in the global `log`.
const char* kBattleScript = R"(
local BattleScript = {}
function BattleScript.HitTarget(self, ctx, ratio, uid, count)
  log[#log + 1] = string.format("hit %s r%d u%d c%d%s", ctx.name, ratio, uid, count, self == BattleScript and "" or " ?")
end
function BattleScript.SkillEnd(self, ctx, failed)
  log[#log + 1] = "end " .. ctx.name .. (failed and " failed" or "") .. (self == BattleScript and "" or " ?")
end
function BattleScript.PlayCameraAnim(self, clip, tran)
  log[#log + 1] = "camera " .. clip.name .. " " .. tran.gameObject.name
end
return BattleScript
)";

// Global functions that the tests call by name. The actors stay in the global r, so later calls
// reach the same objects. The place helper returns what the callback stored, so it relies on
// LoadPrefabSync running the callback before it returns. Foe indices are Lua's, starting at 1:
// FoePoint(1) concerns foes[0] on the C++ side.
const char* kMain = R"(
r = {}
log = {}
function Main() end
local function place(path) local o Zirvel.CoreUtil.LoadPrefabSync(path, function(go) o = go end) return o end
function Setup()
  r.hero = place("Assets/GameRes/t/hero.prefab"):GetComponent("Actor")
  r.foes = {}
  for i, n in ipairs({"foe1", "foe2", "foe3"}) do r.foes[i] = place("Assets/GameRes/t/" .. n .. ".prefab"):GetComponent("Actor") end
  r.hero:SetUpBattleCom()
  for _, f in ipairs(r.foes) do f:SetUpBattleCom() end
end
function Attack(skill, name, count)
  local t = {}
  for i = 1, count do t[i] = r.foes[i] end
  r.hero:PlayAttack(skill, {name = name}, t)
end
function HitSelf(n) r.hero:ActorHitSelf(n) end
function HitFoe(cfg, i, n) r.hero:ActorHitTarget(cfg, r.foes[i], n) end
function Skip() r.hero:SkipTimeline() end
function InTimeline() return r.hero:IsInSkillTimeline() end
function Log() return table.concat(log, "|") end
function ClearLog() log = {} end
function SetPoint(t) r.hero:SetBattlePoint(t) end
function Point() return r.hero:GetBattlePoint() end
function FoePoint(i) return r.foes[i]:GetBattlePoint() end
function Drop() r.hero:DestroyBattleCom() end
)";

// Fixture shared by the battle tests. The hero and foe pointers are null or empty until Describe
// has run, so Describe comes before every helper that touches an actor.
class BattleTest : public boottest::BootFixture {
protected:
    void SetUp() override {
        zirvel::RegisterGameTypes();  // the content builder checks the game's timeline clips
        // 0.125 is a power of two, so sums of frames are exact in floating point. That lets the
        // tests compare skill times and positions with equality, for example 12 frames give
        // exactly 1.5.
        harness.set_frameTime(0.125);
    }

    // Effects, actors, a map with a talk camera, the rig, the timeline and the skills.
    void Describe(bool withModule = true) {
        auto fx = [&](const std::string& name) {
            content.Json(kFx + name + ".prefab", {{"name", name}, {"children", {{{"name", "mesh"}}}}});
        };
        fx("bolt");
        fx("slash");
        fx("spark");
        fx("flash");
        // The bolt flies for 0.25 s. Fired at 0.5 and 0.75 by the slash skill, both bolts can
        // arrive before that skill ends at 1.5.
        content.Json(kCfg + "fx/fx_bolt.asset",
                     {{"type", "EffectConfigItem"},
                      {"fields",
                       {{"effectPath", kFx + "bolt.prefab"}, {"type", "Anim"}, {"animType", "FlyToTarget"}, {"duration", 0.25},
                        {"targetRootConfig", "TargetSingle"}}}});
        // Five seconds is longer than any skill that uses this effect, so an instance back in the
        // pool earlier was cut by the skill and did not expire by itself.
        content.Json(kCfg + "fx/fx_slash.asset",
                     {{"type", "EffectConfigItem"}, {"fields", {{"effectPath", kFx + "slash.prefab"}, {"duration", 5}}}});
        content.Json(kCfg + "fx/fx_flash.asset",
                     {{"type", "EffectConfigItem"}, {"fields", {{"effectPath", kFx + "flash.prefab"}, {"duration", 5}}}});
        content.Json(kCfg + "hit/hit_spark.asset",
                     {{"type", "EffectConfigItem"}, {"fields", {{"effectPath", kFx + "spark.prefab"}, {"duration", 5}}}});
        auto actor = [&](const std::string& name, Vector3 p) {
            content.Json("Assets/GameRes/t/" + name + ".prefab",
                         {{"name", name},
                          {"transform", {{"position", {p.x, p.y, p.z}}}},
                          {"components", {{{"type", "Actor"}}}}});
        };
        // The hero stands 5 units in front of foe1, looking down the z axis once turned. foe2 and
        // foe3 mirror each other, so the origin is both foe1's place and the midpoint of the three
        // foes.
        actor("hero", {0, 0, 5});
        actor("foe1", {0, 0, 0});
        actor("foe2", {2, 0, 0});
        actor("foe3", {-2, 0, 0});
        json vcam = {{"type", "CinemachineVirtualCamera"}};
        // The child names are part of the set-up: CloseUp and Wide equal the display names of the
        // timeline's shots, and Lights equals the name of its third track.
        content.Json(kRig, {{"name", "rig"},
                            {"transform", {{"position", {0, 2, -3}}}},
                            {"children",
                             {{{"name", "CloseUp"}, {"transform", {{"position", {0, 1, 1}}}}, {"components", {vcam}}},
                              {{"name", "Wide"}, {"transform", {{"position", {0, 4, -6}}}}, {"components", {vcam}}},
                              {{"name", "Lights"}}}}});
        // The brain starts disabled, so a test that finds it enabled knows the skill did it, and a
        // test that finds it disabled again knows the skill gave the camera back. The camera's
        // place (0, 5, -10) is the one checked after each timeline.
        content.Json("Assets/GameRes/t/map.prefab",
                     {{"name", "map"},
                      {"components",
                       {{{"type", "MapLoader2"},
                         {"fields",
                          {{"talkCam", {{"$ref", "TalkCam"}, {"component", "Camera"}}}, {"mapBuildingRoot", {{"$ref", "Buildings"}}}}}}}},
                      {"children",
                       {{{"name", "TalkCam"},
                         {"transform", {{"position", {0, 5, -10}}}},
                         {"components", {{{"type", "Camera"}}, {{"type", "CinemachineBrain"}, {"enabled", false}}}}},
                        {{"name", "Buildings"}},
                        {{"name", "Arena"}, {"transform", {{"position", {10, 0, 0}}}}}}}});
        // Clip assets name their objects by role. The fight's real objects are filled in when the
        // skill's timeline starts.
        json charge = {{"type", "ActorChargeAsset"}, {"fields", {{"selfBinding", "Attacker"}, {"targetBinding", "Enemy1"}}}};
        json flash = {{"type", "TimelineEffectAsset"}, {"fields", {{"targetBinding", "MainCameraTran"}}}};
        // The order of the tracks matters, since binds[i] of a skill applies to track i. Beam
        // starts this timeline at skill time 0.25, so the shot changes from CloseUp to Wide at
        // 0.25 + 0.5 = 0.75 on the skill timer.
        content.Json(kTimeline,
                     {{"tracks",
                       {{{"kind", "CinemachineTrack"},
                         {"name", "Shots"},
                         {"clips",
                          {{{"start", 0}, {"duration", 0.5}, {"displayName", "CloseUp"}},
                           {{"start", 0.5}, {"duration", 1.0}, {"displayName", "Wide"}}}}},
                        {{"kind", "TrackAsset"},
                         {"name", "Charge"},
                         {"clips", {{{"duration", 1}, {"asset", charge}}, {{"duration", 1}, {"asset", flash}}}}},
                        {{"kind", "TrackAsset"}, {"name", "Lights"}}}}});
        content.Json("Assets/GameRes/skill/anim/cam.asset", {{"type", "AnimationClip"}, {"fields", {{"length", 1}}}});
        // The clip is 1 s long while the slash skill allows it 0.25 s, which makes a cut
        // distinguishable from a sound that ran out.
        content.Audio(kSound, 1.0);
        content.Json(zirvel::AudioManager::kMixerPath,
                     {{"groups", {"Master", "Master/music", "Master/sound", "Master/effect"}},
                      {"parameters", {{"AM_MusicVolume", 0}, {"AM_SoundVolume", 0}, {"AM_EffectVolume", 0}, {"AM_PitchBend", 0}}}});
        content.Json(zirvel::AudioManager::kSoundEffectItemPath,
                     {{"name", "SoundEffectItem"},
                      {"components",
                       {{{"type", "AudioSource"}},
                        {{"type", "SoundEffectItem"}, {"fields", {{"audioPlayer", {{"$ref", ""}, {"component", "AudioSource"}}}}}}}}});
        // A melee skill: move-in, a multi-target cut, two bullets, a shake, a reaction, a sound.
        content.Json(kSkills + "slash.asset",
                     Skill({{"actionName", "attack"},
                            {"isRangeSkill", false},
                            {"triggerMoveTime", 0.25},
                            {"moveDuration", 0.5},
                            {"duration", 1.5},
                            {"cameraAnimation", Asset("Assets/GameRes/skill/anim/cam.asset")},
                            {"hitRatioList", {{{"hitRatio", 30}}, {{"hitRatio", 70}, {"modifiers", "crit"}}}},
                            {"effectSequence",
                             {{{"effectConfigName", "fx_bolt"}, {"invokeTime", 0.75}, {"isBullet", true}},
                              {{"effectConfigName", "fx_slash"}, {"invokeTime", 0.25}, {"isMultiTargetSpawn", true}},
                              {{"effectConfigName", "fx_bolt"}, {"invokeTime", 0.5}, {"isBullet", true}}}},
                            {"shakeScreenPoints", {{{"amplitude", 0.2}, {"duration", 0.25}, {"invokeTime", 0.25}}}},
                            {"hitAnimPoints", {{{"invokeTime", 0.25}}}},
                            {"soundEffectPoints", {{{"path", kSound}, {"invokeTime", 0.25}, {"duration", 0.25}}}}}));
        // The timeline phase runs from 0.25 to 1.5 inside a 2 s skill, which leaves half a second
        // after the phase to check that the skill goes on. It names no camera animation and no
        // bullets, so its script log is a single end line.
        json beam = {{"actionName", "cast"},
                     {"duration", 2.0},
                     {"timelineAsset", Asset(kTimeline)},
                     {"triggerSkillTimelineTime", 0.25},
                     {"SkillTimelineEndTime", 1.5},
                     {"binds", {"MainCamera", "Attacker", "VcamsTrackName"}},
                     {"vcamPrefabPath", kRig},
                     {"hitRatioList", {{{"hitRatio", 5}}}},
                     {"shakeScreenPoints", {{{"amplitude", 0.1}, {"duration", 0.5}, {"invokeTime", 0.5}}}}};
        content.Json(kSkills + "beam.asset", Skill(beam));
        // The same skill without a camera rig, used to show that a rig from an earlier skill does
        // not leak into the next one.
        json bare = beam;
        bare.erase("vcamPrefabPath");
        content.Json(kSkills + "bare.asset", Skill(bare));
        // Lasts 0.75 s, shorter than its timeline end time of 1.5, so the skill finishes while the
        // timeline phase is still open. The shake point is dropped with it.
        json brief = beam;
        brief["duration"] = 0.75;
        brief["shakeScreenPoints"] = json::array();
        content.Json(kSkills + "brief.asset", Skill(brief));
        // No actionName: this one loads properly but must never start running.
        content.Json(kSkills + "idle.asset", Skill({{"duration", 0.5}}));
        // Two flashes of one template: the first lives 0.05 s, the second 1 s.
        content.Json(kSkills + "flicker.asset",
                     Skill({{"actionName", "attack"},
                            {"duration", 1.0},
                            {"effectSequence",
                             {{{"effectConfigName", "fx_flash"}, {"invokeTime", 0.25}, {"overrideDuration", 0.05}},
                              {{"effectConfigName", "fx_flash"}, {"invokeTime", 0.5}, {"overrideDuration", 1.0}}}}}));
        // Ten seconds, or 80 frames, keeps this skill running while a test works on it, and it
        // leaves out hitRatioList on purpose.
        content.Json(kSkills + "noratio.asset", Skill({{"actionName", "attack"}, {"duration", 10}}));
        // A valid asset of the wrong type, so the load succeeds but yields no skill.
        content.Json(kSkills + "notskill.asset", {{"type", "EffectConfigItem"}, {"fields", json::object()}});
        // Leaving the module out lets a test see how the battle component starts without its
        // script.
        if (withModule) content.Lua("Assets/Lua/main/app/battle/BattleScript.lua", kBattleScript);
        Content(kMain);
        // Content has to be complete by this point. A test with assets of its own writes them
        // before it calls Describe.
        Pack();
        ASSERT_NE(GameZirvel::game(), nullptr);
        ASSERT_TRUE(GameZirvel::existing()->scriptStartFailure.empty()) << GameZirvel::existing()->scriptStartFailure;
        Call("Setup");
        // Instances may carry the (Clone) suffix or the plain prefab name, so both are tried, here
        // and for the foes.
        hero = engine::GameObject::Find("hero(Clone)") ? engine::GameObject::Find("hero(Clone)")->GetComponent<Actor>()
                                                         : nullptr;
        if (!hero) hero = engine::GameObject::Find("hero")->GetComponent<Actor>();
        for (const char* n : {"foe1", "foe2", "foe3"}) {
            GameObject* go = engine::GameObject::Find(std::string(n) + "(Clone)");
            if (!go) go = engine::GameObject::Find(n);
            foes.push_back(go->GetComponent<Actor>());
        }
    }

    // Calls a global Lua function. A failed call gives an empty list, so indexing [0] is reserved
    // for functions that are known to return a value.
    std::vector<Value> Call(const std::string& fn, std::vector<Value> args = {}) {
        auto r = GameZirvel::existing()->luaManager->CallFunction(fn, args);
        return r ? *r : std::vector<Value>{};
    }
    // The whole script log as one string with bars between entries, empty when nothing was heard
    // since the last ClearLog.
    std::string Log() { return Call("Log")[0].AsString(); }
    // Asked from the actor on each use, because the component can be destroyed during a test and
    // is null from then on.
    BattleCom* com() const { return hero->battleCom(); }
    // Passes the skill's name a second time as the context's name. The script writes that name
    // into its log, so each line tells which attack it belongs to. The targets are the first foes
    // in order.
    void Attack(const std::string& skill, int targets) { Call("Attack", {skill, skill, targets}); }
    // Steps until the skill runs (its configuration and rig load first).
    void WaitRunning() {
        // The ASSERT macros leave the enclosing function with a plain return, so this helper has
        // to return void. It stops in the first frame of the running state, before the skill timer
        // has moved from 0.
        ASSERT_TRUE(harness.StepUntil([&] { return com()->state() == zirvel::SkillPretendingState::PRETENDING; }, 30));
    }
    // Steps until the skill timer has reached `t` (one frame is 0.125 s).
    void StepTo(float t) {
        // Also stops when the skill leaves the running state, which would otherwise loop forever
        // if it ended before t. Since t is a multiple of the frame time in these tests, the timer
        // lands on it exactly: from 0.25 to 0.5 takes two steps.
        while (com()->state() == zirvel::SkillPretendingState::PRETENDING && com()->skillTimer() < t) {
            harness.Step(1);
            // Sampled after each frame because a sound can come and go between the two times a
            // test looks at.
            soundsSeen = std::max(soundsSeen, com()->sounds().size());
        }
    }
    // Gives 0 both for a path with no load record and for a record nobody holds, so the tests can
    // treat either as released.
    int Refs(const std::string& path) const {
        const auto* info = GameZirvel::game()->resManager->FindLoadInfo(path);
        return info ? info->refCount : 0;
    }
    // The log text expected when one bullet reaches all three foes, in foe order. Each entry ends
    // with a bar so that several results can be joined, for example the hits of count 1 followed
    // by those of count 2.
    std::string Hits(const std::string& skill, int ratio, int count) {
        std::string s;
        for (Actor* f : foes) s += "hit " + skill + " r" + std::to_string(ratio) + " u" + std::to_string(f->uid) + " c" + std::to_string(count) + "|";
        return s;
    }
    // The entries of a log, sorted (hits of one bullet reach the targets in no fixed order).
    static std::vector<std::string> Sorted(const std::string& log) {
        // Splits at the bars and keeps empty pieces: the loop runs while from equals the size, so
        // "a|" gives "a" and "", and an empty log gives one empty entry. Both sides of a
        // comparison must therefore have the same number of bars.
        std::vector<std::string> parts;
        size_t from = 0;
        while (from <= log.size()) {
            size_t bar = log.find('|', from);
            if (bar == std::string::npos) bar = log.size();
            parts.push_back(log.substr(from, bar - from));
            from = bar + 1;
        }
        std::sort(parts.begin(), parts.end());
        return parts;
    }
    // The map as a level would hold it: current, its talk camera the current camera.
    zirvel::MapLoader2* PlaceMap() {
        // The loaded object is the template. The level gets an instance of it, and the returned
        // pointer is that instance's component.
        auto* t = dynamic_cast<GameObject*>(GameZirvel::existing()->resManager->LoadSync("Assets/GameRes/t/map.prefab"));
        EXPECT_NE(t, nullptr);
        auto* map = engine::Instantiate(t)->GetComponent<zirvel::MapLoader2>();
        // Needed before a skill with a camera rig starts: without a current map there is no brain
        // for the rig's cameras, which is the case the content fault test covers.
        GameZirvel::existing()->levelManager->SetCurrentMap(map);
        map->set_CurrentCam(map->talkCam.get());
        return map;
    }
    // The single player on the timeline manager of the game object, used by one skill after
    // another. Null while no timeline manager is there.
    static engine::PlayableDirector* Director() {
        auto* tm = GameZirvel::existing()->gameObject()->GetComponent<zirvel::TimelineManager>();
        return tm ? tm->playable.get() : nullptr;
    }

    Actor* hero = nullptr;
    // In the order foe1, foe2, foe3, one lower than the Lua index: foes[1] is what the script
    // calls foe 2.
    std::vector<Actor*> foes;
    size_t soundsSeen = 0;  // the most skill sounds the component held at once
};

// Checks the skill loader's cache and the ordering done by Reset, first on assets and then on
// items built by hand.
TEST_F(BattleTest, ConfigurationsLoadOnceAndAreOrderedByTheExchangeRule) {
    Describe();
    zirvel::SkillManager* skills = zirvel::SkillManager::Instance();
    EXPECT_EQ(zirvel::SkillManager::SkillConfigPath("slash"), "Assets/GameRes/skillconfigs/slash.asset");
    zirvel::SkillSequenceConfigItem* got = nullptr;
    int calls = 0;
    skills->LoadSkillConfigItem("slash", [&](zirvel::SkillSequenceConfigItem* c) {
        got = c;
        ++calls;
    });
    EXPECT_EQ(calls, 0);  // a first request waits for the load
    ASSERT_TRUE(harness.StepUntil([&] { return calls == 1; }, 30));
    ASSERT_NE(got, nullptr);
    // The content form as read: records, the bind values, the defaults.
    EXPECT_EQ(got->actionName, "attack");
    EXPECT_FALSE(got->isRangeSkill);
    ASSERT_EQ(got->hitRatioList.size(), 2u);
    EXPECT_EQ(got->hitRatioList[1].hitRatio, 70);
    EXPECT_EQ(got->hitRatioList[1].modifiers, "crit");
    ASSERT_EQ(got->soundEffectPoints.size(), 1u);
    EXPECT_EQ(got->soundEffectPoints[0].path, kSound);
    EXPECT_NE(got->cameraAnimation.get(), nullptr);
    // The slash asset does not mention a rig, so this is the field's default.
    EXPECT_TRUE(got->vcamPrefabPath.empty());
    // A cached name calls back before the request returns.
    skills->LoadSkillConfigItem("slash", [&](zirvel::SkillSequenceConfigItem* c) {
        EXPECT_EQ(c, got);
        ++calls;
    });
    EXPECT_EQ(calls, 2);

    zirvel::SkillSequenceConfigItem* beam = nullptr;
    skills->LoadSkillConfigItem("beam", [&](zirvel::SkillSequenceConfigItem* c) { beam = c; });
    // The callback pointer is the sign of completion, so the wait ends in the frame the asset
    // arrives.
    ASSERT_TRUE(harness.StepUntil([&] { return beam != nullptr; }, 30));
    EXPECT_EQ(beam->binds, (std::vector<zirvel::BindTarget>{zirvel::BindTarget::MainCamera, zirvel::BindTarget::Attacker,
                                                             zirvel::BindTarget::VcamsTrackName}));
    EXPECT_NE(beam->timelineAsset.get(), nullptr);

    // Orders: equal times are never exchanged directly, so a tie can pass another; shake and
    // reaction points keep their order.
    struct Case {
        std::vector<float> times;
        std::vector<int> order;  // original positions after the ordering
    };
    // The orders agree with comparing each slot with every later one and swapping when the later
    // time is strictly smaller. For 0.2, 0.2, 0.1 the first slot passes over the equal second and
    // swaps with the third, giving 2, 1, 0, and the remaining tie stays. For 0.3, 0.1, 0.3, 0.2
    // the swaps 0 with 1 and then 0 with 3 give 1, 3, 2, 0.
    const Case cases[] = {
        {{0.5f, 0.2f, 0.2f}, {1, 2, 0}},
        {{0.2f, 0.2f, 0.1f}, {2, 1, 0}},  // a stable order would give 2, 0, 1
        {{0.3f, 0.1f, 0.3f, 0.2f}, {1, 3, 2, 0}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        zirvel::SkillSequenceConfigItem item;
        // The original position is stored as the name, so the result can be read back as a list of
        // positions even where times are equal.
        for (size_t i = 0; i < c.times.size(); ++i) {
            item.effectSequence.push_back({std::to_string(i), c.times[i]});
            item.soundEffectPoints.push_back({std::to_string(i), c.times[i]});
        }
        // Times in falling order on purpose: they would be turned round if Reset sorted these
        // lists too.
        item.shakeScreenPoints = {{0, 0, 1.0f}, {0, 0, 0.5f}};
        item.hitAnimPoints = {{1.0f}, {0.5f}};
        item.Reset();
        std::vector<int> effects, sounds;
        for (const auto& p : item.effectSequence) effects.push_back(std::stoi(p.effectConfigName));
        for (const auto& p : item.soundEffectPoints) sounds.push_back(std::stoi(p.path));
        EXPECT_EQ(effects, c.order);
        EXPECT_EQ(sounds, c.order);
        EXPECT_EQ(item.shakeScreenPoints[0].invokeTime, 1.0f);
        EXPECT_EQ(item.hitAnimPoints[0].invokeTime, 1.0f);
    }
    // The shared asset keeps its new order.
    got->Reset();
    // The asset lists the times 0.75, 0.25, 0.5. After the ordering they are 0.25 for the cut,
    // then 0.5 and 0.75 for the two bolts.
    EXPECT_EQ(got->effectSequence[0].effectConfigName, "fx_slash");
    EXPECT_EQ(got->effectSequence[2].invokeTime, 0.75f);

    // An asset of another kind is remembered as none; a missing one is not remembered.
    int none = 0, missing = 0;
    // Two rounds separate a remembered answer from a repeated load: each request must get its
    // callback in both rounds, and the missing file must be reported again in the second.
    for (int round = 0; round < 2; ++round) {
        skills->LoadSkillConfigItem("notskill", [&](zirvel::SkillSequenceConfigItem* c) { none += c == nullptr; });
        // A missing file goes to the failure callback. The success callback must not run, not even
        // with null.
        skills->LoadSkillConfigItem("nope", [&](zirvel::SkillSequenceConfigItem*) { ADD_FAILURE(); }, [&] { ++missing; });
        harness.Step(5);
    }
    EXPECT_EQ(none, 2);
    EXPECT_EQ(missing, 2);
    EXPECT_EQ(harness.log().Count(engine::LogType::Error, "动作文件：nope不存在!"), 2u);
    // The wrong kind leaves an entry under its full path, whereas the missing path leaves none and
    // can be asked for again.
    EXPECT_TRUE(skills->m_Dic.find(zirvel::SkillManager::SkillConfigPath("notskill")) != skills->m_Dic.end());
    EXPECT_TRUE(skills->m_Dic.find(zirvel::SkillManager::SkillConfigPath("nope")) == skills->m_Dic.end());
}

// Follows one attack on three foes along its timer: strike and move-in from 0.25, standing before
// the target by 0.75, end at 1.5 with the hero back at his start.
TEST_F(BattleTest, MeleeSkillMovesInStrikesAndTellsTheScriptEveryHitAndItsEnd) {
    Describe();
    PlaceMap();
    // The effects have been used before: their configurations and pooled instances are at hand,
    // so the skill's effects start in the frame of their time.
    zirvel::PrefabPoolManager* pool = zirvel::PrefabPoolManager::Instance();
    // The counts are what the skill will need at once: one cut on each of three targets, and two
    // bolts for each of three targets. The short duration sends them to the pool, and the wait
    // ends when all nine are parked.
    for (int i = 0; i < 3; ++i) zirvel::EffectManager::Instance()->CreateEffect("fx_slash", hero->transform(), foes[i]->transform(), 0.125f);
    for (int i = 0; i < 6; ++i) zirvel::EffectManager::Instance()->CreateEffect("fx_bolt", hero->transform(), foes[i % 3]->transform(), 0.125f);
    ASSERT_TRUE(harness.StepUntil([&] { return pool->ParkedCount(kFx + "slash.prefab") == 3 && pool->ParkedCount(kFx + "bolt.prefab") == 6; }, 60));
    Attack("slash", 3);
    WaitRunning();
    // The camera animation is handed to the script at the start, together with the hero's
    // transform.
    EXPECT_EQ(Log(), "camera cam hero(Clone)");
    EXPECT_EQ(hero->pendingShow().bodyAnim, "attack");
    EXPECT_TRUE(hero->pendingShow().transition);
    EXPECT_EQ(com()->skillTimer(), 0.0f);

    StepTo(0.25f);  // move-in begins: turned to the target, not moved yet; shake and reaction wait
    // All three parked instances were taken, so the skill drew on the pool.
    EXPECT_EQ(pool->ParkedCount(kFx + "slash.prefab"), 0u);  // the cut started on all three targets
    ASSERT_EQ(com()->effects().size(), 3u);
    EXPECT_EQ(hero->transform()->position(), Vector3(0, 0, 5));
    // The hero stands at z = 5 and the target at z = 0, so facing the target means looking along
    // negative z.
    EXPECT_EQ(hero->transform()->forward(), Vector3(0, 0, -1));
    EXPECT_TRUE(com()->shakes().empty());
    EXPECT_EQ(foes[0]->pendingShow().actionIndex, 0);
    // One frame after their time of 0.25 the shake and the reactions have started.
    StepTo(0.375f);
    EXPECT_EQ(com()->shakes().size(), 1u);
    EXPECT_TRUE(com()->shakes()[0]);
    for (Actor* f : foes) EXPECT_EQ(f->pendingShow().actionIndex, 1) << f->gameObject()->name();  // reacted
    EXPECT_EQ(pool->ParkedCount(kFx + "slash.prefab"), 3u);  // cut 0.1 s after its time; they live 5 s
    StepTo(0.5f);
    // The move covers 4 units, from z = 5 to z = 1, in 0.5 s starting at 0.25. At 0.5 half of it
    // is done: 5 - 2 = 3.
    EXPECT_EQ(hero->transform()->position(), Vector3(0, 0, 3));
    StepTo(0.75f);
    EXPECT_EQ(hero->transform()->position(), Vector3(0, 0, 1));  // 1 in front of the target
    StepTo(1.0f);
    EXPECT_EQ(hero->transform()->position(), Vector3(0, 0, 1));
    EXPECT_EQ(soundsSeen, 1u);  // the audio service played the sound and handed it back
    EXPECT_TRUE(com()->sounds().empty());  // and it was cut after its time
    harness.StepUntil([&] { return com()->state() == zirvel::SkillPretendingState::NONE; }, 20);
    // Each bullet hit every target with the next count and its ratio; then the end.
    EXPECT_EQ(Sorted(Log()), Sorted("camera cam hero(Clone)|" + Hits("slash", 30, 1) + Hits("slash", 70, 2) + "end slash"));
    const std::string heard = Log();
    // The last entry with count 1 stands before the first with count 2. Only the order inside one
    // bullet's group of hits is left open.
    EXPECT_LT(heard.rfind(" c1"), heard.find(" c2"));  // the first bullet's hits come first
    // The end is the very last thing the script hears. Ten characters are the bar plus "end
    // slash".
    EXPECT_EQ(heard.substr(heard.size() - 10), "|end slash");
    // The skill's end puts the hero back where he stood before the move-in.
    EXPECT_EQ(hero->transform()->position(), Vector3(0, 0, 5));
    EXPECT_EQ(hero->transform()->forward(), Vector3(0, 0, -1));  // keeps its rotation
    EXPECT_TRUE(com()->effects().empty());
    EXPECT_TRUE(com()->shakes().empty());
    EXPECT_FALSE(harness.log().Contains(engine::LogType::Error, "[BattleCom]"));
}

// Follows a timeline skill from its start to the end of its phase and into a second skill,
// checking what is bound, what is shown, and that camera, rig and player are all given back.
TEST_F(BattleTest, SkillTimelinePlaysWithItsBindingsAndRigAndGivesTheCameraBack) {
    Describe();
    zirvel::MapLoader2* map = PlaceMap();
    engine::Transform* arena = map->transform()->Find("Arena");
    Call("SetPoint", {Value(arena)});
    EXPECT_EQ(Call("Point")[0].AsObject<engine::Transform>(), arena);
    // An actor whose battle point was not set answers with its own transform.
    EXPECT_EQ(Call("FoePoint", {Value(1)})[0].AsObject<engine::Transform>(), foes[0]->transform());
    engine::Camera* cam = map->talkCam.get();
    auto* brain = cam->GetComponent<engine::CinemachineBrain>();
    Attack("beam", 1);
    WaitRunning();
    // The rig's template is loaded and held before the skill runs, but the instance is made when
    // the timeline starts at 0.25.
    EXPECT_EQ(Refs(kRig), 1);
    EXPECT_EQ(com()->rig(), nullptr);
    StepTo(0.25f);
    engine::PlayableDirector* director = Director();
    ASSERT_NE(director, nullptr);
    auto* timeline = com()->currentSkill()->timelineAsset.get();
    EXPECT_EQ(director->playableAsset(), timeline);
    EXPECT_EQ(director->state(), engine::PlayState::Playing);
    EXPECT_TRUE(Call("InTimeline")[0].AsBool());
    // The rig hangs under the battle point with its template's local pose.
    GameObject* rig = com()->rig();
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig->transform()->parent(), arena);
    EXPECT_EQ(rig->transform()->localPosition(), Vector3(0, 2, -3));
    // Track i is bound to what binds[i] names; the clips to the fight's objects.
    auto tracks = timeline->GetOutputTracks();
    ASSERT_EQ(tracks.size(), 3u);
    // A camera shot track takes the brain as its binding, not the camera object that MainCamera
    // might suggest.
    EXPECT_EQ(director->GetGenericBinding(tracks[0]), brain);
    EXPECT_TRUE(brain->enabled());
    EXPECT_EQ(director->GetGenericBinding(tracks[1]), hero->gameObject());
    // VcamsTrackName looks inside the rig for the child that has the track's own name, here
    // Lights.
    EXPECT_EQ(director->GetGenericBinding(tracks[2]), rig->transform()->Find("Lights")->gameObject());
    // The bindings are written into the clip assets of the loaded timeline, so they are read back
    // from there. Attacker becomes the hero, Enemy1 the first target, and MainCameraTran the
    // transform of the map's current camera.
    auto* charge = dynamic_cast<zirvel::ActorChargeAsset*>(tracks[1]->GetClips()[0].asset.get());
    auto* flash = dynamic_cast<zirvel::TimelineEffectAsset*>(tracks[1]->GetClips()[1].asset.get());
    ASSERT_TRUE(charge && flash);
    EXPECT_EQ(charge->selfGO.get(), hero->gameObject());
    EXPECT_EQ(charge->targetGo.get(), foes[0]->gameObject());
    EXPECT_EQ(flash->targetTran.get(), cam->transform());
    // The shots show the rig's cameras named like them.
    harness.Step(1);
    auto vcamOf = [&](const char* n) { return rig->transform()->Find(n)->GetComponent<engine::CinemachineVirtualCameraBase>(); };
    EXPECT_EQ(brain->ActiveVirtualCamera(), vcamOf("CloseUp"));
    // At skill time 1.0 the timeline has played about 0.75 s, well inside the Wide shot that
    // covers 0.5 to 1.5.
    StepTo(1.0f);
    EXPECT_EQ(brain->ActiveVirtualCamera(), vcamOf("Wide"));
    // The enabled brain drives the real camera, which is why its old place has to be restored
    // afterwards.
    EXPECT_NE(cam->transform()->position(), Vector3(0, 5, -10));
    // A Ref turns false once its object is destroyed, so it can be tested after the rig is gone
    // where the raw pointer could not.
    engine::Ref<GameObject> rigRef(rig);
    StepTo(1.5f);
    // The timeline's end: brain off, the camera where it was, rig gone and released, player cleared.
    EXPECT_FALSE(brain->enabled());
    EXPECT_EQ(cam->transform()->position(), Vector3(0, 5, -10));
    // Destroying the rig takes effect in the next step, so its disappearance is checked one frame
    // after the brain and the camera.
    harness.Step(1);
    EXPECT_FALSE(rigRef);
    EXPECT_EQ(com()->rig(), nullptr);
    EXPECT_EQ(Refs(kRig), 0);
    EXPECT_EQ(director->playableAsset(), nullptr);
    EXPECT_FALSE(director->isValid());
    EXPECT_FALSE(Call("InTimeline")[0].AsBool());
    harness.StepUntil([&] { return com()->state() == zirvel::SkillPretendingState::NONE; }, 20);
    EXPECT_EQ(Log(), "end beam");
    EXPECT_FALSE(harness.log().Contains(engine::LogType::Warning, "[BattleCom]"));

    // The next skill names no rig: it has none, and the earlier template is not used again.
    Call("ClearLog");
    Attack("bare", 1);
    WaitRunning();
    // The template slot was cleared, so the earlier rig cannot be placed again by a skill that
    // names none.
    EXPECT_EQ(com()->rigTemplate(), nullptr);
    StepTo(0.5f);
    EXPECT_EQ(com()->rig(), nullptr);
    EXPECT_TRUE(Call("InTimeline")[0].AsBool());
    harness.StepUntil([&] { return com()->state() == zirvel::SkillPretendingState::NONE; }, 30);
    EXPECT_EQ(Log(), "end bare");
    EXPECT_EQ(Refs(kRig), 0);
}

// Skip moves the skill timer forward to the end of the timeline phase. It acts within that phase
// and leaves the timer alone before and after it.
TEST_F(BattleTest, SkippingEndsTheTimelinePhaseAndStopsTheShakes) {
    Describe();
    zirvel::MapLoader2* map = PlaceMap();
    auto* brain = map->talkCam->GetComponent<engine::CinemachineBrain>();
    Attack("beam", 1);
    WaitRunning();
    Call("Skip");  // outside the timeline phase: nothing
    // The phase opens at 0.25 and the timer still stands at 0, so the call changed nothing.
    EXPECT_EQ(com()->skillTimer(), 0.0f);
    // The shake is due at 0.5 and starts a frame later. It lasts 0.5 s, so it is still going when
    // the skip comes.
    StepTo(0.625f);
    ASSERT_EQ(com()->shakes().size(), 1u);
    engine::gui::GTweenerRef shake = com()->shakes()[0];
    ASSERT_TRUE(shake);
    Call("Skip");
    // The timer jumps from 0.625 to the skill's SkillTimelineEndTime. The player and the shakes
    // stop within the call itself, while brain and rig wait for the next step.
    EXPECT_EQ(com()->skillTimer(), 1.5f);
    EXPECT_TRUE(com()->shakes().empty());
    // The reference may have been emptied or may still point to a tween marked as killed. Either
    // one means the shake no longer moves the camera.
    EXPECT_TRUE(!shake || shake->killed());
    EXPECT_FALSE(Director()->isValid());
    harness.Step(1);  // the next step ends the timeline phase
    EXPECT_FALSE(Call("InTimeline")[0].AsBool());
    EXPECT_FALSE(brain->enabled());
    EXPECT_EQ(com()->rig(), nullptr);
    EXPECT_EQ(Refs(kRig), 0);
    Call("Skip");  // cleared already: nothing
    // A second skip that acted would set the timer to 1.5 again. It has moved on instead, towards
    // the skill's end at 2.0.
    EXPECT_GT(com()->skillTimer(), 1.5f);
    harness.StepUntil([&] { return com()->state() == zirvel::SkillPretendingState::NONE; }, 20);
    EXPECT_EQ(Log(), "end beam");
}

// The skill ends at 0.75, before the timeline end at 1.5 is ever reached, so the skill's own end
// has to do the clean-up.
TEST_F(BattleTest, SkillEndingBeforeItsTimelineStillCleansTheTimelineUp) {
    Describe();
    zirvel::MapLoader2* map = PlaceMap();
    auto* brain = map->talkCam->GetComponent<engine::CinemachineBrain>();
    Attack("brief", 1);
    WaitRunning();
    StepTo(0.5f);
    engine::Ref<GameObject> rig(com()->rig());
    ASSERT_TRUE(rig);
    EXPECT_TRUE(brain->enabled());
    harness.StepUntil([&] { return com()->state() == zirvel::SkillPretendingState::NONE; }, 20);
    EXPECT_EQ(Log(), "end brief");
    EXPECT_FALSE(brain->enabled());
    EXPECT_EQ(map->talkCam->transform()->position(), Vector3(0, 5, -10));
    EXPECT_FALSE(Director()->isValid());
    EXPECT_FALSE(Call("InTimeline")[0].AsBool());
    harness.Step(1);
    EXPECT_FALSE(rig);
    EXPECT_EQ(Refs(kRig), 0);
}

// The clean-up here comes from the new attack: brain, camera and player are checked right after
// the call, before another frame runs and before the new skill has loaded.
TEST_F(BattleTest, ASkillStartedDuringATimelineGivesTheCameraAndTheRigBack) {
    Describe();
    zirvel::MapLoader2* map = PlaceMap();
    auto* brain = map->talkCam->GetComponent<engine::CinemachineBrain>();
    Attack("beam", 1);
    WaitRunning();
    StepTo(0.5f);
    engine::Ref<GameObject> rig(com()->rig());
    ASSERT_TRUE(rig);
    Attack("slash", 1);
    EXPECT_FALSE(brain->enabled());
    EXPECT_EQ(map->talkCam->transform()->position(), Vector3(0, 5, -10));
    EXPECT_FALSE(Director()->isValid());
    EXPECT_FALSE(Call("InTimeline")[0].AsBool());
    harness.Step(1);
    EXPECT_FALSE(rig);
    EXPECT_EQ(Refs(kRig), 0);
    harness.StepUntil([&] { return com()->state() == zirvel::SkillPretendingState::NONE; }, 30);
    // The replaced beam reports no end of its own. The slash joined a clock that was already
    // running, and its log has neither a camera line nor hits.
    EXPECT_EQ(Log(), "end slash");
}

// Two effects of one skill share a single pooled instance in turn. The clean-up record of the
// first must not stop the second.
TEST_F(BattleTest, CuttingAnEffectLeavesItsPooledInstanceAloneOnceItServesAnother) {
    Describe();
    zirvel::PrefabPoolManager* pool = zirvel::PrefabPoolManager::Instance();
    // Leaves exactly one parked instance, so the second flash has to reuse the one that the first
    // gave back.
    zirvel::EffectManager::Instance()->CreateEffect("fx_flash", hero->transform(), foes[0]->transform(), 0.01f);
    ASSERT_TRUE(harness.StepUntil([&] { return pool->ParkedCount(kFx + "flash.prefab") == 1; }, 60));
    Attack("flicker", 1);
    WaitRunning();
    StepTo(0.375f);
    ASSERT_EQ(com()->effects().size(), 1u);
    engine::Ref<zirvel::EffectItem> first = com()->effects()[0].effect;
    StepTo(0.5f);
    // The first flash died by itself and its instance shows the second one when the first's
    // clean-up time comes: the cut passes it by.
    ASSERT_EQ(com()->effects().size(), 1u);
    zirvel::EffectItem* second = com()->effects()[0].effect.get();
    // The same object under a new use: comparing pointers cannot tell the two flashes apart, and
    // still the later one must stay alive.
    EXPECT_EQ(second, first.get());
    EXPECT_TRUE(second->Alive());
    EXPECT_EQ(pool->ParkedCount(kFx + "flash.prefab"), 0u);
    // The skill's end ends what is left of it: the second flash.
    harness.StepUntil([&] { return com()->state() == zirvel::SkillPretendingState::NONE; }, 20);
    // Started at 0.5 with a life of 1 s, this flash would last until 1.5. The skill ends at 1.0,
    // so it was ended by the skill.
    EXPECT_FALSE(second->Alive());
    EXPECT_EQ(pool->ParkedCount(kFx + "flash.prefab"), 1u);
}

// The script can ask for hits itself, and the count it passes selects the ratio. With the ratios
// 30 and 70, count 1 gives 30 and count 2 gives 70.
TEST_F(BattleTest, HitsCountsAndRatiosReachTheScript) {
    Describe();
    Attack("slash", 2);
    WaitRunning();
    const std::string self = std::to_string(hero->uid);
    const std::string foe2 = std::to_string(foes[1]->uid);
    Call("ClearLog");
    // The wrong flag marks counts outside the ratio list, which must add exactly one error to the
    // log.
    struct Case {
        const char* fn;
        int count;
        std::string heard;
        bool wrong;
    };
    // Counts run from 1 to the number of ratios, here 2. Both 0 and 3 fall outside and are
    // reported to the script as count 1 with the first ratio, 30.
    const Case cases[] = {
        {"HitSelf", 1, "hit slash r30 u" + self + " c1", false},
        {"HitSelf", 2, "hit slash r70 u" + self + " c2", false},
        {"HitSelf", 0, "hit slash r30 u" + self + " c1", true},
        {"HitSelf", 3, "hit slash r30 u" + self + " c1", true},
        {"HitFoe", 2, "hit slash r70 u" + foe2 + " c2", false},
    };
    for (const Case& c : cases) {
        Call("ClearLog");
        // Errors add up over the cases, so each one is compared with the number before its own
        // call. No frame is stepped in between, which keeps the skill's own bullets out of the
        // log.
        const size_t errors = harness.log().Count(engine::LogType::Error, "[BattleCom] Wrong hit count");
        if (std::string(c.fn) == "HitSelf")
            Call(c.fn, {c.count});
        else
            Call(c.fn, {"hit_spark", 2, c.count});
        EXPECT_EQ(Log(), c.heard) << c.fn << " " << c.count;
        EXPECT_EQ(harness.log().Count(engine::LogType::Error, "[BattleCom] Wrong hit count"), errors + (c.wrong ? 1 : 0));
    }
    // The message shows the count that was asked for, 3, and not the 1 that was used in its place.
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Error,
                                       "[BattleCom] Wrong hit count when hit target hitCoun = 3 Skill name = slash"));
    // The hit configuration starts its effect from the target towards the attacker.
    ASSERT_TRUE(harness.StepUntil([&] { return engine::GameObject::Find("spark(Clone)") || engine::GameObject::Find("spark"); }, 30));

    // A skill without hit ratios gives 0 for every hit, said once.
    harness.StepUntil([&] { return com()->state() == zirvel::SkillPretendingState::NONE; }, 30);
    Attack("noratio", 1);
    WaitRunning();
    Call("ClearLog");
    Call("HitSelf", {1});
    Call("HitSelf", {2});
    // With no ratios the count passes through unchanged, so the second hit still says c2 and is
    // not treated as a wrong count.
    EXPECT_EQ(Log(), "hit noratio r0 u" + self + " c1|hit noratio r0 u" + self + " c2");
    EXPECT_EQ(harness.log().Count(engine::LogType::Warning, "[BattleCom] Skill noratio has no hit ratios"), 1u);
    EXPECT_FALSE(harness.log().Contains(engine::LogType::Error, "hitCoun = 2 Skill name = noratio"));
}

// Skills that fail to load still report an end marked as failed, so a script that waits for the
// end goes on. A skill without an action reports nothing at all.
TEST_F(BattleTest, SkillsThatCannotRunSayWhyAndTheScriptIsNotLeftWaiting) {
    Describe();
    Attack("nope", 1);
    harness.Step(5);
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Error, "动作文件：nope不存在!"));
    Attack("notskill", 1);
    harness.Step(5);
    EXPECT_TRUE(harness.log().Contains(
        engine::LogType::Error, "Actor hero(Clone) play skill error, can't find the skillConfigItem with name: notskill"));
    EXPECT_EQ(Log(), "end nope failed|end notskill failed");
    // Without an action the skill never runs, and never ends.
    Call("ClearLog");
    Attack("idle", 1);
    // Ten frames are 1.25 s, longer than the 0.5 s this skill would last if it had started.
    harness.Step(10);
    EXPECT_EQ(com()->state(), zirvel::SkillPretendingState::NONE);
    EXPECT_EQ(Log(), "");

    // A second skill while one runs takes its targets and configuration; the clock goes on and
    // the new action is not played.
    Attack("noratio", 1);
    WaitRunning();
    StepTo(0.5f);
    // Clears the shown animation first, so that a new action from the second skill would be
    // visible in the check below.
    hero->PlayAnimation("", 0, false);
    Attack("slash", 2);
    ASSERT_TRUE(harness.StepUntil([&] { return com()->currentSkill()->name() == "slash"; }, 10));
    // The configuration takes frames to arrive, and the timer keeps counting from 0.5 meanwhile; a
    // restart would have put it back near 0.
    EXPECT_GE(com()->skillTimer(), 0.75f);
    EXPECT_EQ(com()->context()->target.size(), 2u);
    EXPECT_EQ(hero->pendingShow().bodyAnim, "");
    harness.StepUntil([&] { return com()->state() == zirvel::SkillPretendingState::NONE; }, 20);
    // The limit of 20 frames is 2.5 s. It suffices because the slash's duration of 1.5 now decides
    // the end, not the 10 s of the skill it replaced, and that first skill sends no end.
    EXPECT_EQ(Log(), "end slash");
}

TEST_F(BattleTest, ContentFaultsAreWarnedAndTheSkillStillRuns) {
    // No map (so no brain for the rig), three binds for a timeline of one track.
    content.Json("Assets/GameRes/skill/timeline/odd.playable",
                 {{"tracks",
                   {{{"kind", "CinemachineTrack"}, {"name", "Shots"}, {"clips", {{{"duration", 1}, {"displayName", "CloseUp"}}}}}}}});
    // Three binds meet one track, and the rig meets a level without a camera. Written before
    // Describe so that it is packed with the rest.
    content.Json(kSkills + "odd.asset",
                 Skill({{"actionName", "cast"},
                        {"duration", 1.0},
                        {"timelineAsset", Asset("Assets/GameRes/skill/timeline/odd.playable")},
                        {"SkillTimelineEndTime", 0.5},
                        {"binds", {"MainCamera", "Enemy1", "Enemy2"}},
                        {"vcamPrefabPath", kRig}}));
    Describe();
    Attack("odd", 1);
    // Waits on the script's end entry, since the skill's running state could be missed between two
    // looks at it.
    harness.StepUntil([&] { return Log() == "end odd"; }, 40);
    EXPECT_EQ(Log(), "end odd");
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Warning, "[BattleCom] Skill odd binds 3 tracks but its timeline odd has 1"));
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Warning, "the camera rig " + kRig + " has no brain camera"));
    // Even without a brain the rig's template is released when the skill is over.
    EXPECT_EQ(Refs(kRig), 0);
}

// Without its script module the component reports the failure once at set-up and the skill clock
// still works.
TEST_F(BattleTest, WithoutTheBattleModuleSkillsRunButNoScriptIsCalled) {
    Describe(false);
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Error,
                                       "BattleCom Init Failed: please ensure the lua script:[app.battle.BattleScript] is exists"));
    Attack("noratio", 1);
    WaitRunning();
    // A hit with nobody to hear it must simply pass.
    Call("HitSelf", {1});
    // The skill lasts 10 s, which is 80 frames, so 100 leaves some room.
    harness.StepUntil([&] { return com()->state() == zirvel::SkillPretendingState::NONE; }, 100);
    EXPECT_EQ(com()->state(), zirvel::SkillPretendingState::NONE);
    Call("Drop");
    EXPECT_EQ(hero->battleCom(), nullptr);
    // With the component gone, the actor falls back to its own transform as the battle point.
    EXPECT_EQ(Call("Point")[0].AsObject<engine::Transform>(), hero->transform());
}

}  // namespace
