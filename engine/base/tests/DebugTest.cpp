#include "engine/base/Debug.h"

#include <gtest/gtest.h>

#include <stdexcept>

using engine::Debug;
using engine::LogType;

namespace {

struct Captured {
    std::string message;
    std::string stack;
    LogType type;
};

class TracedError : public std::runtime_error, public engine::ExceptionWithStack {
public:
    TracedError() : std::runtime_error("script failed") {}
    std::string stackTrace() const override { return "stack traceback:\n\tmain.lua:3"; }
};

class DebugTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetConsoleOutput(false);
        id = Debug::AddLogHandler([this](const std::string& m, const std::string& s, LogType t) {
            lines.push_back({m, s, t});
        });
    }
    void TearDown() override {
        Debug::RemoveLogHandler(id);
        Debug::SetStackProvider(nullptr);
        Debug::SetConsoleOutput(true);
    }
    int id = 0;
    std::vector<Captured> lines;
};

TEST_F(DebugTest, CurrentExceptionsAreLoggedWithTheirOwnStack) {
    Debug::SetStackProvider([] { return std::string("native stack"); });
    try {
        throw TracedError();
    } catch (...) {
        Debug::LogCurrentException();
    }
    try {
        throw std::logic_error("plain");
    } catch (...) {
        Debug::LogCurrentException();
    }
    try {
        throw 42;
    } catch (...) {
        Debug::LogCurrentException();
    }
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].type, LogType::Exception);
    EXPECT_EQ(lines[0].message, "script failed");
    EXPECT_EQ(lines[0].stack, "stack traceback:\n\tmain.lua:3");
    EXPECT_EQ(lines[1].message, "plain");
    EXPECT_EQ(lines[1].stack, "native stack");
    EXPECT_EQ(lines[2].message, "unknown exception");
}

TEST_F(DebugTest, OutsideACatchNothingIsLogged) {
    Debug::LogCurrentException();
    EXPECT_TRUE(lines.empty());
}

}  // namespace
