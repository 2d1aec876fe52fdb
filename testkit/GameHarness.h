#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/input/ScriptedInput.h"
#include "testkit/LogCapture.h"

namespace testkit {

struct HarnessOptions {
    double frameTime = 1.0 / 30.0;  // seconds per Step
    bool consoleLog = false;        // echo the engine log to stderr
    int randomSeed = 0;             // seed of the engine's default random generator
};

// A fresh engine for one test: every static engine state reset, temporary packaged and
// persistent folders (removed afterwards), scripted input, the engine log captured. Only one
// harness may exist at a time.
class GameHarness {
public:
    explicit GameHarness(HarnessOptions options = {});
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // Runs `frames` frames of frameTime() seconds each.
    void Step(int frames = 1);
    // Steps until `condition` holds (checked before the first frame and after each one), at
    // most maxFrames frames; returns whether it held.
    bool StepUntil(const std::function<bool()>& condition, int maxFrames);
    // For work that runs in real time beside the frames (HTTP on loopback, worker threads):
    // steps frames a millisecond apart until `condition` holds (checked before the first frame
    // and after each one) or `seconds` of real time have passed; returns whether it held. The
    // time only stops a test that would hang; it holds no speed.
    bool WaitUntil(const std::function<bool()>& condition, double seconds = 20.0);

    double frameTime() const { return m_options.frameTime; }
    void set_frameTime(double seconds) { m_options.frameTime = seconds; }

    // A new run of the application on the same folders: shutdown (preferences saved), reset,
    // initialise again.
    void Restart();

    engine::ScriptedInput& input() { return *m_input; }
    LogCapture& log() { return *m_log; }
    const std::string& packagedPath() const { return m_packaged; }
    const std::string& persistentPath() const { return m_persistent; }

private:
    void Boot();

    HarnessOptions m_options;
    std::string m_root;
    std::string m_packaged;
    std::string m_persistent;
    std::shared_ptr<engine::ScriptedInput> m_input;
    std::unique_ptr<LogCapture> m_log;
};

}  // namespace testkit
