// The life-cycle rules as one table: each case is a small script of operations and the
// callback trace it must produce.

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/tests/Probe.h"
#include "testkit/GameHarness.h"

using engine::GameObject;
using engine::Object;
using engine::Ref;
using engine::Routine;
using scenetest::Mark;
using scenetest::Probe;
using scenetest::Trace;

namespace {

// Each case drives the engine through this wrapper, so its frames leave a "frame" mark and the
// expected trace shows which callbacks fell inside a frame and which came from a direct call.
struct Script {
    testkit::GameHarness& h;
    // Returns a plain pointer that doesn't keep the probe alive. A case that asks about a probe
    // after destroying it takes a Ref first.
    Probe* Add(GameObject* go, const std::string& label) { return go->AddComponent<Probe>(label); }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // The mark goes in before the step, so a frame's callbacks stand after their own
            // "frame" entry.
            Mark("frame");
            h.Step();
        }
    }
    // Marks that state a fact the test checks ("A alive", "A gone").
    void Alive(const std::string& label, const Ref<Probe>& r) { Mark(label + (r ? " alive" : " gone")); }
};

// The name is taken by value because the coroutine frame then holds its own copy. A reference to
// the caller's temporary would dangle after the first wait.
Routine Recorder(std::string name) {
    Mark(name + " begins");
    co_await engine::NextFrame();
    Mark(name + " after one frame");
    co_await engine::NextFrame();
    Mark(name + " after two frames");
}

// Has no end of its own, so when ticks are missing from a trace something else ended it. The mark
// comes after the wait, so starting the routine records nothing.
Routine Forever(std::string name) {
    for (;;) {
        co_await engine::NextFrame();
        Mark(name + " tick");
    }
}

// Throws after a wait, so the exception arises while the engine resumes the routine in a frame and
// not inside the StartCoroutine call.
Routine Thrower() {
    Mark("T begins");
    co_await engine::NextFrame();
    throw std::runtime_error("routine failed");
}

// Passes through three kinds of wait in turn and marks where in the frame each one resumes. Each
// wait begins at the point where the previous one resumed, so a phase already over in this frame
// is met in the next one.
Routine PhaseRoutine() {
    for (int i = 0; i < 2; ++i) {
        co_await engine::NextFrame();
        Mark("routine NextFrame");
        co_await engine::NextFixedUpdate();
        Mark("routine NextFixedUpdate");
        co_await engine::EndOfFrame();
        Mark("routine EndOfFrame");
    }
}

// The whole trace must match expected, entry by entry, so a surplus callback fails a case just as
// a missing one does.
struct LifeCase {
    const char* name;
    std::function<void(Script&)> run;
    std::vector<std::string> expected;
};

