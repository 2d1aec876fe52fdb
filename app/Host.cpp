/*
 * Turns the command line into HostOptions and carries one engine run from start to teardown.
 * ParseArguments settles the folders and limits before any engine exists, and Run relies on that.
 * Run first prepares whatever can still fail, namely the persistent folder, the render log and the
 * recorded input, because returning 1 at that point leaves no engine to shut down. It then starts
 * the engine and the console, calls Boot once, and steps frames until a limit or a quit request.
 * The console is stopped last, after the engine and its assets are gone.
 */
#include "app/Host.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/HostConsole.h"
#include "engine/input/Input.h"
#include "engine/input/ReplayInput.h"
#include "engine/assets/Asset.h"
#include "engine/assets/AssetBundle.h"
#include "engine/base/Debug.h"
#include "engine/base/Time.h"
#include "engine/render/RenderLog.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"

namespace zirvel {

namespace {

bool ParseCount(const std::string& text, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno only on failure, so an old value has to be cleared first.
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 10);
    // "12" passes, "12x" stops at the 'x', "-1" is negative, and a number too large for long long
    // sets errno. On failure `out` keeps its value.
    if (errno != 0 || *end != '\0' || v < 0) return false;
    out = v;
    return true;
}

bool ParseSeconds(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    // strtod also accepts "inf" and "nan". A NaN limit would make the time comparison in Run false
    // on every frame, so the run would never stop by time.
    if (errno != 0 || *end != '\0' || !std::isfinite(v) || v < 0.0) return false;
    out = v;
    return true;
}

// A variable that is set but empty counts as unset. The empty result tells ParseArguments that no
// default exists.
std::string DefaultPersistentDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/zirvel";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/zirvel";
    return {};
}

}  // namespace

std::string Host::Usage() {
    return "Usage: zirvel --data DIR [--persistent DIR] [--frames N] [--seconds S] [--realtime]\n"
           "              [--render-log FILE] [--input FILE] [--console] [+COMMAND [WORD...]]...\n"
           "  --data DIR        the packaged game data (must exist)\n"
           "  --persistent DIR  the writable folder (created if missing; default\n"
           "                    $XDG_DATA_HOME/zirvel or ~/.local/share/zirvel)\n"
           "  --frames N        stop after N frames\n"
           "  --seconds S       stop once S seconds of game time have passed\n"
           "  --realtime        pace frames to the target frame rate (default: as fast as\n"
           "                    possible, each frame 1/30 s of game time)\n"
           "  --render-log FILE write what each camera rendered, one JSON line per camera\n"
           "                    per frame\n"
           "  --input FILE      play a recorded input file (touches and the mouse, by frame)\n"
           "  --console         read console commands from standard input and write the\n"
           "                    console's output to standard output\n"
           "  +COMMAND WORD...  a console command to run at start (the words up to the next\n"
           "                    argument starting with '+' or '-' belong to it)\n"
           "  --help            show this text\n";
}

std::string Host::ParseArguments(const std::vector<std::string>& args, HostOptions& out) {
    out = HostOptions{};
    out.arguments = args;
    bool persistentGiven = false;
    bool inConsoleCommand = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // "+cmd word word": for the console.
        if (!a.empty() && a[0] == '+') {
            // In "+map town --frames 10" the word "town" is skipped here and "--frames" ends the
            // command. The skipped words remain in out.arguments, where the console picks them up.
            // A word such as "-5" also ends the command and is then read as an option.
            inConsoleCommand = true;
            continue;
        }
        if (inConsoleCommand && (a.empty() || a[0] != '-')) continue;
        inConsoleCommand = false;
        // Advances i past the value, so the loop does not read it as an option. The next argument
        // is taken whatever it looks like: "--data --console" names a folder called "--console".
        auto value = [&](std::string& v) -> bool {
            if (i + 1 >= args.size()) return false;
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            out.help = true;
            // Returns before the folder checks, so help works without --data. Callers must look at
            // out.help before using the other fields, which may be unset.
            return {};
        } else if (a == "--realtime") {
            out.realtime = true;
        } else if (a == "--console") {
            out.console = true;
        } else if (a == "--data") {
            if (!value(v)) return "--data needs a folder";
            out.dataDir = v;
        } else if (a == "--persistent") {
            if (!value(v)) return "--persistent needs a folder";
            out.persistentDir = v;
            persistentGiven = true;
        } else if (a == "--render-log") {
            if (!value(v) || v.empty()) return "--render-log needs a file";
            out.renderLog = v;
        } else if (a == "--input") {
            if (!value(v) || v.empty()) return "--input needs a file";
            out.input = v;
        } else if (a == "--frames") {
            long long n = 0;
            if (!value(v)) return "--frames needs a number of frames";
            if (!ParseCount(v, n)) return "--frames needs a whole number of frames, 0 or more, not '" + v + "'";
            out.frames = n;
        } else if (a == "--seconds") {
            double s = 0.0;
            if (!value(v)) return "--seconds needs a number of seconds";
            if (!ParseSeconds(v, s)) return "--seconds needs a number of seconds, 0 or more, not '" + v + "'";
            out.seconds = s;
        } else if (!a.empty() && a[0] == '-') {
            return "unknown option '" + a + "' (see --help)";
        } else {
            return "unexpected argument '" + a + "' (see --help)";
        }
    }
    if (out.dataDir.empty()) return "--data DIR is required (the packaged game data)";
    // The error_code overloads do not throw; a path that cannot be examined makes the test false
    // and is reported as a message.
    std::error_code ec;
    if (!std::filesystem::exists(out.dataDir, ec)) return "--data: no such folder: " + out.dataDir;
    if (!std::filesystem::is_directory(out.dataDir, ec)) return "--data: not a folder: " + out.dataDir;
    if (!persistentGiven) {
        out.persistentDir = DefaultPersistentDir();
        if (out.persistentDir.empty()) return "no --persistent folder given and neither XDG_DATA_HOME nor HOME is set";
    }
    // Reached with an empty folder only when --persistent was given an empty value, since a
    // missing default has already returned.
    if (out.persistentDir.empty()) return "--persistent needs a folder";
    return {};
}

