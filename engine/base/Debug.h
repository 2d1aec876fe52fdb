#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogType { Error, Assert, Warning, Log, Exception };

// An exception that carries its own stack text (a script error with its traceback) derives from
// this as well as from std::exception; the log then shows that stack instead of the native one.
class ExceptionWithStack {
public:
    virtual ~ExceptionWithStack() = default;
    virtual std::string stackTrace() const = 0;
};

const char* LogTypeName(LogType type);

// The engine's log. Every message goes to the registered handlers (in registration order; a
// handler registered twice hears each message twice) and, when console output is on, to stderr.
class Debug {
public:
    using Handler = std::function<void(const std::string& message, const std::string& stack, LogType type)>;

    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void LogAssertion(std::string_view message);
    // Exceptions carry their own stack text when they have one (a script traceback).
    static void LogException(std::string_view message, std::string_view stack);
    static void LogException(const std::exception& e);
    // Logs the exception being handled; call only inside a catch block. The engine uses it for
    // everything that escapes a callback, a hook or a routine.
    static void LogCurrentException();
    static void Write(LogType type, std::string_view message, std::string_view stack);

    static int AddLogHandler(Handler handler);
    static void RemoveLogHandler(int id);
    static void ClearLogHandlers();

    // The stack text attached to messages logged without one (the script runtime installs a
    // provider that answers the running script's traceback).
    static void SetStackProvider(std::function<std::string()> provider);
    static std::string StackText();

    // Echo of every message to stderr; on by default, the test harness turns it off.
    static void SetConsoleOutput(bool on);
    static bool ConsoleOutput();
};

}  // namespace engine
