/*
 * Boots an engine in throwaway folders and drives it frame by frame with a given time step. The
 * constructor makes the folders once, and Boot() sets up what belongs to a single run. Restart()
 * repeats only that second part, so files saved in the folders survive it.
 */
#include "testkit/GameHarness.h"

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "engine/base/Debug.h"
#include "engine/base/Random.h"
#include "engine/input/Input.h"
#include "engine/scene/Engine.h"

namespace testkit {

namespace {
bool g_harnessAlive = false;
}

GameHarness::GameHarness(HarnessOptions options) : m_options(options) {
    if (g_harnessAlive) throw std::logic_error("only one GameHarness may exist at a time");
    g_harnessAlive = true;
    std::string pattern = (std::filesystem::temp_directory_path() / "zirvel-harness-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the string itself becomes the folder's path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    m_root = pattern;
    m_packaged = m_root + "/packaged";
    m_persistent = m_root + "/persistent";
    std::filesystem::create_directories(m_packaged);
    std::filesystem::create_directories(m_persistent);
    Boot();
}

void GameHarness::Boot() {
    engine::Engine::Reset();
    engine::Debug::SetConsoleOutput(m_options.consoleLog);
    // Capturing starts after the reset and before Initialize, so start-up messages are recorded
    // too.
    m_log = std::make_unique<LogCapture>();
    engine::Engine::Initialize({m_packaged, m_persistent, ""});
    m_input = std::make_shared<engine::ScriptedInput>();
    engine::Input::SetSource(m_input);
    engine::Random::InitState(m_options.randomSeed);
}

GameHarness::~GameHarness() {
    engine::Engine::Shutdown();
    // The capture outlives Shutdown to record its messages, and removes its handler before the
    // reset.
    m_log.reset();
    engine::Engine::Reset();
    std::error_code ec;
    std::filesystem::remove_all(m_root, ec);
    g_harnessAlive = false;
}

void GameHarness::Restart() {
    engine::Engine::Shutdown();
    // Drops the lines of the run that ended; a reference taken from log() must be fetched again
    // afterwards.
    m_log.reset();
    Boot();
}

void GameHarness::Step(int frames) {
    for (int i = 0; i < frames; ++i) engine::Engine::Step(m_options.frameTime);
}

bool GameHarness::StepUntil(const std::function<bool()>& condition, int maxFrames) {
    // A maxFrames of 3 allows four checks; 0 checks once without stepping.
    if (condition()) return true;
    for (int i = 0; i < maxFrames; ++i) {
        engine::Engine::Step(m_options.frameTime);
        if (condition()) return true;
    }
    return false;
}

bool GameHarness::WaitUntil(const std::function<bool()>& condition, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        engine::Engine::Step(m_options.frameTime);
        // With the default frameTime the engine is given about 33 ms per pass, though a pass may
        // take little more than 1 ms of real time.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace testkit
