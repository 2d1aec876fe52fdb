/*
 * Checks the console's command handling without a window, using a recording front end and commands
 * that note their own calls. A line comes from the queue or straight from ExecuteCommand, is split
 * into tokens and ends at a command or a configuration variable. Waits, level loads and exec files
 * decide when, and in what order, the queued lines run. The tests call ConsoleUpdate by hand, one
 * call standing for one frame, so they can tell exactly in which frame a line ran.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/base/GameDebug.h"
#include "core/console/ConfigVar.h"
#include "core/console/Console.h"
#include "core/console/tests/ConsoleRecorder.h"
#include "core/root/GameZirvel.h"
#include "scene/LevelManager.h"
#include "testkit/ContentBuilder.h"
#include "testkit/GameHarness.h"

using zirvel::Console;

namespace {

// Has a harness but no front end: a test calls Init itself or leaves the console bare.
class ConsoleTest : public ::testing::Test {
protected:
    testkit::GameHarness h;
};

TEST_F(ConsoleTest, WithoutFrontEndLinesAreDropped) {
    // Init has not run, so a write has nowhere to go, SetOpen has nothing to open, and Shutdown
    // must cope with having nothing to shut down.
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
    // The failed call must leave the first front end installed and send nothing to the second,
    // which the checks below confirm.
    EXPECT_THROW(Console::Init(&second), zirvel::GameAssertException);
    Console::Write("still first");
    EXPECT_EQ(first.lines.back(), "still first");
    EXPECT_TRUE(second.lines.empty());
}

TEST_F(ConsoleTest, LastLineIsKeptOnlyWhileShowLastLineIsAboveZero) {
    coretest::ConsoleRecorder ui;
    Console::Init(&ui);
    zirvel::GameZirvel::frameTime = 4.25;

    // The switch variable is not initialised yet, which has to count as off. After ConfigVar::Init
    // its default of 0 counts as off too.
    Console::Write("no variable");
    EXPECT_EQ(Console::lastMsg, "");

    zirvel::ConfigVar::Init();
    ASSERT_NE(Console::consoleShowLastLine, nullptr);
    Console::Write("switched off");
    EXPECT_EQ(Console::lastMsg, "");

    Console::ExecuteCommand("config.showlastline 1");
    Console::Write("kept");
    EXPECT_EQ(Console::lastMsg, "kept");
    EXPECT_DOUBLE_EQ(Console::timeLastMsg, 4.25);
    // Every line is output whatever the switch says.
    EXPECT_EQ(ui.lines, (std::vector<std::string>{"Console ready", "no variable", "switched off",
                                                  ">config.showlastline 1", "kept"}));
}

}  // namespace

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// A console started with a recording front end, and commands that record their calls.
class ConsoleCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // Init writes the ready line; clearing it lets the expected output in the tests begin with
        // the first echoed command.
        Console::Init(&ui);
        ui.lines.clear();
    }
    // A command "name" that records "name arg1 arg2 ..." in `ran`.
    void Recording(const std::string& name) {
        // The lambda captures the fixture, so the command must not run once the test object is
        // gone. It records the name in the case given here, although the table stores it in lower
        // case.
        Console::AddCommand(name, [this, name](const Lines& args) {
            std::string call = name;
            for (const std::string& a : args) call += " " + a;
            ran.push_back(call);
        }, "records " + name);
    }
    // The parent folders are made first because ofstream does not create them. Binary mode keeps
    // the line ends exactly as given, which the exec tests depend on.
    void WriteFile(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // Compares whole lines; text that is only part of a longer line is not found.
    bool Printed(const std::string& text) const {
        return std::find(ui.lines.begin(), ui.lines.end(), text) != ui.lines.end();
    }

    // The front end outlives the harness: the root's teardown still writes to the console.
    coretest::ConsoleRecorder ui;
    Lines ran;
    // Members are destroyed in reverse order of declaration, so this one has to stay below ui.
    testkit::GameHarness h;
};

struct TokenCase {
    const char* line;
    Lines tokens;
};

TEST(ConsoleTokenize, WordsPhrasesAndEscapes) {
    // A quote is special only at the start of a token, where it opens a phrase that runs to the
    // next unescaped quote or to the end of the line. Inside a phrase a backslash escapes a quote
    // or another backslash and is otherwise kept. The closing quote ends the token at once, so
    // "ab"cd gives two tokens, and an empty pair of quotes gives an empty token.
    const TokenCase cases[] = {
        {"word \"quoted phrase\" word", {"word", "quoted phrase", "word"}},
        {"say \"a \\\"b\\\" c\" end", {"say", "a \"b\" c", "end"}},
        {"  \t lead\tand   trail \t", {"lead", "and", "trail"}},
        {"\\\"abc def", {"\\\"abc", "def"}},  // a backslash and a quote start an ordinary word
        {"in\"side word", {"in\"side", "word"}},
        {"a \"unclosed phrase  here", {"a", "unclosed phrase  here"}},
        {"\"ab\"cd", {"ab", "cd"}},
        {"\"\" x", {"", "x"}},
        {"path \"C:\\dir\\file\"", {"path", "C:\\dir\\file"}},  // other backslashes stay
        {"\"ends with \\\\\" next", {"ends with \\", "next"}},
        {"\"escaped end \\\"", {"escaped end \""}},
        {"", {}},
        {" \t ", {}},
    };
    for (const TokenCase& c : cases) EXPECT_EQ(Console::Tokenize(c.line), c.tokens) << c.line;
}

TEST(ConsoleTokenize, StopsAtTenThousandTokens) {
    std::string line;
    // Five words more than the limit, numbered to show which survive: w0 to w9999 are kept and the
    // rest is dropped.
    for (int i = 0; i < 10005; ++i) line += "w" + std::to_string(i) + " ";
    Lines tokens = Console::Tokenize(line);
    ASSERT_EQ(tokens.size(), 10000u);
    EXPECT_EQ(tokens.front(), "w0");
    EXPECT_EQ(tokens.back(), "w9999");
    // A quoted phrase counts as one token.
    line.clear();
    // 9999 words leave room for one more token. The phrase takes it whole, and the word after it
    // is dropped.
    for (int i = 0; i < 9999; ++i) line += "w ";
    tokens = Console::Tokenize(line + "\"last one\" gone");
    ASSERT_EQ(tokens.size(), 10000u);
    EXPECT_EQ(tokens.back(), "last one");
}

TEST_F(ConsoleCommands, LinesRunCommandsAndVariablesByLowerCaseName) {
    Recording("Teleport");
    EXPECT_TRUE(Console::commands().contains("teleport"));
    zirvel::ConfigVar::Init();

    Console::ExecuteCommand("TELEport  home \"far away\"");
    EXPECT_EQ(ran, Lines{"Teleport home far away"});

    // One value sets the variable, none prints it, and two are refused with the old value of 0.25
    // left in place.
    Console::ExecuteCommand("Console.Alpha 0.25");
    EXPECT_EQ(Console::consoleAlpha->Value(), "0.25");
    Console::ExecuteCommand("console.alpha");
    Console::ExecuteCommand("console.alpha 1 2");
    Console::ExecuteCommand("Nothing here");
    // A line without tokens does nothing at all and is not even echoed, so the list below has no
    // entry for it.
    Console::ExecuteCommand("   ");
    EXPECT_EQ(ui.lines, (Lines{">TELEport  home \"far away\"", ">Console.Alpha 0.25", ">console.alpha",
                               "console.alpha = 0.25", ">console.alpha 1 2", "Too many arguments", ">Nothing here",
                               "Unknown command: Nothing"}));
    EXPECT_EQ(Console::consoleAlpha->Value(), "0.25");
}

TEST_F(ConsoleCommands, VariablesAreUnknownBeforeTheyAreInitialised) {
    Console::ExecuteCommand("console.alpha 0.5");
    Console::ExecuteCommand("vars");
    EXPECT_EQ(ui.lines, (Lines{">console.alpha 0.5", "Unknown command: console.alpha", ">vars"}));
    EXPECT_EQ(Console::TabComplete("con"), "con");
}

TEST_F(ConsoleCommands, CommandTableAddRemoveAndHelp) {
    Recording("alpha");
    // Names that differ only in case clash. The first registration stays, as "alpha: records
    // alpha" in the help output shows.
    Console::AddCommand("Alpha", [](const Lines&) {}, "second");
    EXPECT_TRUE(Printed("Cannot add command alpha twice"));
    Console::AddCommand("tagged1", [](const Lines&) {}, "t1", 7);
    Console::AddCommand("tagged2", [](const Lines&) {}, "t2", 7);
    Console::AddCommand("kept", [](const Lines&) {}, "k", 8);

    ui.lines.clear();
    Console::ExecuteCommand("help");
    // Help follows the order in which commands were added, so the console's own five come first.
    EXPECT_EQ(ui.lines, (Lines{">help", "Available commands:", "help: Show available commands",
                               "vars: Show available variables", "wait: Wait for next frame or level",
                               "waitload: Wait for level load", "exec: Executes commands from file",
                               "alpha: records alpha", "tagged1: t1", "tagged2: t2", "kept: k"}));

    Console::RemoveCommandsWithTag(7);
    EXPECT_FALSE(Console::commands().contains("tagged1"));
    EXPECT_FALSE(Console::commands().contains("tagged2"));
    EXPECT_TRUE(Console::commands().contains("kept"));
    EXPECT_TRUE(Console::RemoveCommand("ALPHA"));
    EXPECT_FALSE(Console::RemoveCommand("alpha"));
    Console::ExecuteCommand("alpha");
    EXPECT_TRUE(ran.empty());

    // A command may remove itself while it runs.
    Console::AddCommand("once", [](const Lines&) { Console::RemoveCommand("once"); }, "");
    // The function being run has to outlive its table entry, or the call would go on inside a
    // destroyed object.
    Console::ExecuteCommand("once");
    EXPECT_FALSE(Console::commands().contains("once"));
}

TEST_F(ConsoleCommands, VarsListsNamesSorted) {
    zirvel::ConfigVar::Init();
    Console::ExecuteCommand("vars");
    ASSERT_GE(ui.lines.size(), 3u);
    // Skips the echo of the command, leaving only the variable lines to compare.
    Lines listed(ui.lines.begin() + 1, ui.lines.end());
    EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end()));
    EXPECT_EQ(listed.size(), zirvel::ConfigVar::ConfigVars.size());
    EXPECT_TRUE(Printed("config.showlastline = 0"));
    EXPECT_TRUE(Printed("console.alpha = 0.8"));
}

TEST_F(ConsoleCommands, WaitThreeRunsTheNextLinesThreeFramesLaterInOneFrame) {
    Recording("a");
    Recording("b");
    Console::EnqueueCommand("wait 3");
    Console::EnqueueCommand("a");
    Console::EnqueueCommandNoHistory("b");
    EXPECT_TRUE(h.log().Contains("cmd: wait 3"));
    EXPECT_TRUE(h.log().Contains("cmd: b"));

    // The update that runs "wait 3" is itself the first of the three held frames. Two more pass
    // without a call, and the fourth update, three frames after the first, runs a and b together.
    Console::ConsoleUpdate();  // runs "wait 3"
    EXPECT_EQ(Console::pendingCommands().size(), 2u);
    Console::ConsoleUpdate();
    Console::ConsoleUpdate();
    EXPECT_TRUE(ran.empty());
    Console::ConsoleUpdate();
    EXPECT_EQ(ran, (Lines{"a", "b"}));
    EXPECT_TRUE(Console::pendingCommands().empty());
}

TEST_F(ConsoleCommands, WaitArguments) {
    Recording("a");
    Console::ExecuteCommand("wait");
    EXPECT_EQ(Console::pendingCommandsWaitForFrames(), 1);
    Console::ExecuteCommand("wait soon");  // does not parse: changes nothing
    EXPECT_EQ(Console::pendingCommandsWaitForFrames(), 1);
    Console::ExecuteCommand("wait 1 2");
    EXPECT_TRUE(Printed("Usage: wait [n] \nWait for next n frames. Default is 1\n"));
    // Neither bad call changed the wait of 1. It was set outside an update, so the first update
    // below is the one held frame and the second runs the line.
    Console::EnqueueCommand("a");
    Console::ConsoleUpdate();
    EXPECT_TRUE(ran.empty());
    Console::ConsoleUpdate();
    EXPECT_EQ(ran, Lines{"a"});
}

TEST_F(ConsoleCommands, WaitLoadHoldsLinesUntilTheLevelHasLoaded) {
    Recording("after");
    Console::ExecuteCommand("waitload now");
    EXPECT_TRUE(Printed("Usage: waitload\nWait for level load\n"));
    // Without a loading level the wait might never end, so the command only reports this and
    // leaves the flag unset.
    Console::ExecuteCommand("waitload");  // no root, no level manager
    EXPECT_TRUE(Printed("waitload: not loading level; ignoring\n"));
    EXPECT_FALSE(Console::pendingCommandsWaitForLoad());

    testkit::ContentBuilder content;
    content.Lua("Assets/Lua/main/main.lua", "function Main() end");
    content.Json("Assets/Game/Scenes/town.scene", {{"roots", nlohmann::json::array({{{"name", "TownRoot"}}})}});
    ASSERT_TRUE(content.BuildInto(h.packagedPath())) << content.error();
    zirvel::LevelManager* levels = zirvel::GameZirvel::game()->levelManager.get();
    ASSERT_NE(levels, nullptr);
    ui.lines.clear();
    Console::ExecuteCommand("waitload");  // the root's level manager, no level loading
    EXPECT_EQ(ui.lines, (Lines{">waitload", "waitload: not loading level; ignoring\n"}));

    ASSERT_TRUE(levels->LoadLevel("town"));
    Console::EnqueueCommand("waitload");
    Console::EnqueueCommand("after");
    Console::ConsoleUpdate();
    EXPECT_TRUE(Console::pendingCommandsWaitForLoad());
    EXPECT_TRUE(ran.empty());
    int frames = 0;
    bool loaded = false;
    // Each pass steps the load and then runs the console once, so the held line has to run in the
    // very pass in which the level reports loaded, neither earlier nor a frame late. The limit of
    // 100 turns a load that never ends into a failed assertion instead of a hang.
    while (!loaded && frames++ < 100) {
        h.Step();
        loaded = levels->IsCurrentLevelLoaded();
        Console::ConsoleUpdate();
        EXPECT_EQ(ran.empty(), !loaded) << "frame " << frames;
    }
    ASSERT_TRUE(loaded);
    EXPECT_GT(frames, 1) << "the level took frames to load";
    EXPECT_EQ(ran, Lines{"after"});
    EXPECT_FALSE(Console::pendingCommandsWaitForLoad());
}

TEST_F(ConsoleCommands, ExecInsertsTheFileBeforeThePendingLines) {
    Recording("a");
    // The text mixes both kinds of line end with an empty line: no carriage return may stay in an
    // argument, and the empty line must not cause a call.
    WriteFile(h.persistentPath() + "/cfg/two.cfg", "a 1\r\na 2\n\n");
    Console::EnqueueCommand("exec cfg/two.cfg");
    Console::EnqueueCommand("a 3");
    // One update runs everything: the file's lines take the place of their exec in the queue,
    // ahead of "a 3".
    Console::ConsoleUpdate();
    EXPECT_EQ(ran, (Lines{"a 1", "a 2", "a 3"}));

    // Relative names are looked for in the persistent folder, then in the packaged one.
    WriteFile(h.packagedPath() + "/cfg/shipped.cfg", "a packaged");
    WriteFile(h.packagedPath() + "/cfg/two.cfg", "a shadowed");
    ran.clear();
    // Each direct exec puts its lines at the front of the queue, so the last file runs first: "a
    // 1" and "a 2", then "a shadowed", then "a packaged". The packaged two.cfg is reached only by
    // its full path, as the relative name finds the persistent file first.
    Console::ExecuteCommand("exec cfg/shipped.cfg");
    Console::ExecuteCommand("exec " + h.packagedPath() + "/cfg/two.cfg");
    Console::ExecuteCommand("exec cfg/two.cfg");
    Console::ConsoleUpdate();
    EXPECT_EQ(ran, (Lines{"a 1", "a 2", "a shadowed", "a packaged"}));
}

TEST_F(ConsoleCommands, ExecOfTwoHundredLinesFlushesEverything) {
    Recording("a");
    std::string text;
    for (int i = 0; i < 200; ++i) text += "a " + std::to_string(i) + "\n";
    WriteFile(h.persistentPath() + "/big.cfg", text);
    // The file holds more lines than the queue accepts. The flush takes everything, including "a
    // after", which was waiting before the file was read.
    Console::EnqueueCommand("exec big.cfg");
    Console::EnqueueCommand("a after");
    Console::ConsoleUpdate();
    EXPECT_TRUE(Printed("Command overflow. Flushing pending commands!!!"));
    EXPECT_TRUE(Console::pendingCommands().empty());
    EXPECT_TRUE(ran.empty());

    // 128 pending lines are still allowed.
    text.clear();
    for (int i = 0; i < 128; ++i) text += "a " + std::to_string(i) + "\n";
    WriteFile(h.persistentPath() + "/full.cfg", text);
    // Run directly, not queued, so that the pending lines can be counted before an update runs
    // them.
    Console::ExecuteCommand("exec full.cfg");
    EXPECT_EQ(Console::pendingCommands().size(), 128u);
    Console::ConsoleUpdate();
    EXPECT_EQ(ran.size(), 128u);
}

// A file that runs itself, directly or through another file, is not run again inside itself;
// the same file runs again once it has finished.
TEST_F(ConsoleCommands, ExecOfAFileAlreadyRunningIsRefused) {
    Recording("a");
    WriteFile(h.persistentPath() + "/loop.cfg", "a loop\nexec loop.cfg\na after\n");
    WriteFile(h.persistentPath() + "/ping.cfg", "a ping\nexec pong.cfg\n");
    WriteFile(h.persistentPath() + "/pong.cfg", "a pong\nexec ping.cfg\nexec -s ./pong.cfg\n");
    WriteFile(h.persistentPath() + "/twice.cfg", "exec leaf.cfg\nexec leaf.cfg\n");
    WriteFile(h.persistentPath() + "/leaf.cfg", "a leaf\n");
    struct Case {
        const char* line;
        Lines ran;
        std::vector<std::string> refused;
    };
    // In the second case ping.cfg starts pong.cfg, which names ping.cfg while that is still
    // running and is refused. It then names itself as ./pong.cfg: the other spelling counts as the
    // same file, and -s does not silence the message. In the third case leaf.cfg has finished
    // before its second exec, so it runs twice.
    const Case cases[] = {
        {"exec loop.cfg", {"a loop", "a after"}, {"loop.cfg"}},
        {"exec ping.cfg", {"a ping", "a pong"}, {"ping.cfg", "./pong.cfg"}},
        {"exec twice.cfg", {"a leaf", "a leaf"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ran.clear();
        ui.lines.clear();
        Console::EnqueueCommand(c.line);
        Console::ConsoleUpdate();
        EXPECT_EQ(ran, c.ran);
        for (const std::string& f : c.refused) EXPECT_TRUE(Printed("Exec failed: '" + f + "' is already running")) << f;
        // Counts every failure line, so an unexpected refusal or read error fails the case too.
        EXPECT_EQ(std::count_if(ui.lines.begin(), ui.lines.end(),
                                [](const std::string& l) { return l.starts_with("Exec failed"); }),
                  static_cast<long>(c.refused.size()));
        EXPECT_TRUE(Console::pendingCommands().empty());
    }
    // Run again from the top, the file is no longer running.
    ran.clear();
    Console::EnqueueCommand("exec leaf.cfg");
    Console::EnqueueCommand("exec leaf.cfg");
    Console::ConsoleUpdate();
    EXPECT_EQ(ran, (Lines{"a leaf", "a leaf"}));
}

// A command that queues itself again would hold the frame forever: a frame runs a bounded
// number of lines and the rest wait for the next.
TEST_F(ConsoleCommands, AFrameRunsABoundedNumberOfLines) {
    int runs = 0;
    Console::AddCommand("again", [&runs](const Lines&) {
        ++runs;
        Console::EnqueueCommandNoHistory("again");
    }, "queues itself");
    Console::EnqueueCommand("again");
    // Each run queues one more line, so the queue never empties. The limit ends the frame with one
    // line left, and the next frame goes on from there.
    Console::ConsoleUpdate();
    EXPECT_EQ(runs, static_cast<int>(Console::k_MaxCommandsPerFrame));
    Console::ConsoleUpdate();
    EXPECT_EQ(runs, 2 * static_cast<int>(Console::k_MaxCommandsPerFrame));
    EXPECT_EQ(Console::pendingCommands().size(), 1u);
    // The command refers to the local counter and one call is still queued, so it is removed
    // before the counter goes out of scope.
    Console::RemoveCommand("again");
}

TEST_F(ConsoleCommands, ExecArgumentsAndReadFailures) {
    // No name, an unknown option and too many arguments each print the usage and nothing else
    // after the echo.
    const char* usage[] = {"exec", "exec -x file", "exec a b c"};
    for (const char* line : usage) {
        ui.lines.clear();
        Console::ExecuteCommand(line);
        EXPECT_EQ(ui.lines, (Lines{std::string(">") + line, "Usage: exec [-s] <filename>"}))
            << line;
    }
    ui.lines.clear();
    Console::ExecuteCommand("exec missing.cfg");
    ASSERT_EQ(ui.lines.size(), 2u);
    EXPECT_EQ(ui.lines[1].rfind("Exec failed: ", 0), 0u) << ui.lines[1];
    EXPECT_NE(ui.lines[1].find("missing.cfg"), std::string::npos) << ui.lines[1];
    ui.lines.clear();
    // The -s option hides a missing file, but not the refusal of a path outside the two folders,
    // as the next test shows.
    Console::ExecuteCommand("exec -s missing.cfg");
    EXPECT_EQ(ui.lines, Lines{">exec -s missing.cfg"});
}

TEST_F(ConsoleCommands, ExecRefusesFilesOutsideThePersistentAndPackagedFolders) {
    Recording("a");
    // Beside the harness folders, not inside them.
    fs::path outside = fs::path(h.persistentPath()).parent_path() / "outside.cfg";
    WriteFile(outside.string(), "a leaked\n");
    // Both links lie inside the allowed folders but lead out of them, so comparing the path as
    // written would let them pass; the resolved path has to be checked.
    fs::create_symlink(outside, fs::path(h.persistentPath()) / "link.cfg");
    fs::create_directory_symlink(fs::path(h.persistentPath()).parent_path(), fs::path(h.packagedPath()) / "up");

    // The last entry is the persistent folder itself, which is refused with the same message.
    const std::string lines[] = {
        "exec " + outside.string(),
        "exec ../outside.cfg",
        "exec link.cfg",
        "exec up/outside.cfg",
        "exec -s " + outside.string(),
        "exec /etc/passwd",
        "exec " + h.persistentPath(),
    };
    for (const std::string& line : lines) {
        ui.lines.clear();
        Console::ExecuteCommand(line);
        ASSERT_EQ(ui.lines.size(), 2u) << line;
        EXPECT_EQ(ui.lines[1].rfind("Exec failed: ", 0), 0u) << line;
        EXPECT_NE(ui.lines[1].find("is outside the persistent and packaged folders"), std::string::npos)
            << line << ": " << ui.lines[1];
    }
    // If a refusal printed its message but still queued the file's lines, this update would run "a
    // leaked".
    Console::ConsoleUpdate();
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(Console::pendingCommands().empty());
}

TEST_F(ConsoleCommands, HistoryWalksUpAtMostFortyNineStepsAndBack) {
    EXPECT_EQ(Console::HistoryUp("typing"), "");
    EXPECT_EQ(Console::HistoryDown(), "");
    for (int i = 0; i < 60; ++i) Console::EnqueueCommand("line " + std::to_string(i));

    std::vector<std::string> up;
    for (int step = 0; step < 49; ++step) up.push_back(Console::HistoryUp("typing"));
    EXPECT_EQ(up.front(), "line 59");
    EXPECT_EQ(up.back(), "line 11");
    EXPECT_EQ(Console::HistoryUp("typing"), "");
    EXPECT_EQ(Console::HistoryUp("typing"), "");

    std::vector<std::string> down;
    for (int step = 0; step < 49; ++step) down.push_back(Console::HistoryDown());
    EXPECT_EQ(down.front(), "line 12");
    EXPECT_EQ(down[47], "line 59");
    EXPECT_EQ(down.back(), "typing");  // what was being typed when the walk began
    EXPECT_EQ(Console::HistoryDown(), "");
}

TEST_F(ConsoleCommands, TabCompletionExtendsToTheCommonPrefix) {
    Console::AddCommand("abcx", [](const Lines&) {}, "");
    Console::AddCommand("abcy", [](const Lines&) {}, "");
    zirvel::ConfigVar::Init();

    EXPECT_EQ(Console::TabComplete("ab"), "abc");
    EXPECT_EQ(ui.lines, (Lines{" abcx", " abcy"}));
    ui.lines.clear();
    EXPECT_EQ(Console::TabComplete("AB"), "ABc");
    EXPECT_EQ(Console::TabComplete("he"), "help ");
    EXPECT_EQ(Console::TabComplete("zz"), "zz");
    EXPECT_EQ(Console::TabComplete("config.sh"), "config.showlastline ");
    // The two names part right after "con", so the text cannot grow, yet both matches are still
    // listed.
    EXPECT_EQ(Console::TabComplete("con"), "con");  // config.showlastline and console.alpha
    EXPECT_EQ(Console::TabComplete("wa"), "wait");  // wait and waitload
    // Since the clear only AB, con and wa had several matches; the calls with one match or none
    // printed nothing.
    EXPECT_EQ(ui.lines, (Lines{" abcx", " abcy", " config.showlastline", " console.alpha", " wait", " waitload"}));
}

TEST_F(ConsoleCommands, CommandLineArgumentsQueueThePlusGroups) {
    // A plus sign starts a line, and the arguments after it join that line until the next plus or
    // an argument starting with a minus. So "-x" and "y" are dropped, like everything before the
    // first plus, and a lone plus queues an empty line.
    Console::ProcessCommandLineArguments(
        {"stray", "--data", "dir", "+exec", "a.cfg", "-x", "y", "+wait", "3", "+", "+vars"});
    EXPECT_EQ(ui.lines, Lines{"ProcessCommandLineArguments: stray --data dir +exec a.cfg -x y +wait 3 + +vars"});
    EXPECT_EQ(Console::pendingCommands(), (std::deque<std::string>{"exec a.cfg", "wait 3", "", "vars"}));
    EXPECT_EQ(Console::HistoryUp(""), "");  // not in the history
}

TEST(ConsoleNullUITest, RunsCommandsAndShowsNothing) {
    testkit::GameHarness h;
    // This front end stays closed even after SetOpen, yet queued commands still run and can set
    // variables.
    zirvel::ConsoleNullUI ui;
    Console::Init(&ui);
    EXPECT_FALSE(Console::IsOpen());
    Console::SetOpen(true);
    EXPECT_FALSE(Console::IsOpen());
    zirvel::ConfigVar::Init();
    Console::EnqueueCommand("console.alpha 0.1");
    Console::ConsoleUpdate();
    EXPECT_EQ(Console::consoleAlpha->Value(), "0.1");
    Console::ConsoleLateUpdate();
    // ui is declared after the harness and so destroyed before it. Shutdown detaches it first,
    // because the teardown may still write to the console.
    Console::Shutdown();
}

}  // namespace
