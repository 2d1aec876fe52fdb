#pragma once

// Engine-internal: the routine slots and wait queues behind Routine and Behaviour.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/scene/Routine.h"

namespace engine {
class Behaviour;
class Engine;
}  // namespace engine

namespace engine::detail {

class RoutineScheduler {
public:
    static Coroutine Start(Behaviour* host, Routine routine);
    // Ends a routine: at once when it is suspended, at its next wait when it is running.
    static void Stop(Coroutine handle);
    static void StopAll(Behaviour* host);

    // A fixed step begins (waits for the next fixed step queued before this point are due).
    static void BeginFixedStep();
    static void ResumeFixedStep();
    static void ResumeFrame();
    static void ResumeEndOfFrame();

    static bool IsRunning(Coroutine handle);
    static size_t liveCount();
    // Ends every routine (engine reset).
    static void Reset();

    struct Entry {
        uint32_t index;
        uint32_t gen;
        int32_t stamp;  // frame (or fixed step) it was queued in
    };

    struct Slot {
        Routine::Handle root;               // owned; destroying it destroys awaited children too
        std::coroutine_handle<> current;    // the innermost frame to resume
        Behaviour* host = nullptr;
        uint32_t gen = 1;
        uint32_t hostPos = 0;
        WaitKind wait = WaitKind::None;
        bool running = false;
        bool stopRequested = false;
        bool finished = false;
        bool inUse = false;
        double target = 0.0;
        const std::function<bool()>* predicate = nullptr;
        const AsyncOperation* operation = nullptr;
        std::vector<Entry> waiters;  // routines waiting for this one to end
    };

    static Slot* Live(uint32_t index, uint32_t gen);
    static void Resume(uint32_t index);
    static void Free(uint32_t index);
    static void DrainReady();
    static void ResumeStamped(std::vector<Entry>& queue, int32_t now);
    static void Enqueue(std::vector<Entry>& queue, uint32_t index, uint32_t gen, int32_t stamp, WaitKind kind);
    static void DetachFromHost(Slot& s, uint32_t index);
};

}  // namespace engine::detail
