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

}  // namespace
