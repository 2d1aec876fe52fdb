/*
 * Checks which log messages reach the registered handlers, with what stack text, and how an
 * exception in flight is turned into a log entry. Debug keeps its handlers, stack provider and
 * console switch as shared static state, so a test that changes them puts them back before it
 * ends. The fixture records what one handler receives; the table test registers its own handlers
 * with type masks and counts how often the stack provider runs.
 */
#include "engine/base/Debug.h"

#include <gtest/gtest.h>

#include <stdexcept>

using engine::Debug;
using engine::LogType;

namespace {

// Holds its own copies of the strings, because they are checked after the handler call has
// returned.
struct Captured {
    std::string message;
    std::string stack;
    LogType type;
};

// Joins an ordinary exception message with a stack of its own, so the test can tell that stack
// from the provider's.
class TracedError : public std::runtime_error, public engine::ExceptionWithStack {
public:
    TracedError() : std::runtime_error("script failed") {}
    std::string stackTrace() const override { return "stack traceback:\n\tmain.lua:3"; }
};

class DebugTest : public ::testing::Test {
protected:
    // The handler captures this fixture, so it must be removed before the fixture is destroyed.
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
    // This text should show up just for exceptions that bring no stack.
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
        // An int has no what() text, so the logger must fall back on a fixed message.
        throw 42;
    } catch (...) {
        Debug::LogCurrentException();
    }
    // Stops here on a wrong count, since the lines below index the vector.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].type, LogType::Exception);
    EXPECT_EQ(lines[0].message, "script failed");
    EXPECT_EQ(lines[0].stack, "stack traceback:\n\tmain.lua:3");
    EXPECT_EQ(lines[1].message, "plain");
    EXPECT_EQ(lines[1].stack, "native stack");
    EXPECT_EQ(lines[2].message, "unknown exception");
}

// Handlers hear only the types they take; a message nothing hears is dropped before its stack
// text is asked for.
TEST(DebugTypes, HandlersHearTheTypesTheyTake) {
    struct Case {
        const char* name;
        bool console;
        std::vector<Debug::LogTypes> handlers;  // the types each extra handler takes
        LogType type;
        bool heard;
        std::vector<int> hearers;  // which handlers hear the message
    };
    const Debug::LogTypes warnings = Debug::TypeBit(LogType::Warning);
    const Debug::LogTypes errors = Debug::TypeBit(LogType::Error) | Debug::TypeBit(LogType::Exception);
    // In "two takers" handler 0 takes errors, 1 takes everything and 2 takes warnings, so an
    // Exception reaches 0 and 1 in the order of registration. A mask of 0 registers a handler that
    // hears nothing.
    const Case cases[] = {
        {"nothing registered", false, {}, LogType::Log, false, {}},
        {"console echo", true, {}, LogType::Log, true, {}},
        {"all types", false, {Debug::kAllTypes}, LogType::Log, true, {0}},
        {"other type only", false, {warnings}, LogType::Log, false, {}},
        {"its type", false, {warnings, errors}, LogType::Warning, true, {0}},
        {"two takers", false, {errors, Debug::kAllTypes, warnings}, LogType::Exception, true, {0, 1}},
        {"empty set", false, {0}, LogType::Error, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Debug::SetConsoleOutput(c.console);
        int stackAsked = 0;
        Debug::SetStackProvider([&] {
            ++stackAsked;
            return std::string("stack");
        });
        std::vector<int> heardBy;
        std::vector<int> ids;
        // The index is captured by value because i changes while the handlers are being added;
        // heardBy is shared by reference.
        for (size_t i = 0; i < c.handlers.size(); ++i)
            ids.push_back(Debug::AddLogHandler([&heardBy, i](const std::string&, const std::string&, LogType) {
                heardBy.push_back(static_cast<int>(i));
            }, c.handlers[i]));
        EXPECT_EQ(Debug::Heard(c.type), c.heard);
        switch (c.type) {
            case LogType::Log: Debug::Log("m"); break;
            case LogType::Warning: Debug::LogWarning("m"); break;
            case LogType::Error: Debug::LogError("m"); break;
            case LogType::Assert: Debug::LogAssertion("m"); break;
            case LogType::Exception: Debug::LogException("m", {}); break;
        }
        EXPECT_EQ(heardBy, c.hearers);
        // One request even with several hearers, and none when the message is dropped.
        EXPECT_EQ(stackAsked, c.heard ? 1 : 0);
        for (int id : ids) Debug::RemoveLogHandler(id);
        // With the handlers gone, the console switch alone decides.
        EXPECT_EQ(Debug::Heard(c.type), c.console);
    }
    // The last provider refers to a counter from a finished loop pass, so it has to go before
    // anything else logs.
    Debug::SetStackProvider(nullptr);
    Debug::SetConsoleOutput(true);
}

TEST(DebugTypes, ClearingTheHandlersLeavesNothingHearing) {
    Debug::SetConsoleOutput(false);
    // The returned ids are dropped, so the handlers can be removed just by clearing the whole
    // list.
    Debug::AddLogHandler([](const std::string&, const std::string&, LogType) {});
    Debug::AddLogHandler([](const std::string&, const std::string&, LogType) {}, Debug::TypeBit(LogType::Log));
    EXPECT_TRUE(Debug::Heard(LogType::Log));
    Debug::ClearLogHandlers();
    for (LogType t : {LogType::Error, LogType::Assert, LogType::Warning, LogType::Log, LogType::Exception})
        EXPECT_FALSE(Debug::Heard(t));
    Debug::SetConsoleOutput(true);
}

TEST_F(DebugTest, OutsideACatchNothingIsLogged) {
    // With no exception being handled there is nothing to describe, and the call must do nothing.
    Debug::LogCurrentException();
    EXPECT_TRUE(lines.empty());
}

}  // namespace
