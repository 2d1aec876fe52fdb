#pragma once

#include <memory>
#include <string>

#include "app/Host.h"
#include "core/console/Console.h"

namespace zirvel {

// A console front end on the process's standard streams: every line arriving on standard input
// becomes a command (with history, as if typed into the console window) and the console's
// output goes to standard output. Input is polled without blocking once per frame from the
// console's own update, so the console is only ever touched by the main thread. A terminal is
// always showing: IsOpen answers true and SetOpen changes nothing.
class StdioConsoleUI final : public IConsoleUI {
public:
    explicit StdioConsoleUI(int inputFd = 0);

    void Init() override;
    void Shutdown() override;
    void OutputString(const std::string& message) override;
    bool IsOpen() override { return true; }
    void SetOpen(bool) override {}
    void ConsoleUpdate() override;
    void ConsoleLateUpdate() override {}

    // At most this much input is taken per frame, so an endless stream cannot hold a frame.
    static constexpr size_t kMaxInputPerFrame = 64 * 1024;

private:
    void Submit(std::string line);

    int m_fd;
    bool m_enabled = false;
    bool m_inputEnded = false;
    std::string m_partial;  // text after the last line break
};

// The developer console of one host run: switched on by --console (standard streams) or by
// "+" commands on the command line alone (no view: output is dropped). Creates the config
// variables, starts the console, queues the "+" commands and drives the console each frame.
class HostConsole {
public:
    static bool Wanted(const HostOptions& options);

    HostConsole() = default;
    HostConsole(const HostConsole&) = delete;
    HostConsole& operator=(const HostConsole&) = delete;
    ~HostConsole() { Stop(); }

    // After the engine started. Without --console the console shows on `view` when one is
    // given (not owned), else its output is dropped.
    void Start(const HostOptions& options, IConsoleUI* view = nullptr);
    // Shuts the front end down and uninstalls it (before it is freed).
    void Stop();

private:
    std::unique_ptr<IConsoleUI> m_ownedUi;
    IConsoleUI* m_ui = nullptr;
    int m_updateHook = 0;
    int m_lateUpdateHook = 0;
};

}  // namespace zirvel
