#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Debug.h"

namespace testkit {

struct LogLine {
    enum class Source { Engine, Game };
    engine::LogType type;
    std::string message;
    std::string stack;
    Source source = Source::Engine;
};

// Captures the engine log from construction to destruction (every line, whatever the console
// echo setting), for assertions on what was logged.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return m_lines; }
    void Clear() { m_lines.clear(); }

    // Lines whose message contains `text` (of one type, or of any).
    size_t Count(std::string_view text) const;
    size_t Count(engine::LogType type, std::string_view text = {}) const;
    bool Contains(std::string_view text) const { return Count(text) > 0; }
    bool Contains(engine::LogType type, std::string_view text) const { return Count(type, text) > 0; }
    // The first line whose message contains `text`, or null.
    const LogLine* Find(std::string_view text) const;
    const LogLine* Find(engine::LogType type, std::string_view text = {}) const;
    std::vector<LogLine> OfType(engine::LogType type) const;
    // Every line as "[Type] message", one per line, for failure messages.
    std::string Dump() const;

    // For the game log's own capture.
    void Add(LogLine line) { m_lines.push_back(std::move(line)); }

private:
    int m_handler = 0;
    std::vector<LogLine> m_lines;
};

}  // namespace testkit
