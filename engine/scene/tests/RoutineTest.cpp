/*
 * Checks in which frame a waiting coroutine goes on, and what becomes of routines that are
 * stopped, fail or lose their host. The first half is a table: each case starts a small routine on
 * a host, the routine writes the frame number into a shared result once its wait is over, and the
 * test steps frames until that happens. The second half starts routines that append lines to a
 * shared log, steps a few frames and compares the lines. Results and logs are held by shared_ptr,
 * so they stay valid however a routine ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>

#include "engine/base/Time.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/tests/Probe.h"
#include "testkit/GameHarness.h"

using engine::Coroutine;
using engine::GameObject;
using engine::Routine;
using engine::Time;

namespace {

// Runs a replaceable action in Update, which lets a case start or stop a routine in the middle of
// a chosen frame. Unlike Probe it records nothing.
class Host : public engine::Behaviour {
public:
    std::function<void(Host&)> onUpdate;
    void Update() override {
        if (onUpdate) onUpdate(*this);
    }
};

// Frame number in which each routine went past its wait (-1: not yet).
struct Resumed {
    // 0 can't stand for "not yet": a routine that doesn't have to wait finishes before frame 1 and
    // writes 0.
    int frame = -1;
};

// Takes any kind of wait by value, so the wait lives in the coroutine frame for as long as the
// routine is suspended on it.
template <class Wait>
Routine Once(Wait wait, std::shared_ptr<Resumed> out) {
    co_await std::move(wait);
    out->frame = Time::frameCount();
}

// Started between frames before frame 1, it ends in frame n. With n = 0 the loop is skipped and it
// ends without waiting.
Routine Frames(int n) {
    for (int i = 0; i < n; ++i) co_await engine::NextFrame();
}

// Awaits the child directly instead of starting it on a host. The parent goes on in the frame in
// which the child ends, so two frames give 2, not 3.
Routine OnceRoutine(int frames, std::shared_ptr<Resumed> out) {
    co_await Frames(frames);
    out->frame = Time::frameCount();
}

// Waits for a routine that was started separately and is known by its handle alone.
Routine OnceHandle(Coroutine other, std::shared_ptr<Resumed> out) {
    co_await other;
    out->frame = Time::frameCount();
}

struct WaitCase {
    const char* name;
    // Starts the routine under test on `host` (between frames, before frame 1, unless the case
    // starts it from an Update) and sets up what it waits for.
    std::function<void(Host& host, std::shared_ptr<Resumed> out)> start;
    // Frames count from 1, so 0 means that the routine went on inside StartCoroutine without
    // waiting.
    int expectedFrame;
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

std::vector<WaitCase> WaitCases() {
    using namespace engine;
    // With frames of 1/30 s, a wait of 1 s should end in frame 30 and one of 0.1 s in frame 3.
    return {
        {"NextFrameFromBetweenFrames", [](Host& h, auto out) { h.StartCoroutine(Once(NextFrame(), out)); }, 1},
        {"NextFrameFromUpdate",
         [](Host& h, auto out) {
             h.onUpdate = [out](Host& self) {
                 // Update runs every frame, so the comparison makes this start one routine only.
                 // Frame 2 has yet to resume its waiting routines at this point, but the new wait
                 // must still hold until frame 3.
                 if (Time::frameCount() == 2) self.StartCoroutine(Once(NextFrame(), out));
             };
         },
         3},
        {"SecondsOnStepTime", [](Host& h, auto out) { h.StartCoroutine(Once(WaitSeconds(1.0f), out)); }, 30},
        {"SecondsFloatRounding", [](Host& h, auto out) { h.StartCoroutine(Once(WaitSeconds(0.1f), out)); }, 3},
        {"ZeroSecondsWaitsAFrame", [](Host& h, auto out) { h.StartCoroutine(Once(WaitSeconds(0.0f), out)); }, 1},
        {"SecondsFollowTimeScale",
         [](Host& h, auto out) {
             // At half speed a frame adds 1/60 s of game time, so one second takes 60 frames.
             Time::set_timeScale(0.5f);
             h.StartCoroutine(Once(WaitSeconds(1.0f), out));
         },
         60},
        {"RealSecondsIgnoreTimeScale",
         [](Host& h, auto out) {
             // The same scale as in the case above, but real time passes at 1/30 s a frame, so the
             // wait still ends in frame 30.
             Time::set_timeScale(0.5f);
             h.StartCoroutine(Once(WaitRealSeconds(1.0f), out));
         },
         30},
        {"SecondsFromUpdateCountFromThatFrame",
         [](Host& h, auto out) {
             h.onUpdate = [out](Host& self) {
                 // Half a second is 15 frames, counted from the frame of the call: 10 + 15 = 25.
                 if (Time::frameCount() == 10) self.StartCoroutine(Once(WaitSeconds(0.5f), out));
             };
         },
         25},
        {"WaitUntil", [](Host& h, auto out) { h.StartCoroutine(Once(WaitUntil([] { return Time::frameCount() >= 5; }), out)); }, 5},
        {"WaitUntilAlreadyTrueDoesNotWait", [](Host& h, auto out) { h.StartCoroutine(Once(WaitUntil([] { return true; }), out)); }, 0},
        {"WaitWhile", [](Host& h, auto out) { h.StartCoroutine(Once(WaitWhile([] { return Time::frameCount() < 4; }), out)); }, 4},
        {"EndOfFrameFromBetweenFrames", [](Host& h, auto out) { h.StartCoroutine(Once(EndOfFrame(), out)); }, 1},
        {"EndOfFrameFromUpdateIsThatFrame",
         [](Host& h, auto out) {
             h.onUpdate = [out](Host& self) {
                 // The end of frame 2 is still ahead when Update runs, so no further frame is
                 // needed.
                 if (Time::frameCount() == 2) self.StartCoroutine(Once(EndOfFrame(), out));
             };
         },
         2},
        {"NextFixedUpdate", [](Host& h, auto out) { h.StartCoroutine(Once(NextFixedUpdate(), out)); }, 1},
        {"NextFixedUpdateWithTimeStopped",
         [](Host& h, auto out) {
             Time::set_timeScale(0.0f);
             h.onUpdate = [](Host&) {
                 // With time stopped there are no fixed steps. Time starts again in frame 6's
                 // Update, after that frame's fixed phase, so frame 7 is the first that can run
                 // one.
                 if (Time::frameCount() == 6) Time::set_timeScale(1.0f);
             };
             h.StartCoroutine(Once(NextFixedUpdate(), out));
         },
         7},
        {"OperationDoneAtEndOfFrame",
         [](Host& h, auto out) {
             auto op = std::make_shared<AsyncOperation>();
             Engine::AddHook(EnginePhase::EndOfFrame, [op] {
                 // The operation completes after frame 3 has resumed its routines, so the waiting
                 // one goes on in frame 4.
                 if (Time::frameCount() == 3) op->Complete();
             });
             h.StartCoroutine(Once(op, out));
         },
         4},
        {"OperationAlreadyDone",
         [](Host& h, auto out) {
             auto op = std::make_shared<AsyncOperation>();
             // Completed before anyone waits for it, so the routine passes straight through and
             // writes frame 0.
             op->Complete();
             h.StartCoroutine(Once(op, out));
         },
         0},
        {"NullOperationWaitsAFrame",
         [](Host& h, auto out) { h.StartCoroutine(Once(std::shared_ptr<AsyncOperation>(), out)); }, 1},
        {"ChildRoutine", [](Host& h, auto out) { h.StartCoroutine(OnceRoutine(2, out)); }, 2},
        {"HandleOfARoutineThatEnds",
         [](Host& h, auto out) {
             // This routine ends in frame 3, and the one waiting on its handle goes on in that
             // same frame.
             Coroutine other = h.StartCoroutine(Frames(3));
             h.StartCoroutine(OnceHandle(other, out));
         },
         3},
        {"HandleOfARoutineStoppedInUpdate",
         [](Host& h, auto out) {
             Coroutine other = h.StartCoroutine(Frames(100));
             h.StartCoroutine(OnceHandle(other, out));
             h.onUpdate = [other](Host& self) {
                 // Left alone, the other routine would run for 100 frames. Being stopped counts as
                 // its end, so the waiter is released in frame 2 and not left hanging.
                 if (Time::frameCount() == 2) self.StopCoroutine(other);
             };
         },
         2},
    };
}

class Awaitables : public ::testing::TestWithParam<WaitCase> {};

TEST_P(Awaitables, ResumeInTheRightFrame) {
    testkit::GameHarness h;
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    auto out = std::make_shared<Resumed>();
    GetParam().start(*host, out);
    // The condition turns true with the first write to the result, and for cases that expect 0 it
    // holds before a frame is stepped.
    h.StepUntil([&] { return out->frame >= 0; }, 100);
    EXPECT_EQ(out->frame, GetParam().expectedFrame) << h.log().Dump();
}

INSTANTIATE_TEST_SUITE_P(Cases, Awaitables, ::testing::ValuesIn(WaitCases()),
                         [](const ::testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

// Safety of starting, stopping and failing routines.

struct Log {
    std::vector<std::string> lines;
};

// The number counts how often this routine has been resumed, so "v1" is the line from its first
// frame. Starting it writes nothing.
Routine Counting(std::shared_ptr<Log> log, std::string name) {
    for (int i = 1;; ++i) {
        co_await engine::NextFrame();
        log->lines.push_back(name + std::to_string(i));
    }
}

// Turns the destruction of a coroutine's locals into a log line. It holds its own reference to the
// log, which is therefore still there when the destructor runs.
struct Guarded {
    std::shared_ptr<Log> log;
    ~Guarded() { log->lines.push_back("cleaned"); }
};

// The loop has no exit, so "cleaned" can appear only when the suspended routine itself is
// destroyed.
Routine WithLocal(std::shared_ptr<Log> log) {
    Guarded g{log};
    for (;;) co_await engine::NextFrame();
}

class RoutineSafety : public ::testing::Test {
protected:
    testkit::GameHarness h;
    // Members are initialised in the order they are declared. The harness has to stay above this
    // one, as creating an object needs a running engine.
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    std::shared_ptr<Log> log = std::make_shared<Log>();
};

TEST_F(RoutineSafety, StoppingFromAnotherRoutineAndFromItself) {
    // Started before the stopper, so it is resumed first in the frame and still writes "v1" before
    // it is stopped.
    Coroutine victim = host->StartCoroutine(Counting(log, "v"));
    // The lambda captures nothing and gets all it needs as parameters. Parameters are copied into
    // the coroutine frame, while captures stay in the lambda object.
    auto stopper = [](Host* self, Coroutine target, std::shared_ptr<Log> l) -> Routine {
        co_await engine::NextFrame();
        self->StopCoroutine(target);
        l->lines.push_back("stopped");
    };
    host->StartCoroutine(stopper(host, victim, log));
    auto selfStop = [](Host* self, std::shared_ptr<Log> l) -> Routine {
        co_await engine::NextFrame();
        // Stops the calling routine too, but its code runs on until the next wait. It is never
        // resumed from there, so "never" isn't written.
        self->StopAllCoroutines();
        l->lines.push_back("after stop, until the next wait");
        co_await engine::NextFrame();
        l->lines.push_back("never");
    };
    h.Step();
    EXPECT_EQ(log->lines, (std::vector<std::string>{"v1", "stopped"}));
    EXPECT_FALSE(victim.running());
    host->StartCoroutine(selfStop(host, log));
    // Queued behind selfStop, which stops it in the next frame before its turn comes, so there is
    // no "w1".
    host->StartCoroutine(Counting(log, "w"));
    h.Step(3);
    EXPECT_EQ(log->lines, (std::vector<std::string>{"v1", "stopped", "after stop, until the next wait"}));
    EXPECT_EQ(host->runningRoutineCount(), 0u);
}

TEST_F(RoutineSafety, RoutinesStoppedWhileQueuedNeverRunAgainAndTheirPlaceIsReused) {
    // Each frame stops every running routine and starts as many new ones, so that slots and
    // frame memory are reused while the old routines still have queued waits.
    std::vector<Coroutine> running;
    for (int round = 0; round < 6; ++round) {
        for (Coroutine c : running) {
            EXPECT_TRUE(c.running());
            // At this point the routine has a wait queued for the next frame, and that wait must
            // not wake whatever takes its place.
            host->StopCoroutine(c);
            EXPECT_FALSE(c.running());
        }
        running.clear();
        for (int i = 0; i < 20; ++i) running.push_back(host->StartCoroutine(Counting(log, "r" + std::to_string(round) + "_")));
        h.Step();
    }
    h.Step();
    // Every routine of a round ran exactly once per frame it lived; the last round lived two.
    std::map<std::string, int> counts;
    for (const std::string& line : log->lines) ++counts[line];
    // Rounds 0 to 4 lived for one frame each, so each of their 20 routines wrote its first line
    // and no second one.
    for (int round = 0; round < 5; ++round) EXPECT_EQ(counts["r" + std::to_string(round) + "_1"], 20) << round;
    EXPECT_EQ(counts["r5_1"], 20);
    EXPECT_EQ(counts["r5_2"], 20);
    // 5 rounds of 20 lines plus 20 routines with 2 lines each make 140. A stopped routine that ran
    // again would push the total above that.
    EXPECT_EQ(log->lines.size(), 5u * 20 + 40);
}

TEST_F(RoutineSafety, LocalsKeepTheirAlignmentAcrossWaits) {
    struct alignas(64) Wide {
        char bytes[64];
    };
    struct alignas(16) Pair {
        double a, b;
    };
    auto aligned = [](std::shared_ptr<Log> l) -> Routine {
        Wide w{};
        Pair p{};
        int small = 0;
        for (int i = 0; i < 3; ++i) {
            // Checked on every pass, so once inside StartCoroutine and twice after a resume. The
            // locals live in the coroutine frame, so that frame's own address has to respect their
            // alignment.
            bool ok = reinterpret_cast<uintptr_t>(&w) % 64 == 0 && reinterpret_cast<uintptr_t>(&p) % 16 == 0;
            l->lines.push_back(ok ? "aligned" : "misaligned");
            ++small;
            co_await engine::NextFrame();
        }
        (void)small;
    };
    // Frames of many sizes side by side in the pool.
    auto shortOne = [](std::shared_ptr<Log> l) -> Routine {
        Pair p{};
        l->lines.push_back(reinterpret_cast<uintptr_t>(&p) % 16 == 0 ? "aligned" : "misaligned");
        co_await engine::NextFrame();
    };
    for (int i = 0; i < 5; ++i) {
        host->StartCoroutine(aligned(log));
        host->StartCoroutine(shortOne(log));
        host->StartCoroutine(Counting(log, "pad"));
    }
    h.Step(3);
    EXPECT_EQ(std::count(log->lines.begin(), log->lines.end(), "misaligned"), 0);
    // Five pairs of routines, with three checks in the longer one and one in the shorter: 5 * (3 +
    // 1) = 20.
    EXPECT_EQ(std::count(log->lines.begin(), log->lines.end(), "aligned"), 20);
}

TEST_F(RoutineSafety, StartingRoutinesWhileResumingRunsThemAtOnce) {
    auto spawner = [](Host* self, std::shared_ptr<Log> l) -> Routine {
        co_await engine::NextFrame();
        // Starts 50 routines while the engine is in the middle of resuming this one. Each runs to
        // its first wait at once, and that wait belongs to the next frame, so the first step logs
        // "spawned" alone.
        for (int i = 0; i < 50; ++i) self->StartCoroutine(Counting(l, "c"));
        l->lines.push_back("spawned");
    };
    host->StartCoroutine(spawner(host, log));
    h.Step();
    EXPECT_EQ(log->lines, (std::vector<std::string>{"spawned"}));
    h.Step();
    EXPECT_EQ(log->lines.size(), 51u);
    // The spawner has run to its end and no longer counts, which leaves the 50 it started.
    EXPECT_EQ(host->runningRoutineCount(), 50u);
}

TEST_F(RoutineSafety, StoppedRoutinesReleaseTheirLocalsAtOnce) {
    Coroutine c = host->StartCoroutine(WithLocal(log));
    h.Step();
    EXPECT_TRUE(log->lines.empty());
    // No frame is stepped before the check: the locals must be destroyed when this call returns,
    // not at some later cleanup.
    host->StopCoroutine(c);
    EXPECT_EQ(log->lines, (std::vector<std::string>{"cleaned"}));
    host->StartCoroutine(WithLocal(log));
    // The second way to end a routine from outside. Destroying the host's object has to release
    // the locals just as promptly.
    engine::Object::DestroyImmediate(host->gameObject());
    EXPECT_EQ(log->lines, (std::vector<std::string>{"cleaned", "cleaned"}));
}

TEST_F(RoutineSafety, RoutineDestroyingItsOwnObjectEndsSafely) {
    // The routine outlives its own object up to its next wait, so the line after the destruction
    // is still written, and nothing after that wait is.
    auto suicide = [](Host* self, std::shared_ptr<Log> l) -> Routine {
        co_await engine::NextFrame();
        engine::Object::DestroyImmediate(self->gameObject());
        // The host is dead but its memory lives until the end of the frame.
        l->lines.push_back(self->alive() ? "alive" : "dead");
        co_await engine::NextFrame();
        l->lines.push_back("never");
    };
    host->StartCoroutine(suicide(host, log));
    h.Step(3);
    EXPECT_EQ(log->lines, (std::vector<std::string>{"dead"}));
}

TEST_F(RoutineSafety, ChildExceptionsReachTheParent) {
    auto failing = []() -> Routine {
        co_await engine::NextFrame();
        throw std::runtime_error("child failed");
    };
    // The capture lives in the lambda object and not in the coroutine frame. That works because
    // the lambda is a local that lasts until the end of the test.
    auto parent = [failing](std::shared_ptr<Log> l) -> Routine {
        try {
            // The child throws in frame 1, and the exception comes out of this co_await as if from
            // a plain call. The parent handles it and can wait again.
            co_await failing();
        } catch (const std::exception& e) {
            l->lines.push_back(std::string("caught ") + e.what());
        }
        co_await engine::NextFrame();
        l->lines.push_back("went on");
    };
    host->StartCoroutine(parent(log));
    h.Step(2);
    EXPECT_EQ(log->lines, (std::vector<std::string>{"caught child failed", "went on"}));
    // An exception caught by the parent never reaches the host, so it isn't logged.
    EXPECT_FALSE(h.log().Contains(engine::LogType::Exception, "child failed"));
}

TEST_F(RoutineSafety, FailingConditionIsLoggedAndEndsTheRoutine) {
    Coroutine c = host->StartCoroutine(Once(engine::WaitUntil([] {
                                                // False in frame 1 and throwing in frame 2. The
                                                // effect is that of a throw in the routine's own
                                                // body: one log entry and the end of the routine.
                                                if (Time::frameCount() == 2) throw std::runtime_error("bad condition");
                                                return false;
                                            }),
                                            std::make_shared<Resumed>()));
    h.Step(3);
    EXPECT_FALSE(c.running());
    EXPECT_EQ(h.log().Count(engine::LogType::Exception, "bad condition"), 1u);
}

TEST_F(RoutineSafety, InactiveObjectsCannotStartRoutines) {
    host->gameObject()->SetActive(false);
    Coroutine c = host->StartCoroutine(Counting(log, "x"));
    // The refused start gives back an empty handle, which tests as false.
    EXPECT_FALSE(c);
    EXPECT_TRUE(h.log().Contains(engine::LogType::Error,
                                 "Coroutine couldn't be started because the game object 'host' is inactive!"));
}

TEST_F(RoutineSafety, WaitingForItselfIsRefused) {
    // The handle exists only once StartCoroutine has returned, so the routine gets a shared holder
    // that is filled in afterwards. Its first wait makes sure that it reads the holder after that.
    auto self = std::make_shared<Coroutine>();
    auto waiter = [](std::shared_ptr<Coroutine> me, std::shared_ptr<Log> l) -> Routine {
        co_await engine::NextFrame();
        // Waiting here could never end. The wait is refused with an error and the routine goes on
        // in the same frame, so one step is enough to see "went on".
        co_await *me;
        l->lines.push_back("went on");
    };
    *self = host->StartCoroutine(waiter(self, log));
    h.Step();
    EXPECT_EQ(log->lines, (std::vector<std::string>{"went on"}));
    EXPECT_TRUE(h.log().Contains(engine::LogType::Error, "cannot wait for itself"));
}

TEST_F(RoutineSafety, StopCoroutineIgnoresOtherHostsRoutines) {
    Host* other = GameObject::Create("other")->AddComponent<Host>();
    Coroutine c = other->StartCoroutine(Counting(log, "o"));
    // A host can stop only the routines it started itself. The handle is valid but belongs to the
    // other host, so the call has no effect and "o1" is still written.
    host->StopCoroutine(c);
    h.Step();
    EXPECT_TRUE(c.running());
    EXPECT_EQ(log->lines, (std::vector<std::string>{"o1"}));
}

}  // namespace
