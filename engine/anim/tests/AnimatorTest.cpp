/*
 * Plays states of an AnimatorController in 0.1 s frames and checks the state time, the events sent
 * and what a handler may do to the animator while it is being updated. The fixture puts an
 * Animator and an EventProbe on one object, and the probe records each event with its argument and
 * the state time at delivery. Tests add events to the clips before playing, step the harness, then
 * compare the record.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animator.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "testkit/GameHarness.h"

using engine::AnimationClip;
using engine::AnimationEvent;
using engine::Animator;
using engine::AnimatorController;
using engine::GameObject;
using engine::MessageArg;

namespace {

// Records the animation events its object receives, with the animator's state time.
class EventProbe : public engine::Behaviour {
    ZIRVEL_TYPE(EventProbe, engine::Behaviour)

public:
    // Binds the handlers to the names that events carry in functionName. SetUp registers this type
    // before it adds the component.
    static void Describe(engine::TypeBuilder<EventProbe>& t) {
        t.Message("Hit", &EventProbe::Hit).Message("Jump", &EventProbe::Jump).Message("Off", &EventProbe::Off);
    }

    // One received event. The argument and the time are stored by value, so later playback does
    // not change them.
    struct Call {
        std::string name;
        MessageArg arg;
        float stateTime;
    };

    void Hit(const MessageArg& a) { Record("Hit", a); }
    // Restarts the animator in the "b" state.
    void Jump() {
        // Recorded before Play, which sets the state time to 0; the other way round the entry
        // would show the time of "b".
        Record("Jump", {});
        GetComponent<Animator>()->Play("b");
    }
    void Off() {
        Record("Off", {});
        GetComponent<Animator>()->set_enabled(false);
    }

    std::vector<Call> calls;

private:
    // Reads the time the animator has reached when the handler runs, which is the end of the
    // frame's advance and not the event's own time: an event at 0.25 is recorded with 0.3.
    void Record(const char* name, const MessageArg& a) {
        calls.push_back({name, a, GetComponent<Animator>()->currentStateTime()});
    }
};

// Leaves the string, float and integer parameters at their defaults; the argument tests fill them
// in afterwards.
AnimationEvent Event(float time, std::string function) {
    AnimationEvent e;
    e.time = time;
    e.functionName = std::move(function);
    return e;
}

// Fixture shared by the plain and the parameterized tests. The harness is a member, so it exists
// before SetUp creates objects; the raw pointers are filled in by SetUp for each test.
class AnimatorTest : public ::testing::Test {
protected:
    static testkit::HarnessOptions TenthSecondFrames() {
        testkit::HarnessOptions o;
        o.frameTime = 0.1;
        return o;
    }

    void SetUp() override {
        engine::RegisterAnimTypes();
        engine::TypeRegistry::Get().Register<EventProbe>();
        GameObject* go = GameObject::Create("transition");
        animator = go->AddComponent<Animator>();
        probe = go->AddComponent<EventProbe>();
        controller = AnimatorController::Create("controller");
        // "a" lasts 0.5 s and does not loop, "b" lasts 1.0 s and does. The step counts in the
        // tests rely on these lengths.
        clipA = AnimationClip::Create("a", 0.5f);
        clipB = AnimationClip::Create("b", 1.0f, true);
        controller->AddState("a", clipA);
        controller->AddState("b", clipB);
        animator->set_runtimeAnimatorController(controller);
    }

    // Reduces the record to handler names in order of delivery, for tests where arguments and
    // times do not matter.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& c : probe->calls) out.push_back(c.name);
        return out;
    }

    testkit::GameHarness harness{TenthSecondFrames()};
    Animator* animator = nullptr;
    EventProbe* probe = nullptr;
    AnimatorController* controller = nullptr;
    AnimationClip* clipA = nullptr;
    AnimationClip* clipB = nullptr;
};

TEST_F(AnimatorTest, PlayStartsTheStateAtZeroAndAdvancesByFrameTimeTimesSpeed) {
    EXPECT_FALSE(animator->isPlaying());
    animator->Play("b");
    EXPECT_EQ(animator->currentStateName(), "b");
    EXPECT_EQ(animator->currentClip(), clipB);
    EXPECT_FLOAT_EQ(animator->currentStateTime(), 0.0f);
    harness.Step(3);
    EXPECT_NEAR(animator->currentStateTime(), 0.3f, 1e-4);
    // The speed applies from the next frame on: 0.3 s already played plus one frame of 0.1 * 2
    // gives 0.5 s.
    animator->set_speed(2.0f);
    harness.Step(1);
    EXPECT_NEAR(animator->currentStateTime(), 0.5f, 1e-4);
    // Playing the state that is already current restarts it instead of letting it run on.
    animator->Play("b");
    EXPECT_FLOAT_EQ(animator->currentStateTime(), 0.0f);
}

TEST_F(AnimatorTest, AnUnknownStateWarnsAndKeepsTheCurrentOne) {
    animator->Play("a");
    harness.Step(2);
    // A refused Play must leave both the state and its time alone, so the 0.2 s from the two
    // frames above is still there afterwards.
    animator->Play("missing");
    EXPECT_TRUE(harness.log().Contains("'missing' could not be found"));
    EXPECT_EQ(animator->currentStateName(), "a");
    EXPECT_NEAR(animator->currentStateTime(), 0.2f, 1e-4);
    EXPECT_FALSE(animator->HasState("missing"));
}

TEST_F(AnimatorTest, AnEventIsSentOnceInTheFrameThatPassesItsTime) {
    clipA->events.push_back(Event(0.25f, "Hit"));
    animator->Play("a");
    // Two frames reach 0.2 s, short of the event at 0.25; the third ends at 0.3 and sends it.
    harness.Step(2);
    EXPECT_TRUE(probe->calls.empty());
    harness.Step(1);
    ASSERT_EQ(probe->calls.size(), 1u);
    EXPECT_NEAR(probe->calls[0].stateTime, 0.3f, 1e-4);
    // The clip holds at its end during these frames, and holding must not send the event again.
    harness.Step(10);
    EXPECT_EQ(probe->calls.size(), 1u);
}

TEST_F(AnimatorTest, EventsAtTheStartAndTheEndOfAClipEachFireOnce) {
    // Listed out of order: they are sent in time order.
    clipA->events.push_back(Event(0.5f, "Hit"));
    clipA->events.push_back(Event(0.0f, "Jump"));
    // This clip carries no events, so anything logged after the jump could only come from "a".
    controller->AddState("b", AnimationClip::Create("still", 2.0f));
    animator->Play("a");
    harness.Step(1);
    EXPECT_EQ(Names(), std::vector<std::string>{"Jump"});
    // Jump moved the animator on: the end of "a" is never reached.
    harness.Step(30);
    EXPECT_EQ(Names(), std::vector<std::string>{"Jump"});

    probe->calls.clear();
    // Index 1 is "Jump" by order of insertion, as playback sends events by time but leaves the
    // clip's list as it was. What remains is "Hit" at 0.5, exactly the clip's length.
    clipA->events.erase(clipA->events.begin() + 1);
    animator->Play("a");
    harness.Step(30);
    EXPECT_EQ(Names(), std::vector<std::string>{"Hit"});
}

TEST_F(AnimatorTest, AClipThatDoesNotLoopHoldsAtItsEnd) {
    animator->Play("a");
    // Eight frames would make 0.8 s, but the time is clamped to the length of 0.5. The animator
    // still counts as playing, unlike the Animation component, which stops and rewinds.
    harness.Step(8);
    EXPECT_FLOAT_EQ(animator->currentStateTime(), 0.5f);
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 1.0f);
    EXPECT_TRUE(animator->isPlaying());
    EXPECT_EQ(animator->currentStateName(), "a");
}

TEST_F(AnimatorTest, ALoopingClipSendsItsEventsOnEveryLoop) {
    clipB->events.push_back(Event(0.45f, "Hit"));
    animator->Play("b");
    // 25 frames make 2.5 s, which passes 0.45, 1.45 and 2.45. The state time is not wrapped at a
    // loop, so the second event is seen at 1.5 and not at 0.5.
    harness.Step(25);
    ASSERT_EQ(probe->calls.size(), 3u);
    EXPECT_NEAR(probe->calls[0].stateTime, 0.5f, 1e-4);
    EXPECT_NEAR(probe->calls[1].stateTime, 1.5f, 1e-4);
    EXPECT_NEAR(probe->calls[2].stateTime, 2.5f, 1e-4);
}

TEST_F(AnimatorTest, ADisabledAnimatorDoesNotAdvanceOrSendEvents) {
    clipA->events.push_back(Event(0.25f, "Hit"));
    animator->Play("a");
    // One frame puts the time at 0.1 before the pause, so a later advance can be told from a
    // restart.
    harness.Step(1);
    animator->set_enabled(false);
    harness.Step(5);
    EXPECT_NEAR(animator->currentStateTime(), 0.1f, 1e-4);
    EXPECT_TRUE(probe->calls.empty());
    // Nor does one on an inactive object.
    animator->set_enabled(true);
    animator->gameObject()->SetActive(false);
    harness.Step(5);
    EXPECT_NEAR(animator->currentStateTime(), 0.1f, 1e-4);
    animator->gameObject()->SetActive(true);
    // Frames spent disabled or inactive are not caught up: two frames take the time from 0.1 to
    // 0.3 and pass the event at 0.25 once.
    harness.Step(2);
    EXPECT_NEAR(animator->currentStateTime(), 0.3f, 1e-4);
    EXPECT_EQ(probe->calls.size(), 1u);
}

TEST_F(AnimatorTest, AHandlerThatDisablesTheAnimatorStopsTheRestOfTheFrame) {
    clipA->events.push_back(Event(0.1f, "Off"));
    clipA->events.push_back(Event(0.2f, "Hit"));
    animator->Play("a");
    // At speed 3 one frame covers 0.3 s, so both events fall due in the same frame. "Off" at 0.1
    // comes first and disables the animator, which drops "Hit" at 0.2.
    animator->set_speed(3.0f);
    harness.Step(1);
    EXPECT_EQ(Names(), std::vector<std::string>{"Off"});
    EXPECT_FALSE(animator->enabled());
}

// One row of the argument tests: the three parameters put on the event and the single argument
// expected at the handler. The name becomes part of the test's name.
struct ArgCase {
    const char* name;
    std::string text;
    float number;
    int integer;
    MessageArg expected;
};

// Combines the fixture with a row of parameters, so SetUp runs afresh for each row.
class AnimatorEventArgTest : public AnimatorTest, public ::testing::WithParamInterface<ArgCase> {};

TEST_P(AnimatorEventArgTest, TheMessageCarriesTheEventsParameter) {
    const ArgCase& c = GetParam();
    // An event at time 0 is sent in the first frame, so one Step is enough.
    AnimationEvent e = Event(0.0f, "Hit");
    e.stringParameter = c.text;
    e.floatParameter = c.number;
    e.intParameter = c.integer;
    clipA->events.push_back(e);
    animator->Play("a");
    harness.Step(1);
    ASSERT_EQ(probe->calls.size(), 1u);
    EXPECT_EQ(probe->calls[0].arg, c.expected);
}

// An event sends one argument, chosen in the order string, float, integer. The row that fills all
// three expects "door"; 2.5 is preferred to 3; 3 is sent when the float is 0; and with nothing set
// the argument is the integer 0. GoogleTest needs these names to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Parameters, AnimatorEventArgTest,
                         ::testing::Values(ArgCase{"text", "door", 2.5f, 3, MessageArg(std::string("door"))},
                                           ArgCase{"number", "", 2.5f, 3, MessageArg(2.5f)},
                                           ArgCase{"integer", "", 0.0f, 3, MessageArg(3)},
                                           ArgCase{"none", "", 0.0f, 0, MessageArg(0)}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
