/*
 * Delivers log messages to stderr, when the console echo is on, and to the registered handlers
 * that take the message's type. The Log functions first ask Heard, and only a message that
 * something listens for gets its stack text built and goes on to Write, which does the delivery.
 * The handler list and the per-type counts in g_takers must change together, since Heard relies on
 * the counts and does not walk the list.
 */
#include "engine/base/Debug.h"

#include <cstdio>
#include <vector>

namespace engine {

namespace {
struct Entry {
    int id;
    Debug::Handler handler;
    Debug::LogTypes types;
};
std::vector<Entry> g_handlers;
// How many handlers take each message type, by LogType.
int g_takers[5] = {};

void Count(Debug::LogTypes types, int by) {
    for (unsigned t = 0; t < 5; ++t)
        if (types & (1u << t)) g_takers[t] += by;
}
int g_nextHandlerId = 1;
// Counts nested calls of Write, which happen when a handler logs.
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

bool Debug::Heard(LogType type) { return g_console || g_takers[static_cast<unsigned>(type)] > 0; }

void Debug::Log(std::string_view message) {
    if (Heard(LogType::Log)) Write(LogType::Log, message, StackText());
}
void Debug::LogWarning(std::string_view message) {
    if (Heard(LogType::Warning)) Write(LogType::Warning, message, StackText());
}
void Debug::LogError(std::string_view message) {
    if (Heard(LogType::Error)) Write(LogType::Error, message, StackText());
}
void Debug::LogAssertion(std::string_view message) {
    if (Heard(LogType::Assert)) Write(LogType::Assert, message, StackText());
}

void Debug::LogException(std::string_view message, std::string_view stack) {
    if (!Heard(LogType::Exception)) return;
    // The temporary string from StackText lives until the Write call ends, so the view into it
    // stays valid.
    Write(LogType::Exception, message, stack.empty() ? std::string_view(StackText()) : stack);
}

void Debug::LogException(const std::exception& e) {
    if (!Heard(LogType::Exception)) return;
    // ExceptionWithStack does not derive from std::exception, so this casts across to another base
    // of the object and needs its dynamic type.
    if (auto* traced = dynamic_cast<const ExceptionWithStack*>(&e)) {
        std::string stack = traced->stackTrace();
        LogException(e.what(), stack);
        return;
    }
    LogException(e.what(), {});
}

void Debug::LogCurrentException() {
    std::exception_ptr current = std::current_exception();
    if (!current || !Heard(LogType::Exception)) return;
    try {
        // Rethrowing gives access to the type of the exception being handled.
        std::rethrow_exception(current);
    } catch (const std::exception& e) {
        LogException(e);
    } catch (...) {
        LogException("unknown exception", {});
    }
}

void Debug::Write(LogType type, std::string_view message, std::string_view stack) {
    // A handler that logs is heard, but a handler loop cannot recurse without bound.
    if (g_depth > 8 || !Heard(type)) return;
    // Depths 0 to 8 pass, so a handler that logs the same type it hears gets nine nested messages
    // and the tenth is dropped.
    ++g_depth;
    std::string msg(message);
    std::string st(stack);
    if (g_console) {
        std::fprintf(stderr, "[%s] %s\n", LogTypeName(type), msg.c_str());
        if (!st.empty() && (type == LogType::Error || type == LogType::Exception))
            std::fprintf(stderr, "%s\n", st.c_str());
    }
    // Handlers added or removed while dispatching take effect from the next message.
    std::vector<Entry> snapshot;
    // A handler may call AddLogHandler, which can reallocate g_handlers, so the calls below loop
    // over a copy.
    for (const Entry& e : g_handlers)
        if (e.types & TypeBit(type)) snapshot.push_back(e);
    for (const Entry& e : snapshot) {
        // A handler removed by an earlier one during this message is skipped. Ids are compared
        // because positions shift on removal.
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

int Debug::AddLogHandler(Handler handler, LogTypes types) {
    int id = g_nextHandlerId++;
    types &= kAllTypes;
    g_handlers.push_back({id, std::move(handler), types});
    Count(types, 1);
    return id;
}

void Debug::RemoveLogHandler(int id) {
    for (auto it = g_handlers.begin(); it != g_handlers.end(); ++it) {
        if (it->id == id) {
            // Must run before erase, which invalidates the iterator.
            Count(it->types, -1);
            g_handlers.erase(it);
            return;
        }
    }
}

void Debug::ClearLogHandlers() {
    // The id counter is left alone, so an id from before the clear cannot remove a handler added
    // later.
    g_handlers.clear();
    for (int& n : g_takers) n = 0;
}

void Debug::SetStackProvider(std::function<std::string()> provider) { g_stackProvider = std::move(provider); }

std::string Debug::StackText() { return g_stackProvider ? g_stackProvider() : std::string(); }

void Debug::SetConsoleOutput(bool on) { g_console = on; }
bool Debug::ConsoleOutput() { return g_console; }

}  // namespace engine
