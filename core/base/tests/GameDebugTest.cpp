/*
 * Checks where log messages end up, in the engine log, on the game console or nowhere, and how
 * failed assertions surface. The routing depends on whether Init has run and on the debug-build
 * flag, so tests set the flag before Init. After Init, messages that reach the engine log come
 * back through a callback that writes the console lines, while release warnings go to the console
 * directly. A fixed stack text and frame time make those lines exactly comparable. The assertion
 * tests look at the exception text and at when arguments are turned into text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/GameDebug.h"
#include "core/console/Console.h"
#include "core/console/tests/ConsoleRecorder.h"
#include "core/root/GameZirvel.h"
#include "engine/base/Debug.h"
#include "engine/scene/GameObject.h"
#include "testkit/GameHarness.h"

using engine::LogType;
using zirvel::Console;
using zirvel::GameAssertException;
using zirvel::GameDebug;
using zirvel::GameZirvel;

namespace {

class GameDebugTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedDebugBuild = GameDebug::isDebugBuild();
        Console::Init(&console);
        // Drops whatever Init wrote, so tests start from an empty console.
        console.lines.clear();
        // Error lines carry a stack trace; a fixed one makes them predictable, as in "2.5: [ERR]
        // boom\nSTACK".
        engine::Debug::SetStackProvider([] { return std::string("STACK"); });
        // This value becomes the "2.5: " prefix of the expected console lines.
        GameZirvel::frameTime = 2.5;
    }
    void TearDown() override { GameDebug::set_isDebugBuild(savedDebugBuild); }

    // Declared before the harness and so destroyed after it, as the console was given its address.
    coretest::ConsoleRecorder console;
    testkit::GameHarness h;
    bool savedDebugBuild = true;
};

// Without Init forwarding is on and no callback is registered: all six messages reach the engine
// log and the console stays empty.
TEST_F(GameDebugTest, BeforeInitEverythingGoesToTheEngineLogOnly) {
    EXPECT_TRUE(GameDebug::ForwardToDebug());
    GameDebug::Log("info");
    GameDebug::LogFormat("a {0}", "x");
    GameDebug::LogWarning("warn");
    GameDebug::LogWarningFormat("w {0}", 1);
    GameDebug::LogError("err");
    GameDebug::LogErrorFormat("e {0}", 2);

    const auto& lines = h.log().lines();
    ASSERT_EQ(lines.size(), 6u) << h.log().Dump();
    EXPECT_EQ(lines[0].type, LogType::Log);
    EXPECT_EQ(lines[0].message, "info");
    EXPECT_EQ(lines[1].message, "a x");
    EXPECT_EQ(lines[2].type, LogType::Warning);
    EXPECT_EQ(lines[3].message, "w 1");
    EXPECT_EQ(lines[4].type, LogType::Error);
    EXPECT_EQ(lines[5].message, "e 2");
    EXPECT_TRUE(console.lines.empty());
}

// Each public call after Init, in each build: what the engine's log sees and what the console
// shows.
struct RouteCase {
    const char* name;
    bool debugBuild;
    // A plain function pointer, so the lambdas in the table below cannot capture anything.
    void (*call)();
    // Expected entries in the engine log, in order; an empty list means the engine must not see
    // the call.
    std::vector<LogType> engineTypes;
    std::vector<std::string> consoleLines;
};

// GoogleTest finds this by argument-dependent lookup and shows the case name in failures, instead
// of the raw bytes of the struct. It has to stay in the namespace of RouteCase.
void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }

// Joins the fixture's set-up and tear-down with the table of cases, so each case starts from a
// fresh console and harness.
class GameDebugRouting : public GameDebugTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(GameDebugRouting, AfterInit) {
    const RouteCase& c = GetParam();
    GameDebug::set_isDebugBuild(c.debugBuild);
    GameDebug::Init(".", "game");
    EXPECT_EQ(GameDebug::ForwardToDebug(), c.debugBuild);
    // Init may log on its own; clearing here leaves just the effects of the call under test.
    h.log().Clear();
    console.lines.clear();

    c.call();

    std::vector<LogType> types;
    for (const auto& l : h.log().lines()) types.push_back(l.type);
    EXPECT_EQ(types, c.engineTypes) << h.log().Dump();
    EXPECT_EQ(console.lines, c.consoleLines);
}

// Information never reaches the console, and in release not even the engine log. Warnings reach
// the console in both builds, but through the engine log in debug builds alone. Errors go through
// the engine log in both, which is where their stack text comes from. Each warning or error must
// appear on the console once, whichever way it took. The last argument turns the case names into
// test names, so they have to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Matrix, GameDebugRouting,
    ::testing::Values(
        RouteCase{"DebugLog", true, [] { GameDebug::Log("a x"); }, {LogType::Log}, {}},
        RouteCase{"DebugLogFormat", true, [] { GameDebug::LogFormat("a {0}", "x"); }, {LogType::Log}, {}},
        RouteCase{"DebugWarning", true, [] { GameDebug::LogWarning("a x"); }, {LogType::Warning}, {"2.5: [WARN] a x"}},
        RouteCase{"DebugWarningFormat", true, [] { GameDebug::LogWarningFormat("a {0}", "x"); }, {LogType::Warning},
                  {"2.5: [WARN] a x"}},
        RouteCase{"DebugError", true, [] { GameDebug::LogError("boom"); }, {LogType::Error},
                  {"2.5: [ERR] boom\nSTACK"}},
        RouteCase{"ReleaseLog", false, [] { GameDebug::Log("a x"); }, {}, {}},
        RouteCase{"ReleaseLogFormat", false, [] { GameDebug::LogFormat("a {0}", "x"); }, {}, {}},
        RouteCase{"ReleaseWarning", false, [] { GameDebug::LogWarning("a x"); }, {}, {"2.5: [WARN] a x"}},
        RouteCase{"ReleaseWarningFormat", false, [] { GameDebug::LogWarningFormat("a {0}", "x"); }, {},
                  {"2.5: [WARN] a x"}},
        RouteCase{"ReleaseError", false, [] { GameDebug::LogError("boom"); }, {LogType::Error},
                  {"2.5: [ERR] boom\nSTACK"}},
        RouteCase{"ReleaseErrorFormat", false, [] { GameDebug::LogErrorFormat("b{0}{1}", "o", "om"); },
                  {LogType::Error}, {"2.5: [ERR] boom\nSTACK"}},
        // Messages of the engine itself come back through the callback in every build.
        RouteCase{"EngineException", false, [] { engine::Debug::LogException("bad", "trace"); },
                  {LogType::Exception}, {"2.5: [EXCEPTION] bad\ntrace"}},
        RouteCase{"EngineWarning", false, [] { engine::Debug::LogWarning("w"); }, {LogType::Warning},
                  {"2.5: [WARN] w"}},
        RouteCase{"EngineAssertion", true, [] { engine::Debug::LogAssertion("as"); }, {LogType::Assert}, {}}),
    [](const ::testing::TestParamInfo<RouteCase>& info) { return std::string(info.param.name); });

// The stamp keeps at most 15 significant digits: 1.2345678901234567 is cut to 1.23456789012346.
// Trailing zeros are dropped, and very small values switch to exponent form with a two-digit
// exponent, as in 1E-05.
TEST_F(GameDebugTest, TimeStampIsTheFrameTimeInDefaultDecimalText) {
    struct Case {
        double frameTime;
        const char* stamp;
    };
    const Case cases[] = {
        {0.0, "0"},
        {2.5, "2.5"},
        {1.2345678901234567, "1.23456789012346"},
        {123456.789, "123456.789"},
        {0.00001, "1E-05"},
    };
    // In a release build the warning is written straight to the console, so one call gives exactly
    // one line to compare.
    GameDebug::set_isDebugBuild(false);
    GameDebug::Init(".", "game");
    for (const Case& c : cases) {
        console.lines.clear();
        GameZirvel::frameTime = c.frameTime;
        GameDebug::LogWarning("m");
        ASSERT_EQ(console.lines.size(), 1u);
        EXPECT_EQ(console.lines[0], std::string(c.stamp) + ": [WARN] m");
    }
}

// In a debug build both messages reach the console through the callback, so a callback registered
// twice would show each line twice.
TEST_F(GameDebugTest, SecondInitDoesNotDoubleTheLines) {
    GameDebug::set_isDebugBuild(true);
    GameDebug::Init(".", "game");
    GameDebug::Init(".", "game");
    GameDebug::LogWarning("once");
    GameDebug::LogError("also once");
    EXPECT_EQ(console.lines,
              (std::vector<std::string>{"2.5: [WARN] once", "2.5: [ERR] also once\nSTACK"}));
}

TEST_F(GameDebugTest, ShutdownStopsTheCallbackAndKeepsTheRouting) {
    GameDebug::set_isDebugBuild(false);
    GameDebug::Init(".", "game");
    GameDebug::Shutdown();
    // Shutdown removes the callback but does not return to the routing from before Init, which
    // would forward everything.
    EXPECT_FALSE(GameDebug::ForwardToDebug());

    // Errors reach the console through the callback alone, so after Shutdown this one stays in the
    // engine log and the console never shows it.
    GameDebug::LogError("unheard");
    // Still written straight to the console: release builds do not forward warnings.
    GameDebug::LogWarning("direct");
    EXPECT_EQ(console.lines, (std::vector<std::string>{"2.5: [WARN] direct"}));
    EXPECT_EQ(h.log().Count(LogType::Error, "unheard"), 1u);

    // Init again after a shutdown registers again, once.
    GameDebug::Init(".", "game");
    console.lines.clear();
    GameDebug::LogError("back");
    EXPECT_EQ(console.lines, (std::vector<std::string>{"2.5: [ERR] back\nSTACK"}));
}

TEST_F(GameDebugTest, EngineResetForgetsTheCallback) {
    GameDebug::set_isDebugBuild(false);
    GameDebug::Init(".", "game");
    // Restarting the harness resets the engine and with it the registered callback. The log has to
    // notice this, or the next Init would take itself for already registered and errors would no
    // longer reach the console.
    h.Restart();
    EXPECT_TRUE(GameDebug::ForwardToDebug());
    coretest::ConsoleRecorder fresh;
    Console::Init(&fresh);
    fresh.lines.clear();
    GameDebug::Init(".", "game");
    GameDebug::LogError("after reset");
    // Exactly one line: none would mean the callback was not registered again, two that it was
    // registered twice.
    EXPECT_EQ(fresh.lines.size(), 1u);
}

TEST(GameDebugAssert, Messages) {
    // Returns the exception text, or a marker when nothing is thrown. Other exception types are
    // not caught and fail the test.
    auto message = [](auto&& call) -> std::string {
        try {
            call();
        } catch (const GameAssertException& e) {
            return e.what();
        }
        return "<no throw>";
    };
    EXPECT_EQ(message([] { GameDebug::Assert(false); }), "GAME ASSERT FAILED");
    EXPECT_EQ(message([] { GameDebug::Assert(false, "msg"); }), "GAME ASSERT FAILED : msg");
    EXPECT_EQ(message([] { GameDebug::Assert(false, "x {0}", 5); }), "GAME ASSERT FAILED : x 5");
    // Covers mixed argument types: a bool prints as "True" with a capital, a double without
    // padding and a char as itself.
    EXPECT_EQ(message([] { GameDebug::Assert(false, "{0}{1}{2}{3}{4}", 1, "b", 2.5, true, 'c'); }),
              "GAME ASSERT FAILED : 1b2.5Truec");
    EXPECT_EQ(message([] { GameDebug::Assert(true); }), "<no throw>");
    EXPECT_EQ(message([] { GameDebug::Assert(true, "msg"); }), "<no throw>");
    EXPECT_EQ(message([] { GameDebug::Assert(true, "x {0}", 5); }), "<no throw>");
}

// Counts how often it is turned into text.
struct Counted {
    // A pointer, so copies made while the arguments are passed on share one count, and the const
    // conversion can still raise it.
    int* conversions;
    operator std::string() const {
        ++*conversions;
        return "c";
    }
};

TEST(GameDebugAssert, TrueConditionFormatsNothing) {
    int conversions = 0;
    // The arguments are handed over unconverted; turning them into text waits until the condition
    // is known to be false, which keeps passing assertions cheap.
    GameDebug::Assert(true, "{0} {1}", Counted{&conversions}, Counted{&conversions});
    EXPECT_EQ(conversions, 0);
    EXPECT_THROW(GameDebug::Assert(false, "{0}", Counted{&conversions}), GameAssertException);
    // One placeholder, one conversion: the failing call formats its message a single time.
    EXPECT_EQ(conversions, 1);
}

// Information lines are formatted only when something hears them: in the debug routing the
// harness's capture of the engine log does; in the release routing nothing does (no log file).
TEST_F(GameDebugTest, InformationNobodyHearsIsNotFormatted) {
    for (bool debug : {true, false}) {
        SCOPED_TRACE(debug ? "debug" : "release");
        GameDebug::set_isDebugBuild(debug);
        GameDebug::Init(".", "game");
        h.log().Clear();
        int conversions = 0;
        // Callers can ask LogHeard before they build a costly message; it agrees here with whether
        // LogFormat does any work.
        EXPECT_EQ(GameDebug::LogHeard(), debug);
        GameDebug::LogFormat("{0}{1}", Counted{&conversions}, Counted{&conversions});
        // In debug both arguments are converted once each and the line "cc" is logged; in release
        // neither is touched.
        EXPECT_EQ(conversions, debug ? 2 : 0);
        EXPECT_EQ(h.log().Count(LogType::Log, "cc"), debug ? 1u : 0u);
    }
}

// A failed assertion stops the caller's handler; the engine reports it as an exception, which
// the log turns into the exception console line.
class AssertingBehaviour : public engine::Behaviour {
public:
    // The assertion throws out of Update, so updates rises and after stays 0. That tells a stopped
    // handler from one that ran on.
    void Update() override {
        ++updates;
        GameDebug::Assert(false, "in {0}", "Update");
        ++after;
    }
    int updates = 0;
    int after = 0;
};

TEST_F(GameDebugTest, FailedAssertionInAnUpdateBecomesAnExceptionLine) {
    GameDebug::set_isDebugBuild(false);
    GameDebug::Init(".", "game");
    auto* b = engine::GameObject::Create("asserter")->AddComponent<AssertingBehaviour>();
    // Drops lines written by Init or by creating the object, so that the single line below comes
    // from the stepped frame.
    console.lines.clear();
    // The engine catches the exception, so it does not reach the test, and logs it; the callback
    // then writes it to the console.
    h.Step();
    EXPECT_EQ(b->updates, 1);
    EXPECT_EQ(b->after, 0);
    ASSERT_EQ(console.lines.size(), 1u) << h.log().Dump();
    // rfind with position 0 can match just at the start, so this tests the prefix. The message is
    // searched for separately, because the text around it is left open.
    EXPECT_EQ(console.lines[0].rfind("2.5: [EXCEPTION] ", 0), 0u) << console.lines[0];
    EXPECT_NE(console.lines[0].find("GAME ASSERT FAILED : in Update"), std::string::npos) << console.lines[0];
}

}  // namespace
