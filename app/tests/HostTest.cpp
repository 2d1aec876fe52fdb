#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/Host.h"
#include "testkit/ContentBuilder.h"
#include "engine/base/Time.h"
#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/PlayerPrefs.h"

namespace fs = std::filesystem;

namespace {

// The built host sits next to this test program.
std::string HostBinary() { return (fs::read_symlink("/proc/self/exe").parent_path() / "zirvel").string(); }

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the host with arguments (each quoted for the shell) and an environment prefix.
RunResult RunHost(const std::vector<std::string>& args, const fs::path& scratch, const std::string& env = {}) {
    std::string cmd = env + " '" + HostBinary() + "'";
    for (const std::string& a : args) cmd += " '" + a + "'";
    fs::path out = scratch / "stdout.txt";
    fs::path err = scratch / "stderr.txt";
    cmd += " >'" + out.string() + "' 2>'" + err.string() + "'";
    int status = std::system(cmd.c_str());
    RunResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadAll(out);
    r.err = ReadAll(err);
    return r;
}

class HostProgram : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zirvel-host-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        data = root / "data";
        // A game whose scripts start: the host fails a run whose "main.lua" is missing.
        testkit::ContentBuilder content;
        content.Lua("Assets/Lua/main/main.lua", "function Main() end");
        ASSERT_TRUE(content.BuildInto(data.string())) << content.error();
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
    };
    for (const BadArgs& c : cases) {
        std::vector<std::string> args = c.args;
        RunResult r = RunHost(args, root);
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << "stderr: " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
    (void)p;
}

TEST_F(HostProgram, HelpPrintsUsage) {
    RunResult r = RunHost({"--help"}, root);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.rfind("Usage: zirvel --data DIR", 0), 0u);
    EXPECT_TRUE(r.err.empty());
}

TEST_F(HostProgram, RunsFramesAndCreatesThePersistentFolder) {
    fs::path persistent = root / "deep" / "persistent";
    RunResult r = RunHost({"--data", data.string(), "--persistent", persistent.string(), "--frames", "5"}, root);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::is_directory(persistent));
    r = RunHost({"--data", data.string(), "--persistent", persistent.string(), "--seconds", "2"}, root);
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST_F(HostProgram, DefaultPersistentFolderFollowsXdgThenHome) {
    RunResult r = RunHost({"--data", data.string(), "--frames", "1"}, root, "XDG_DATA_HOME='" + (root / "xdg").string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::is_directory(root / "xdg" / "zirvel"));
    r = RunHost({"--data", data.string(), "--frames", "1"}, root,
                "env -u XDG_DATA_HOME HOME='" + (root / "home").string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::is_directory(root / "home" / ".local" / "share" / "zirvel"));
    r = RunHost({"--data", data.string(), "--frames", "1"}, root, "env -u XDG_DATA_HOME -u HOME");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("neither XDG_DATA_HOME nor HOME is set"), std::string::npos) << r.err;
}

TEST_F(HostProgram, AnUncreatablePersistentFolderFails) {
    RunResult r = RunHost({"--data", data.string(), "--persistent", (root / "file.txt" / "sub").string()}, root);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("cannot create the persistent folder"), std::string::npos) << r.err;
}

// The loop in-process: limits, quitting, pacing, and what shutdown keeps.

class Quitter : public engine::Behaviour {
public:
    void Update() override {
        if (engine::Time::frameCount() == 3) engine::Application::Quit();
    }
};

class TestHost : public zirvel::Host {
public:
    using Host::Host;
    bool quitter = false;

protected:
    void Boot() override {
        if (quitter) engine::GameObject::Create("quitter")->AddComponent<Quitter>();
        engine::PlayerPrefs::SetInt("booted", 1);
    }
};

class HostLoop : public HostProgram {
protected:
    void SetUp() override {
        HostProgram::SetUp();
        engine::Engine::Reset();
        engine::Debug::SetConsoleOutput(false);
    }
    void TearDown() override {
        engine::Engine::Reset();
        HostProgram::TearDown();
    }
    zirvel::HostOptions Options(std::vector<std::string> extra) {
        std::vector<std::string> args = {"--data", data.string(), "--persistent", (root / "p").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        zirvel::HostOptions o;
        EXPECT_EQ(zirvel::Host::ParseArguments(args, o), "");
        return o;
    }
};

TEST_F(HostLoop, StopsAtTheFrameOrTimeLimitWhicheverComesFirst) {
    TestHost a(Options({"--frames", "7"}));
    EXPECT_EQ(a.Run(), 0);
    EXPECT_EQ(a.framesRun(), 7);
    engine::Engine::Reset();
    TestHost b(Options({"--seconds", "1", "--frames", "100"}));
    EXPECT_EQ(b.Run(), 0);
    EXPECT_EQ(b.framesRun(), 30);
    engine::Engine::Reset();
    TestHost c(Options({"--frames", "0"}));
    EXPECT_EQ(c.Run(), 0);
    EXPECT_EQ(c.framesRun(), 0);
}

TEST_F(HostLoop, QuitEndsAfterTheFrameAndShutdownSavesPreferences) {
    TestHost host(Options({}));
    host.quitter = true;
    EXPECT_EQ(host.Run(), 0);
    EXPECT_EQ(host.framesRun(), 3);
    EXPECT_FALSE(engine::Application::isPlaying());
    EXPECT_NE(ReadAll(root / "p" / "PlayerPrefs.json").find("\"booted\""), std::string::npos);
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
