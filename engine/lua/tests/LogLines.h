/*
 * Each LogLines object registers a log handler for its lifetime, silences the console meanwhile
 * and copies what is logged into lines, which Count and Find search by exact message text.
 */
#pragma once
// Collects the engine log while a test runs.

#include "engine/base/Debug.h"

#include <string>
#include <vector>

struct LogLines {
    struct Line {
        std::string message;
        std::string stack;
        engine::LogType type;
    };

    LogLines() {
        m_console = engine::Debug::ConsoleOutput();
        engine::Debug::SetConsoleOutput(false);
        m_id = engine::Debug::AddLogHandler([this](const std::string& m, const std::string& st, engine::LogType t) {
            lines.push_back({m, st, t});
        });
    }
    ~LogLines() {
        engine::Debug::RemoveLogHandler(m_id);
        engine::Debug::SetConsoleOutput(m_console);
    }
    // The handler keeps this object's address, so a copy would not receive new entries, and its
    // destructor would remove the same id a second time.
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    int Count(const std::string& message) const {
        int n = 0;
        for (const Line& l : lines)
            if (l.message == message) ++n;
        return n;
    }
    // The pointer leads into lines, so another logged entry can invalidate it by growing the
    // vector.
    const Line* Find(const std::string& message) const {
        for (const Line& l : lines)
            if (l.message == message) return &l;
        return nullptr;
    }

    std::vector<Line> lines;

private:
    int m_id = 0;
    bool m_console = true;
};
