#include "engine/base/Debug.h"

#include <cstdio>
#include <vector>

namespace engine {

namespace {
struct Entry {
    int id;
    Debug::Handler handler;
};
std::vector<Entry> g_handlers;
int g_nextHandlerId = 1;
int g_depth = 0;
bool g_console = true;
std::function<std::string()> g_stackProvider;
}  // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error: return "Error";
        case LogType::Assert: return "Assert";
        case LogType::Warning: return "Warning";
        case LogType::Log: return "Log";
        case LogType::Exception: return "Exception";
    }
    return "Log";
}

void Debug::Log(std::string_view message) { Write(LogType::Log, message, StackText()); }
void Debug::LogWarning(std::string_view message) { Write(LogType::Warning, message, StackText()); }
void Debug::LogError(std::string_view message) { Write(LogType::Error, message, StackText()); }
void Debug::LogAssertion(std::string_view message) { Write(LogType::Assert, message, StackText()); }

void Debug::LogException(std::string_view message, std::string_view stack) {
    Write(LogType::Exception, message, stack.empty() ? std::string_view(StackText()) : stack);
}

void Debug::LogException(const std::exception& e) {
    if (auto* traced = dynamic_cast<const ExceptionWithStack*>(&e)) {
        std::string stack = traced->stackTrace();
        LogException(e.what(), stack);
        return;
    }
    LogException(e.what(), {});
}

void Debug::LogCurrentException() {
    std::exception_ptr current = std::current_exception();
    if (!current) return;
    try {
        std::rethrow_exception(current);
    } catch (const std::exception& e) {
        LogException(e);
    } catch (...) {
        LogException("unknown exception", {});
    }
}

void Debug::Write(LogType type, std::string_view message, std::string_view stack) {
    // A handler that logs is heard, but a handler loop cannot recurse without bound.
    if (g_depth > 8) return;
    ++g_depth;
    std::string msg(message);
    std::string st(stack);
    if (g_console) {
        std::fprintf(stderr, "[%s] %s\n", LogTypeName(type), msg.c_str());
        if (!st.empty() && (type == LogType::Error || type == LogType::Exception))
            std::fprintf(stderr, "%s\n", st.c_str());
    }
    // Handlers added or removed while dispatching take effect from the next message.
    std::vector<Entry> snapshot = g_handlers;
    for (const Entry& e : snapshot) {
        bool stillRegistered = false;
        for (const Entry& cur : g_handlers) {
            if (cur.id == e.id) {
                stillRegistered = true;
                break;
            }
        }
        if (stillRegistered) e.handler(msg, st, type);
    }
    --g_depth;
}

int Debug::AddLogHandler(Handler handler) {
    int id = g_nextHandlerId++;
    g_handlers.push_back({id, std::move(handler)});
    return id;
}

void Debug::RemoveLogHandler(int id) {
    for (auto it = g_handlers.begin(); it != g_handlers.end(); ++it) {
        if (it->id == id) {
            g_handlers.erase(it);
            return;
        }
    }
}

void Debug::ClearLogHandlers() { g_handlers.clear(); }

void Debug::SetStackProvider(std::function<std::string()> provider) { g_stackProvider = std::move(provider); }

std::string Debug::StackText() { return g_stackProvider ? g_stackProvider() : std::string(); }

void Debug::SetConsoleOutput(bool on) { g_console = on; }
bool Debug::ConsoleOutput() { return g_console; }

}  // namespace engine
