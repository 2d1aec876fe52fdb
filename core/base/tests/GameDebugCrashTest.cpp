// Init starts the crash-report service with the id from the settings.

#include <gtest/gtest.h>

#include <exception>

#include "core/base/GameDebug.h"
#include "core/base/GameSettings.h"
#include "engine/base/Debug.h"
#include "engine/platform/CrashReporter.h"
#include "testkit/GameHarness.h"

using engine::CrashReporter;
using zirvel::GameDebug;
using zirvel::GameSettings;

namespace {

// Keeps the debug flag and the terminate handler from before each test, both process-wide, so that
// no test leaks its setup into the next.
class GameDebugCrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedDebugBuild = GameDebug::isDebugBuild();
        terminateBefore = std::get_terminate();
    }
    void TearDown() override {
        GameDebug::Shutdown();
        GameDebug::set_isDebugBuild(savedDebugBuild);
        CrashReporter::Reset();
        // Checked after Reset: starting the service may replace the terminate handler, and
        // stopping it has to put the earlier one back.
        EXPECT_EQ(std::get_terminate(), terminateBefore);
    }
    testkit::GameHarness h;
    bool savedDebugBuild = true;
    std::terminate_handler terminateBefore = nullptr;
};

TEST_F(GameDebugCrashTest, InitStartsTheServiceWithTheSettingsId) {
    // Debug mode follows the build flag, which is therefore set before Init; the id and the
    // exception handler are the same in both builds.
    for (bool debug : {false, true}) {
        GameDebug::set_isDebugBuild(debug);
        GameSettings::Current().SetOverride("crashReporterAppId", "a1b2c3d4e5");
        GameDebug::Init("", "");
        EXPECT_TRUE(CrashReporter::isStarted());
        EXPECT_EQ(CrashReporter::appId(), "a1b2c3d4e5");
        EXPECT_EQ(CrashReporter::debugMode(), debug);
        EXPECT_TRUE(CrashReporter::exceptionHandlerEnabled());
        // Stops the service so that the second pass sees a fresh start and not the state of the
        // first.
        CrashReporter::Reset();
    }
}

TEST_F(GameDebugCrashTest, ABadIdIsRefusedAndNoHandlerInstalled) {
    // The id accepted above with its letters in upper case: the format check is case-sensitive.
    GameSettings::Current().SetOverride("crashReporterAppId", "A1B2C3D4E5");
    GameDebug::Init("", "");
    EXPECT_FALSE(CrashReporter::isStarted());
    EXPECT_FALSE(CrashReporter::exceptionHandlerEnabled());
    EXPECT_TRUE(h.log().Contains(engine::LogType::Error, "application id"));
}

// A setting that is absent means no crash reporting, not a bad id, so no error is logged either.
TEST_F(GameDebugCrashTest, WithoutTheSettingNoServiceStarts) {
    GameDebug::Init("", "");
    EXPECT_FALSE(CrashReporter::isStarted());
    EXPECT_FALSE(h.log().Contains(engine::LogType::Error, "application id"));
}

}  // namespace
