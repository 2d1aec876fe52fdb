#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zirvel {

class IConsoleUI;

struct HostOptions {
    std::string dataDir;        // the packaged folder (--data), must exist
    std::string persistentDir;  // the writable folder (--persistent), created if missing
    std::optional<long long> frames;  // stop after this many frames
    std::optional<double> seconds;    // stop once game time reaches this
    bool realtime = false;            // pace frames to the target frame rate
    bool console = false;             // the developer console on standard input and output
    bool help = false;
    std::string renderLog;            // --render-log: one JSON line per camera per frame
    std::string input;                // --input: a recorded input file to play

    // The command line as given, for the console's "+" commands.
    std::vector<std::string> arguments;
};

// The `zirvel` host: the command line and the frame loop. The game's boot work extends it
// through Boot().
class Host {
public:
    static constexpr double kFrameTime = 1.0 / 30.0;

    // Fills `out` from the arguments after the program name; returns what is wrong, or an
    // empty text when they are fine. The persistent folder defaults to $XDG_DATA_HOME/zirvel,
    // else ~/.local/share/zirvel.
    static std::string ParseArguments(const std::vector<std::string>& args, HostOptions& out);
    static std::string Usage();

    explicit Host(HostOptions options);
    virtual ~Host() = default;

    // Starts the engine on the folders, boots, runs frames until the frame or time limit or
    // Application.Quit (checked after each frame), shuts down. Returns the exit code.
    int Run();
    long long framesRun() const { return m_frames; }

protected:
    // Runs once after the engine started, before the first frame.
    virtual void Boot() {}
    // The console view of a run without --console (the game's console lines); null: the
    // console starts only for --console or "+" commands. The host keeps ownership.
    virtual IConsoleUI* DefaultConsoleView() { return nullptr; }

    const HostOptions& options() const { return m_options; }

private:
    HostOptions m_options;
    long long m_frames = 0;
};

}  // namespace zirvel
