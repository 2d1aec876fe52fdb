// Script coroutines waiting on the engine's frame loop, and the looper driving the beats.
#include "engine/lua/Class.h"
#include "engine/lua/LuaCoroutines.h"
#include "engine/lua/LuaLooper.h"
#include "engine/lua/State.h"

#include "engine/base/Time.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/scene/GameObject.h"
#include "testkit/GameHarness.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Counts the engine's fixed steps without any script involved, as a measure for what the script
// side reports.
struct FixedCounter : Behaviour {
    int fixedSteps = 0;
    void FixedUpdate() override { ++fixedSteps; }
};

class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        go = GameObject::Create("lua");
        host = go->AddComponent<lua::LuaCoroutineHost>();
        looper = go->AddComponent<lua::LuaLooper>();
        // The reader must be in place before Start, which loads the runtime scripts. Registering
        // the coroutine waits and binding the looper follow once the state has started.
        s.SetReader(lua::State::FolderReader(RuntimeFolder()));
        s.Start();
        lua::LuaCoroutines::Register(s, host);
        looper->Bind(&s);
        // These three let a script record the engine's own time, frame and phase at the moment it
        // resumes.
        s.SetGlobal("now", std::function<double()>([] { return Time::timeAsDouble(); }));
        s.SetGlobal("frame", std::function<int()>([] { return Time::frameCount(); }));
        s.SetGlobal("inFixed", std::function<bool()>([] { return Time::inFixedTimeStep(); }));
    }

    // Declared before the state, so it is built first and destroyed last: the state closes while
    // the harness still exists.
    testkit::GameHarness h;
    lua::State s;
    // Borrowed pointers: the tests never delete them. A test that destroys the host does not use
    // that pointer afterwards.
    GameObject* go = nullptr;
    lua::LuaCoroutineHost* host = nullptr;
    lua::LuaLooper* looper = nullptr;
};

// The C++ counterpart of a script wait. It writes through resumedFrame after being suspended, so
// the target must outlive the routine.
Routine CppWait(float seconds, int* resumedFrame) {
    co_await WaitSeconds(seconds);
    *resumedFrame = Time::frameCount();
}

}  // namespace

TEST_F(BridgeTest, WaitForSecondsResumesInTheFrameTheClockPassesTheTime) {
    int cppFrame = -1;
    // Starts before any step with the same 2 seconds as the script, so both must resume in the
    // same frame.
    host->StartCoroutine(CppWait(2.0f, &cppFrame));
    s.DoString(R"(
        co = coroutine.start(function()
            startFrame = frame()
            WaitForSeconds(2)
            resumedFrame = frame()
            resumedTime = now()
        end)
    )");
    // coroutine.start runs the function at once up to its first wait, before the first frame.
    EXPECT_EQ(s.GetGlobal<int>("startFrame"), 0);
    // -1 means not resumed yet. The limit of 200 frames turns a wait that never ends into a
    // failure instead of a hang.
    ASSERT_TRUE(h.StepUntil([&] { return cppFrame >= 0; }, 200));
    EXPECT_EQ(s.GetGlobal<int>("resumedFrame"), cppFrame);
    EXPECT_EQ(cppFrame, 60);  // 2 s at 30 frames per second
    EXPECT_NEAR(s.GetGlobal<double>("resumedTime"), 2.0, 1e-5);
    EXPECT_EQ(s.DoString("return coroutine.status(co)")[0].AsString(), "dead");
}

