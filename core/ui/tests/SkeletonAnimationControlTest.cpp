/*
 * Checks a component that waits for a skeleton's first animation to complete and then starts a
 * configured animation in a loop. The fixture puts both components on one object and steps the
 * harness in frames of a tenth of a second, so each test can count the frames up to a completion.
 * The control subscribes to the skeleton's Complete event in the first frame and unsubscribes when
 * it fires or when the control is destroyed. One further test builds the same pair from packed
 * content, and another leaves the skeleton out.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/root/GameTypes.h"
#include "core/ui/SkeletonAnimationControl.h"
#include "engine/assets/Instantiate.h"
#include "engine/scene/GameObject.h"
#include "resources/ResourceManager.h"
#include "testkit/ContentBuilder.h"
#include "testkit/GameHarness.h"

namespace {

using engine::GameObject;
using engine::SkeletonAnimation;
using zirvel::SkeletonAnimationControl;

// With 0.1 s frames the 0.35 s animation ends in the fourth frame: 0.3 s is still short of it and
// 0.4 s is past it.
testkit::HarnessOptions TenthSecondFrames() {
    testkit::HarnessOptions o;
    o.frameTime = 0.1;
    return o;
}

// A skeleton that plays "appear" (0.35 s) once; it also has "idle" and "wave".
class SkeletonAnimationControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* go = GameObject::Create("spine");
        skeleton = go->AddComponent<SkeletonAnimation>();
        skeleton->AddAnimation("appear", 0.35f);
        skeleton->AddAnimation("idle", 1.0f);
        skeleton->AddAnimation("wave", 0.5f);
        skeleton->set_AnimationName("appear");
        control = go->AddComponent<SkeletonAnimationControl>();
    }

    // Counting the message, and not just finding it, shows that the handler ran exactly once.
    size_t CompleteLogs() { return harness.log().Count(engine::LogType::Log, SkeletonAnimationControl::kCompleteLog); }

    testkit::GameHarness harness{TenthSecondFrames()};
    SkeletonAnimation* skeleton = nullptr;
    SkeletonAnimationControl* control = nullptr;
};

TEST_F(SkeletonAnimationControlTest, AfterTheFirstCompletionTheNextAnimationLoopsForGood) {
    EXPECT_EQ(control->nextAnimation, "idle");
    // Adding the component does not subscribe yet; that happens in the first frame.
    EXPECT_FALSE(control->subscribed());
    EXPECT_EQ(skeleton->AnimationState().Complete.size(), 0u);
    harness.Step(1);
    EXPECT_TRUE(control->subscribed());
    EXPECT_EQ(skeleton->AnimationState().Complete.size(), 1u);
    // Together with the first step this makes 0.4 s, enough for "appear" to complete once.
    harness.Step(3);
    EXPECT_EQ(CompleteLogs(), 1u);
    EXPECT_TRUE(harness.log().Contains("on animation complete "));
    EXPECT_FALSE(control->subscribed());
    EXPECT_EQ(skeleton->AnimationState().Complete.size(), 0u);
    const engine::SkeletonTrackEntry* e = skeleton->AnimationState().GetCurrent(0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->animation, "idle");
    EXPECT_TRUE(e->loop);
    EXPECT_TRUE(skeleton->loop());
    // Loops of the next animation complete too, but nobody listens any more.
    harness.Step(35);
    // Those 35 frames are 3.5 s, in which the 1 s "idle" loops completed several times; a handler
    // left subscribed would have raised the count.
    EXPECT_EQ(CompleteLogs(), 1u);
    EXPECT_EQ(skeleton->AnimationState().GetCurrent(0)->animation, "idle");
}

TEST_F(SkeletonAnimationControlTest, TheNextAnimationIsTheOneConfigured) {
    // Set before the first frame, so it replaces the default "idle" well ahead of the completion.
    control->nextAnimation = "wave";
    harness.Step(4);
    EXPECT_EQ(skeleton->AnimationName(), "wave");
    EXPECT_TRUE(skeleton->AnimationState().GetCurrent(0)->loop);
}

TEST_F(SkeletonAnimationControlTest, ADestroyedControlIsNoLongerCalled) {
    harness.Step(1);
    engine::Object::DestroyImmediate(control);
    // Destroying the control takes its handler off the skeleton's event at once, with no frame in
    // between.
    EXPECT_EQ(skeleton->AnimationState().Complete.size(), 0u);
    harness.Step(5);
    EXPECT_EQ(CompleteLogs(), 0u);
    // Six frames are 0.6 s, past the end of "appear", and no one has switched the animation.
    EXPECT_EQ(skeleton->AnimationState().GetCurrent(0)->animation, "appear");
}

TEST(SkeletonAnimationControlContentTest, APackedSkeletonPlaysItsAnimationThenLoopsTheNextOne) {
    testkit::GameHarness harness(TenthSecondFrames());
    // The prefab names its components by type string, so the game's types must be registered
    // before it is loaded.
    zirvel::RegisterGameTypes();
    testkit::ContentBuilder content;
    content.Runtime("");
    const std::string key = "Assets/GameRes/ui/spine/girl.prefab";
    content.Json(key, {{"name", "Girl"},
                       {"components",
                        {{{"type", "SkeletonAnimation"},
                          {"fields",
                           {{"animations", {{{"name", "appear"}, {"duration", 0.2}}, {{"name", "wave"}, {"duration", 0.5}}}},
                            {"AnimationName", "appear"},
                            {"loop", false}}}},
                         {{"type", "SkeletonAnimationControl"}, {"fields", {{"nextAnimation", "wave"}}}}}}});
    ASSERT_TRUE(content.BuildInto(harness.packagedPath())) << content.error();
    auto res = std::make_unique<zirvel::ResourceManager>(GameObject::Create("root"), false);
    auto* prefab = dynamic_cast<GameObject*>(res->LoadSync(key));
    ASSERT_NE(prefab, nullptr);
    GameObject* girl = engine::Instantiate(prefab);
    auto* skeleton = girl->GetComponent<SkeletonAnimation>();
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton->AnimationName(), "appear");
    // Two frames of 0.1 s reach the packed duration of 0.2 s.
    harness.Step(2);
    EXPECT_EQ(skeleton->AnimationName(), "wave");
    EXPECT_TRUE(skeleton->AnimationState().GetCurrent(0)->loop);
    EXPECT_TRUE(harness.log().Contains(SkeletonAnimationControl::kCompleteLog));
    // The instance is destroyed before the manager that loaded its prefab.
    engine::Object::DestroyImmediate(girl);
    res.reset();
}

TEST(SkeletonAnimationControlAloneTest, WithoutASkeletonItLogsAnError) {
    testkit::GameHarness harness;
    // The control is alone on its object, so there is no skeleton to subscribe to; this ends in a
    // logged error.
    GameObject::Create("bare")->AddComponent<SkeletonAnimationControl>();
    harness.Step(2);
    EXPECT_TRUE(harness.log().Contains("has no SkeletonAnimation"));
}

}  // namespace
