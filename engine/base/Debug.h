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

// A set of message types, one bit per LogType.
using LogTypes = unsigned;
constexpr LogTypes LogTypeBit(LogType type) { return 1u << static_cast<unsigned>(type); }
constexpr LogTypes kAllLogTypes = LogTypeBit(LogType::Error) | LogTypeBit(LogType::Assert) | LogTypeBit(LogType::Warning) |
                                  LogTypeBit(LogType::Log) | LogTypeBit(LogType::Exception);

// The engine's log. Every message goes to the registered handlers that take its type (in
// registration order; a handler registered twice hears each message twice) and, when console
// output is on, to stderr. A message nothing hears is dropped before its stack text is asked for.
class Debug {
public:
    using Handler = std::function<void(const std::string& message, const std::string& stack, LogType type)>;
    using LogTypes = engine::LogTypes;
    static constexpr LogTypes TypeBit(LogType type) { return LogTypeBit(type); }
    static constexpr LogTypes kAllTypes = kAllLogTypes;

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

    // `types`: the message types the handler takes; it hears no other.
    static int AddLogHandler(Handler handler, LogTypes types = kAllTypes);
    static void RemoveLogHandler(int id);
    static void ClearLogHandlers();
    // Whether a message of this type reaches anything: the console echo or a handler taking it.
    // Callers that build a costly message may ask first; the log itself drops unheard messages.
    static bool Heard(LogType type);

    // The stack text attached to messages logged without one (the script runtime installs a
    // provider that answers the running script's traceback).
    static void SetStackProvider(std::function<std::string()> provider);
    static std::string StackText();

    // Echo of every message to stderr; on by default, the test harness turns it off.
    static void SetConsoleOutput(bool on);
    static bool ConsoleOutput();
};

}  // namespace engine