TEST_F(BridgeTest, FixedUpdateEndOfFrameAndYield) {
    auto* counter = go->AddComponent<FixedCounter>();
    // The marking handler is added before the starting one, so update2 comes before start2 in the
    // trace. frame() is part of each mark, which shows both the order within a frame and the frame
    // itself.
    s.DoString(R"(
        trace = {}
        local function mark(v) trace[#trace + 1] = v end
        UpdateBeat:Add(function() mark('update' .. frame()) end)
        LateUpdateBeat:Add(function() mark('late' .. frame()) end)
        local started = false
        UpdateBeat:Add(function()
            if started or frame() ~= 2 then return end
            started = true
            coroutine.start(function()
                mark('start' .. frame())
                WaitForEndOfFrame()
                mark('eof' .. frame())
                WaitForFixedUpdate()
                fixedInside = inFixed()
                mark('fixed' .. frame())
                Yield()
                mark('yield' .. frame())
                Yield(5)
                mark('yield5:' .. frame())
            end)
        end)
        function snapshot() local t = table.concat(trace, ',') trace = {} return t end
    )");
    // Frame 2 gives update2, start2, late2, eof2. The fixed wait resumes in frame 3 ahead of
    // update3, and the Yield() after it resumes in frame 4. Yield(5) takes one frame like a plain
    // Yield, resuming in frame 5, so the number is no frame count.
    h.Step(6);
    // Frame waits resume in the routine phase, after the frame's updates.
    EXPECT_EQ(*s.Call<std::string>("snapshot"),
              "update1,late1,update2,start2,late2,eof2,fixed3,update3,late3,update4,yield4,late4,update5,yield5:5,late5,"
              "update6,late6");
    EXPECT_TRUE(s.GetGlobal<bool>("fixedInside"));
    EXPECT_GT(counter->fixedSteps, 0);
}

TEST_F(BridgeTest, YieldWaitsForOperationsAndWrappedRoutines) {
    lua::Class<AsyncOperation>(s, "AsyncOperation").Property("isDone", &AsyncOperation::isDone);
    // The test keeps its own shared pointer so that it can complete the operation while the script
    // waits on it.
    auto op = std::make_shared<AsyncOperation>();
    s.SetGlobal("op", op);
    s.DoString(R"(
        steps = 0
        coroutine.start(function()
            Yield(op)
            opFrame = frame()
            Yield(WrapLuaCoroutine(function() steps = steps + 1 return steps < 3 end))
            wrappedFrame = frame()
        end)
    )");
    h.Step(3);
    // opFrame has not been assigned yet, and an unset global reads as 0 here.
    EXPECT_EQ(s.GetGlobal<int>("opFrame"), 0);
    op->Complete();
    // Three frames have passed, so the wait sees the completed operation in frame 4.
    h.Step(1);
    EXPECT_EQ(s.GetGlobal<int>("opFrame"), 4);
    EXPECT_EQ(s.GetGlobal<int>("steps"), 1);  // the first step runs at once
    // The wrapped function runs in frames 4, 5 and 6. The third run makes steps 3, returns false
    // and ends the wait in frame 6; the seventh frame must add no further run.
    h.Step(3);
    EXPECT_EQ(s.GetGlobal<int>("steps"), 3);
    EXPECT_EQ(s.GetGlobal<int>("wrappedFrame"), 6);
    EXPECT_TRUE(s.DoString("return op.isDone")[0].AsBool());
}

TEST_F(BridgeTest, StoppedCoroutinesAreNotResumed) {
    // Stops are crossed with waits: coroutine.stop ends an engine wait, and StopCoroutine ends the
    // runtime's own coroutine.wait. d is left running to prove that the time was long enough.
    s.DoString(R"(
        resumed = {}
        a = coroutine.start(function() WaitForSeconds(0.1) resumed.a = true end)
        b = coroutine.start(function() WaitForEndOfFrame() resumed.b = true end)
        c = coroutine.start(function() coroutine.wait(0.1) resumed.c = true end)
        d = coroutine.start(function() WaitForSeconds(0.1) resumed.d = true end)
        StopCoroutine(a)
        coroutine.stop(b)
        StopCoroutine(c)
    )");
    // Ten frames are about 0.33 s, well past the 0.1 s waits.
    h.Step(10);
    auto r = s.DoString("return resumed.a, resumed.b, resumed.c, resumed.d");
    EXPECT_TRUE(r[0].IsNil());
    EXPECT_TRUE(r[1].IsNil());
    EXPECT_TRUE(r[2].IsNil());
    EXPECT_TRUE(r[3].AsBool());
    // The stopped waits must also have left the host, not merely skipped their resume.
    EXPECT_EQ(host->runningRoutineCount(), 0u);
}

TEST_F(BridgeTest, CoroutinesStopWithTheirHost) {
    s.DoString("co = coroutine.start(function() WaitForSeconds(0.5) resumed = true end)");
    // One pending script wait takes up one routine on the host.
    EXPECT_EQ(host->runningRoutineCount(), 1u);
    Object::Destroy(host);
    // 30 frames are one second, twice the wait, so a wait that survived the host would have
    // resumed.
    h.Step(30);
    EXPECT_TRUE(s.DoString("return resumed == nil and coroutine.status(co) == 'suspended'")[0].AsBool());
    // The waits refuse to start without a host.
    h.log().Clear();
    // An error inside a coroutine does not reach DoString's caller; it is logged, so the test
    // looks in the log.
    s.DoString("coroutine.start(function() WaitForSeconds(1) end)");
    EXPECT_TRUE(h.log().Contains(LogType::Exception, "WaitForSeconds: the coroutine host is gone")) << h.log().Dump();
}

TEST_F(BridgeTest, ErrorsAndMisuse) {
    s.DoString("coroutine.start(function() WaitForSeconds(0.05) error('after the wait') end)");
    // 0.05 s passes in the second frame, at about 0.067 s, so three frames are enough.
    h.Step(3);
    const testkit::LogLine* line = h.log().Find(LogType::Exception, "after the wait");
    ASSERT_NE(line, nullptr) << h.log().Dump();
    EXPECT_NE(line->stack.find("stack traceback:"), std::string::npos);
    // Outside a coroutine there is nothing to suspend, and the error goes straight to the caller
    // with the script line in front.
    EXPECT_EQ(ErrorOrEmpty([&] { s.DoString("WaitForSeconds(1)"); }),
              "[string \"chunk\"]:1: WaitForSeconds must be called inside a coroutine");
    EXPECT_EQ(ErrorOrEmpty([&] { s.DoString("StopCoroutine(5)"); }),
              "[string \"chunk\"]:1: StopCoroutine expects a coroutine");
    // Inactive host: the routine cannot start.
    go->SetActive(false);
    h.log().Clear();
    s.DoString("coroutine.start(function() Yield() end)");
    EXPECT_TRUE(h.log().Contains(LogType::Exception, "Yield: the coroutine host is not active")) << h.log().Dump();
}

TEST_F(BridgeTest, LooperDrivesTheBeatsWithTheEngineClock) {
    auto* counter = go->AddComponent<FixedCounter>();
    s.DoString(R"(
        updates, lates, fixeds, lastDt, lastUdt, lastFixed = 0, 0, 0, 0, 0, 0
        UpdateBeat:Add(function(dt, udt) updates = updates + 1 lastDt, lastUdt = dt, udt end)
        LateUpdateBeat:Add(function() lates = lates + 1 end)
        FixedUpdateBeat:Add(function(fdt) fixeds = fixeds + 1 lastFixed = fdt end)
        waited = false
        coroutine.start(function() coroutine.wait(0.5) waited = now() end)
    )");
    // Halves scaled time only: a frame of 1/30 s hands the beat a dt of 1/60 and an unscaled udt
    // of 1/30.
    Time::set_timeScale(0.5f);
    h.Step(30);
    EXPECT_EQ(s.GetGlobal<int>("updates"), 30);
    EXPECT_EQ(s.GetGlobal<int>("lates"), 30);
    // Compared with the component's count and not a literal: the beat must fire once for each
    // fixed step the engine made.
    EXPECT_EQ(s.GetGlobal<int>("fixeds"), counter->fixedSteps);
    EXPECT_NEAR(s.GetGlobal<double>("lastDt"), Time::deltaTime(), 1e-6);
    EXPECT_NEAR(s.GetGlobal<double>("lastDt"), 0.5 / 30, 1e-6);
    EXPECT_NEAR(s.GetGlobal<double>("lastUdt"), 1.0 / 30, 1e-6);
    EXPECT_NEAR(s.GetGlobal<double>("lastFixed"), Time::fixedDeltaTime(), 1e-6);
    // now() is scaled time. The wait must follow the same clock, since counting unscaled time
    // would end it near 0.25. The tolerance is one scaled frame.
    EXPECT_NEAR(s.GetGlobal<double>("waited"), 0.5, 0.5 / 30 + 1e-6);

    // References dropped inside a script call are released by the looper's step.
    s.SetGlobal("drop", std::function<void(lua::LuaTableRef)>([](lua::LuaTableRef) {}));
    // The table passed to drop becomes a reference that dies when the C++ function returns, in the
    // middle of a script call, so its slot waits in the release queue.
    s.DoString("UpdateBeat:Add(function() drop({}) end)");
    h.Step(1);
    EXPECT_TRUE(s.core()->releaseQueue.empty());

    // A failing beat handler is logged; a closed state is left alone.
    s.Close();
    // The looper still exists after the state has closed. Stepping it must not touch that state,
    // and it no longer reports one afterwards.
    h.Step(2);
    EXPECT_EQ(looper->state(), nullptr);
}
