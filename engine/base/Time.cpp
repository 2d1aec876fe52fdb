/*
 * Keeps the game clock in one shared record, g_time. BeginFrame advances the frame clocks;
 * BeginFixedStep then moves fixedTime towards time by one step per call and returns false when no
 * further step fits. EndFixedStep must close each step that was entered, because until then
 * deltaTime and time report the fixed clock. There is no lock, so access has to stay on one
 * thread.
 */
#include "engine/base/Time.h"

#include <cmath>
#include <string>

#include "engine/base/Debug.h"

namespace engine {

namespace {
// Rounding of summed frame times must not lose a fixed step: 30 frames of 1/30 s make
// exactly 50 steps of 0.02 s.
constexpr double kStepTolerance = 1e-6;

// Clocks are summed in double: past 65536 s a float moves in steps of about 0.008 s, too coarse to
// add up frame times. The initial values are the state that Reset restores.
struct TimeState {
    double time = 0.0;
    double deltaTime = 0.0;
    double unscaledTime = 0.0;
    double unscaledDeltaTime = 0.0;
    double realtime = 0.0;
    double fixedTime = 0.0;
    double fixedUnscaledTime = 0.0;
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    float smoothDeltaTime = 0.0f;
    int frameCount = 0;
    bool inFixedStep = false;
};
TimeState g_time;
}  // namespace

float Time::deltaTime() {
    return g_time.inFixedStep ? g_time.fixedDeltaTime : static_cast<float>(g_time.deltaTime);
}
float Time::unscaledDeltaTime() { return static_cast<float>(g_time.unscaledDeltaTime); }
float Time::time() { return static_cast<float>(timeAsDouble()); }
double Time::timeAsDouble() { return g_time.inFixedStep ? g_time.fixedTime : g_time.time; }
float Time::unscaledTime() { return static_cast<float>(g_time.unscaledTime); }
double Time::unscaledTimeAsDouble() { return g_time.unscaledTime; }
float Time::realtimeSinceStartup() { return static_cast<float>(g_time.realtime); }
double Time::realtimeSinceStartupAsDouble() { return g_time.realtime; }

float Time::timeScale() { return g_time.timeScale; }
void Time::set_timeScale(float scale) {
    // The negated test also rejects NaN. 0 is accepted and stops the scaled clock.
    if (!(scale >= 0.0f) || scale > 100.0f) {
        Debug::LogError("Time.timeScale is out of range. Needs to be between 0 and 100.");
        return;
    }
    g_time.timeScale = scale;
}

float Time::fixedDeltaTime() { return g_time.fixedDeltaTime; }
void Time::set_fixedDeltaTime(float step) {
    if (!(step >= 0.0001f)) {
        Debug::LogError("Time.fixedDeltaTime must be at least 0.0001 seconds.");
        return;
    }
    g_time.fixedDeltaTime = step;
}
float Time::fixedTime() { return static_cast<float>(g_time.fixedTime); }
double Time::fixedTimeAsDouble() { return g_time.fixedTime; }
float Time::fixedUnscaledTime() { return static_cast<float>(g_time.fixedUnscaledTime); }
double Time::fixedUnscaledTimeAsDouble() { return g_time.fixedUnscaledTime; }

float Time::maximumDeltaTime() { return g_time.maximumDeltaTime; }
void Time::set_maximumDeltaTime(float cap) {
    if (!(cap > 0.0f)) {
        Debug::LogError("Time.maximumDeltaTime must be greater than 0.");
        return;
    }
    g_time.maximumDeltaTime = cap;
}

float Time::smoothDeltaTime() { return g_time.smoothDeltaTime; }
int Time::frameCount() { return g_time.frameCount; }
bool Time::inFixedTimeStep() { return g_time.inFixedStep; }

void Time::Reset() { g_time = TimeState{}; }

void Time::BeginFrame(double dt) {
    if (!(dt >= 0.0) || std::isinf(dt)) dt = 0.0;
    TimeState& t = g_time;
    ++t.frameCount;
    t.realtime += dt;
    t.unscaledDeltaTime = dt;
    t.unscaledTime += dt;
    // The cap applies before the scale: a 0.5 s frame at timeScale 2 adds 0.5 to unscaledTime but
    // 0.667 to time. It also bounds the fixed steps a long frame can cause, about 17 with the
    // default values.
    double capped = dt < t.maximumDeltaTime ? dt : static_cast<double>(t.maximumDeltaTime);
    t.deltaTime = capped * t.timeScale;
    t.time += t.deltaTime;
    // Exponential smoothing, seeded by the first frame.
    float d = static_cast<float>(t.deltaTime);
    t.smoothDeltaTime = t.frameCount == 1 ? d : t.smoothDeltaTime + (d - t.smoothDeltaTime) * 0.2f;
}

bool Time::BeginFixedStep() {
    TimeState& t = g_time;
    double step = t.fixedDeltaTime;
    // What does not fill a step waits for later frames: with time at 0.05 and a step of 0.02, two
    // calls succeed and the third returns false at 0.04.
    if (t.fixedTime + step > t.time + kStepTolerance) return false;
    t.fixedTime += step;
    // At timeScale 0.5 a step of 0.02 covers 0.04 unscaled seconds. The scale can be 0 here if it
    // is set to 0 while steps are still due.
    if (t.timeScale > 0.0f) t.fixedUnscaledTime += step / t.timeScale;
    t.inFixedStep = true;
    return true;
}

void Time::EndFixedStep() { g_time.inFixedStep = false; }

double Time::frameTime() { return g_time.time; }
double Time::frameDeltaTime() { return g_time.deltaTime; }

}  // namespace engine
