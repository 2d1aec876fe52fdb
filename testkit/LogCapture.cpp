/*
 * Registers a handler with the engine's debug log and keeps the lines it receives in arrival
 * order, to be searched by text and type. The searches are case-sensitive substring scans over
 * that one list.
 */
#include "testkit/LogCapture.h"

namespace testkit {

LogCapture::LogCapture() {
    // The handler holds this object's address, so the destructor has to remove it and the object
    // must not be copied.
    m_handler = engine::Debug::AddLogHandler([this](const std::string& message, const std::string& stack,
                                                    engine::LogType type) {
        m_lines.push_back({type, message, stack, LogLine::Source::Engine});
    });
}

LogCapture::~LogCapture() { engine::Debug::RemoveLogHandler(m_handler); }

size_t LogCapture::Count(std::string_view text) const {
    size_t n = 0;
    // An empty text is found at position 0 of every message, so it counts all lines.
    for (const LogLine& l : m_lines) n += l.message.find(text) != std::string::npos ? 1 : 0;
    return n;
}

size_t LogCapture::Count(engine::LogType type, std::string_view text) const {
    size_t n = 0;
    for (const LogLine& l : m_lines) n += l.type == type && l.message.find(text) != std::string::npos ? 1 : 0;
    return n;
}

const LogLine* LogCapture::Find(std::string_view text) const {
    for (const LogLine& l : m_lines) {
        // The pointer leads into m_lines, so a line logged later or Clear() can invalidate it.
        if (l.message.find(text) != std::string::npos) return &l;
    }
    return nullptr;
}

const LogLine* LogCapture::Find(engine::LogType type, std::string_view text) const {
    for (const LogLine& l : m_lines) {
        if (l.type == type && l.message.find(text) != std::string::npos) return &l;
    }
    return nullptr;
}

std::vector<LogLine> LogCapture::OfType(engine::LogType type) const {
    std::vector<LogLine> out;
    for (const LogLine& l : m_lines) {
        // Copies the lines, so the result stays valid while logging goes on.
        if (l.type == type) out.push_back(l);
    }
    return out;
}

std::string LogCapture::Dump() const {
    std::string out;
    for (const LogLine& l : m_lines) {
        out += "[";
        out += engine::LogTypeName(l.type);
        out += "] ";
        out += l.message;
        out += "\n";
    }
    return out;
}

}  // namespace testkit
