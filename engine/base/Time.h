#pragma once

#include <cstdint>

namespace engine {

class Engine;

// The game clock. Only the frame loop (Engine::Step) advances it; everything else reads it.
// Inside a fixed step, deltaTime and time read as the fixed step's values, as game code expects.
class Time {
public:
    // Scaled and capped at maximumDeltaTime; the fixed step inside FixedUpdate.
    static float deltaTime();
    // The frame time given to the frame loop, unscaled and uncapped.
    static float unscaledDeltaTime();
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static double unscaledTimeAsDouble();
    // The frame loop's own clock: the sum of the frame times given to Step (in the host's
    // real-time mode that follows the wall clock; in fixed-step runs it is the stepped time).
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();

    static float timeScale();
    static void set_timeScale(float scale);

    static float fixedDeltaTime();
    static void set_fixedDeltaTime(float step);
    static float fixedTime();
    static double fixedTimeAsDouble();
    static float fixedUnscaledTime();
    static double fixedUnscaledTimeAsDouble();

    static float maximumDeltaTime();
    static void set_maximumDeltaTime(float cap);

    static float smoothDeltaTime();
    static int frameCount();
    static bool inFixedTimeStep();

    // Back to the start-up state (the harness does this between tests).
    static void Reset();

private:
    friend class Engine;
    // Frame-loop side: starts a frame of `dt` real seconds.
    static void BeginFrame(double dt);
    // Whether another fixed step fits the scaled time advanced so far; if so enters it.
    static bool BeginFixedStep();
    static void EndFixedStep();
    // Frame time and scaled frame clock without the fixed-step substitution.
    static double frameTime();
    static double frameDeltaTime();
};

}  // namespace engine
