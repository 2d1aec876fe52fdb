#pragma once

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/OrderedMap.h"

namespace zirvel {

class ConfigVar;

// A console front end: the window that shows the console's lines and takes typed commands.
class IConsoleUI {
public:
    virtual ~IConsoleUI() = default;
    virtual void Init() = 0;
    virtual void Shutdown() = 0;
    virtual void OutputString(const std::string& message) = 0;
    virtual bool IsOpen() = 0;
    virtual void SetOpen(bool open) = 0;
    virtual void ConsoleUpdate() = 0;
    virtual void ConsoleLateUpdate() = 0;
};

// A front end that shows nothing: the console runs commands and drops its output.
class ConsoleNullUI final : public IConsoleUI {
public:
    void Init() override {}
    void Shutdown() override {}
    void OutputString(const std::string&) override {}
    bool IsOpen() override { return false; }
    void SetOpen(bool) override {}
    void ConsoleUpdate() override {}
    void ConsoleLateUpdate() override {}
};

struct ConsoleCommand {
    using Method = std::function<void(const std::vector<std::string>& args)>;
    std::string name;  // lower case
    Method method;
    std::string description;
    int tag = 0;  // groups commands for RemoveCommandsWithTag
};

// The developer console: a command table, a queue of pending lines that can wait for frames
// or for a level load, a history of typed lines and tab completion over commands and config
// variables. The game log writes its warning, error and exception lines here; without a front
// end they are dropped. Main thread only.
class Console {
public:
    // Installs the front end (the caller keeps it alive while installed) and calls its Init,
    // adds the built-in commands (help, vars, wait, waitload, exec), writes "Console ready" and
    // closes the front end. A second front end fails the game assertion.
    static void Init(IConsoleUI* ui);
    // The front end's Shutdown, when one is installed.
    static void Shutdown();

    // The name is lowered; a name already there keeps the first.
    static void AddCommand(std::string_view name, ConsoleCommand::Method method, std::string_view description,
                           int tag = 0);
    static bool RemoveCommand(std::string_view name);
    static void RemoveCommandsWithTag(int tag);

    // Records the line as the last one when "config.showlastline" is above 0, then outputs it.
    static void Write(std::string_view message);
    // To the front end, when one is installed.
    static void OutputString(std::string_view message);
    static bool IsOpen();
    static void SetOpen(bool open);

    // Into the history, then queued.
    static void EnqueueCommand(std::string_view line);
    static void EnqueueCommandNoHistory(std::string_view line);
    // Queues the "+" groups of a command line: "+exec a.cfg -x +wait 3" queues "exec a.cfg"
    // and "wait 3".
    static void ProcessCommandLineArguments(const std::vector<std::string>& args);

    // Each frame: the front end's update, then the pending lines that are due.
    static void ConsoleUpdate();
    // After each frame's updates: the front end's late update.
    static void ConsoleLateUpdate();

    // Runs one line at once: a command, a config variable (show or set), or "Unknown command".
    static void ExecuteCommand(std::string_view line);

    // Words split at blanks and tabs, and quoted phrases ("a b" gives a b). Inside a phrase \"
    // stands for a quote and \\ for a backslash (what config variable saves write); other
    // backslashes are kept. A phrase without its closing quote runs to the end of the line.
    // At most k_MaxTokens tokens; the rest of the line is ignored.
    static std::vector<std::string> Tokenize(std::string_view input);
    static constexpr size_t k_MaxTokens = 10000;

    // The longest common extension of the command and variable names starting with `prefix`
    // (ignoring case); one match gets a trailing blank, several are written to the console.
    static std::string TabComplete(std::string_view prefix);
    static std::string HistoryUp(std::string_view current);
    static std::string HistoryDown();

    // The config variable "config.showlastline".
    static ConfigVar* consoleShowLastLine;
    // The config variable "console.alpha": the opacity of the console window's text
    // background, read by the window as ConsoleGUI::consoleAlpha. Declared here so that a
    // build without the window has it too.
    static ConfigVar* consoleAlpha;
    // The last line recorded by Write and the root's frame time when it was written.
    static std::string lastMsg;
    static double timeLastMsg;

    static constexpr int k_HistoryCount = 50;
    // An exec that leaves more pending lines than this flushes them all.
    static constexpr size_t k_MaxPendingCommands = 128;
    // Pending lines one frame runs at most, so that lines that queue lines end the frame.
    static constexpr size_t k_MaxCommandsPerFrame = 1000;

    // State, visible for the front ends and tests.
    static const engine::OrderedMap<std::string, ConsoleCommand>& commands() { return s_Commands; }
    static const std::deque<std::string>& pendingCommands() { return s_PendingCommands; }
    static int pendingCommandsWaitForFrames() { return s_PendingCommandsWaitForFrames; }
    static bool pendingCommandsWaitForLoad() { return s_PendingCommandsWaitForLoad; }

    // Back to a fresh run's state: no front end, no commands, nothing pending or recorded
    // (engine reset).
    static void Reset();

private:
    static void AddBuiltInCommands();
    static void CmdHelp(const std::vector<std::string>& args);
    static void CmdVars(const std::vector<std::string>& args);
    static void CmdWait(const std::vector<std::string>& args);
    static void CmdWaitLoad(const std::vector<std::string>& args);
    static void CmdExec(const std::vector<std::string>& args);

    // The exec file a pending line came from, inside the file that exec'd it, and so on out.
    struct ExecFile {
        std::string path;
        std::shared_ptr<const ExecFile> parent;
    };

    static IConsoleUI* s_ConsoleUI;
    static engine::OrderedMap<std::string, ConsoleCommand> s_Commands;
    static std::deque<std::string> s_PendingCommands;
    // Beside each pending line: the file it came from (null for a queued line).
    static std::deque<std::shared_ptr<const ExecFile>> s_PendingOrigins;
    // The file of the line running now: an exec of it or of a file around it is refused.
    static std::shared_ptr<const ExecFile> s_RunningOrigin;
    static int s_PendingCommandsWaitForFrames;
    static bool s_PendingCommandsWaitForLoad;
    static std::array<std::string, k_HistoryCount> s_History;
    static int s_HistoryNextIndex;
    static int s_HistoryIndex;
};

}  // namespace zirvel
