/*
 * Tests the host from outside and from inside. HostProgram tests start the built binary as a child
 * process and judge its exit code, standard output and standard error; HostLoop tests run a Host
 * subclass in this process, where frame counts, engine state and console state can be read
 * directly. Both kinds work on a small game built into a fresh temporary folder for each test. The
 * engine is shared by the whole process, so HostLoop resets it around each test, and tests that
 * run several hosts reset it between them. Exit codes tell causes apart: 0 for a run that ended as
 * asked, 1 for a failure once running, 2 for a refused command line.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/Host.h"
#include "app/HostConsole.h"
#include "core/console/ConfigVar.h"
#include "core/console/Console.h"
#include "engine/base/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/PlayerPrefs.h"
#include "testkit/ContentBuilder.h"

namespace fs = std::filesystem;

namespace {

// The built host sits next to this test program.
std::string HostBinary() { return (fs::read_symlink("/proc/self/exe").parent_path() / "zirvel").string(); }

struct RunResult {
    // Stays -1 when the host could not be started or did not exit normally; real exit codes are 0
    // to 255, so the two cannot be confused.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A missing file reads as an empty string, the same as an empty one.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the host with arguments (each quoted for the shell) and an environment prefix.
RunResult RunHost(const std::vector<std::string>& args, const fs::path& scratch, const std::string& env = {}) {
    // env goes in front of the binary unquoted, so it can be an assignment such as NAME='value' or
    // a whole "env -u NAME" command. The caller does the quoting inside it.
    std::string cmd = env + " '" + HostBinary() + "'";
    for (const std::string& a : args) cmd += " '" + a + "'";
    // The same two files are overwritten by each run in a folder; their text is copied into the
    // result before returning, so an earlier result stays valid.
    fs::path out = scratch / "stdout.txt";
    fs::path err = scratch / "stderr.txt";
    cmd += " >'" + out.string() + "' 2>'" + err.string() + "'";
    int status = std::system(cmd.c_str());
    RunResult r;
    // The wait status is not the exit code itself: WEXITSTATUS takes the code out, and is
    // meaningful only after WIFEXITED.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadAll(out);
    r.err = ReadAll(err);
    return r;
}

// Runs the host with `input` already waiting in a pipe on its standard input (closed after it,
// so the host sees the end of its input).
RunResult RunHostWithInput(const std::vector<std::string>& args, const std::string& input, const fs::path& scratch) {
    RunResult r;
    int in[2];
    if (pipe(in) != 0) return r;
    // The whole input is written before the host exists to read it, so a write larger than the
    // pipe's buffer would block for good. The limit stays below Linux's usual 65536 bytes.
    EXPECT_LT(input.size(), 60000u) << "must fit the pipe's buffer";
    EXPECT_EQ(write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    // Closed before the spawn, so that the child does not inherit a write end. With one still open
    // the host would wait for more input and never see its end.
    close(in[1]);
    fs::path out = scratch / "stdout.txt";
    fs::path err = scratch / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries out these actions in the order they were added: the read end is copied
    // onto descriptor 0 first, and only then is the original closed.
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_addclose(&actions, in[0]);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // No shell is involved here, so the arguments go over as they are, without the quoting RunHost
    // needs.
    std::string binary = HostBinary();
    std::vector<std::string> all = {binary};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of all, so all must not change from here until the spawn. The
    // list begins with the program's own path and ends with a null pointer, as exec expects.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns its error number directly; 0 means a child was started. The child gets
    // this process's environment.
    int rc = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copy of the read end by now. Closing this one before rc is checked
    // releases it after a failed spawn too.
    close(in[0]);
    if (rc != 0) return r;
    int status = 0;
    // The output files are complete only once the child has ended, so the wait comes before
    // reading them.
    waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadAll(out);
    r.err = ReadAll(err);
    return r;
}

// Splits at line feeds and drops them. "a\n\nb" gives "a", "" and "b": an empty line in the middle
// is kept, while a final line feed adds no empty entry. A carriage return stays part of its line.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t nl = text.find('\n'); nl != std::string::npos; nl = text.find('\n', start)) {
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    // Text after the last line feed is a line of its own; with start at the end of the text there
    // is none.
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// Gives each test its own folder with a packaged game in data and removes the folder afterwards.
// Child processes and in-process hosts alike get their paths from here.
class HostProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and root
        // may be taken from the pattern only after the call.
        std::string pattern = (fs::temp_directory_path() / "zirvel-host-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        data = root / "data";
        // A game whose scripts start: the host fails a run whose "main.lua" is missing.
        testkit::ContentBuilder content;
        content.Lua("Assets/Lua/main/main.lua", "function Main() end");
        ASSERT_TRUE(content.BuildInto(data.string())) << content.error();
        // A plain file where a folder is expected: passed as --data it is refused, and no folder
        // or log can be created beneath it.
        std::ofstream(root / "file.txt") << "x";
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
    fs::path data;
};

struct BadArgs {
    std::vector<std::string> args;
    const char* message;
};

TEST_F(HostProgram, BadArgumentsGiveOneLineAndAFailingExit) {
    const std::string d = data.string();
    const std::string p = (root / "p").string();
    // Each message is a fragment to be found in the error text; rows such as "not '-3'" shorten
    // what the row before them spells out. Most rows pass a valid --data first, so the complaint
    // can only concern what follows it. "nan" is there because number parsers commonly accept it,
    // yet it is no usable time limit.
    const BadArgs cases[] = {
        {{}, "zirvel: --data DIR is required"},
        {{"--data"}, "zirvel: --data needs a folder"},
        {{"--data", (root / "missing").string()}, "zirvel: --data: no such folder"},
        {{"--data", (root / "file.txt").string()}, "zirvel: --data: not a folder"},
        {{"--data", d, "--frames"}, "zirvel: --frames needs a number of frames"},
        {{"--data", d, "--frames", "ten"}, "zirvel: --frames needs a whole number of frames, 0 or more, not 'ten'"},
        {{"--data", d, "--frames", "-3"}, "not '-3'"},
        {{"--data", d, "--frames", "5x"}, "not '5x'"},
        {{"--data", d, "--seconds", "nan"}, "zirvel: --seconds needs a number of seconds"},
        {{"--data", d, "--seconds", "-1"}, "not '-1'"},
        {{"--data", d, "--speed", "2"}, "zirvel: unknown option '--speed'"},
        {{"--data", d, "extra"}, "zirvel: unexpected argument 'extra'"},
        {{"--data", d, "--persistent"}, "zirvel: --persistent needs a folder"},
        {{"--data", d, "--render-log"}, "zirvel: --render-log needs a file"},
        {{"--data", d, "--input"}, "zirvel: --input needs a file"},
    };
    for (const BadArgs& c : cases) {
        std::vector<std::string> args = c.args;
        RunResult r = RunHost(args, root);
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << "stderr: " << r.err;
        // A single line feed means one complaint, without the usage text after it. Standard output
        // stays empty, so a script reading it gets nothing from a refused run.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
    (void)p;
}

TEST_F(HostProgram, ARecordedInputFileIsReadBeforeTheRunAndABadOneStopsIt) {
    const fs::path good = root / "input.txt";
    // A line holds a frame number, an event and its values; lines starting with # are comments.
    // The last event is at frame 3, so the five frames below go past it.
    std::ofstream(good) << "# a tap\n2 touch-begin 0 10 10\n3 touch-end 0\n";
    RunResult r = RunHost({"--data", data.string(), "--persistent", (root / "p").string(), "--input", good.string(),
                           "--frames", "5"},
                          root);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const fs::path bad = root / "bad.txt";
    std::ofstream(bad) << "1 touch-begin 0 10 10\n2 wave\n";
    r = RunHost({"--data", data.string(), "--persistent", (root / "p").string(), "--input", bad.string()}, root);
    // The command line itself was fine, hence 1 and not 2. This run has no frame or time limit, so
    // its coming back at all shows that the bad file stopped it.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("zirvel: input line 2: unknown event"), std::string::npos) << r.err;
    r = RunHost({"--data", data.string(), "--persistent", (root / "p").string(), "--input", (root / "none.txt").string()},
                root);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("cannot read the input file"), std::string::npos) << r.err;
}

TEST_F(HostProgram, HelpPrintsUsage) {
    RunResult r = RunHost({"--help"}, root);
    EXPECT_EQ(r.exitCode, 0);
    // rfind with position 0 can match only at the very start, which makes this a starts-with test.
    EXPECT_EQ(r.out.rfind("Usage: zirvel --data DIR", 0), 0u);
    EXPECT_TRUE(r.err.empty());
}

TEST_F(HostProgram, RunsFramesAndCreatesThePersistentFolder) {
    // Neither level of this path exists yet, so the host has to create the parent as well.
    fs::path persistent = root / "deep" / "persistent";
    RunResult r = RunHost({"--data", data.string(), "--persistent", persistent.string(), "--frames", "5"}, root);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::is_directory(persistent));
    // The folder exists by now, and that must not count as a failure to create it. The run ends by
    // the time limit instead of the frame limit.
    r = RunHost({"--data", data.string(), "--persistent", persistent.string(), "--seconds", "2"}, root);
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST_F(HostProgram, DefaultPersistentFolderFollowsXdgThenHome) {
    // The value is quoted inside the prefix, since RunHost passes it to the shell as it stands.
    RunResult r = RunHost({"--data", data.string(), "--frames", "1"}, root, "XDG_DATA_HOME='" + (root / "xdg").string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::is_directory(root / "xdg" / "zirvel"));
    // The variable may be set in the environment the tests run in, so it is removed explicitly;
    // otherwise it would win over HOME.
    r = RunHost({"--data", data.string(), "--frames", "1"}, root,
                "env -u XDG_DATA_HOME HOME='" + (root / "home").string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::is_directory(root / "home" / ".local" / "share" / "zirvel"));
    r = RunHost({"--data", data.string(), "--frames", "1"}, root, "env -u XDG_DATA_HOME -u HOME");
    // Without either variable there is no default folder to derive, and the run is refused like a
    // bad argument.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("neither XDG_DATA_HOME nor HOME is set"), std::string::npos) << r.err;
}

TEST_F(HostProgram, ConsoleRunsCommandsFromStandardInputAndTheCommandLine) {
    fs::path persistent = root / "p";
    fs::create_directories(persistent);
    // The command line names just start.cfg, so this also shows that exec looks in the persistent
    // folder.
    std::ofstream(persistent / "start.cfg") << "console.alpha 0.5\n";
    RunResult r = RunHostWithInput({"--data", data.string(), "--persistent", persistent.string(), "--console",
                                    "--frames", "3", "+exec", "start.cfg", "+config.showlastline", "1"},
                                   "console.alpha\nvars\r\nnot-a-command\nconsole.alpha 0.9", root);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> lines = SplitLines(r.out);
    // Commands are echoed with a leading ">" and their output follows. The order shows in the
    // values: start.cfg sets 0.5, both the query and vars report 0.5, and the 0.9 from the end of
    // the input comes after them. The carriage return behind vars must not become part of the
    // command.
    const std::vector<std::string> expected = {
        "Console ready",
        "ProcessCommandLineArguments: --data " + data.string() + " --persistent " + persistent.string() +
            " --console --frames 3 +exec start.cfg +config.showlastline 1",
        // The command line's commands, then what arrived on standard input, in the first frame.
        ">exec start.cfg",
        ">console.alpha 0.5",
        ">config.showlastline 1",
        ">console.alpha",
        "console.alpha = 0.5",
        ">vars",
        "config.showlastline = 1",
        "console.alpha = 0.5",
        ">not-a-command",
        "Unknown command: not-a-command",
        // The last line, without its line break, when the input ended.
        ">console.alpha 0.9",
    };
    // The game's own console lines (its start-up steps) follow on the same view.
    ASSERT_GE(lines.size(), expected.size()) << r.out;
    // The size check above keeps this range inside the vector.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + expected.size()), expected) << r.out;
    // Past the expected block nothing but the game's warnings may follow; a stray command echo or
    // answer would fail here.
    for (size_t i = expected.size(); i < lines.size(); ++i) EXPECT_NE(lines[i].find(": [WARN] "), std::string::npos) << lines[i];
}

TEST_F(HostProgram, ConsoleArgumentsAreAcceptedAndListedInTheUsage) {
    zirvel::HostOptions o;
    // The 3 belongs to +wait, so it is not refused as an unexpected argument, and --data after it
    // is read as an option again.
    const std::vector<std::string> args = {"+wait", "3", "--data", data.string(), "--console", "+vars", "--frames", "2"};
    EXPECT_EQ(zirvel::Host::ParseArguments(args, o), "");
    EXPECT_TRUE(o.console);
    EXPECT_EQ(o.frames, 2);
    // The complete command line is kept, in its order and including the options already
    // understood; the console takes its "+" commands from it.
    EXPECT_EQ(o.arguments, args);
    // A "+" command takes the words after it up to the next one that starts with a dash: "a" goes
    // to exec, while -z is judged as a host option.
    EXPECT_EQ(zirvel::Host::ParseArguments({"--data", data.string(), "+exec", "a", "-z"}, o),
              "unknown option '-z' (see --help)");
    EXPECT_NE(zirvel::Host::Usage().find("--console"), std::string::npos);
    // Without --console standard input is not read: the console shows only the game's lines.
    RunResult r = RunHostWithInput({"--data", data.string(), "--persistent", (root / "p").string(), "--frames", "2"},
                                   "vars\n", root);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Neither the echo nor the listing may appear: input is waiting in the pipe, but no one reads
    // it.
    EXPECT_EQ(r.out.find(">vars"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("console.alpha"), std::string::npos) << r.out;
}

// Without --console the "+" commands still run, and their output shows with the game's console
// lines on standard output; a file that runs itself is refused and the run ends as asked.
TEST_F(HostProgram, PlusCommandsPrintWithoutAConsoleAndAnExecLoopEnds) {
    fs::path persistent = root / "p";
    fs::create_directories(persistent);
    // The second line asks for the file that is still running. The first has taken effect by then,
    // so vars shows 0.3 although the nested exec is refused.
    std::ofstream(persistent / "loop.cfg") << "console.alpha 0.3\nexec loop.cfg\n";
    RunResult r = RunHost({"--data", data.string(), "--persistent", persistent.string(), "--frames", "3", "+exec",
                           "loop.cfg", "+vars"},
                          root);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> lines = SplitLines(r.out);
    const std::vector<std::string> expected = {">exec loop.cfg",
                                               ">console.alpha 0.3",
                                               ">exec loop.cfg",
                                               "Exec failed: 'loop.cfg' is already running",
                                               ">vars",
                                               "config.showlastline = 0",
                                               "console.alpha = 0.3"};
    // Other console lines may come before the first command, so the block is located first and
    // then compared as a whole, with nothing in between.
    auto first = std::find(lines.begin(), lines.end(), expected[0]);
    ASSERT_NE(first, lines.end()) << r.out;
    // Checked before the range is formed, as first plus the block's size must not pass the end of
    // lines.
    ASSERT_GE(static_cast<size_t>(lines.end() - first), expected.size()) << r.out;
    EXPECT_EQ(std::vector<std::string>(first, first + static_cast<long>(expected.size())), expected) << r.out;
}

TEST_F(HostProgram, AnUncreatablePersistentFolderFails) {
    // The parent is a regular file, so creating the folder fails whatever rights the test runs
    // with.
    RunResult r = RunHost({"--data", data.string(), "--persistent", (root / "file.txt" / "sub").string()}, root);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("cannot create the persistent folder"), std::string::npos) << r.err;
}

// The loop in-process: limits, quitting, pacing, and what shutdown keeps.

class Quitter : public engine::Behaviour {
public:
    void Update() override {
        // Asks to quit during the third frame; the loop still finishes and counts that frame.
        if (engine::Time::frameCount() == 3) engine::Application::Quit();
    }
};

// Replaces the game's start with a few objects of the test's choosing, so the loop is tested by
// itself. The flags have to be set before Run.
class TestHost : public zirvel::Host {
public:
    using Host::Host;
    bool quitter = false;
    bool camera = false;

protected:
    void Boot() override {
        if (quitter) engine::GameObject::Create("quitter")->AddComponent<Quitter>();
        if (camera) {
            auto* cam = engine::GameObject::Create("view")->AddComponent<engine::Camera>();
            auto buffer = std::make_shared<engine::CommandBuffer>("copy");
            // Gives the render log a command to report: its source is what the log test looks for.
            buffer->Blit(engine::BuiltinRenderTextureType::CameraTarget, engine::BuiltinRenderTextureType::CurrentActive);
            cam->AddCommandBuffer(engine::CameraEvent::AfterForwardOpaque, buffer);
        }
        // Set but not saved here; a test later finds it in the preferences file, where shutdown
        // has to have written it.
        engine::PlayerPrefs::SetInt("booted", 1);
    }
};

// Adds in-process runs to the temporary folder. The base SetUp comes first because Options needs
// its paths.
class HostLoop : public HostProgram {
protected:
    void SetUp() override {
        HostProgram::SetUp();
        engine::Engine::Reset();
        engine::Debug::SetConsoleOutput(false);
    }
    void TearDown() override {
        // The reverse of SetUp: the engine lets go of its objects while the folder still exists,
        // and the folder is removed after that.
        engine::Engine::Reset();
        HostProgram::TearDown();
    }
    zirvel::HostOptions Options(std::vector<std::string> extra) {
        std::vector<std::string> args = {"--data", data.string(), "--persistent", (root / "p").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        zirvel::HostOptions o;
        // EXPECT and not ASSERT, because a fatal check needs a function that returns void. The
        // persistent folder is named explicitly, which keeps these runs out of the user's own data
        // folder.
        EXPECT_EQ(zirvel::Host::ParseArguments(args, o), "");
        return o;
    }
};

TEST_F(HostLoop, StopsAtTheFrameOrTimeLimitWhicheverComesFirst) {
    TestHost a(Options({"--frames", "7"}));
    EXPECT_EQ(a.Run(), 0);
    EXPECT_EQ(a.framesRun(), 7);
    // Starts the engine afresh, so the next host does not inherit the frames, time and objects of
    // the last one.
    engine::Engine::Reset();
    TestHost b(Options({"--seconds", "1", "--frames", "100"}));
    EXPECT_EQ(b.Run(), 0);
    // At 30 frames a second the one-second limit is reached after 30 frames, well ahead of the 100
    // allowed.
    EXPECT_EQ(b.framesRun(), 30);
    engine::Engine::Reset();
    // Zero is a real limit and runs no frame; to run without a limit the option is left out.
    TestHost c(Options({"--frames", "0"}));
    EXPECT_EQ(c.Run(), 0);
    EXPECT_EQ(c.framesRun(), 0);
}

TEST_F(HostLoop, TheRenderLogHasALinePerCameraPerFrame) {
    const fs::path file = root / "render.jsonl";
    TestHost host(Options({"--frames", "3", "--render-log", file.string()}));
    host.camera = true;
    EXPECT_EQ(host.Run(), 0);
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // One camera over three frames makes three lines. Fatal, so a short log is reported by its
    // size first.
    ASSERT_EQ(lines.size(), 3u);
    for (size_t i = 0; i < lines.size(); ++i) {
        auto j = nlohmann::json::parse(lines[i]);
        // Frames are counted from 1, so the line at index 0 carries frame 1.
        EXPECT_EQ(j["frame"], i + 1);
        EXPECT_EQ(j["camera"], "view");
        EXPECT_EQ(j["buffers"][0]["event"], "AfterForwardOpaque");
        EXPECT_EQ(j["buffers"][0]["commands"][0]["source"], "CameraTarget");
    }
    engine::Engine::Reset();
    TestHost refused(Options({"--frames", "1", "--render-log", (root / "file.txt" / "log").string()}));
    // The log's parent is a plain file, so the log cannot be opened and the run fails instead of
    // going on without it.
    EXPECT_EQ(refused.Run(), 1);
}

TEST_F(HostLoop, QuitEndsAfterTheFrameAndShutdownSavesPreferences) {
    // No limit is given, so the quit request is what ends this run.
    TestHost host(Options({}));
    host.quitter = true;
    EXPECT_EQ(host.Run(), 0);
    EXPECT_EQ(host.framesRun(), 3);
    EXPECT_FALSE(engine::Application::isPlaying());
    EXPECT_NE(ReadAll(root / "p" / "PlayerPrefs.json").find("\"booted\""), std::string::npos);
}

TEST_F(HostLoop, PlusCommandsRunWithoutAConsoleView) {
    // The run has to be long enough for the command after +wait to have taken effect by its end.
    TestHost host(Options({"--frames", "3", "+console.alpha", "0.2", "+wait", "+config.showlastline", "2"}));
    EXPECT_EQ(host.Run(), 0);
    ASSERT_NE(zirvel::Console::consoleAlpha, nullptr);
    EXPECT_EQ(zirvel::Console::consoleAlpha->Value(), "0.2");
    EXPECT_EQ(zirvel::Console::consoleShowLastLine->Value(), "2");
    // The run is over: the console holds no view or commands any more.
    EXPECT_TRUE(zirvel::Console::commands().empty());
    EXPECT_FALSE(zirvel::Console::IsOpen());
}

TEST_F(HostLoop, StandardInputLinesArriveWhenTheyAreComplete) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The view reads from a pipe instead of descriptor 0, so the test decides when input arrives
    // and in which pieces.
    zirvel::StdioConsoleUI ui(fds[0]);
    ui.Init();
    auto send = [&](const std::string& text) { ASSERT_EQ(write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size())); };
    using Pending = std::deque<std::string>;

    ui.ConsoleUpdate();  // nothing there yet: does not block
    EXPECT_TRUE(zirvel::Console::pendingCommands().empty());
    send("vars\nhe");
    ui.ConsoleUpdate();
    // "he" has no line break yet and is held back. Nothing runs the pending commands here, so the
    // queue keeps growing through the test and each check lists it from the start.
    EXPECT_EQ(zirvel::Console::pendingCommands(), Pending{"vars"});
    send("lp\r\n\n");
    ui.ConsoleUpdate();
    // The held "he" joins "lp" to make help, its carriage return is dropped, and the second line
    // feed adds an empty line.
    EXPECT_EQ(zirvel::Console::pendingCommands(), (Pending{"vars", "help", ""}));
    send("tail");
    // With the write end closed, "tail" counts as a whole line although it has no break. Two
    // updates leave room for the text and the end of input to be seen by separate reads, and tail
    // must still be queued just once.
    close(fds[1]);
    ui.ConsoleUpdate();
    ui.ConsoleUpdate();
    EXPECT_EQ(zirvel::Console::pendingCommands(), (Pending{"vars", "help", "", "tail"}));
    // Typed lines go into the history.
    EXPECT_EQ(zirvel::Console::HistoryUp(""), "tail");
    ui.Shutdown();
    // The test opened this descriptor and closes it itself, after the view that reads from it has
    // shut down.
    close(fds[0]);
}

TEST_F(HostLoop, RealtimePacesFramesToTheTargetRate) {
    TestHost host(Options({"--realtime", "--frames", "6"}));
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(host.Run(), 0);
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Six frames at 30 per second take at least five frame periods.
    EXPECT_GE(elapsed, 5.0 / 30.0);
    EXPECT_GT(engine::Time::realtimeSinceStartupAsDouble(), 0.0);
}

}  // namespace
