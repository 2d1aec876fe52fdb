/*
 * Steps a GameHarness at a fixed frame time and checks which animation events reach a behaviour on
 * the same object, then evaluates AnimationCurve directly with no harness. Clip builds clips whose
 * events all name "Mark" and differ in their string, and EventLog collects those strings, so one
 * list of strings describes a whole playback. Expected times and counts follow from frames
 * multiplied by frame time and speed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimTypes.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Message.h"
#include "testkit/GameHarness.h"

using namespace engine;

namespace {

class EventLog : public Behaviour {
public:
    std::vector<std::string> calls;
    void Mark(const std::string& s) { calls.push_back(s); }
    // The name registered here must equal the functionName that Clip writes, because events find
    // their handler by that string.
    void Awake() override { MessageRegistry::Register<EventLog, const std::string&>("Mark", &EventLog::Mark); }
};

// Builds a clip with one "Mark" event per pair of time and string, kept in the order given.
AnimationClip* Clip(const char* name, float length, std::vector<std::pair<float, const char*>> marks) {
    AnimationClip* clip = AnimationClip::Create(name, length);
    for (auto [t, s] : marks) {
        AnimationEvent e;
        e.time = t;
        e.functionName = "Mark";
        e.stringParameter = s;
        clip->events.push_back(e);
    }
    return clip;
}

TEST(AnimationTest, PlaysForwardsAndBackwardsSendingEventsOnTheWayAndStopsAtTheEnd) {
    testkit::GameHarness harness(testkit::HarnessOptions{0.1});
    RegisterAnimTypes();
    GameObject* go = GameObject::Create("cam");
    auto* log = go->AddComponent<EventLog>();
    auto* anim = go->AddComponent<Animation>();
    // Automatic play is off so that the first Step leaves the component idle and the explicit Play
    // is what starts it.
    anim->playAutomatically = false;
    anim->AddClip(Clip("nielian", 1.0f, {{0.0f, "start"}, {0.5f, "half"}, {1.0f, "end"}}), "nielian");
    // Play() is called below without a name, so it needs this default clip.
    anim->set_clip(anim->GetState("nielian")->clip.get());
    harness.Step();
    EXPECT_FALSE(anim->isPlaying());
    ASSERT_TRUE(anim->Play());
    // Four frames of 0.1 s reach 0.4 s: the event at 0 has been sent, the one at 0.5 has not.
    harness.Step(4);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"start"}));
    EXPECT_NEAR(anim->GetState("nielian")->time, 0.4f, 1e-5);
    // Eight more frames would come to 1.2 s, past the 1.0 s length, so the clip stops and its time
    // goes back to 0 instead of holding at the end.
    harness.Step(8);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"start", "half", "end"}));
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(anim->GetState("nielian")->time, 0.0f);
    // Backwards from the end at speed -2: "half", then "start" as it stops (the end it starts
    // from is not passed).
    log->calls.clear();
    AnimationState* s = anim->GetState("nielian");
    // Stopping left the time at 0, so backwards play has to be given the end as its start. Six
    // frames at speed -2 then cover 1.2 s, enough to pass the whole clip.
    s->time = s->length();
    s->speed = -2.0f;
    anim->Play();
    harness.Step(6);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"half", "start"}));
    EXPECT_FALSE(anim->isPlaying());
    // Unknown clips are refused with an error.
    EXPECT_FALSE(anim->Play("missing"));
    EXPECT_TRUE(harness.log().Contains(LogType::Error, "missing"));
}

TEST(AnimationTest, ALoopPassesItsEndEveryCycleUntilStopped) {
    testkit::GameHarness harness(testkit::HarnessOptions{0.3});
    RegisterAnimTypes();
    GameObject* go = GameObject::Create("loop");
    auto* log = go->AddComponent<EventLog>();
    auto* anim = go->AddComponent<Animation>();
    AnimationClip* clip = Clip("spin", 1.0f, {{0.5f, "half"}});
    clip->loop = true;
    // Play is not called in this test: playAutomatically keeps its default and the clip starts by
    // itself.
    anim->set_clip(clip);
    harness.Step(7);  // 2.1 s: "half" at 0.5, 1.5
    EXPECT_EQ(log->calls.size(), 2u);
    EXPECT_TRUE(anim->isPlaying());
    anim->Stop();
    // Four more frames would pass 2.5 s and send a third "half", so an unchanged count shows that
    // Stop held.
    harness.Step(4);
    EXPECT_EQ(log->calls.size(), 2u);
}

TEST(AnimationCurveTest, EvaluatesKeysTangentsWeightsAndWrapModes) {
    AnimationCurve linear = AnimationCurve::Linear(0, 0, 2, 4);
    AnimationCurve ease({{0, 0, 0, 0}, {1, 1, 0, 0}});
    // The last number of a key is its outgoing tangent; an infinite one keeps the value at 1 until
    // the key at time 1 is reached.
    AnimationCurve step({{0, 1, 0, std::numeric_limits<float>::infinity()}, {1, 5, 0, 0}});
    AnimationCurve weighted = ease;
    // Only the modes change here and the weights keep their defaults, so the result must match the
    // unweighted curve: 3 * 0.25^2 - 2 * 0.25^3 = 0.15625.
    weighted.keys[0].weightedMode = WeightedMode::Out;
    weighted.keys[1].weightedMode = WeightedMode::In;
    AnimationCurve heavy = weighted;
    // In cubic Bezier form both inner control points now lie at time 1, which gives about 0.11 at
    // time 0.5 and 0.88 at 0.99.
    heavy.keys[0].outWeight = 1.0f;
    heavy.keys[1].inWeight = 0.0f;
    AnimationCurve loop = linear;
    // The linear curve spans 0 to 2, so time 3 becomes 1 under both wrap modes and gives 2. Time
    // 3.5 tells them apart: ping-pong mirrors it to 0.5 and gives 1, where a loop would give 3.
    loop.postWrapMode = WrapMode::Loop;
    AnimationCurve ping = linear;
    ping.postWrapMode = WrapMode::PingPong;
    struct Case {
        const char* what;
        const AnimationCurve* curve;
        float time, value;
    } cases[] = {
        {"linear inside", &linear, 1.0f, 2.0f},
        {"clamped before", &linear, -1.0f, 0.0f},
        {"clamped after", &linear, 3.0f, 4.0f},
        {"flat tangents ease in and out", &ease, 0.25f, 0.15625f},
        {"infinite tangent holds", &step, 0.99f, 1.0f},
        {"at the next key", &step, 1.0f, 5.0f},
        {"weights of a third are the Hermite form", &weighted, 0.25f, 0.15625f},
        {"loop wraps", &loop, 3.0f, 2.0f},
        {"ping-pong turns back", &ping, 3.0f, 2.0f},
        {"ping-pong second leg", &ping, 3.5f, 1.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve->Evaluate(c.time), c.value, 1e-4) << c.what;
    // A long flat start and no ease at the end hold the curve low until late.
    EXPECT_LT(heavy.Evaluate(0.5f), 0.2f);
    EXPECT_GT(heavy.Evaluate(0.99f), 0.8f);
    // A curve without keys evaluates to 0.
    EXPECT_EQ(AnimationCurve().Evaluate(1.0f), 0.0f);
}

}  // namespace
