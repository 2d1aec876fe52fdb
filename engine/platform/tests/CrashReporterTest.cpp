/*
 * Checks the rule for the application id, the installing and restoring of the terminate handler,
 * and the text of the written reports. No test ends the program: HandleUncaught is called
 * directly, from inside a catch block where an exception is to be described.
 */
#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/platform/CrashReporter.h"
#include "engine/scene/Application.h"
#include "testkit/GameHarness.h"

using engine::CrashReporter;

namespace {

// A file that cannot be opened gives an empty string, which the searches in the tests then report
// as missing text.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Only its address matters: it is a handler that std::get_terminate can be compared with.
void MarkerTerminate() {}

TEST(CrashReporterTest, TheIdIsTenLowerCaseHexCharacters) {
    testkit::GameHarness h;
    struct Case {
        const char* id;
        bool ok;
    } cases[] = {
        {"0123456789", true}, {"abcdef0123", true}, {"ABCDEF0123", false}, {"012345678", false},
        {"0123456789a", false}, {"", false}, {"01234g6789", false}, {"01234 6789", false},
    };
    for (const Case& c : cases) EXPECT_EQ(CrashReporter::IsValidAppId(c.id), c.ok) << c.id;

    // This id is 10 characters long, so it is the character check that refuses it and not the
    // length.
    EXPECT_FALSE(CrashReporter::Start("NOT-AN-ID!"));
    EXPECT_FALSE(CrashReporter::isStarted());
    EXPECT_TRUE(h.log().Contains(engine::LogType::Error, "10 lower-case hexadecimal"));
    EXPECT_TRUE(CrashReporter::Start("00aa11bb22"));
    // A bad id later leaves the running service alone.
    EXPECT_FALSE(CrashReporter::Start("00AA11BB22"));
    EXPECT_EQ(CrashReporter::appId(), "00aa11bb22");
}

TEST(CrashReporterTest, TheHandlerNeedsAStartedServiceAndIsRestoredByReset) {
    // The marker goes in before the harness exists, and the handler found here comes back after
    // the harness is gone, so other tests are not affected.
    std::terminate_handler before = std::set_terminate(&MarkerTerminate);
    {
        testkit::GameHarness h;
        EXPECT_FALSE(CrashReporter::EnableExceptionHandler());
        EXPECT_EQ(std::get_terminate(), &MarkerTerminate);
        ASSERT_TRUE(CrashReporter::Start("0123456789"));
        ASSERT_TRUE(CrashReporter::EnableExceptionHandler());
        // The second call must not save the reporter's own handler as the previous one. If it did,
        // Reset would put that handler back and the comparison with the marker after it would
        // fail.
        ASSERT_TRUE(CrashReporter::EnableExceptionHandler());
        EXPECT_TRUE(CrashReporter::exceptionHandlerEnabled());
        EXPECT_NE(std::get_terminate(), &MarkerTerminate);
        CrashReporter::Reset();
        EXPECT_EQ(std::get_terminate(), &MarkerTerminate);
        EXPECT_FALSE(CrashReporter::isStarted());
    }
    std::set_terminate(before);
}

TEST(CrashReporterTest, TheHandlerWritesAReportIntoThePersistentFolder) {
    testkit::GameHarness h;
    EXPECT_EQ(CrashReporter::HandleUncaught(), "") << "not started: no report";
    CrashReporter::SetDebugMode(true);
    ASSERT_TRUE(CrashReporter::Start("fedcba9876"));
    std::string first;
    try {
        // Thrown and caught so that std::current_exception is set while HandleUncaught runs.
        throw std::runtime_error("the level table is broken");
    } catch (...) {
        first = CrashReporter::HandleUncaught();
    }
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(std::filesystem::path(first).parent_path(), std::filesystem::path(CrashReporter::ReportFolder()));
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(CrashReporter::ReportFolder().rfind(engine::Application::persistentDataPath(), 0), 0u);
    std::string text = ReadFile(first);
    EXPECT_NE(text.find("appId: fedcba9876"), std::string::npos) << text;
    EXPECT_NE(text.find("debug: true"), std::string::npos);
    EXPECT_NE(text.find("exception: the level table is broken"), std::string::npos);

    // Outside a catch block there is no current exception. The argument fills only the "reason"
    // line, so the "exception" line holds the note looked for below.
    std::string second = CrashReporter::HandleUncaught("terminate without an exception");
    ASSERT_FALSE(second.empty());
    EXPECT_NE(second, first);
    EXPECT_NE(ReadFile(second).find("no exception is being handled"), std::string::npos);
}

}  // namespace
