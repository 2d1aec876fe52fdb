/*
 * Connects the developer console to a front end and drives it from engine hooks. Start chooses the
 * front end, initializes the console and registers two hooks; the input-phase hook leads to
 * StdioConsoleUI::ConsoleUpdate, which cuts standard input into lines and queues them as commands.
 * Stop undoes this, and the front end must outlive the console's use of it.
 */
#include "app/HostConsole.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "core/console/ConfigVar.h"
#include "engine/scene/Engine.h"

namespace zirvel {

StdioConsoleUI::StdioConsoleUI(int inputFd) : m_fd(inputFd) {}

void StdioConsoleUI::Init() { m_enabled = true; }

void StdioConsoleUI::Shutdown() { m_enabled = false; }

void StdioConsoleUI::OutputString(const std::string& message) {
    if (!m_enabled) return;
    std::fwrite(message.data(), 1, message.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void StdioConsoleUI::ConsoleUpdate() {
    if (!m_enabled || m_inputEnded) return;
    size_t taken = 0;
    while (taken < kMaxInputPerFrame) {
        pollfd p{m_fd, POLLIN, 0};
        // A timeout of 0 makes poll return at once, so the read below runs only when it will not
        // wait for input.
        int ready = ::poll(&p, 1, 0);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        // The descriptor is not open. Polling it again would report the same, so reading ends for
        // good.
        if ((p.revents & POLLNVAL) != 0) {
            m_inputEnded = true;
            break;
        }
        char buffer[4096];
        ssize_t n = ::read(m_fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // End of input (or an error that will not go away): the last unfinished line counts.
            m_inputEnded = true;
            if (!m_partial.empty()) Submit(std::move(m_partial));
            m_partial.clear();
            break;
        }
        taken += static_cast<size_t>(n);
        m_partial.append(buffer, static_cast<size_t>(n));
        size_t start = 0;
        // With "ab" held over and "c\nde\nf" read, this submits "abc" and "de" and keeps "f" for a
        // later read.
        for (size_t nl = m_partial.find('\n'); nl != std::string::npos; nl = m_partial.find('\n', start)) {
            Submit(m_partial.substr(start, nl - start));
            start = nl + 1;
        }
        m_partial.erase(0, start);
    }
}

void StdioConsoleUI::Submit(std::string line) {
    // Input with "\r\n" line ends leaves a '\r' after the split at '\n'.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    Console::EnqueueCommand(line);
}

bool HostConsole::Wanted(const HostOptions& options) {
    if (options.console) return true;
    for (const std::string& arg : options.arguments) {
        if (!arg.empty() && arg[0] == '+') return true;
    }
    return false;
}

void HostConsole::Start(const HostOptions& options, IConsoleUI* view) {
    if (m_ui) return;
    if (options.console) m_ownedUi = std::make_unique<StdioConsoleUI>();
    else if (!view) m_ownedUi = std::make_unique<ConsoleNullUI>();
    // An owned front end wins, so --console takes precedence over the given view.
    m_ui = m_ownedUi ? m_ownedUi.get() : view;
    ConfigVar::Init();
    Console::Init(m_ui);
    Console::ProcessCommandLineArguments(options.arguments);
    m_updateHook = engine::Engine::AddHook(engine::EnginePhase::Input, [] { Console::ConsoleUpdate(); });
    // Right after LateUpdate.
    m_lateUpdateHook = engine::Engine::AddHook(engine::EnginePhase::Render, [] { Console::ConsoleLateUpdate(); }, -1000);
}

void HostConsole::Stop() {
    // Makes a second call harmless, such as the destructor's after an explicit Stop.
    if (!m_ui) return;
    engine::Engine::RemoveHook(m_updateHook);
    engine::Engine::RemoveHook(m_lateUpdateHook);
    Console::Shutdown();
    // The run is over: the console forgets its commands, queue and front end before the front
    // end is freed.
    Console::Reset();
    m_ui = nullptr;
    // Frees only a front end created by Start; a view passed in stays with its owner.
    m_ownedUi.reset();
}

}  // namespace zirvel
