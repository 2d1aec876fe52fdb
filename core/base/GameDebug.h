#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/base/Debug.h"
#include "engine/base/Format.h"

namespace zirvel {

// What a failed game assertion throws: "GAME ASSERT FAILED" or "GAME ASSERT FAILED : " + text.
class GameAssertException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The game's log and assertions. Until Init every call goes through the engine's log; after
// Init a release build writes warnings straight to the console and drops information, while
// a debug build keeps going through the engine's log. Once Init has run, every message of the
// engine's log comes back through LogCallback and becomes a console line:
//   <frame time>: [WARN] message
//   <frame time>: [ERR] message \n stack
//   <frame time>: [EXCEPTION] message \n stack
// Information messages never reach the console.
class GameDebug {
public:
    static bool ForwardToDebug();
    // Whether an information line goes anywhere now (a handler of the engine's log or the
    // console echo takes it while forwarding; otherwise only a log file would). Callers that
    // build a costly line ask first; Log and LogFormat drop unheard lines unformatted.
    static bool LogHeard();

    // Registers LogCallback with the engine's log (once, however often Init runs) and picks the
    // routing of this build. Outside the editor it also starts the crash-report service with
    // the kCrashReporterAppIdKey setting (no setting: no service; a malformed id is refused).
    // Both arguments are accepted and unused: no log file is opened.
    static void Init(std::string_view logfilePath, std::string_view logBaseName);
    static void OpenDebugReporter(bool init);
    // The setting that holds the crash-report service's application id.
    static constexpr std::string_view kCrashReporterAppIdKey = "crashReporterAppId";
    // Unregisters LogCallback; the routing stays as it is.
    static void Shutdown();

    static void Log(std::string_view message);
    // Unheard: the message is dropped without being formatted.
    static void LogFormat(std::string_view format, std::span<const engine::FormatArg> args);
    template <class... Args>
    static void LogFormat(std::string_view format, const Args&... args) {
        if (!LogHeard()) return;
        Log(engine::Format(format, args...));
    }

    static void LogWarning(std::string_view message);
    static void LogWarningFormat(std::string_view format, std::span<const engine::FormatArg> args);
    template <class... Args>
    static void LogWarningFormat(std::string_view format, const Args&... args) {
        LogWarning(engine::Format(format, args...));
    }

    // Always through the engine's log, which gives the stack text.
    static void LogError(std::string_view message);
    static void LogErrorFormat(std::string_view format, std::span<const engine::FormatArg> args);
    template <class... Args>
    static void LogErrorFormat(std::string_view format, const Args&... args) {
        LogError(engine::Format(format, args...));
    }

    // Throw GameAssertException when the condition is false.
    static void Assert(bool condition);
    static void Assert(bool condition, std::string_view msg);
    // One to five arguments; formatted only when the assertion fails.
    template <class A1, class... Rest>
        requires(sizeof...(Rest) <= 4)
    static void Assert(bool condition, std::string_view format, const A1& a1, const Rest&... rest) {
        if (condition) return;
        const engine::FormatArg args[] = {engine::FormatArg(a1), engine::FormatArg(rest)...};
        Fail(engine::Format(format, std::span<const engine::FormatArg>(args, 1 + sizeof...(Rest))));
    }

    // Whether this is a debug build (the engine's development flag). Defaults to the compiled
    // configuration; settable so that both routings can be exercised in one program.
    static bool isDebugBuild();
    static void set_isDebugBuild(bool debug);

    // Where console lines go. The developer console registers its writer when it starts; until
    // then, and in a program without a console, console lines are dropped.
    using ConsoleSink = void (*)(std::string_view line);
    static void SetConsoleSink(ConsoleSink sink);

    // Every message of the engine's log, once Init has registered it.
    static void LogCallback(const std::string& message, const std::string& stack, engine::LogType type);

    // Back to the state before Init (engine reset: the engine drops its log handlers).
    static void Reset();

private:
    // Outside the editor: debug mode, the id from the settings, the exception handler.
    static void StartCrashReporter();
    [[noreturn]] static void Fail(std::string_view msg);
    static void _Log(std::string_view message);
    static void _LogWarning(std::string_view message);
    static void _LogError(std::string_view message, std::string_view stack);
    static void _LogException(std::string_view message, std::string_view stack);
};

}  // namespace zirvel
