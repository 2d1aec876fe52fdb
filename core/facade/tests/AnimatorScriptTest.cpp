/*
 * Builds a small animated role out of packed JSON assets and drives it from script functions,
 * checking from C++ what the scripts see and what happens in the scene. The fixture packs clips, a
 * two-layer controller, an override controller and a prefab, then instantiates the role. The tests
 * alternate script calls with frame steps, because parameters set by a script act when the state
 * machine next advances. Results come back through the script's state query, the position of the
 * Body child and a journal that the registered behaviours write to.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/lua/LuaManager.h"
#include "core/root/tests/BootFixture.h"
#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "resources/ResourceManager.h"

namespace {

using engine::GameObject;
using engine::lua::Value;
using nlohmann::json;
using zirvel::GameZirvel;

// The static outlives a single test, so SetUp has to clear it. Both behaviours append to this one
// list, which therefore also shows the order of state changes relative to clip events.
std::vector<std::string>& Journal() {
    static std::vector<std::string> lines;
    return lines;
}

// Notes the entries and exits of the state it sits on.
class StateJournal : public engine::StateMachineBehaviour {
    ZIRVEL_TYPE(StateJournal, engine::StateMachineBehaviour)

public:
    static void Describe(engine::TypeBuilder<StateJournal>& t) { t.Field("label", &StateJournal::label); }
    std::string label;
    void OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int layer) override {
        Journal().push_back("enter " + label + " " + std::to_string(layer));
    }
    // A normalized time of 1 means one full pass of the state's motion. An exit at or past it is
    // noted as done, one at 0.6 as early.
    void OnStateExit(engine::Animator&, const engine::AnimatorStateInfo& info, int) override {
        Journal().push_back("exit " + label + (info.normalizedTime >= 1.0f ? " done" : " early"));
    }
};

// Notes the clip events its object receives.
class HitJournal : public engine::Behaviour {
    ZIRVEL_TYPE(HitJournal, engine::Behaviour)

public:
    // The message name has to match the functionName of the event in attack.asset, otherwise the
    // event would not reach this method.
    static void Describe(engine::TypeBuilder<HitJournal>& t) { t.Message("Hit", &HitJournal::Hit); }
    void Hit(const engine::MessageArg& a) { Journal().push_back("hit " + std::get<std::string>(a)); }
};

// State returns "?" if none of the four names matches, and the fixture reads its results by
// position. Next matches the full path with the layer name, State the short name. Speed writes by
// name and reads by hash, which shows that both reach the same parameter.
constexpr const char* kMain = R"(
function Main() end
function Hashes() return Animator.StringToHash("123456789"), Animator.StringToHash("Base Layer.Idle") end
function State(a, layer)
    local i = a:GetCurrentAnimatorStateInfo(layer)
    local name = "?"
    for _, n in ipairs({"Idle", "Locomotion", "Attack", "Wave"}) do if i:IsName(n) then name = n end end
    return name, i.normalizedTime, a:IsInTransition(layer), i.fullPathHash
end
function Next(a)
    local i = a:GetNextAnimatorStateInfo(0)
    return i:IsName("Base Layer.Locomotion")
end
function Speed(a, v) a:SetFloat("Speed", v) return a:GetFloat(Animator.StringToHash("Speed")) end
function Attack(a) a:SetTrigger("Attack") end
function Layers(a) return a.layerCount, a:GetLayerName(1), a:GetLayerIndex("Upper"), a:GetLayerWeight(1) end
function Weight(a, w) a:SetLayerWeight(1, w) end
function Bad(a, ov, clip)
    a:Play("Missing")
    a:SetFloat("Nope", 1)
    a:SetBool("Speed", true)
    return ov:Set("notaclip", clip), ov:Set("walk", clip)
end
function Restart(a, hash, t) a:Play(hash, 0, t) end
function Fade(a, d) a:CrossFade("Idle", d) end
function Manual(a, dt) a.enabled = false a:Update(dt) end
)";

// Both keys hold the same value, so the curve is flat and the sampled position does not depend on
// the clip's time. The position alone then tells which clips play and with what weight.
json Const(const char* path, const char* prop, float v) {
    return {{"path", path},
            {"propertyName", prop},
            {"curve", {{"keys", {{{"time", 0}, {"value", v}}, {{"time", 1}, {"value", v}}}}}}};
}

json Asset(const std::string& path) { return {{"$asset", path}}; }

class AnimatorScriptTest : public boottest::BootFixture {
protected:
    static constexpr const char* kDir = "Assets/GameRes/role/anim/";

    void SetUp() override {
        engine::RegisterAnimTypes();  // the behaviour's base first
        engine::TypeRegistry::Get().Register<StateJournal>();
        engine::TypeRegistry::Get().Register<HitJournal>();
        Journal().clear();
        const std::string d = kDir;
        auto clip = [&](const char* name, float length, bool loop, json curves, json events = json::array()) {
            content.Json(d + name + ".asset", {{"type", "AnimationClip"},
                                               {"fields",
                                                {{"length", length}, {"loop", loop}, {"curves", curves}, {"events", events}}}});
        };
        // The x values 0, 1, 2, 3 and 5 are distinct, so a blend can be read back as a weighted
        // mean. Wave moves y instead, which keeps the upper layer's share apart from the base
        // layer's.
        clip("idle", 1.0f, true, {Const("Body", "localPosition.x", 0)});
        clip("walk", 1.0f, true, {Const("Body", "localPosition.x", 1)});
        clip("walk_fast", 0.5f, true, {Const("Body", "localPosition.x", 2)});
        clip("run", 0.5f, true, {Const("Body", "localPosition.x", 3)});
        // At 0.1 s a frame the event at 0.25 s falls between two frames, well before the end of
        // the clip at 0.5 s.
        clip("attack", 0.5f, false, {Const("Body", "localPosition.x", 5)},
             {{{"time", 0.25}, {"functionName", "Hit"}, {"stringParameter", "swing"}}});
        clip("wave", 1.0f, true, {Const("Body", "localPosition.y", 2)});
        content.Json(d + "journal.asset", {{"type", "StateJournal"}, {"fields", {{"label", "attack"}}}});
        json speedOver = {{{"mode", "Greater"}, {"parameter", "Speed"}, {"threshold", 0.1}}};
        json speedUnder = {{{"mode", "Less"}, {"parameter", "Speed"}, {"threshold", 0.1}}};
        // Idle reaches Locomotion over 0.2 s, whereas the way back states no duration. Attack can
        // be entered from any state through its trigger and leaves without a condition once its
        // exit time of 1, a full pass, is reached.
        json base = {
            {"name", "Base Layer"},
            {"defaultState", "Idle"},
            {"states",
             {{{"name", "Idle"},
               {"motion", Asset(d + "idle.asset")},
               {"transitions", {{{"destinationState", "Locomotion"}, {"conditions", speedOver}, {"duration", 0.2}}}}},
              {{"name", "Locomotion"},
               {"blendTree",
                {{"blendParameter", "Speed"},
                 {"children",
                  {{{"motion", Asset(d + "walk.asset")}, {"threshold", 0}},
                   {{"motion", Asset(d + "run.asset")}, {"threshold", 1}}}}}},
               {"transitions", {{{"destinationState", "Idle"}, {"conditions", speedUnder}}}}},
              {{"name", "Attack"},
               {"motion", Asset(d + "attack.asset")},
               {"behaviours", {Asset(d + "journal.asset")}},
               {"transitions", {{{"destinationState", "Idle"}, {"hasExitTime", true}, {"exitTime", 1}}}}}}},
            {"anyStateTransitions",
             {{{"destinationState", "Attack"}, {"conditions", {{{"mode", "If"}, {"parameter", "Attack"}}}}}}}};
        json upper = {{"name", "Upper"},
                      {"defaultWeight", 0.5},
                      {"states", {{{"name", "Wave"}, {"motion", Asset(d + "wave.asset")}}}}};
        content.Json(d + "role.asset",
                     {{"type", "AnimatorController"},
                      {"fields",
                       {{"parameters",
                         {{{"name", "Speed"}, {"type", "Float"}},
                          {{"name", "Attack"}, {"type", "Trigger"}},
                          {{"name", "Grounded"}, {"type", "Bool"}, {"defaultBool", true}}}},
                        {"layers", {base, upper}}}}});
        // Wraps role.asset and swaps walk for walk_fast, so the low end of the blend tree gives 2
        // instead of 1. At Speed 0.5 the blend is (2 + 3) / 2 = 2.5; with the swap ignored it
        // would be 2.
        content.Json(d + "role_override.asset",
                     {{"type", "AnimatorOverrideController"},
                      {"fields",
                       {{"runtimeAnimatorController", Asset(d + "role.asset")},
                        {"overrides",
                         {{{"originalClip", Asset(d + "walk.asset")}, {"overrideClip", Asset(d + "walk_fast.asset")}}}}}}});
        // The child has to be called Body, since the curves address it by that path. HitJournal
        // sits on the same object as the Animator, where it receives the clip's event.
        content.Json(d + "role.prefab",
                     {{"name", "Role"},
                      {"components",
                       {{{"type", "Animator"}, {"fields", {{"runtimeAnimatorController", Asset(d + "role_override.asset")}}}},
                        {{"type", "HitJournal"}}}},
                      {"children", {{{"name", "Body"}}}}});
        Content(kMain);
        Pack();
        // A fatal assertion in SetUp makes GoogleTest skip the test body, so the tests can use the
        // pointers without checking them again.
        ASSERT_NE(GameZirvel::game(), nullptr);
        lua = GameZirvel::existing()->luaManager.get();
        ASSERT_NE(lua, nullptr);
        res = GameZirvel::existing()->resManager.get();
        auto* prefab = dynamic_cast<GameObject*>(res->LoadSync(d + "role.prefab"));
        ASSERT_NE(prefab, nullptr);
        role = engine::Instantiate(prefab);
        animator = role->GetComponent<engine::Animator>();
        ASSERT_NE(animator, nullptr);
        body = role->transform()->Find("Body");
        ASSERT_NE(body, nullptr);
    }

    struct Seen {
        std::string name;
        float time;
        bool inTransition;
        int hash;
    };
    // Asks through the script and not the animator itself, so each query exercises the bindings
    // too. It runs no frame.
    Seen State(int layer) {
        auto r = *lua->CallFunction("State", {Value(animator), Value(layer)});
        return {r[0].AsString(), static_cast<float>(r[1].AsNumber()), r[2].AsBool(), static_cast<int>(r[3].AsNumber())};
    }

    zirvel::LuaManager* lua = nullptr;
    zirvel::ResourceManager* res = nullptr;
    GameObject* role = nullptr;
    engine::Animator* animator = nullptr;
    engine::Transform* body = nullptr;
};

TEST_F(AnimatorScriptTest, NameHashesAreTheEnginesCrc) {
    auto r = *lua->CallFunction("Hashes", {});
    // 0xCBF43926 is the standard CRC-32 check value for "123456789". Its top bit is set, so as a
    // signed 32-bit number it is -873187034, and the script has to see that negative value.
    EXPECT_EQ(static_cast<int64_t>(r[0].AsNumber()), static_cast<int32_t>(0xCBF43926u));
    harness.Step();
    EXPECT_EQ(State(0).hash, static_cast<int>(r[1].AsNumber()));
}

TEST_F(AnimatorScriptTest, LayersBlendTreeOverrideAndTransitionsAsScriptsDriveThem) {
    harness.set_frameTime(0.1);
    harness.Step();
    EXPECT_EQ(State(0).name, "Idle");
    EXPECT_EQ(State(1).name, "Wave");
    auto layers = *lua->CallFunction("Layers", {Value(animator)});
    EXPECT_EQ(layers[0].AsNumber(), 2);
    EXPECT_EQ(layers[1].AsString(), "Upper");
    EXPECT_EQ(layers[2].AsNumber(), 1);
    EXPECT_FLOAT_EQ(static_cast<float>(layers[3].AsNumber()), 0.5f);
    // The upper layer replaces half of the pose.
    EXPECT_NEAR(body->localPosition().y, 1.0f, 1e-4);
    // Wave has no x curve, so the upper layer leaves x to Idle, which holds 0. On y, half of 0 and
    // half of 2 make the 1 checked above.
    EXPECT_NEAR(body->localPosition().x, 0.0f, 1e-4);

    EXPECT_NEAR((*lua->CallFunction("Speed", {Value(animator), 0.5}))[0].AsNumber(), 0.5, 1e-6);
    harness.Step();
    // One 0.1 s step is not enough for the 0.2 s transition, so Idle is still current and
    // Locomotion is reported as next.
    Seen s = State(0);
    EXPECT_EQ(s.name, "Idle");
    EXPECT_TRUE(s.inTransition);
    EXPECT_TRUE((*lua->CallFunction("Next", {Value(animator)}))[0].AsBool());
    harness.Step(2);
    s = State(0);
    EXPECT_EQ(s.name, "Locomotion");
    EXPECT_FALSE(s.inTransition);
    // Half way between the overriding walk (2) and the run (3).
    EXPECT_NEAR(body->localPosition().x, 2.5f, 1e-4);

    // The base clips have x curves alone, so without the upper layer nothing lifts y and Body
    // falls back to 0.
    lua->CallFunction("Weight", {Value(animator), 0.0});
    harness.Step();
    EXPECT_NEAR(body->localPosition().y, 0.0f, 1e-4);

    lua->CallFunction("Speed", {Value(animator), 0.0});
    lua->CallFunction("Attack", {Value(animator)});
    harness.Step();  // Locomotion -> Idle at once, the trigger waits for the next step
    harness.Step();
    EXPECT_EQ(State(0).name, "Attack");
    EXPECT_NEAR(body->localPosition().x, 5.0f, 1e-4);
    // Attack is now past its event at 0.25 s but not at its end at 0.5 s, so the journal has the
    // hit and not yet the exit. The three steps after that take it past the end.
    harness.Step(3);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"enter attack 0", "hit swing"}));
    harness.Step(3);
    EXPECT_EQ(State(0).name, "Idle");
    EXPECT_EQ(Journal(), (std::vector<std::string>{"enter attack 0", "hit swing", "exit attack done"}));
}

TEST_F(AnimatorScriptTest, PlayByHashAtATimeCrossFadeAndManualUpdate) {
    harness.set_frameTime(0.1);
    harness.Step();
    const int attack = engine::Animator::StringToHash("Base Layer.Attack");
    lua->CallFunction("Restart", {Value(animator), Value(attack), 0.4});
    // Play takes effect without a frame: the state and its start time, 0.4 of the clip, are
    // visible to the very next query.
    EXPECT_EQ(State(0).name, "Attack");
    EXPECT_NEAR(State(0).time, 0.4f, 1e-4);
    lua->CallFunction("Fade", {Value(animator), 0.4});  // 0.4 of the attack's 0.5 s
    // The fade's 0.2 s are two frames, so it is still under way after one step and over after
    // three.
    harness.Step();
    EXPECT_TRUE(State(0).inTransition);
    harness.Step(2);
    EXPECT_EQ(State(0).name, "Idle");
    // Idle is 1 s long, so seconds and normalized time are equal here and an update of 0.25 s adds
    // 0.25.
    const float before = State(0).time;
    lua->CallFunction("Manual", {Value(animator), 0.25});
    EXPECT_FALSE(animator->enabled());
    EXPECT_NEAR(State(0).time, before + 0.25f, 1e-4);
    // With the component disabled, frames no longer advance it, and the time stays where the
    // manual update left it.
    harness.Step(3);
    EXPECT_NEAR(State(0).time, before + 0.25f, 1e-4);
}

TEST_F(AnimatorScriptTest, BadNamesAndForeignClipsAreLoggedAndChangeNothing) {
    harness.set_frameTime(0.1);
    harness.Step(2);
    auto* fast = dynamic_cast<engine::AnimationClip*>(res->LoadSync(std::string(kDir) + "walk_fast.asset"));
    ASSERT_NE(fast, nullptr);
    auto* ov = animator->runtimeAnimatorController();
    auto r = *lua->CallFunction("Bad", {Value(animator), Value(ov), Value(fast)});
    EXPECT_FALSE(r[0].AsBool());
    EXPECT_TRUE(r[1].AsBool());
    EXPECT_TRUE(harness.log().Contains("'Missing' could not be found"));
    EXPECT_TRUE(harness.log().Contains("'Nope' does not exist"));
    EXPECT_TRUE(harness.log().Contains("'Speed' is a Float, not a Bool"));
    EXPECT_TRUE(harness.log().Contains("'notaclip' is not used by its controller"));
    // Two 0.1 s frames on a 1 s clip give 0.2, so the rejected Play neither changed nor restarted
    // the state.
    Seen s = State(0);
    EXPECT_EQ(s.name, "Idle");
    EXPECT_NEAR(s.time, 0.2f, 1e-4);
}

}  // namespace