// gtest builds this list while it sets up the tests, before a test body has made its harness.
// Engine calls therefore belong inside the lambdas, which run later.
std::vector<LifeCase> Cases() {
    return {
        {"AwakeAndOnEnableInsideAddComponentWhenActive",
         [](Script& s) {
             // Awake and OnEnable stand before "added" in the trace, which shows that they ran
             // before AddComponent returned.
             s.Add(GameObject::Create("go"), "A");
             Mark("added");
         },
         {"A.Awake", "A.OnEnable", "added"}},

        {"AwakeWaitsForFirstActivationAndRunsOnce",
         [](Script& s) {
             GameObject* go = GameObject::Create("go");
             // Must come before Add: on an active object the probe would wake inside AddComponent.
             go->SetActive(false);
             s.Add(go, "A");
             Mark("added");
             // The first activation brings Awake and OnEnable together; the second one, two lines
             // down, brings OnEnable alone.
             go->SetActive(true);
             go->SetActive(false);
             go->SetActive(true);
         },
         {"added", "A.Awake", "A.OnEnable", "A.OnDisable", "A.OnEnable"}},

        {"DisabledComponentWakesWithoutOnEnable",
         [](Script& s) {
             GameObject* go = GameObject::Create("go");
             go->SetActive(false);
             Probe* a = s.Add(go, "A");
             // Awake depends on the object being active, OnEnable also on the component's own
             // flag. With the flag off before the first activation the two come apart, and the
             // "active" mark separates them.
             a->set_enabled(false);
             go->SetActive(true);
             Mark("active");
             a->set_enabled(true);
         },
         {"A.Awake", "active", "A.OnEnable"}},

        {"DisableTwiceSendsOneOnDisable",
         [](Script& s) {
             Probe* a = s.Add(GameObject::Create("go"), "A");
             // Four calls give two messages, because setting the flag to the value it already has
             // sends nothing.
             a->set_enabled(false);
             a->set_enabled(false);
             a->set_enabled(true);
             a->set_enabled(true);
         },
         {"A.Awake", "A.OnEnable", "A.OnDisable", "A.OnEnable"}},

        {"DeactivatingParentOfDisabledComponentSendsNothing",
         [](Script& s) {
             GameObject* parent = GameObject::Create("parent");
             GameObject* child = GameObject::Create("child", parent->transform());
             Probe* a = s.Add(child, "A");
             // The one OnDisable of this case comes from here. The component is off from now on,
             // so switching the parent off and on changes nothing for it.
             a->set_enabled(false);
             Mark("disabled");
             parent->SetActive(false);
             parent->SetActive(true);
             Mark("reactivated");
             parent->SetActive(false);
             // Sets the flag while the parent is inactive, so OnEnable is held back until the
             // parent's activation completes both conditions.
             a->set_enabled(true);
             Mark("enabled while inactive");
             parent->SetActive(true);
         },
         {"A.Awake", "A.OnEnable", "A.OnDisable", "disabled", "reactivated", "enabled while inactive", "A.OnEnable"}},

        {"InactiveParentHidesChildAndActivationIsParentFirst",
         [](Script& s) {
             GameObject* parent = GameObject::Create("parent");
             parent->SetActive(false);
             // The child's own flag is untouched, but under an inactive parent it doesn't count as
             // active, so C doesn't wake when it is added.
             GameObject* child = GameObject::Create("child", parent->transform());
             // C is added before P on purpose for the trace: parent-first order then can't be
             // explained by the order of adding.
             s.Add(child, "C");
             s.Add(parent, "P");
             Mark("built");
             parent->SetActive(true);
             // Deactivation goes from parent to child as well; it isn't the reverse of activation.
             parent->SetActive(false);
         },
         {"built", "P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable", "P.OnDisable", "C.OnDisable"}},

        {"StartOnceBeforeFirstUpdateNeverInsideAddComponent",
         [](Script& s) {
             s.Add(GameObject::Create("go"), "A");
             Mark("added");
             // Two frames are needed to see that Start appears in the first one, just ahead of
             // Update, and not again.
             s.Step(2);
         },
         {"A.Awake", "A.OnEnable", "added", "frame", "A.Start", "A.Update", "A.LateUpdate", "frame", "A.Update",
          "A.LateUpdate"}},

        {"StartWaitsUntilEnabledAndDisabledGetsNoUpdate",
         [](Script& s) {
             Probe* a = s.Add(GameObject::Create("go"), "A");
             // Switched off before any frame has run, so the first frame passes without Start;
             // Start then comes in the first frame that finds the probe enabled.
             a->set_enabled(false);
             s.Step();
             a->set_enabled(true);
             s.Step();
             a->set_enabled(false);
             s.Step();
             // After a second pause the last frame shows Update and LateUpdate but no Start:
             // re-enabling doesn't repeat it.
             a->set_enabled(true);
             s.Step();
         },
         {"A.Awake", "A.OnEnable", "A.OnDisable", "frame", "A.OnEnable", "frame", "A.Start", "A.Update",
          "A.LateUpdate", "A.OnDisable", "frame", "A.OnEnable", "frame", "A.Update", "A.LateUpdate"}},

        {"UpdateRunsInCreationOrder",
         [](Script& s) {
             GameObject* go1 = GameObject::Create("one");
             GameObject* go2 = GameObject::Create("two");
             // Components are added in the opposite order to their objects. B updates before A, so
             // it is the component's creation that counts, not the object's.
             Probe* b = s.Add(go2, "B");
             Probe* a = s.Add(go1, "A");
             (void)b;
             // An empty action leaves the trace as it is, since Probe records the callback before
             // it runs the action.
             a->onUpdate = [](Probe&) {};
             s.Step();
             // Re-enabling the older one keeps its place.
             b->set_enabled(false);
             b->set_enabled(true);
             // Drops the marks of the setup and of the first frame, so the expected trace holds
             // one settled frame.
             Trace().clear();
             s.Step();
         },
         {"frame", "B.Update", "A.Update", "B.LateUpdate", "A.LateUpdate"}},

        {"AddedDuringUpdateStartsNextFrame",
         [](Script& s) {
             Probe* a = s.Add(GameObject::Create("go"), "A");
             // Gets A's Start out of the way, so the one Start in the trace belongs to N.
             s.Step();
             Trace().clear();
             a->onUpdate = [&s](Probe& self) {
                 self.onUpdate = nullptr;
                 s.Add(self.gameObject(), "N");
             };
             // In the first frame N gets Awake and OnEnable but not even a LateUpdate. In the
             // second its Start comes ahead of A's Update, and from then on it runs after A.
             s.Step(2);
         },
         {"frame", "A.Update", "N.Awake", "N.OnEnable", "A.LateUpdate", "frame", "N.Start", "A.Update", "N.Update",
          "A.LateUpdate", "N.LateUpdate"}},

        {"DestroyedImmediatelyDuringUpdateGetsNoMoreCallbacks",
         [](Script& s) {
             GameObject* go = GameObject::Create("go");
             Probe* a = s.Add(go, "A");
             Probe* b = s.Add(go, "B");
             s.Step();
             Trace().clear();
             // The action runs in both frames, and B is gone by the second. A Ref can tell that,
             // where a plain pointer would dangle; the second call leaves no trace.
             a->onUpdate = [rb = Ref<Probe>(b)](Probe&) { Object::DestroyImmediate(rb.get()); };
             s.Step(2);
         },
         {"frame", "A.Update", "B.OnDisable", "B.OnDestroy", "A.LateUpdate", "frame", "A.Update", "A.LateUpdate"}},

        {"DeferredDestroyStaysAliveUntilEndOfFrame",
         [](Script& s) {
             GameObject* go = GameObject::Create("go");
             Probe* a = s.Add(go, "A");
             Probe* b = s.Add(go, "B");
             Ref<Probe> rb(b);
             s.Step();
             Trace().clear();
             // A updates before B, so the B.Update that follows shows that Destroy merely queued
             // the request. The plain pointer will do because this action runs for a single frame.
             a->onUpdate = [b](Probe&) { Object::Destroy(b); };
             // Asks the Ref from inside B's own LateUpdate, the last callback B gets before the
             // queued destruction is carried out.
             b->onLateUpdate = [rb](Probe&) { Mark(rb ? "B alive in LateUpdate" : "B gone in LateUpdate"); };
             s.Step();
             s.Alive("B", rb);
         },
         {"frame", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate", "B alive in LateUpdate", "B.OnDisable",
          "B.OnDestroy", "B gone"}},

        {"DestroyImmediateActsAtOnce",
         [](Script& s) {
             Probe* a = s.Add(GameObject::Create("go"), "A");
             Ref<Probe> ra(a);
             // No frame is stepped here: both messages and the loss of the Ref's target must have
             // happened when the call returns.
             Object::DestroyImmediate(a);
             s.Alive("A", ra);
         },
         {"A.Awake", "A.OnEnable", "A.OnDisable", "A.OnDestroy", "A gone"}},

        {"DestroyingObjectDisablesThenDestroysParentsBeforeChildren",
         [](Script& s) {
             GameObject* parent = GameObject::Create("parent");
             GameObject* child = GameObject::Create("child", parent->transform());
             s.Add(parent, "P1");
             s.Add(parent, "P2");
             Probe* c = s.Add(child, "C");
             // C is awake but disabled, so its destruction sends OnDestroy without a second
             // OnDisable.
             c->set_enabled(false);
             Ref<GameObject> rc(child);
             Ref<Probe> rcp(c);
             Trace().clear();
             // The request waits for the end of the next frame, so P1 and P2 still get Start,
             // Update and LateUpdate. Then both are disabled before either one gets OnDestroy, and
             // C follows its parent's components.
             Object::Destroy(parent);
             Mark("destroy called");
             s.Step();
             // Either Ref still being set counts as alive, so the child object and its component
             // must both be gone.
             Mark(rc || rcp ? "child alive" : "child gone");
         },
         {"destroy called", "frame", "P1.Start", "P2.Start", "P1.Update", "P2.Update", "P1.LateUpdate",
          "P2.LateUpdate", "P1.OnDisable", "P2.OnDisable", "P1.OnDestroy", "P2.OnDestroy", "C.OnDestroy",
          "child gone"}},

        {"NeverAwokenComponentGetsNoDestroyMessages",
         [](Script& s) {
             GameObject* go = GameObject::Create("go");
             // Keeps A from ever waking. Messages at the end of life pair with those at its start,
             // so a probe without Awake gets neither OnDisable nor OnDestroy.
             go->SetActive(false);
             s.Add(go, "A");
             Object::DestroyImmediate(go);
             Mark("destroyed");
         },
         {"destroyed"}},

        {"RoutineRunsSynchronouslyToItsFirstWait",
         [](Script& s) {
             Probe* a = s.Add(GameObject::Create("go"), "A");
             Trace().clear();
             // The routine's first part runs inside this call, hence "R begins" before "start
             // returned". Later parts run between Update and LateUpdate.
             a->StartCoroutine(Recorder("R"));
             Mark("start returned");
             // Two frames finish the routine; the third shows that nothing of it is left.
             s.Step(3);
         },
         {"R begins", "start returned", "frame", "A.Start", "A.Update", "R after one frame", "A.LateUpdate", "frame",
          "A.Update", "R after two frames", "A.LateUpdate", "frame", "A.Update", "A.LateUpdate"}},

        {"DisablingTheHostDoesNotStopItsRoutine",
         [](Script& s) {
             Probe* a = s.Add(GameObject::Create("go"), "A");
             a->StartCoroutine(Forever("R"));
             // Stops A's own callbacks but not the routine, so the trace holds ticks alone.
             a->set_enabled(false);
             Trace().clear();
             s.Step(2);
         },
         {"frame", "R tick", "frame", "R tick"}},

        {"DeactivatingTheObjectEndsItsRoutines",
         [](Script& s) {
             GameObject* go = GameObject::Create("go");
             Probe* a = s.Add(go, "A");
             a->StartCoroutine(Forever("R"));
             // Keeps A.Update out of the trace without ending the routine, which leaves
             // deactivation as the cause of the missing ticks.
             a->set_enabled(false);
             s.Step();
             go->SetActive(false);
             // Activating the object again doesn't bring back a routine that deactivation has
             // ended.
             go->SetActive(true);
             Trace().clear();
             s.Step(2);
         },
         {"frame", "frame"}},

        {"DestroyingTheHostEndsItsRoutines",
         [](Script& s) {
             GameObject* go = GameObject::Create("go");
             Probe* a = s.Add(go, "A");
             s.Add(go, "B")->StartCoroutine(Forever("R"));
             a->set_enabled(false);
             s.Step();
             // Index 1 is B, the second component added. A stays on the object but is disabled, so
             // both frames must be blank.
             Object::DestroyImmediate(go->GetComponents<Probe>()[1]);
             Trace().clear();
             s.Step(2);
         },
         {"frame", "frame"}},

        {"ExceptionInUpdateIsLoggedAndTheFrameGoesOn",
         [](Script& s) {
             GameObject* go = GameObject::Create("go");
             Probe* a = s.Add(go, "A");
             s.Add(go, "B");
             s.Step();
             Trace().clear();
             // Probe records "A.Update" before the action throws. B still gets its Update in that
             // frame, and A itself still gets LateUpdate.
             a->onUpdate = [](Probe&) { throw std::runtime_error("update failed"); };
             s.Step();
             // The log check becomes a trace entry, so a missing log line fails the same
             // comparison as a missing callback.
             if (s.h.log().Contains(engine::LogType::Exception, "update failed")) Mark("exception logged");
         },
         {"frame", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate", "exception logged"}},

        {"ExceptionInARoutineIsLoggedAndEndsIt",
         [](Script& s) {
             Probe* a = s.Add(GameObject::Create("go"), "A");
             a->set_enabled(false);
             Trace().clear();
             // The handle is kept to ask about the routine after it has failed.
             engine::Coroutine c = a->StartCoroutine(Thrower());
             s.Step(2);
             if (s.h.log().Contains(engine::LogType::Exception, "routine failed")) Mark("exception logged");
             Mark(c.running() ? "still running" : "ended");
         },
         {"T begins", "frame", "frame", "exception logged", "ended"}},

        {"PhaseOrderOfOneFrame",
         [](Script& s) {
             Probe* a = s.Add(GameObject::Create("go"), "A");
             a->recordFixed = true;
             // Takes Start and the first frame out of the way, so the trace covers two full
             // frames.
             s.Step();
             // Started between frames 1 and 2, the routine resumes after frame 2's Update. That
             // frame's fixed steps are over, so the next wait ends after the first of frame 3's
             // two fixed steps, and the one after it when frame 3 has done LateUpdate.
             a->StartCoroutine(PhaseRoutine());
             Trace().clear();
             // 1/30 s frames and 0.02 s fixed steps: two fixed steps in frames 2 and 3.
             s.Step(2);
         },
         {"frame", "A.FixedUpdate", "A.FixedUpdate", "A.Update", "routine NextFrame", "A.LateUpdate", "frame", "A.FixedUpdate",
          "routine NextFixedUpdate", "A.FixedUpdate", "A.Update", "A.LateUpdate", "routine EndOfFrame"}},
    };
}

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of LifeCase.
// Without it a failure message would show the struct's raw bytes.
void PrintTo(const LifeCase& c, std::ostream* os) { *os << c.name; }

class LifeCycle : public ::testing::TestWithParam<LifeCase> {};

TEST_P(LifeCycle, Trace) {
    testkit::GameHarness h;
    // The trace is one static vector for the whole program, so entries left by an earlier test
    // would otherwise stand at the head of this one.
    Trace().clear();
    Script s{h};
    GetParam().run(s);
    // Compared while the harness is still alive, so its teardown can't add entries. On a mismatch
    // the engine log is printed too.
    EXPECT_EQ(Trace(), GetParam().expected) << h.log().Dump();
    Trace().clear();
}

// Test names take the form Cases/LifeCycle.Trace/DestroyImmediateActsAtOnce, so a case name must
// be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, LifeCycle, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<LifeCase>& info) { return std::string(info.param.name); });

}  // namespace
