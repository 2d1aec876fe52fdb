/*
 * Checks how the static Console behaves with and without a front end, using a recorder that counts
 * calls and keeps the lines it is given. Console state is static and outlives a single call, so
 * each test installs its own recorder through Init before it expects output.
 */
#include <gtest/gtest.h>

#include "core/Console.h"
#include "core/GameDebug.h"
#include "core/GameZirvel.h"
#include "core/tests/ConsoleRecorder.h"
#include "testkit/GameHarness.h"

using zirvel::Console;

namespace {

class ConsoleTest : public ::testing::Test {
protected:
    // The last test stores a lambda that refers to its local variable. Clearing the static here
    // keeps a later test from calling it after that variable is gone.
    void TearDown() override { Console::consoleShowLastLine = nullptr; }
    testkit::GameHarness h;
};

TEST_F(ConsoleTest, WithoutFrontEndLinesAreDropped) {
    Console::Write("nobody sees this");
    EXPECT_FALSE(Console::IsOpen());
    Console::SetOpen(true);
    EXPECT_FALSE(Console::IsOpen());
    Console::Shutdown();
}

TEST_F(ConsoleTest, InitInstallsTheFrontEndWritesReadyAndCloses) {
    coretest::ConsoleRecorder ui;
    Console::Init(&ui);
    EXPECT_EQ(ui.inits, 1);
    EXPECT_EQ(ui.lines, (std::vector<std::string>{"Console ready"}));
    EXPECT_FALSE(ui.open);
    Console::SetOpen(true);
    EXPECT_TRUE(Console::IsOpen());
    Console::Write("line");
    EXPECT_EQ(ui.lines.back(), "line");
    Console::Shutdown();
    EXPECT_EQ(ui.shutdowns, 1);
}

TEST_F(ConsoleTest, SecondInitFailsTheAssertion) {
    coretest::ConsoleRecorder first, second;
    Console::Init(&first);
    // The failed Init must leave the first recorder installed, which the next write proves.
    EXPECT_THROW(Console::Init(&second), zirvel::GameAssertException);
    Console::Write("still first");
    EXPECT_EQ(first.lines.back(), "still first");
    EXPECT_TRUE(second.lines.empty());
}

TEST_F(ConsoleTest, LastLineIsKeptOnlyWhileShowLastLineIsAboveZero) {
    coretest::ConsoleRecorder ui;
    Console::Init(&ui);
    // A fixed clock value gives timeLastMsg something exact to be compared with.
    zirvel::GameZirvel::frameTime = 4.25;

    Console::Write("no variable");
    EXPECT_EQ(Console::lastMsg, "");

    int value = 0;
    Console::consoleShowLastLine = [&value] { return value; };
    Console::Write("switched off");
    EXPECT_EQ(Console::lastMsg, "");

    value = 1;
    Console::Write("kept");
    EXPECT_EQ(Console::lastMsg, "kept");
    EXPECT_DOUBLE_EQ(Console::timeLastMsg, 4.25);
    // Every line is output whatever the switch says.
    EXPECT_EQ(ui.lines, (std::vector<std::string>{"Console ready", "no variable", "switched off", "kept"}));
}

}  // namespace
