/*
 * Writes a state machine, clips and animation configurations as JSON content, boots the game on
 * them and checks how an actor's animation follows its speed, idle index, shows and animation
 * state. The role id and state name pick a configuration such as "7_Story", whose clips replace
 * the controller's placeholders; the scripts then drive the actor and read its animator back.
 * Content has to be written before the boot, and an actor has to be ready before it is driven.
 * Clips beyond the first ones arrive in later frames, which is why many tests step a few frames
 * after loading. The later fixtures add footprints, spring bones and a female role to the same
 * content.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "actor/Actor.h"
#include "actor/AnimatorCom.h"
#include "actor/ActorFootPrint.h"
#include "actor/ActorSkeleton.h"
#include "actor/CustomAnimationClip.h"
#include "actor/EffectManager.h"
#include "actor/SpringManager.h"
#include "actor/tests/ActorFixture.h"
#include "core/root/GameZirvel.h"
#include "engine/anim/Animator.h"
#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"
#include "resources/ResourceManager.h"

namespace actortest {
namespace {

using nlohmann::json;

// Actors whose skeleton carries the actors' state machine; the scripts load them, drive their
// animation through the actor and read the animator back.
const char* kScripts = R"(
actors = {}
function Main() end
function Load(key, skeleton, animState)
  local d = Zirvel.AppearanceData.New()
  d.id = 7; d.gender = 2; d.head = 1; d.hair = 3; d.body = 5; d.skeleton = skeleton or 3
  local a = Zirvel.ActorManager.Instance:LoadActor(d, 0, animState or Zirvel.PlayerAnimState.Story, nil, nil, 0)
  actors[key] = a
  return a.gameObject.name
end
function Ready(key) return actors[key]:IsActorReady() end
function Anim(key) return actors[key].Skeleton.gameObject:GetComponent("Animator") end
function State(key)
  local i = Anim(key):GetCurrentAnimatorStateInfo(0)
  for _, n in ipairs({"idle1", "idle2", "idle3", "idle4", "walk", "run", "action1", "action2", "action3", "action4", "Show"}) do
    if i:IsName(n) then return n end
  end
  return "?"
end
function Blend(key) local a = Anim(key) return a:GetFloat("MoveSpeed"), a:GetFloat("MoveMultiper") end
function Speed(key, s) actors[key].moveSpeed = s end
function Config(key)
  local c = actors[key]:GetCurrentAnimList()
  if c == nil then return "none" end
  return c.idle1 .. " " .. c.walk .. " " .. #c.idle1_actions
end
function Show(key, action, transition) actors[key]:PlayCurIdleAnimation(action, transition) end
function Playing(key) return actors[key]:GetAnimationIsPlay() end
function Idle(key, index, transition) actors[key]:SetIdleIndex(index, transition) end
function SetState(key, s) actors[key].AnimState = s end
function KeepShow(key, k) actors[key]:SetAnimatorKeepShow(k) return actors[key]:IsAnimatorKeepShow() end
function AnimSpeed(key, s) actors[key]:SetAnimatorSpeed(s) return Anim(key).speed end
function Unload(key) Zirvel.ActorManager.Instance:UnloadActor(actors[key], false) actors[key] = nil end
function Pool() return Zirvel.ActorManager.Instance.poolCount end
function ClipPath(name, gender) local l = Zirvel.ActorAnimList.ReportAsset(name, gender) return l[1] or "none" end
function Reload(key) actors[key]:ChangePart("hair", 3) return actors[key]:IsActorReady() end
function Talk(key) Anim(key):SetTrigger("Talk") end
function FaceWeight(key) local a = Anim(key) return a:GetLayerWeight(a:GetLayerIndex("Face")) end
)";

// Controllers, clips and behaviours are separate content files; this reference by path is what
// joins them.
json Asset(const std::string& path) { return {{"$asset", path}}; }
json If(const char* mode, const char* parameter, double threshold = 0) {
    return {{"mode", mode}, {"parameter", parameter}, {"threshold", threshold}};
}

// Each placeholder file bears the name of the state that plays it. That is why the tests ask the
// override controller for "idle1", and why a slot without a replacement still reports a clip
// called "action1".
const std::string kPlaceholders = "Assets/GameRes/animator/placeholder/";
const std::string kClips = "Assets/GameRes/anim_refractor/male/body/";
const std::string kConfigs = "Assets/GameRes/anim_refractor/configs/";

// Shared by the tests below: the first helpers write content, BootAnimated puts it together and
// starts the game, and the rest load an actor and read back what it plays and which clip files are
// held.
class AnimatorComTest : public ActorFixture {
protected:
    // The name is not among the fields, so the names the tests compare, such as "m_bow", come from
    // the file's path.
    void Clip(const std::string& path, float length, bool loop) {
        content.Json(path, {{"type", "AnimationClip"}, {"fields", {{"length", length}, {"loop", loop}}}});
    }
    // The file name is the role id, an underscore and the name of the animation state. Fields may
    // be left out, and a slot that is not named keeps the clip it has.
    void Config(const std::string& file, json fields) { content.Json(kConfigs + file, {{"type", "ActorAnimList"}, {"fields", fields}}); }

    // The actors' state machine: idles 1 to 4 chosen by "ActionIdx", walk and run blended by
    // "MoveSpeed", a show slot per idle with the body show behaviour, and a face layer switched
    // on by its own state.
    void Controller(const std::string& file, bool withAction4) {
        // Clips whose names begin with "action", and "Show", play once; the others loop. rfind
        // with position 0 matches only at the start, so "action1" gives 0 and does not loop, while
        // "idle1toidle2" finds nothing and loops. A looping action would not come to rest at its
        // end as a show should.
        for (const char* n : {"idle1", "idle2", "idle3", "idle4", "idle1toidle2", "walk", "run", "action1", "action2",
                              "action3", "action4", "Show", "face_idle", "face_talk"})
            Clip(kPlaceholders + n + ".anim", 1.0f, std::string(n).rfind("action", 0) != 0 && std::string(n) != "Show");
        content.Json("Assets/GameRes/animator/show_body.asset", {{"type", "BodyShowBehaviour"}, {"fields", {{"isTransition", false}}}});
        content.Json("Assets/GameRes/animator/face.asset", {{"type", "FaceStateControl"}});
        // Walking starts above 0.1 and ends below it; at exactly 0.1 neither condition holds, so
        // the machine stays where it is. The idles share this transition, but the way back from
        // walk leads to idle1 whichever idle it began in.
        json toWalk = {{"destinationState", "walk"}, {"conditions", {If("Greater", "MoveSpeed", 0.1)}}};
        json states = json::array();
        for (int i = 1; i <= 4; ++i) {
            const std::string n = "idle" + std::to_string(i);
            states.push_back({{"name", n}, {"motion", Asset(kPlaceholders + n + ".anim")}, {"transitions", {toWalk}}});
        }
        // No transition leads into or out of this state. It brings its placeholder into the
        // controller, so that a configuration's "idle1toidle2" clip has something to replace.
        states.push_back({{"name", "idle1toidle2"}, {"motion", Asset(kPlaceholders + "idle1toidle2.anim")}});
        // At a MoveSpeed of 0.5 the tree plays the walk alone, at 1 the run alone and at 0.75 half
        // of each. MoveMultiper scales the playing rate of the state, so the feet can keep up with
        // speeds between the two clips' own.
        states.push_back({{"name", "walk"},
                          {"speedParameter", "MoveMultiper"},
                          {"blendTree",
                           {{"blendParameter", "MoveSpeed"},
                            {"children",
                             {{{"motion", Asset(kPlaceholders + "walk.anim")}, {"threshold", 0.5}},
                              {{"motion", Asset(kPlaceholders + "run.anim")}, {"threshold", 1}}}}}},
                          {"transitions", {{{"destinationState", "idle1"}, {"conditions", {If("Less", "MoveSpeed", 0.1)}}}}}});
        states.push_back({{"name", "run"}, {"motion", Asset(kPlaceholders + "run.anim")}});
        // Without the fourth slot the controller lacks a state that the actor can still ask for,
        // which AMissingStateLeavesTheActorWhereItIs needs. Exit time 1 lets a slot play its clip
        // once through before it returns to the idle of the same number.
        for (int i = 1; i <= (withAction4 ? 4 : 3); ++i) {
            const std::string n = "action" + std::to_string(i);
            states.push_back({{"name", n},
                              {"motion", Asset(kPlaceholders + n + ".anim")},
                              {"behaviours", {Asset("Assets/GameRes/animator/show_body.asset")}},
                              {"transitions", {{{"destinationState", "idle" + std::to_string(i)}, {"hasExitTime", true}, {"exitTime", 1}}}}});
        }
        // The one way out leads to action1 and needs ActionIdx to be 1. Shows that start with a
        // transition are therefore tested from idle 1; with another index this machine would stay
        // in "Show".
        states.push_back({{"name", "Show"},
                          {"motion", Asset(kPlaceholders + "Show.anim")},
                          {"behaviours", {Asset("Assets/GameRes/animator/show_body.asset")}},
                          {"transitions", {{{"destinationState", "action1"}, {"conditions", {If("Equals", "ActionIdx", 1)}}}}}});
        // The layer starts with weight 0, so its clips do not affect the pose until the behaviour
        // on face_talk raises the weight. The "Talk" trigger enters that state, and the end of its
        // clip leaves it.
        json face = {{"name", "Face"},
                     {"defaultWeight", 0},
                     {"defaultState", "face_idle"},
                     {"states",
                      {{{"name", "face_idle"},
                        {"motion", Asset(kPlaceholders + "face_idle.anim")},
                        {"transitions", {{{"destinationState", "face_talk"}, {"conditions", {If("If", "Talk")}}}}}},
                       {{"name", "face_talk"},
                        {"motion", Asset(kPlaceholders + "face_talk.anim")},
                        {"behaviours", {Asset("Assets/GameRes/animator/face.asset")}},
                        {"transitions", {{{"destinationState", "face_idle"}, {"hasExitTime", true}, {"exitTime", 1}}}}}}}};
        // ActionIdx starts at 1 to match the default state idle1, and MoveMultiper at 1 so that
        // the walk state runs at its own rate until a speed is set. "Show" can be entered from any
        // state of the base layer.
        content.Json("Assets/GameRes/animator/" + file,
                     {{"type", "AnimatorController"},
                      {"fields",
                       {{"parameters",
                         {{{"name", "MoveSpeed"}, {"type", "Float"}},
                          {{"name", "MoveMultiper"}, {"type", "Float"}, {"defaultFloat", 1}},
                          {{"name", "ActionIdx"}, {"type", "Int"}, {"defaultInt", 1}},
                          {{"name", "KeepShow"}, {"type", "Bool"}},
                          {{"name", "Show"}, {"type", "Trigger"}},
                          {{"name", "Talk"}, {"type", "Trigger"}}}},
                        {"layers",
                         {{{"name", "Base Layer"},
                           {"defaultState", "idle1"},
                           {"states", states},
                           {"anyStateTransitions", {{{"destinationState", "Show"}, {"conditions", {If("If", "Show")}}}}}},
                          face}}}}});
    }
    // The root bone is referenced by name, so "Bip001" has to match the bone among the children.
    // The components in more are added after the standard three, which lets a skeleton carry a
    // footprint component or spring bones from its template.
    void AnimatedSkeleton(const std::string& file, const std::string& controller, json more = json::array()) {
        json components = {{{"type", "ActorSkeleton"}, {"fields", {{"rootBone", {{"$ref", "Bip001"}}}}}},
                           {{"type", "Animator"},
                            {"fields", {{"runtimeAnimatorController", Asset("Assets/GameRes/animator/" + controller)}}}},
                           {{"type", "AnimatorEventCom"}}};
        for (const json& c : more) components.push_back(c);
        content.Json("Assets/GameRes/actor/skeleton/" + file + ".prefab",
                     {{"name", file},
                      {"components", components},
                      {"children",
                       {Bone("Bip001", {Bone("Spine", {Bone("Head", {Bone("Point_Head")}), Bone("Point_Qunbai")})})}}});
    }
    // Skeleton 3 gets the full controller and skeleton 4 the one without action4. The additional
    // Lua follows the base scripts in the same chunk, so its functions can use the actors table
    // and the other globals.
    void BootAnimated(const std::string& moreLua = "") {
        Controller("actor.controller", true);
        Controller("actor_short.controller", false);
        AnimatedSkeleton("male_skeleton_003", "actor.controller");
        AnimatedSkeleton("male_skeleton_004", "actor_short.controller");
        for (const char* n : {"m_idle_a", "m_idle_b", "m_idle_c", "m_idle_d", "m_idle_ab", "m_walk", "m_run", "m_idle_battle"})
            Clip(kClips + n + ".anim", 1.0f, true);
        // The shows last half a second. With frames of 0.1 seconds that is about five steps, well
        // inside the limit of 30 that the tests wait for a show to end.
        for (const char* n : {"m_wave", "m_bow", "m_nod"}) Clip(kClips + n + ".anim", 0.5f, false);
        // The action lists count from 0: for idle 1, action 0 is m_wave and action 1 is m_bow.
        // Idles 2 and 3 have no actions here.
        Config("7_Story.asset", {{"idle1", "m_idle_a"},
                                 {"idle2", "m_idle_b"},
                                 {"idle3", "m_idle_c"},
                                 {"idle4", "m_idle_d"},
                                 {"idle1toidle2", "m_idle_ab"},
                                 {"walk", "m_walk"},
                                 {"run", "m_run"},
                                 {"idle1_actions", {"m_wave", "m_bow"}},
                                 {"idle4_actions", {"m_nod"}}});
        // No file is written for m_missing on purpose; the battle test needs a name that the
        // content cannot supply.
        Config("7_Battle.asset", {{"idle1", "m_idle_battle"}, {"walk", "m_walk"}, {"idle2", "m_missing"}});
        Boot(std::string(kScripts) + moreLua);
    }
    // The state passed is 0, and in Lua 0 counts as true, so the script's fallback to Story is not
    // taken. The actor still reads the Story configuration, since that is what state 0 selects.
    // The checks are EXPECTs because ASSERT cannot be used in a function that returns a value; a
    // failed load hands null to the caller.
    zirvel::Actor* Load(const std::string& key, int skeleton = 3, int animState = 0) {
        engine::GameObject* go = engine::GameObject::Find(Call("Load", {key, skeleton, animState})[0].AsString());
        zirvel::Actor* a = go ? go->GetComponent<zirvel::Actor>() : nullptr;
        EXPECT_NE(a, nullptr);
        EXPECT_TRUE(harness.StepUntil([&] { return Call("Ready", {key})[0].AsBool(); }, 60));
        return a;
    }
    // Gives "(none)" both for an actor without an animator, as in the pool, and for an animator
    // that plays no clip.
    std::string Playing(zirvel::Actor* a) {
        engine::AnimationClip* c = a->GetAnimator() ? a->GetAnimator()->currentClip() : nullptr;
        return c ? c->name() : "(none)";
    }
    std::pair<float, float> Blend(const std::string& key) {
        auto r = Call("Blend", {key});
        return {static_cast<float>(r[0].AsNumber()), static_cast<float>(r[1].AsNumber())};
    }
    const zirvel::ResourceManager::LoadInfo* Held(const std::string& path) {
        return zirvel::GameZirvel::existing()->resManager->FindLoadInfo(path);
    }
    // A path the resource manager has no record of counts as 0, so a released clip and one that
    // was not loaded look the same here.
    int Refs(const std::string& path) {
        const auto* info = Held(path);
        return info ? info->refCount : 0;
    }
};

TEST_F(AnimatorComTest, TheConfigurationsClipsReplaceThePlaceholders) {
    BootAnimated();
    zirvel::Actor* a = Load("a");
    EXPECT_EQ(Call("Config", {"a"})[0].AsString(), "m_idle_a m_walk 2");
    // idle1 and walk load at once; the others arrive later, and then every clip applies.
    EXPECT_GT(a->animatorCom()->animationClipLoadCount(), 0);
    harness.Step(3);
    EXPECT_EQ(Call("State", {"a"})[0].AsString(), "idle1");
    EXPECT_EQ(Playing(a), "m_idle_a");
    auto* over = a->animatorCom()->overrideController();
    ASSERT_NE(over, nullptr);
    // The configuration has no "action1" or "Show" entry, so these two keep their placeholders.
    // Action clips are put into a slot when a show is played, not when the configuration is
    // applied.
    const struct {
        const char* state;
        const char* clip;
    } cases[] = {{"idle1", "m_idle_a"}, {"idle2", "m_idle_b"}, {"idle4", "m_idle_d"}, {"idle1toidle2", "m_idle_ab"},
                 {"walk", "m_walk"},    {"run", "m_run"},     {"action1", "action1"}, {"Show", "Show"}};
    for (const auto& c : cases) {
        engine::AnimationClip* clip = over->Get(c.state);
        EXPECT_EQ(clip ? clip->name() : "(null)", c.clip) << c.state;
    }
    // Each state's clip path is held once.
    EXPECT_EQ(Refs(kClips + "m_idle_a.anim"), 1);
    EXPECT_EQ(Refs(kClips + "m_walk.anim"), 1);
    EXPECT_EQ(a->animatorCom()->animationClipLoadCount(), 0);
}

TEST_F(AnimatorComTest, MovementSpeedBlendsIdleWalkAndRun) {
    BootAnimated();
    Load("a");
    // One frame then equals one fixed step, so counting frames counts the steps of the blend.
    harness.set_frameTime(engine::Time::fixedDeltaTime());
    // speed -> settled MoveSpeed and MoveMultiper.
    const struct {
        // The multiplier is the speed divided by 0.875 while walking and by 2.25 while running.
        // The border belongs to the walk: 2.25 keeps MoveSpeed at 0.5 with a multiplier of about
        // 2.57, while 2.26 goes to 1 with about 1.004. At rest the multiplier goes back to 1.
        float speed;
        float moveSpeed;
        float multiplier;
        const char* state;
    } cases[] = {{0.5f, 0.5f, 0.5f / 0.875f, "walk"},  {2.25f, 0.5f, 2.25f / 0.875f, "walk"}, {2.26f, 1.0f, 2.26f / 2.25f, "walk"},
                 {1.0f, 0.5f, 1.0f / 0.875f, "walk"}, {0.0f, 0.0f, 1.0f, "idle1"}};
    for (const auto& c : cases) {
        Call("Speed", {"a", c.speed});
        harness.Step(60);
        auto [move, multiplier] = Blend("a");
        EXPECT_FLOAT_EQ(move, c.moveSpeed) << c.speed;
        EXPECT_NEAR(multiplier, c.multiplier, 1e-5) << c.speed;
        EXPECT_EQ(Call("State", {"a"})[0].AsString(), c.state) << c.speed;
    }
}

TEST_F(AnimatorComTest, TheBlendMovesAtItsRateBetweenWalkAndRun) {
    BootAnimated();
    zirvel::Actor* a = Load("a");
    harness.set_frameTime(engine::Time::fixedDeltaTime());
    Call("Speed", {"a", 0.3f});
    harness.Step();
    EXPECT_FLOAT_EQ(Blend("a").first, 0.5f);  // from idle to walk in one step
    Call("Speed", {"a", 3.0f});
    // The expected change of MoveSpeed in one frame. It is read from the component, so the test
    // follows a different blend rate without being edited.
    const float step = engine::Time::fixedDeltaTime() * a->animatorCom()->blendSpeed;
    std::vector<float> seen;
    for (int i = 0; i < 3; ++i) {
        harness.Step();
        seen.push_back(Blend("a").first);
    }
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(seen[i], 0.5f + step * (i + 1), 1e-5);
    // While MoveSpeed is between its two targets the multiplier is held at 1. The run's own value,
    // 3 / 2.25 or about 1.33, applies once the blend has arrived.
    EXPECT_FLOAT_EQ(Blend("a").second, 1.0f);  // not yet at the run
    harness.Step(40);
    EXPECT_FLOAT_EQ(Blend("a").first, 1.0f);
    // Back to walking: the blend falls by a step each time, then snaps to the walk.
    Call("Speed", {"a", 1.0f});
    float expected = 1.0f;
    // The model may pass below the walk before it snaps. With a step of 0.04, for example, it goes
    // 0.56, 0.52, 0.48 and then 0.5. The exact comparison with 0.5 works because that value is
    // assigned, not reached by subtraction, and the limit of 100 ends the loop if the blend does
    // not settle.
    for (int i = 0; i < 100 && !(expected == 0.5f && Blend("a").first == 0.5f); ++i) {
        if (expected > 0.5f) expected -= step;
        else expected = 0.5f;
        harness.Step();
        EXPECT_NEAR(Blend("a").first, expected, 1e-5) << i;
    }
    EXPECT_FLOAT_EQ(Blend("a").first, 0.5f);
    EXPECT_NEAR(Blend("a").second, 1.0f / 0.875f, 1e-5);
}

TEST_F(AnimatorComTest, ShowsPlayInTheirSlotAndEndThroughTheBodyShowBehaviour) {
    BootAnimated();
    zirvel::Actor* a = Load("a");
    harness.set_frameTime(0.1);
    harness.Step();
    // Without a transition the slot starts within the call, so state and clip are read with no
    // step in between. Action 1 of idle 1 is the second entry of its list, m_bow.
    Call("Show", {"a", 1, false});
    EXPECT_TRUE(Call("Playing", {"a"})[0].AsBool());
    EXPECT_EQ(Call("State", {"a"})[0].AsString(), "action1");
    EXPECT_EQ(Playing(a), "m_bow");
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Warning, "Actor TryTriggerAttachAnimation : clipName = m_bow"));
    // The show ends into its idle; the behaviour's exit clears the playing show.
    EXPECT_TRUE(harness.StepUntil([&] { return !Call("Playing", {"a"})[0].AsBool(); }, 30));
    EXPECT_EQ(Call("State", {"a"})[0].AsString(), "idle1");
    // With a transition, the state machine reaches the slot through "Show".
    Call("Show", {"a", 0, true});
    EXPECT_TRUE(Call("Playing", {"a"})[0].AsBool());
    // The path through "Show" takes two frames: the first uses up the trigger and enters "Show",
    // the second sees ActionIdx equal to 1 and moves on to action1. Playing has to stay true
    // across both.
    harness.Step();
    EXPECT_EQ(Call("State", {"a"})[0].AsString(), "Show");
    harness.Step();
    EXPECT_EQ(Call("State", {"a"})[0].AsString(), "action1");
    EXPECT_EQ(Playing(a), "m_wave");
    EXPECT_TRUE(Call("Playing", {"a"})[0].AsBool());  // leaving "Show" for the slot ends no show
    EXPECT_TRUE(harness.StepUntil([&] { return !Call("Playing", {"a"})[0].AsBool(); }, 30));
    // An action index past the idle's list: a warning and nothing plays.
    Call("Show", {"a", 2, false});
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Warning, "ID 7 的角色没有找到动画 idleIndex = 1, actionIndex = 2"));
    EXPECT_FALSE(Call("Playing", {"a"})[0].AsBool());
}

TEST_F(AnimatorComTest, IdleIndexPicksTheIdleState) {
    BootAnimated();
    zirvel::Actor* a = Load("a");
    harness.Step();
    // The row for index 0 depends on the one before it: there is no idle for 0, so the machine
    // stays in idle4. GetIdleIndex raises the 0 to 1, while the animator's ActionIdx receives it
    // unchanged.
    const struct {
        int index;
        const char* state;
        int reported;  // GetIdleIndex, at least 1
        int actionIdx;
    } cases[] = {{2, "idle2", 2, 2}, {3, "idle3", 3, 3}, {4, "idle4", 4, 4}, {0, "idle4", 1, 0}, {1, "idle1", 1, 1}};
    for (const auto& c : cases) {
        Call("Idle", {"a", c.index, false});
        EXPECT_EQ(a->GetIdleIndex(), c.reported) << c.index;
        EXPECT_EQ(Call("State", {"a"})[0].AsString(), c.state) << c.index;
        EXPECT_EQ(a->GetAnimator()->GetInteger("ActionIdx"), c.actionIdx) << c.index;
    }
    // Action index 5 plays the fourth slot (idle 4's first action).
    Call("Idle", {"a", 4, false});
    a->PlayAnimation("m_nod", 5, false);
    EXPECT_EQ(Call("State", {"a"})[0].AsString(), "action4");
    EXPECT_EQ(Playing(a), "m_nod");
    // The parameters the scripts set directly.
    EXPECT_TRUE(Call("KeepShow", {"a", true})[0].AsBool());
    EXPECT_FALSE(Call("KeepShow", {"a", false})[0].AsBool());
    EXPECT_FLOAT_EQ(static_cast<float>(Call("AnimSpeed", {"a", 0.5f})[0].AsNumber()), 0.5f);
}

TEST_F(AnimatorComTest, AnAnimationStateReadsItsOwnConfiguration) {
    BootAnimated();
    zirvel::Actor* a = Load("a");
    harness.Step(3);
    // Battle has its own idle1 but shares m_walk with Story, and it names no run, so the two
    // configurations overlap only in part.
    Call("SetState", {"a", 10});  // Battle
    harness.Step(3);  // the clips loading in the background arrive, then all apply at once
    EXPECT_EQ(Call("Config", {"a"})[0].AsString(), "m_idle_battle m_walk 0");
    EXPECT_EQ(a->animatorCom()->overrideController()->Get("idle1")->name(), "m_idle_battle");
    // The Story clip of idle1 was given back when the state took another path.
    EXPECT_EQ(Refs(kClips + "m_idle_a.anim"), 0);
    // A clip the configuration names but the content lacks: a warning, the state keeps its clip.
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Warning,
                                       "加载动画文件失败: 路径 " + kClips + "m_missing.anim 未找到, actor id 7, 请立刻解决"));
    // The failed load does not empty the slot: idle2 still has the Story clip, although Battle
    // asked for another.
    EXPECT_EQ(a->animatorCom()->overrideController()->Get("idle2")->name(), "m_idle_b");
    // A state without configuration keeps the clips it has.
    Call("SetState", {"a", 1});  // LoveBusy
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Warning, "Id : 7, AnimState : LoveBusy, can not find anim config !!!!!"));
    EXPECT_EQ(a->animatorCom()->overrideController()->Get("idle1")->name(), "m_idle_battle");
    EXPECT_EQ(Call("Config", {"a"})[0].AsString(), "m_idle_battle m_walk 0");
}

TEST_F(AnimatorComTest, AMissingStateLeavesTheActorWhereItIs) {
    BootAnimated();
    zirvel::Actor* a = Load("a", 4);
    harness.Step();
    Call("Idle", {"a", 4, false});
    EXPECT_EQ(Call("State", {"a"})[0].AsString(), "idle4");
    // Index 4 asks for the fourth slot, which skeleton 4's controller was built without. The play
    // fails with a warning, and the actor goes on in idle4.
    a->PlayAnimation("m_nod", 4, false);  // this controller has no "action4"
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Warning, "Animator.Play: state 'action4' could not be found"));
    EXPECT_EQ(Call("State", {"a"})[0].AsString(), "idle4");
}

TEST_F(AnimatorComTest, ThePoolReleasesTheClipsAndAReuseBindsAgain) {
    BootAnimated();
    zirvel::Actor* a = Load("a");
    EXPECT_EQ(Refs(kClips + "m_walk.anim"), 1);
    // Unloading without force puts the actor into the pool instead of destroying it, so the
    // pointer can still be used for the checks below. It gives up its animator, its clip cache and
    // its holds on the clip files.
    Call("Unload", {"a"});
    EXPECT_EQ(Call("Pool")[0].AsNumber(), 1);
    EXPECT_EQ(a->GetAnimator(), nullptr);
    EXPECT_EQ(a->animatorCom()->cache().size(), 0u);
    EXPECT_EQ(Refs(kClips + "m_walk.anim"), 0);
    EXPECT_EQ(Refs(kClips + "m_idle_a.anim"), 0);
    zirvel::Actor* b = Load("b");
    EXPECT_EQ(b, a);  // the pooled actor again
    harness.Step();
    EXPECT_EQ(Call("State", {"b"})[0].AsString(), "idle1");
    EXPECT_EQ(Playing(b), "m_idle_a");
    EXPECT_EQ(Refs(kClips + "m_walk.anim"), 1);
}

TEST_F(AnimatorComTest, FootStepEventsLiveWhileAUserHoldsTheClip) {
    BootAnimated();
    zirvel::Actor* a = Load("a");
    zirvel::Actor* b = Load("b");
    harness.Step(3);
    // Both actors play the same clip object, so the step events on it belong to all its users
    // together. Adding them for each user would give several steps per footfall, and removing them
    // with the first user would silence the second.
    engine::AnimationClip* walk = a->animatorCom()->overrideController()->Get("walk");
    engine::AnimationClip* run = a->animatorCom()->overrideController()->Get("run");
    ASSERT_NE(walk, nullptr);
    ASSERT_EQ(walk, b->animatorCom()->overrideController()->Get("walk"));  // one shared clip
    // Each actor's footprint component holds the clip: the events are on it once.
    EXPECT_TRUE(zirvel::CustomAnimationClip::CheckClipHasEvents(walk));
    EXPECT_EQ(walk->events.size(), 2u);
    // Two more users besides the actors' own footprint components. Loading them must leave the
    // clip at two events, one per foot, and destroying them must not take the events from the
    // actors.
    auto first = std::make_unique<zirvel::CustomAnimationClip>(a);
    auto second = std::make_unique<zirvel::CustomAnimationClip>(b);
    first->LoadCustomAnimClip();
    second->LoadCustomAnimClip();
    EXPECT_EQ(first->GetWalkAnimationName(), "m_walk");
    ASSERT_EQ(walk->events.size(), 2u);  // added once
    EXPECT_EQ(run->events.size(), 2u);
    const struct {
        engine::AnimationClip* clip;
        const char* side;
        float time;
    } cases[] = {{walk, "left", 0.74f}, {walk, "right", 0.34f}, {run, "left", 0.34f}, {run, "right", 0.2f}};
    for (const auto& c : cases) {
        bool found = false;
        for (const auto& e : c.clip->events)
            found |= e.functionName == "ShowFootEffect" && e.stringParameter == c.side && e.time == c.time;
        EXPECT_TRUE(found) << c.clip->name() << " " << c.side;
    }
    first->Destroy();
    second->Destroy();
    EXPECT_TRUE(zirvel::CustomAnimationClip::CheckClipHasEvents(walk));
    // The actors are the last users: the first one's going keeps the events, the second's
    // takes them away.
    Call("Unload", {"a"});
    EXPECT_TRUE(zirvel::CustomAnimationClip::CheckClipHasEvents(walk));
    Call("Unload", {"b"});
    EXPECT_FALSE(zirvel::CustomAnimationClip::CheckClipHasEvents(walk));
    EXPECT_TRUE(walk->events.empty());
    // A clip with other events only has no foot steps.
    walk->events.push_back({0.5f, "Other"});
    EXPECT_FALSE(zirvel::CustomAnimationClip::CheckClipHasEvents(walk));
    EXPECT_FALSE(zirvel::CustomAnimationClip::CheckClipHasEvents(nullptr));
}

TEST_F(AnimatorComTest, TheFaceLayerWeighsWhileItsStatePlays) {
    BootAnimated();
    zirvel::Actor* a = Load("a");
    harness.set_frameTime(0.1);
    harness.Step();
    (void)a;
    EXPECT_FLOAT_EQ(static_cast<float>(Call("FaceWeight", {"a"})[0].AsNumber()), 0.0f);
    // The trigger takes effect at the next update. The talk clip lasts a second, ten steps of 0.1,
    // so the weight is back to 0 well within the 30 steps allowed below.
    Call("Talk", {"a"});
    harness.Step();
    EXPECT_FLOAT_EQ(static_cast<float>(Call("FaceWeight", {"a"})[0].AsNumber()), 1.0f);
    EXPECT_TRUE(harness.StepUntil([&] { return Call("FaceWeight", {"a"})[0].AsNumber() == 0.0; }, 30));
}

TEST_F(AnimatorComTest, ClipPathsFollowTheGenderAndTheMaleFolders) {
    BootAnimated();
    const std::string root = "Assets/GameRes/anim_refractor/";
    // Gender 1 leads to the female folder, 2 to the male one, and the other values tried, 0 and 3
    // to 5, to the npc one. The "body_arm" prefix has a folder of its own for males only. An empty
    // name yields an empty list, which the script reports as "none".
    const struct {
        const char* name;
        int gender;
        std::string path;
    } cases[] = {{"f_idle", 1, root + "female/body/f_idle.anim"},
                 {"m_idle", 2, root + "male/body/m_idle.anim"},
                 {"body_arm_wave", 2, root + "male/body_arm/body_arm_wave.anim"},
                 {"body_arm_wave", 1, root + "female/body/body_arm_wave.anim"},
                 {"npc_idle", 3, root + "npc/body/npc_idle.anim"},
                 {"npc_idle", 4, root + "npc/body/npc_idle.anim"},
                 {"beast", 5, root + "npc/body/beast.anim"},
                 {"beast", 0, root + "npc/body/beast.anim"},
                 {"", 2, "none"}};
    for (const auto& c : cases) EXPECT_EQ(Call("ClipPath", {c.name, c.gender})[0].AsString(), c.path) << c.name << " " << c.gender;
}

TEST_F(AnimatorComTest, TheRebindWhenReadyKeepsTheIdle) {
    BootAnimated();
    zirvel::Actor* a = Load("a");
    harness.Step(3);
    // An idle other than the default is needed here: after a rebind that lost its place the
    // machine would start in idle1, and with idle1 chosen the test could not tell.
    Call("Idle", {"a", 2, false});
    EXPECT_EQ(Call("State", {"a"})[0].AsString(), "idle2");
    // A reload that changes nothing passes the ready step within the call: the animator is
    // rebound and plays on where it was.
    EXPECT_TRUE(Call("Reload", {"a"})[0].AsBool());
    EXPECT_EQ(Call("State", {"a"})[0].AsString(), "idle2");
    EXPECT_EQ(a->GetAnimator()->GetInteger("ActionIdx"), 2);
    // One more update shows that the kept state was not just the value read before the rebind took
    // effect.
    harness.Step();
    EXPECT_EQ(Call("State", {"a"})[0].AsString(), "idle2");
}

// Footprints: the appearance names a footprint id; the skeleton carries the footprint component,
// the walk and run clips carry the foot steps, and each step starts the print of its foot.
const char* kFootLua = R"(
function LoadFoot(key, footprint, skeleton, gender)
  local d = Zirvel.AppearanceData.New()
  d.id = 7; d.gender = gender or 2; d.head = 1; d.skeleton = skeleton or 3; d.footprint = footprint
  if d.gender == 2 then d.hair = 3; d.body = 5 end
  local a = Zirvel.ActorManager.Instance:LoadActor(d, 0, Zirvel.PlayerAnimState.Story, nil, nil, 0)
  actors[key] = a
  return a.gameObject.name
end
function Footprints(key, on) actors[key].m_footprintEnable = on end
function Play(key, clip) actors[key]:PlayAnimation(clip, 1, false) end
)";

// The files below are named by the footprint id and then the side, so id 5 asks for
// "footprint_5_left" and "footprint_5_right".
const std::string kPrints = "Assets/GameRes/vfx/configs/footprint/";

// Extends the animated actors with footprints. Skeleton 3 has no footprint component in its prefab
// and skeleton 5 does, which lets the tests compare an added component with one from the template.
class FootPrintTest : public AnimatorComTest {
protected:
    void MoreContent() override {
        content.Json("Assets/GameRes/vfx/prefabs/print.prefab",
                     {{"name", "print"}, {"components", {{{"type", "ParticleSystem"}}}}});
        // Long-lived prints, so that every print made is still counted at the end.
        for (const char* side : {"left", "right"})
            content.Json(kPrints + "footprint_5_" + side + ".asset",
                         {{"type", "EffectConfigItem"},
                          {"fields", {{"effectPath", "Assets/GameRes/vfx/prefabs/print.prefab"}, {"duration", 1000}}}});
        // A skeleton whose template already carries the footprint component and a spring-bone
        // manager.
        AnimatedSkeleton("male_skeleton_005", "actor.controller",
                         {{{"type", "ActorFootPrint"}}, {{"type", "SpringManager"}}, {{"type", "AnimatorEventHandler"}}});
        // Another animation state walks on its own clip.
        for (const char* n : {"m_walk_busy", "m_idle_busy"}) Clip(kClips + n + ".anim", 1.0f, true);
        // The event lies at 0.5 seconds of a one-second clip, so it is due at a normalized time of
        // 0.5.
        content.Json(kClips + "m_cue.anim",
                     {{"type", "AnimationClip"},
                      {"fields", {{"length", 1.0}, {"events", {{{"time", 0.5}, {"functionName", "TriggerAttachAnimation"}}}}}}});
        // The run clip is the one Story uses, while walk differs. A change of state therefore
        // moves the steps from one walk clip to another.
        Config("7_LoveBusy.asset", {{"idle1", "m_idle_busy"}, {"walk", "m_walk_busy"}, {"run", "m_run"}});
    }
    zirvel::Actor* LoadFoot(const std::string& key, int footprint, int skeleton = 3) {
        engine::GameObject* go = engine::GameObject::Find(Call("LoadFoot", {key, footprint, skeleton})[0].AsString());
        zirvel::Actor* a = go ? go->GetComponent<zirvel::Actor>() : nullptr;
        EXPECT_NE(a, nullptr);
        EXPECT_TRUE(harness.StepUntil([&] { return Call("Ready", {key})[0].AsBool(); }, 60));
        harness.Step(3);  // every clip of the configuration in
        return a;
    }
    // Prints of that side made and still alive.
    int Prints(const std::string& side) {
        // The manager may not exist while no print has been made; that counts as no prints.
        zirvel::EffectManager* m = zirvel::EffectManager::Existing();
        if (!m) return 0;
        int n = 0;
        for (const auto& info : m->infoList)
            if (info.configPath == kPrints + "footprint_5_" + side + ".asset") n += info.refCount;
        return n;
    }
    engine::AnimationClip* Walk(zirvel::Actor* a) { return a->animatorCom()->overrideController()->Get("walk"); }
    // Returns every footprint component on the skeleton, not just the first, so that a second one
    // added by mistake shows in the count.
    std::vector<zirvel::ActorFootPrint*> FootPrints(zirvel::Actor* a) {
        return a->Skeleton()->gameObject()->GetComponents<zirvel::ActorFootPrint>();
    }
};

TEST_F(FootPrintTest, EachStepOfTheWalkLeavesThePrintOfItsFoot) {
    BootAnimated(kFootLua);
    zirvel::Actor* a = LoadFoot("a", 5);
    ASSERT_EQ(FootPrints(a).size(), 1u);
    EXPECT_TRUE(FootPrints(a)[0]->IsLoaded());
    EXPECT_EQ(a->attachEffects()->footPrint(), FootPrints(a)[0]);
    ASSERT_NE(Walk(a), nullptr);
    EXPECT_EQ(Walk(a)->name(), "m_walk");
    EXPECT_TRUE(zirvel::CustomAnimationClip::CheckClipHasEvents(Walk(a)));
    EXPECT_EQ(Walk(a)->events.size(), 2u);
    EXPECT_EQ(Prints("left") + Prints("right"), 0);

    harness.set_frameTime(0.05);
    // 0.875 / 0.875 gives a multiplier of 1. The 80 steps of 0.05 seconds make 4 seconds, or about
    // four rounds of the one-second clip; three are accepted too, because the start of the walk
    // may cost a foot its first step.
    Call("Speed", {"a", 0.875f});  // the walk clip at its own rate: one step of each foot a second
    harness.Step(80);
    const int left = Prints("left"), right = Prints("right");
    EXPECT_GE(left, 3);
    EXPECT_LE(left, 4);
    EXPECT_GE(right, 3);
    EXPECT_LE(right, 4);
    const std::string last = FootPrints(a)[0]->effect_config;
    EXPECT_TRUE(last == "footprint_5_left" || last == "footprint_5_right") << last;

    // Switched off: no print, whatever the feet do; on again: both feet print again.
    Call("Footprints", {"a", false});
    // Three seconds of walking would add about three prints a side, so equal counts mean that the
    // switch stops them.
    harness.Step(60);
    EXPECT_EQ(Prints("left"), left);
    EXPECT_EQ(Prints("right"), right);
    Call("Footprints", {"a", true});
    harness.Step(60);
    EXPECT_GT(Prints("left"), left);
    EXPECT_GT(Prints("right"), right);
}

TEST_F(FootPrintTest, AFootprintIdOfZeroLeavesNoPrint) {
    BootAnimated(kFootLua);
    zirvel::Actor* a = LoadFoot("a", 0);
    // The component is there and the clips carry the steps, but no print is asked for.
    ASSERT_EQ(FootPrints(a).size(), 1u);
    // The same walk leaves prints with id 5. Here nothing may be asked for, not even a missing
    // configuration that would end up in the log as an error.
    harness.set_frameTime(0.05);
    Call("Speed", {"a", 0.875f});
    harness.Step(60);
    EXPECT_EQ(Prints("left") + Prints("right"), 0);
    EXPECT_TRUE(FootPrints(a)[0]->effect_config.empty());
    EXPECT_FALSE(harness.log().Contains(engine::LogType::Error, "footprint"));
}

TEST_F(FootPrintTest, TheTemplatesComponentIsKeptAndGoesWithThePool) {
    BootAnimated(kFootLua);
    zirvel::Actor* a = LoadFoot("a", 5, 5);
    ASSERT_EQ(FootPrints(a).size(), 1u);  // the template's own, not a second one
    // The clip and the skeleton's object are fetched before the unload, because the actor no
    // longer gives access to them from the pool.
    engine::AnimationClip* walk = Walk(a);
    engine::GameObject* skeleton = a->Skeleton()->gameObject();
    EXPECT_TRUE(zirvel::CustomAnimationClip::CheckClipHasEvents(walk));
    // Refreshes count this actor once: after them, its return to the pool takes the steps away.
    a->RefreshFootprint();
    // If each refresh added another use of the clip, the single release at the unload would leave
    // the events behind.
    a->RefreshFootprint();
    EXPECT_EQ(walk->events.size(), 2u);
    Call("Unload", {"a"});
    harness.Step(2);
    EXPECT_FALSE(zirvel::CustomAnimationClip::CheckClipHasEvents(walk));
    EXPECT_TRUE(skeleton->GetComponents<zirvel::ActorFootPrint>().empty());
    EXPECT_EQ(a->attachEffects()->footPrint(), nullptr);
    // Taken out of the pool again, the actor's skeleton gets a footprint component again.
    zirvel::Actor* b = LoadFoot("b", 5, 5);
    // The component went with the return to the pool, so the skeleton, although its template
    // carries one, has to be given a new one on reuse.
    ASSERT_EQ(FootPrints(b).size(), 1u);
    EXPECT_TRUE(zirvel::CustomAnimationClip::CheckClipHasEvents(Walk(b)));
}

TEST_F(FootPrintTest, ANewAnimationStateMovesTheStepsToItsClips) {
    BootAnimated(kFootLua);
    zirvel::Actor* a = LoadFoot("a", 5);
    // Kept from before the change, since the "walk" slot will hold another clip afterwards and the
    // old one could not be looked up there.
    engine::AnimationClip* storyWalk = Walk(a);
    ASSERT_TRUE(zirvel::CustomAnimationClip::CheckClipHasEvents(storyWalk));
    Call("SetState", {"a", 1});  // LoveBusy
    harness.Step(3);
    engine::AnimationClip* busyWalk = Walk(a);
    ASSERT_NE(busyWalk, nullptr);
    EXPECT_EQ(busyWalk->name(), "m_walk_busy");
    EXPECT_TRUE(zirvel::CustomAnimationClip::CheckClipHasEvents(busyWalk));
    EXPECT_EQ(busyWalk->events.size(), 2u);
    // The old walk is no longer this actor's: its steps went with it.
    EXPECT_FALSE(zirvel::CustomAnimationClip::CheckClipHasEvents(storyWalk));
    harness.set_frameTime(0.05);
    Call("Speed", {"a", 0.875f});
    harness.Step(40);
    EXPECT_GT(Prints("left"), 0);
    EXPECT_GT(Prints("right"), 0);
}

TEST_F(FootPrintTest, AShowResetsTheSpringBones) {
    BootAnimated(kFootLua);
    zirvel::Actor* a = LoadFoot("a", 5, 5);
    auto* springs = a->Skeleton()->gameObject()->GetComponent<zirvel::SpringManager>();
    ASSERT_NE(springs, nullptr);
    // Cleared by hand, so that a true value further down can come only from the show.
    springs->resetBones = false;
    Call("Show", {"a", 0, false});
    EXPECT_EQ(Call("State", {"a"})[0].AsString(), "action1");
    EXPECT_TRUE(springs->resetBones);
    // Through the "Show" transition the reset waits for the slot's own play.
    springs->resetBones = false;
    // Three seconds or more at the usual frame rate are not needed: the steps just let the first
    // show run on, and the flag is cleared again after them so that nothing left from it is
    // counted.
    harness.Step(30);
    springs->resetBones = false;
    Call("Show", {"a", 1, true});
    EXPECT_FALSE(springs->resetBones);
}

TEST_F(FootPrintTest, AClipEventTriggersTheAttachmentsAnimation) {
    BootAnimated(kFootLua);
    LoadFoot("a", 0, 5);
    harness.set_frameTime(0.1);
    Call("Play", {"a", "m_cue"});
    const std::string line = "Actor TryTriggerAttachAnimation : clipName = m_cue";
    // The line is also written when a show starts, so the event is recognised by one line more
    // than this count.
    const size_t atStart = harness.log().Count(line);  // the show's own start
    EXPECT_GE(atStart, 1u);
    // 0.3 seconds are still short of the event at 0.5. The four steps that follow bring the clip
    // to about 0.7, past the event but not to the end, so exactly one line is added.
    harness.Step(3);
    EXPECT_EQ(harness.log().Count(line), atStart);
    // Half-way through the clip its event reaches the skeleton's handler, and the actor tells
    // its attachments where the show is.
    harness.Step(4);
    EXPECT_EQ(harness.log().Count(line), atStart + 1);
    // The time is that of the frame in which the event was passed. With steps of 0.1, rounding
    // decides whether that is the frame at 0.5 or the one at 0.6.
    EXPECT_TRUE(harness.log().Contains(line + ", normalizedTime = 0.5") || harness.log().Contains(line + ", normalizedTime = 0.6"));
}

// Female players share the role 1000: their configuration is "1000_<state>" and their clips
// lie in the female folder.
class AnimatorRoleTest : public FootPrintTest {
protected:
    // The base content is written first, so the role tests keep the male skeletons, clips and
    // footprints and add the female ones to them.
    void MoreContent() override {
        FootPrintTest::MoreContent();
        AnimatedSkeleton("female_skeleton_001", "actor.controller");  // every female wears skeleton 1
        const std::string female = "Assets/GameRes/anim_refractor/female/body/";
        for (const char* n : {"f_idle", "f_walk"}) Clip(female + n + ".anim", 1.0f, true);
        Config("1000_Story.asset", {{"idle1", "f_idle"}, {"walk", "f_walk"}});
    }
};

TEST_F(AnimatorRoleTest, AFemalePlayerPlaysTheSharedRoleConfiguration) {
    BootAnimated(kFootLua);
    // The call asks for skeleton 3 and id 7, yet the actor wears the female skeleton and plays
    // role 1000. For this gender the script sets neither hair nor body, so those parts are not
    // asked for.
    engine::GameObject* go = engine::GameObject::Find(Call("LoadFoot", {"f", 0, 3, 1})[0].AsString());
    ASSERT_NE(go, nullptr);
    zirvel::Actor* f = go->GetComponent<zirvel::Actor>();
    ASSERT_TRUE(harness.StepUntil([&] { return Call("Ready", {"f"})[0].AsBool(); }, 60));
    harness.Step(3);
    EXPECT_EQ(f->GetActorRoleId(), 1000);
    EXPECT_EQ(zirvel::AnimatorCom::GetAnimConfigPath(1000, "Story"),
              "Assets/GameRes/anim_refractor/configs/1000_Story.asset");
    EXPECT_EQ(Call("Config", {"f"})[0].AsString(), "f_idle f_walk 0");
    EXPECT_EQ(Playing(f), "f_idle");
    EXPECT_EQ(Refs("Assets/GameRes/anim_refractor/female/body/f_walk.anim"), 1);
}

// The parameter description's default value, of each kind, reaches the animator.
TEST_F(AnimatorRoleTest, AParameterDescriptionSetsItsDefault) {
    BootAnimated(kFootLua);
    zirvel::Actor* a = LoadFoot("a", 0);
    engine::Animator* anim = a->GetAnimator();
    ASSERT_NE(anim, nullptr);
    using Kind = engine::AnimatorControllerParameterType;
    // All three defaults are filled in each time, and each differs from the animator's own, so a
    // value taken from the wrong field or not set at all is noticed.
    auto param = [](const char* name, Kind kind) {
        engine::AnimatorControllerParameter p;
        p.name = name;
        p.type = kind;
        p.defaultFloat = 1.75f;
        p.defaultInt = 3;
        p.defaultBool = true;
        return p;
    };
    a->animatorCom()->SetAnimatorParameter(param("MoveMultiper", Kind::Float));
    EXPECT_FLOAT_EQ(anim->GetFloat("MoveMultiper"), 1.75f);
    a->animatorCom()->SetAnimatorParameter(param("ActionIdx", Kind::Int));
    EXPECT_EQ(anim->GetInteger("ActionIdx"), 3);
    a->animatorCom()->SetAnimatorParameter(param("KeepShow", Kind::Bool));
    EXPECT_TRUE(anim->GetBool("KeepShow"));
    // A trigger is set as a boolean: the state machine takes the "Show" transition.
    a->animatorCom()->SetAnimatorParameter(param("Show", Kind::Trigger));
    EXPECT_TRUE(anim->GetBool("Show"));
    harness.Step();
    EXPECT_EQ(Call("State", {"a"})[0].AsString(), "Show");
    // Back in the pool the component has no actor: nothing is set.
    Call("Unload", {"a"});
    // A description that got through would set MoveSpeed to 1.75. The animator fetched earlier
    // still reads 0, so the call ended without touching it.
    a->animatorCom()->SetAnimatorParameter(param("MoveSpeed", Kind::Float));
    EXPECT_FLOAT_EQ(anim->GetFloat("MoveSpeed"), 0.0f);
}

}  // namespace
}  // namespace actortest
