/*
 * Collects lines under a mutex and replays them into the engine's log by severity, anything but an
 * error or a warning going out as a plain line.
 */
#include "resources/WorkerLog.h"

namespace zirvel {

void WorkerLog::Add(engine::LogType type, std::string message) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.push_back({type, std::move(message)});
}

void WorkerLog::Flush() {
    std::vector<Line> lines;
    {
        // The lock covers just the swap: a log handler that called Add while it was held would
        // deadlock.
        std::lock_guard<std::mutex> lock(m_mutex);
        lines.swap(m_lines);
    }
    for (const Line& l : lines) {
        switch (l.type) {
            case engine::LogType::Error: engine::Debug::LogError(l.message); break;
            case engine::LogType::Warning: engine::Debug::LogWarning(l.message); break;
            default: engine::Debug::Log(l.message); break;
        }
    }
}

}  // namespace zirvel
