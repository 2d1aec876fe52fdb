#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Debug.h"

namespace zirvel {

// Log lines of a worker thread, written to the engine's log by the main thread: the log and
// its handlers belong to the main thread.
class WorkerLog {
public:
    void Add(engine::LogType type, std::string message);
    // Main thread: writes the lines gathered so far, in order.
    void Flush();

private:
    struct Line {
        engine::LogType type;
        std::string message;
    };
    std::mutex m_mutex;
    std::vector<Line> m_lines;
};

}  // namespace zirvel
