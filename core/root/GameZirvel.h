#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Routine.h"
#include "scene/LevelInfo.h"

namespace engine::ui {
class EventSystem;
}

namespace zirvel {

class CollectingData;
class DownloadManager;
class EventManager;
class LevelManager;
class LuaManager;
class NetworkManager;
class ResourceManager;
class TimelineManager;

// The game root: one behaviour on one scene object that survives scene loads and lives as
// long as the application. It boots the game one step per frame, owns the managers the other
// subsystems reach through `game`, keeps the frame time that stamps every log line, swaps the
// game-state templates under itself and restarts the game on request.
class GameZirvel : public engine::Behaviour {
public:
    // Seconds since the root's stopwatch started, taken once per frame (0 until the first
    // frame): the game clock, which the root advances.
    static double& frameTime;

    // Settings of the root's scene object (the host fills them from the game's settings).
    std::optional<LevelInfo> bootLevel;
    bool useBundlesInEditor = false;
    bool useSimpleMode = false;
    bool useSpringBones = true;
    bool enableAnimationDebug = false;
    // Target of ShowMessage; the UI text element comes with the UI toolkit.
    std::string* DebugMessageText = nullptr;

    // Created by the start-up; owned by the root for the whole run.
    std::unique_ptr<ResourceManager> resManager;
    engine::Ref<LevelManager> levelManager;
    engine::Ref<LuaManager> luaManager;
    engine::Ref<NetworkManager> netManager;
    engine::Ref<DownloadManager> downloadManager;
    engine::Ref<TimelineManager> timelineManager;
    // The resource-load telemetry component; it enters itself here when it wakes.
    engine::Ref<CollectingData> dataCollector;
    float DisposeUnusedPlayerActorTime = 120.0f;

    // The message of the exception that stopped the script start ("main.lua" or "Main"), empty
    // while none did; the host exits with it.
    std::string scriptStartFailure;

    float lowMemoryTime = 0.0f;
    float lowMemoryTimeRecordTime = 30.0f;

    // The root. During play a missing root is created on a new scene object "GameZirvel" (its
    // wake-up registers it and runs the immediate start before this returns); outside play
    // nothing is created.
    static GameZirvel* game();
    // The root when one exists; never creates one.
    static GameZirvel* existing() { return _game.get(); }
    // Fills the hooks through which the subsystems below reach the root (GameRoot); run once
    // when the program starts.
    static void InstallRootHooks();

    GameZirvel();
    ~GameZirvel() override;

    void StartGameState(const std::string& state);
    void StopGameState(const std::string& state);
    void StartGame();
    // The restart happens one frame later.
    void Restart();
    void ClearReusablePools(bool force, bool actorForce);
    EventManager* eventManager();
    // The UI event system: the first one among the root's children, found on first request and
    // kept; null while there is none.
    engine::ui::EventSystem* UIEventSystem();
    void ShowMessage(const std::string& msg);

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void OnLowMemory();

private:
    static void EnsureResetHandler();
    engine::Routine InitGame();
    void InitGameAtOnce();
    engine::Routine DelayRestart();
    // Logs a boot step's line with the seconds since the previous step.
    void StepLine(const char* format);
    // InitStart and StartMain, recording what stopped them before it travels on.
    void StartScripts();

    // Set by game() when it has to create the root: selects the immediate start.
    static bool _bootImmediately;
    static engine::Ref<GameZirvel> _game;

    engine::Ref<EventManager> m_eventManager;
    engine::Ref<engine::ui::EventSystem> eventSystem;
    int m_lowMemoryHandler = -1;
    int64_t _stopwatchFrequency = 0;
    std::optional<std::chrono::steady_clock::time_point> _clock;
    double m_startTime = 0.0;
    double m_stepTime = 0.0;
};

}  // namespace zirvel
