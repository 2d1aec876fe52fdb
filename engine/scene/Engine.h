#pragma once

#include <functional>
#include <string>

namespace engine {

// Frame phases that other modules fill with hooks (see Engine::Step).
enum class EnginePhase {
    Input,       // after the input source was read
    Physics,     // each fixed step, after FixedUpdate
    Animation,   // after the routines: animators, timelines, UI tweens and timers
    Render,      // after LateUpdate: cameras and what they draw
    EndOfFrame,  // after the deferred destroys, before pending scene loads advance
};

enum class HookLifetime {
    UntilReset,  // dropped by Engine::Reset (per-run registrations)
    Permanent,   // a module's own wiring, kept across resets
};

struct EngineOptions {
    std::string packagedPath;        // streamingAssetsPath and dataPath
    std::string persistentPath;      // persistentDataPath
    std::string temporaryCachePath;  // empty: "cache" inside the persistent folder
};

// The frame loop. Everything is main-thread state of the process; the host runs one engine,
// the test harness resets it between tests.
class Engine {
public:
    // Sets the application's folders and starts play (Application::isPlaying).
    static void Initialize(const EngineOptions& options);

    // One frame of `dt` seconds of real time, always in this order:
    //   1. input: the source is read, then Input hooks;
    //   2. time advances (Time: scaled by timeScale, capped at maximumDeltaTime);
    //   3. as many fixed steps as fit the scaled time: FixedUpdate, Physics hooks, routines
    //      waiting for the fixed step;
    //   4. Start of behaviours that became enabled and active, then Update of every enabled
    //      behaviour in creation order;
    //   5. routines resume: next frame, seconds, conditions, operations, ended routines;
    //   6. Animation hooks;
    //   7. LateUpdate;
    //   8. Render hooks;
    //   9. end of frame: routines waiting for it, deferred destroys, EndOfFrame hooks, pending
    //      scene unloads and loads; destroyed objects are freed.
    // Exceptions escaping any callback or hook are logged and the frame goes on. Not re-entrant.
    static void Step(double dt);
    static bool isStepping();

    // OnApplicationQuit to the awake components of active objects, the shutdown handlers in the
    // order they were added, every object destroyed (OnDisable, OnDestroy), preferences saved,
    // play stopped.
    static void Shutdown();

    // Back to a fresh engine: objects destroyed, routines ended, scenes, time, input, hooks,
    // notifications, log handlers, application settings and preferences at their start-up
    // state, then the reset handlers of the modules run. One empty active scene remains.
    static void Reset();

    // Hooks run in ascending `order`, then in the order they were added. A hook added while
    // its phase runs is first called in the next frame; one removed meanwhile is not called.
    static int AddHook(EnginePhase phase, std::function<void()> hook, int order = 0,
                       HookLifetime lifetime = HookLifetime::UntilReset);
    static void RemoveHook(int id);
    // Permanent: run by every Reset (modules clear their own static state there).
    static int AddResetHandler(std::function<void()> handler);
    static void RemoveResetHandler(int id);
    // Permanent: run by every Shutdown, before the scenes are destroyed.
    static int AddShutdownHandler(std::function<void()> handler);
};

}  // namespace engine