Host::Host(HostOptions options) : m_options(std::move(options)) {}

int Host::Run() {
    std::error_code ec;
    std::filesystem::create_directories(m_options.persistentDir, ec);
    // The outcome is judged by whether the folder is there now, not by create_directories, which
    // returns false for a folder that already exists.
    if (!std::filesystem::is_directory(m_options.persistentDir, ec)) {
        std::fprintf(stderr, "zirvel: cannot create the persistent folder %s\n", m_options.persistentDir.c_str());
        return 1;
    }
    std::ofstream renderLog;
    if (!m_options.renderLog.empty()) {
        renderLog.open(m_options.renderLog, std::ios::binary | std::ios::trunc);
        if (!renderLog) {
            std::fprintf(stderr, "zirvel: cannot write the render log %s\n", m_options.renderLog.c_str());
            return 1;
        }
    }
    std::shared_ptr<engine::ReplayInput> replay;
    if (!m_options.input.empty()) {
        std::string error;
        replay = engine::ReplayInput::Load(m_options.input, error);
        if (!replay) {
            std::fprintf(stderr, "zirvel: %s\n", error.c_str());
            return 1;
        }
    }
    engine::Engine::Initialize({m_options.dataDir, m_options.persistentDir, ""});
    if (replay) engine::Input::SetSource(replay);
    if (renderLog.is_open()) {
        // The sink refers to the local renderLog, so it has to be removed before Run returns.
        engine::RenderLog::set_sink([&renderLog](const engine::RenderLogFrame& frame) {
            for (const std::string& line : engine::RenderLog::ToJsonLines(frame)) renderLog << line << '\n';
        });
        engine::detail::EnsureRenderSystem();
    }
    HostConsole console;
    IConsoleUI* view = DefaultConsoleView();
    // With no view, no --console and no "+" command the console never starts, and the Stop at the
    // end does nothing.
    if (HostConsole::Wanted(m_options) || view) console.Start(m_options, view);
    try {
        Boot();
    } catch (...) {
        // A failed boot is logged but does not end the run: the frames still run and the exit code
        // is still 0.
        engine::Debug::LogCurrentException();
    }

    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    Clock::time_point next = last;
    m_frames = 0;
    for (;;) {
        // Tested before the step, so --frames 0 boots and shuts down without running a frame.
        if (m_options.frames && m_frames >= *m_options.frames) break;
        // Thirty steps of 1/30 s can add up to slightly less than 1.0. Without the margin,
        // --seconds 1 could run a 31st frame.
        if (m_options.seconds && engine::Time::timeAsDouble() >= *m_options.seconds - 1e-9) break;
        if (m_options.realtime) {
            Clock::time_point now = Clock::now();
            // Measured from the start of one step to the start of the next, so it includes the
            // sleep between them. The first frame gets a value close to zero.
            double dt = std::chrono::duration<double>(now - last).count();
            last = now;
            engine::Engine::Step(dt);
            int fps = engine::Application::targetFrameRate();
            // The rate is read again each frame, so a change takes effect at once. 60 gives about
            // 16.7 ms; zero or a negative rate falls back to 30, about 33.3 ms.
            auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / (fps > 0 ? fps : 30)));
            next += frame;
            Clock::time_point after = Clock::now();
            // Sleeping until a fixed schedule keeps small oversleeps from adding up. With a
            // deadline at 133 ms, a step done at 120 ms sleeps 13 ms, while one done at 150 ms
            // moves the schedule to 150 ms.
            if (next > after) std::this_thread::sleep_until(next);
            else next = after;  // late: do not try to catch up with a burst of frames
        } else {
            engine::Engine::Step(kFrameTime);
        }
        ++m_frames;
        // Checked after the step, so the frame that asked to quit is completed and counted.
        if (engine::Application::quitRequested()) break;
    }
    // The engine's shutdown takes the UI down too (objects the scripts left, then the stage).
    engine::Engine::Shutdown();
    engine::RenderLog::set_sink(nullptr);
    // The bundles still loaded and the assets they left behind go with the application.
    engine::AssetBundle::UnloadAllAssetBundles(true);
    engine::AssetStore::DestroyAll();
    // If a step throws, this line is not reached and the destructor of HostConsole stops the
    // console instead.
    console.Stop();
    return 0;
}

}  // namespace zirvel
