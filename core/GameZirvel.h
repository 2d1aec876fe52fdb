#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "engine/base/Object.h"
#include "engine/scene/Behaviour.h"

namespace zirvel {

class ResourceManager;

// The game root: one behaviour on one scene object that survives scene loads and lives as
// long as the application. It keeps the frame time that stamps every log line and holds the
// managers the other subsystems reach through `game`.
class GameZirvel : public engine::Behaviour {
public:
    // Seconds since the root's stopwatch started, taken once per frame (0 until the first
    // frame).
    static double frameTime;

    // Handed to the resource manager when the start-up creates it.
    bool useBundlesInEditor = false;
    // Created by the start-up; owned by the root for the whole run.
    ResourceManager* resManager = nullptr;

    // The root. During play a missing root is created on a new scene object "GameZirvel" (its
    // wake-up registers it before this returns); outside play nothing is created.
    static GameZirvel* game();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static void EnsureResetHandler();

    // Set by game() when it has to create the root: selects the immediate start.
    static bool _bootImmediately;
    static engine::Ref<GameZirvel> _game;

    int64_t _stopwatchFrequency = 0;
    std::optional<std::chrono::steady_clock::time_point> _clock;
};

}  // namespace zirvel
