#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/ui/gui/GComponent.h"
#include "engine/ui/gui/GRoot.h"
#include "engine/ui/gui/Stage.h"
#include "engine/ui/gui/SwipeGesture.h"
#include "testkit/GameHarness.h"

namespace {

using engine::Vector2;
using namespace engine::gui;

class SwipeGestureTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = new GComponent();
        host->SetSize(200, 200);
        host->SetXY(100, 100);
        host->set_opaque(true);
        GRoot::inst()->AddChild(host);
        gesture = std::make_unique<SwipeGesture>(host);
        gesture->onBegin.Add([this](EventContext&) { log.push_back({-1, -1}); });
        gesture->onMove.Add([this](EventContext& c) {
            EXPECT_EQ(c.sender, host);
            log.push_back(gesture->delta());
        });
        gesture->onEnd.Add([this](EventContext&) { log.push_back({-2, -2}); });
    }
    testkit::GameHarness harness;
    GComponent* host = nullptr;
    std::unique_ptr<SwipeGesture> gesture;
    std::vector<Vector2> log;
};

TEST_F(SwipeGestureTest, ReportsMovementSinceTheLastReport) {
    Stage* stage = Stage::inst();
    stage->TouchBegin(0, {150, 150});
    EXPECT_TRUE(gesture->active());
    stage->TouchMove(0, {153, 151});
    stage->TouchMove(0, {160, 149});
    // A second finger does not disturb the one followed.
    stage->TouchBegin(1, {250, 250});
    stage->TouchMove(1, {280, 250});
    stage->TouchEnd(0, {161, 149});
    stage->TouchEnd(1, {280, 250});
    const std::vector<Vector2> expected = {{-1, -1}, {3, 1}, {7, -2}, {-2, -2}};
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(gesture->active());
    EXPECT_EQ(gesture->position(), Vector2(161, 149));
}

TEST_F(SwipeGestureTest, TouchesElsewhereAndARemovedGestureReportNothing) {
    Stage* stage = Stage::inst();
    stage->TouchBegin(0, {20, 20});
    stage->TouchMove(0, {150, 150});
    stage->TouchEnd(0, {150, 150});
    EXPECT_TRUE(log.empty());
    const size_t listeners = host->onTouchMove.count();
    gesture.reset();
    EXPECT_EQ(host->onTouchMove.count(), listeners - 1);
    stage->TouchBegin(0, {150, 150});
    stage->TouchMove(0, {170, 150});
    stage->TouchEnd(0, {170, 150});
    EXPECT_TRUE(log.empty());
    // A gesture that outlives its host is removed safely.
    auto orphan = std::make_unique<SwipeGesture>(host);
    host->Dispose();
    orphan.reset();
}

// A listener removed while its list runs is not called afterwards, not even in that run; one
// added while the list runs waits for the next run; a list destroyed by one of its callbacks
// finishes the run without touching the callbacks that went with it.
TEST(EventListenerTest, ChangesDuringACall) {
    std::vector<int> calls;
    EventContext context;
    {
        EventListener list;
        int second = 0;
        list.Add([&](EventContext&) {
            calls.push_back(1);
            list.Remove(second);
            list.Add([&](EventContext&) { calls.push_back(3); });
        });
        second = list.Add([&](EventContext&) { calls.push_back(2); });
        list.Call(context);
        EXPECT_EQ(calls, std::vector<int>{1});
        list.Call(context);
        EXPECT_EQ(calls, (std::vector<int>{1, 1, 3}));
    }
    calls.clear();
    auto owned = std::make_unique<EventListener>();
    owned->Add([&](EventContext&) {
        calls.push_back(1);
        owned.reset();
    });
    owned->Add([&](EventContext&) { calls.push_back(2); });
    owned->Call(context);
    EXPECT_EQ(calls, std::vector<int>{1});
}

// A host listener that comes before the gesture's and disposes the host (with the gesture it
// owns) ends the touch: the gesture's own listener, already in the running list, stays quiet.
TEST(SwipeGestureHostTest, HostDisposedByAnEarlierListenerOfTheSameTouch) {
    testkit::GameHarness harness;
    for (auto kind : {0, 1}) {
        auto* host = new GComponent();
        host->SetSize(200, 200);
        host->set_opaque(true);
        GRoot::inst()->AddChild(host);
        std::unique_ptr<SwipeGesture> gesture;
        auto drop = [&](EventContext&) {
            gesture.reset();
            host->Dispose();
        };
        if (kind == 0) host->onTouchEnd.Add(drop);
        else host->onTouchMove.Add(drop);
        gesture = std::make_unique<SwipeGesture>(host);
        int reports = 0;
        gesture->onMove.Add([&](EventContext&) { ++reports; });
        gesture->onEnd.Add([&](EventContext&) { ++reports; });
        Stage* stage = Stage::inst();
        stage->TouchBegin(0, {50, 50});
        stage->TouchMove(0, {60, 50});
        stage->TouchEnd(0, {70, 50});
        EXPECT_EQ(gesture, nullptr);
        EXPECT_EQ(reports, kind == 0 ? 1 : 0) << kind;
    }
}

}  // namespace
