/*
 * Routes game log calls into the engine's log or straight to the console sink, and turns failed
 * assertions into exceptions. While forwarding, a warning enters the engine's log, which hands it
 * back to LogCallback, and that writes the stamped line; otherwise the writer is called directly.
 * Init registers the callback and picks the route; Shutdown removes the callback, and Reset
 * forgets it. The flags, callback id, sink and log file are shared by all of these methods.
 */
#include "core/base/GameDebug.h"

#include <fstream>
#include <memory>

#include "core/base/GameClock.h"
#include "core/base/GameSettings.h"
#include "engine/platform/CrashReporter.h"
#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"

namespace zirvel {

namespace {

#ifdef NDEBUG
constexpr bool kDebugBuild = false;
#else
constexpr bool kDebugBuild = true;
#endif

bool s_debugBuild = kDebugBuild;
bool s_forwardToDebug = true;
// 0 means that no callback is registered.
int s_callbackId = 0;
GameDebug::ConsoleSink s_consoleSink = nullptr;
// Nothing opens a log file; the writers skip it while it is empty.
std::unique_ptr<std::ofstream> s_logFile;

void EnsureResetHandler() {
    // The static is initialised once and the comma operator yields true, so repeated Init calls
    // add a single reset handler.
    static const bool registered = (engine::Engine::AddResetHandler([] { GameDebug::Reset(); }), true);
    (void)registered;
}

std::string Stamp() { return engine::ToString(GameClock::frameTime); }

void ConsoleLine(std::string_view line) {
    if (s_consoleSink) s_consoleSink(line);
}

void FileLine(std::string_view line) {
    if (!s_logFile || !s_logFile->is_open()) return;
    *s_logFile << line << '\n';
    // Flushed per line, so a line does not wait in the stream's buffer if the process dies soon
    // after.
    s_logFile->flush();
}

}  // namespace

bool GameDebug::ForwardToDebug() { return s_forwardToDebug; }

// Without forwarding only a log file counts, because _Log never writes to the console.
bool GameDebug::LogHeard() { return s_forwardToDebug ? engine::Debug::Heard(engine::LogType::Log) : s_logFile != nullptr; }

void GameDebug::Init(std::string_view /*logfilePath*/, std::string_view /*logBaseName*/) {
    EnsureResetHandler();
    // Registered once: a second Init must not make every line appear twice. Information and
    // assertion lines would only go to the log file, which nothing opens: the callback does not
    // take them, so that an information line nobody else hears is never built.
    using engine::Debug;
    using engine::LogType;
    if (s_callbackId == 0)
        s_callbackId = Debug::AddLogHandler(&GameDebug::LogCallback, Debug::TypeBit(LogType::Error) | Debug::TypeBit(LogType::Warning) |
                                                                        Debug::TypeBit(LogType::Exception));
    // The flag is copied here: a later set_isDebugBuild does not change the route until Init runs
    // again. The editor forwards whatever the flag says.
    s_forwardToDebug = engine::Application::isEditor() ? true : s_debugBuild;
    if (!engine::Application::isEditor()) StartCrashReporter();
}

void GameDebug::StartCrashReporter() {
    engine::CrashReporter::SetDebugMode(s_debugBuild);
    std::optional<std::string> appId = GameSettings::Current().GetString(kCrashReporterAppIdKey);
    if (!appId) {
        // A build without the setting has no crash reporting; that is a choice, not an error.
        engine::Debug::Log("Crash reporter not started: no crashReporterAppId setting.");
        return;
    }
    // The exception handler is enabled only when Start accepts the id.
    if (engine::CrashReporter::Start(*appId)) engine::CrashReporter::EnableExceptionHandler();
}

void GameDebug::OpenDebugReporter(bool /*init*/) {}

void GameDebug::Shutdown() {
    // A second Shutdown, or one before Init, finds 0 and skips the removal.
    if (s_callbackId != 0) {
        engine::Debug::RemoveLogHandler(s_callbackId);
        s_callbackId = 0;
    }
    if (s_logFile) {
        s_logFile->close();
        s_logFile.reset();
    }
}

void GameDebug::Log(std::string_view message) {
    if (s_forwardToDebug) engine::Debug::Log(message);
    else _Log(message);
}

void GameDebug::LogFormat(std::string_view format, std::span<const engine::FormatArg> args) {
    if (!LogHeard()) return;
    Log(engine::Format(format, args));
}

void GameDebug::LogWarning(std::string_view message) {
    if (s_forwardToDebug) engine::Debug::LogWarning(message);
    else _LogWarning(message);
}

void GameDebug::LogWarningFormat(std::string_view format, std::span<const engine::FormatArg> args) {
    LogWarning(engine::Format(format, args));
}

void GameDebug::LogError(std::string_view message) { engine::Debug::LogError(message); }

void GameDebug::LogErrorFormat(std::string_view format, std::span<const engine::FormatArg> args) {
    LogError(engine::Format(format, args));
}

void GameDebug::Assert(bool condition) {
    if (!condition) throw GameAssertException("GAME ASSERT FAILED");
}

void GameDebug::Assert(bool condition, std::string_view msg) {
    if (!condition) Fail(msg);
}

// The text and the formatted Assert both end here; the Assert without text throws its own shorter
// message.
void GameDebug::Fail(std::string_view msg) {
    std::string text = "GAME ASSERT FAILED : ";
    text += msg;
    throw GameAssertException(text);
}

void GameDebug::SetConsoleSink(ConsoleSink sink) { s_consoleSink = sink; }

bool GameDebug::isDebugBuild() { return s_debugBuild; }
void GameDebug::set_isDebugBuild(bool debug) { s_debugBuild = debug; }

// Init subscribes to errors, warnings and exceptions only, so that registration does not lead to
// the last two cases.
void GameDebug::LogCallback(const std::string& message, const std::string& stack, engine::LogType type) {
    switch (type) {
        case engine::LogType::Error: _LogError(message, stack); break;
        case engine::LogType::Warning: _LogWarning(message); break;
        case engine::LogType::Exception: _LogException(message, stack); break;
        case engine::LogType::Log:
        case engine::LogType::Assert: _Log(message); break;
    }
}

// The build flag and the console sink keep their values, so a console registered earlier still
// receives lines after a reset.
void GameDebug::Reset() {
    // The engine has dropped its handlers already; forget ours without removing it.
    s_callbackId = 0;
    s_forwardToDebug = true;
    s_logFile.reset();
}

void GameDebug::_Log(std::string_view message) {
    // Tested first, so that no stamp or line is built when there is no file to take it.
    if (!s_logFile) return;
    std::string line = Stamp();
    line += ": ";
    line += message;
    FileLine(line);
}

void GameDebug::_LogWarning(std::string_view message) {
    std::string line = Stamp();
    line += ": [WARN] ";
    line += message;
    ConsoleLine(line);
    if (s_logFile) FileLine("[WARN] " + std::string(message));
}

void GameDebug::_LogError(std::string_view message, std::string_view stack) {
    std::string body(message);
    // The newline is added even when the stack is empty, so the body then ends in a line break.
    body += "\n";
    body += stack;
    ConsoleLine(Stamp() + ": [ERR] " + body);
    if (s_logFile) FileLine("[ERR] " + body);
}

void GameDebug::_LogException(std::string_view message, std::string_view stack) {
    std::string body(message);
    body += "\n";
    body += stack;
    ConsoleLine(Stamp() + ": [EXCEPTION] " + body);
    if (s_logFile) {
        // In the file, an exception stands between two rules of 60 equals signs; the console line
        // has none.
        const std::string rule(60, '=');
        FileLine(rule);
        FileLine("[EXCEPTION] " + body);
        FileLine(rule);
    }
}

}  // namespace zirvel
