/*
 * Lets tests see what the console sends to its front end without a window: output is appended in
 * order and start and stop calls are counted.
 */
#pragma once

#include <string>
#include <vector>

#include "core/console/Console.h"

namespace coretest {

// A console front end that keeps what it is shown.
class ConsoleRecorder : public zirvel::IConsoleUI {
public:
    void Init() override { ++inits; }
    void Shutdown() override { ++shutdowns; }
    void OutputString(const std::string& message) override { lines.push_back(message); }
    bool IsOpen() override { return open; }
    void SetOpen(bool value) override { open = value; }
    void ConsoleUpdate() override {}
    void ConsoleLateUpdate() override {}

    std::vector<std::string> lines;
    int inits = 0;
    int shutdowns = 0;
    // Starts open so that a test can see Init close it.
    bool open = true;
};

}  // namespace coretest
