/*
 * Checks that a transition plays its state on the animator, calls back when the clip's closing
 * event fires and then disables the animator. The fixture builds clips and a controller in code,
 * while the content test at the end loads a similar arrangement from packed assets. Time is moved
 * on with harness.Step, and with frames of 0.1 s the step counts follow directly from the clip
 * lengths.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/root/GameTypes.h"
#include "core/ui/AnimatorPrefabs.h"
#include "engine/assets/Instantiate.h"
#include "engine/scene/GameObject.h"
#include "resources/ResourceManager.h"
#include "testkit/ContentBuilder.h"
#include "testkit/GameHarness.h"

namespace {

using engine::AnimationClip;
using engine::AnimationEvent;
using engine::Animator;
using engine::AnimatorController;
using engine::GameObject;
using zirvel::AnimatorPrefabs;

testkit::HarnessOptions TenthSecondFrames() {
    testkit::HarnessOptions o;
    o.frameTime = 0.1;
    return o;
}

// A clip of 0.3 s whose closing event is `function`.
AnimationClip* Transition(const char* name, const char* function) {
    AnimationClip* clip = AnimationClip::Create(name, 0.3f);
    AnimationEvent e;
    // The event sits exactly at the clip's end, so the last frame must still fire it: 0.3 s is
    // reached on the third step.
    e.time = 0.3f;
    e.functionName = function;
    clip->events.push_back(e);
    return clip;
}

class AnimatorPrefabsTest : public ::testing::Test {
protected:
    void SetUp() override {
        zirvel::RegisterGameTypes();
        GameObject* go = GameObject::Create("white");
        animator = go->AddComponent<Animator>();
        AnimatorController* c = AnimatorController::Create("white");
        // The event text is the name the component is called by, so it has to match letter for
        // letter, "CallBack_PlayEndt" included.
        c->AddState("loadingStart", Transition("white_in", "CallBack_PlayStart"));
        c->AddState("LoadingEnd", Transition("white_out", "CallBack_PlayEndt"));
        animator->set_runtimeAnimatorController(c);
        // Starts disabled so that the later check for an enabled animator proves that PlayStart or
        // PlayEnd switched it on.
        animator->set_enabled(false);
        prefabs = go->AddComponent<AnimatorPrefabs>();
    }

    testkit::GameHarness harness{TenthSecondFrames()};
    Animator* animator = nullptr;
    AnimatorPrefabs* prefabs = nullptr;
};

struct PlayCase {
    const char* name;
    bool end;
    const char* state;
};

class AnimatorPrefabsPlayTest : public AnimatorPrefabsTest, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(AnimatorPrefabsPlayTest, TheClosingEventCallsTheCallbackThenDisablesTheAnimator) {
    const PlayCase& c = GetParam();
    EXPECT_EQ(prefabs->animator(), animator);
    int calls = 0;
    bool enabledDuringCall = false;
    auto callback = [&] {
        ++calls;
        // Recorded inside the callback, since afterwards the animator is off in any case; this is
        // what proves the order.
        enabledDuringCall = animator->enabled();
    };
    if (c.end) prefabs->PlayEnd(callback);
    else prefabs->PlayStart(callback);
    EXPECT_TRUE(animator->enabled());
    EXPECT_EQ(animator->currentStateName(), c.state);
    // Two steps reach 0.2 s, short of the event at 0.3 s; the third reaches it.
    harness.Step(2);
    EXPECT_EQ(calls, 0);
    harness.Step(1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(enabledDuringCall);
    EXPECT_FALSE(animator->enabled());
    // Five more steps would show a second call if the clip looped or the event fired again.
    harness.Step(5);
    EXPECT_EQ(calls, 1);
}

INSTANTIATE_TEST_SUITE_P(States, AnimatorPrefabsPlayTest,
                         ::testing::Values(PlayCase{"start", false, "loadingStart"}, PlayCase{"end", true, "LoadingEnd"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimatorPrefabsTest, WithoutACallbackTheEventOnlyDisablesTheAnimator) {
    prefabs->PlayStart(nullptr);
    harness.Step(3);
    EXPECT_FALSE(animator->enabled());
    // The log is checked as well, so a null callback that was called and caught would not pass
    // unnoticed.
    EXPECT_EQ(harness.log().Count(engine::LogType::Error), 0u);
    EXPECT_EQ(harness.log().Count(engine::LogType::Exception), 0u);
}

TEST_F(AnimatorPrefabsTest, TheKeptCallbackIsTheLastOneGiven) {
    int first = 0;
    int second = 0;
    prefabs->PlayStart([&] { ++first; });
    harness.Step(3);
    prefabs->PlayEnd([&] { ++second; });
    harness.Step(3);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    // The event of a clip played by other means still reaches the kept callback.
    animator->set_enabled(true);
    animator->Play("loadingStart");
    harness.Step(3);
    // The replay raises the loadingStart event, yet the count that grows is the one given to
    // PlayEnd: both events share a single kept callback.
    EXPECT_EQ(second, 2);
    EXPECT_FALSE(animator->enabled());
}

TEST_F(AnimatorPrefabsTest, WithoutAnAnimatorNothingPlaysAndTheErrorIsLogged) {
    GameObject* bare = GameObject::Create("bare");
    auto* lone = bare->AddComponent<AnimatorPrefabs>();
    int calls = 0;
    lone->PlayStart([&] { ++calls; });
    harness.Step(5);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(harness.log().Contains("has no animator"));
}

// The transition as content holds it: clips and controller as data assets, the prefab with
// its animator and this component.
TEST(AnimatorPrefabsContentTest, APackedTransitionPlaysAndCallsBack) {
    testkit::GameHarness harness(TenthSecondFrames());
    zirvel::RegisterGameTypes();
    testkit::ContentBuilder content;
    content.Runtime("");
    const std::string dir = "Assets/GameRes/ui/white/";
    // This clip lasts 0.2 s, so two steps are enough to reach its event.
    content.Json(dir + "in.asset",
                 {{"type", "AnimationClip"},
                  {"fields", {{"length", 0.2}, {"events", {{{"time", 0.2}, {"functionName", "CallBack_PlayStart"}}}}}}});
    content.Json(dir + "white.asset",
                 {{"type", "AnimatorController"},
                  {"fields", {{"states", {{{"name", "loadingStart"}, {"motion", {{"$asset", dir + "in.asset"}}}}}}}}});
    content.Json(dir + "white.prefab",
                 {{"name", "White"},
                  {"components",
                   {{{"type", "Animator"},
                     {"fields", {{"runtimeAnimatorController", {{"$asset", dir + "white.asset"}}}}}},
                    {{"type", "AnimatorPrefabs"}}}}});
    ASSERT_TRUE(content.BuildInto(harness.packagedPath())) << content.error();
    auto res = std::make_unique<zirvel::ResourceManager>(GameObject::Create("root"), false);
    auto* prefab = dynamic_cast<GameObject*>(res->LoadSync(dir + "white.prefab"));
    ASSERT_NE(prefab, nullptr);
    GameObject* white = engine::Instantiate(prefab);
    auto* transition = white->GetComponent<AnimatorPrefabs>();
    ASSERT_NE(transition, nullptr);
    ASSERT_NE(transition->animator(), nullptr);
    int calls = 0;
    transition->PlayStart([&] { ++calls; });
    harness.Step(2);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(transition->animator()->enabled());
    // The instance goes first, while the manager that loaded its prefab still exists.
    engine::Object::DestroyImmediate(white);
    res.reset();
}

}  // namespace
