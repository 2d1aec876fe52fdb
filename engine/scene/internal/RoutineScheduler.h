#pragma once

// Engine-internal: the routine slots and wait queues behind Routine and Behaviour.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

#include "engine/scene/Routine.h"

namespace engine {
class Behaviour;
}

namespace engine::detail {

class RoutineScheduler {
public:
    static Coroutine Start(Behaviour* host, Routine routine);
    // Ends a routine: at once when it is suspended, at its next wait when it is running.
    static void Stop(Coroutine handle);
    static void StopAll(Behaviour* host);

    // A frame begins: waits for the next frame queued so far become due in its routine phase.
    static void BeginFrame();
    // A fixed step begins: likewise for waits for the next fixed step.
    static void BeginFixedStep();
    static void ResumeFixedStep();
    static void ResumeFrame();
    static void ResumeEndOfFrame();

    static bool IsRunning(Coroutine handle);
    static size_t liveCount();
    // Ends every routine (engine reset).
    static void Reset();

    enum Flags : uint8_t { kInUse = 1, kStopRequested = 4, kFinished = 8 };

    struct HotSlot {
        std::coroutine_handle<> current;  // the innermost frame to resume
        uint8_t flags = 0;
        WaitKind wait = WaitKind::None;
    };

    struct PolledEntry {
        uint32_t index;
        uint32_t gen;
        uint32_t stamp;  // frame it was queued in
    };

    struct ColdSlot {
        Routine::Handle root;  // owned; destroying it destroys awaited children too
        Behaviour* host = nullptr;
        uint32_t hostPos = 0;
        double target = 0.0;
        const std::function<bool()>* predicate = nullptr;
        const AsyncOperation* operation = nullptr;
        std::vector<WaitEntry> waiters;  // routines waiting for this one to end
        std::exception_ptr childFailure; // a child routine's exception on its way to its parent
        // Frames awaiting a child routine, outermost first (the top routine's chain).
        std::vector<std::coroutine_handle<>> parents;
    };

    static bool Live(uint32_t index, uint32_t gen);
    static void Resume(uint32_t index);
    static void Free(uint32_t index);
    static void DrainReady();
    static void DetachFromHost(uint32_t index);
};

}  // namespace engine::detail
