#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class AsyncOperation;
class Behaviour;
class Routine;

namespace detail {
class RoutineScheduler;
struct RoutineWaits;
}  // namespace detail

// Waits a routine can co_await (see Routine):
//   co_await NextFrame();            the routine phase of the next frame
//   co_await WaitSeconds(t);         the first frame whose game time (Time.time after the time
//                                    phase) reaches Time.time at the co_await plus t (inside
//                                    a fixed step that is the fixed step's time)
//   co_await WaitRealSeconds(t);     the same against Time.realtimeSinceStartup (unscaled)
//   co_await WaitUntil(pred);        the first frame where pred() is true (no wait if it
//                                    already is)
//   co_await WaitWhile(pred);        the first frame where pred() is false (no wait if it
//                                    already is)
//   co_await EndOfFrame();           the end of this frame (after rendering), or of the next
//                                    one when already there
//   co_await NextFixedUpdate();      the next fixed step, after FixedUpdate and physics
//   co_await operation;              a std::shared_ptr<AsyncOperation>: the first frame after
//                                    it is done (no wait if it already is; a null one waits a
//                                    frame)
//   co_await SomeRoutine(...);       runs that routine now, as part of this one, and goes on
//                                    when it returns; its exceptions come out of the co_await
//   co_await handle;                 a Coroutine started elsewhere: goes on when it has ended
//                                    (returned, stopped or failed)
// Every frame-based wait started in frame N is first checked in frame N+1, in the routine
// phase. Seconds compare with a tolerance of 1 microsecond so that float waits on stepped
// frames resume in the frame a person would expect (0.1 s at 30 frames/s: the third frame).
struct NextFrame {};
struct EndOfFrame {};
struct NextFixedUpdate {};
struct WaitSeconds {
    explicit WaitSeconds(float s) : seconds(s) {}
    float seconds;
};
struct WaitRealSeconds {
    explicit WaitRealSeconds(float s) : seconds(s) {}
    float seconds;
};
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
};
struct WaitWhile {
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
};

// Handle of a started routine. Null when the start was refused; reads as ended once the
// routine returned, was stopped or failed.
class Coroutine {
public:
    Coroutine() = default;
    explicit operator bool() const { return m_gen != 0; }
    bool running() const;
    friend bool operator==(const Coroutine&, const Coroutine&) = default;

private:
    friend class detail::RoutineScheduler;
    friend struct detail::RoutineWaits;
    friend class Behaviour;
    Coroutine(uint32_t index, uint32_t gen) : m_index(index), m_gen(gen) {}
    uint32_t m_index = 0;
    uint32_t m_gen = 0;
};

namespace detail {

enum class WaitKind : uint8_t {
    None,
    NextFrame,
    Seconds,
    RealSeconds,
    Until,
    While,
    EndOfFrame,
    FixedUpdate,
    Operation,
    Routine,
};

struct WaitEntry {
    uint32_t index;
    uint32_t gen;
};

inline constexpr uint32_t kDeadSlot = 0xFFFFFFFFu;

// Storage of routine frames: size classes carved from slabs in address order, so that routines
// started together sit together in memory and a frame's resume touches few cache lines.
void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* frame, std::size_t size) noexcept;

// A routine waiting for the next frame: the frame to resume (the hot path of the frame loop:
// the resume loop reads entries in order and fetches frames ahead; a frame freed meanwhile
// reads as dead, see the frame pool).
struct FrameEntry {
    void* frame;
};

// Routines waiting for the next frame; the NextFrame awaiter appends to it inline.
// Engine-internal.
extern std::vector<FrameEntry> g_nextFrameQueue;

// The scheduler side that the awaiters call (Routine.cpp).
struct RoutineWaits {
    static void EndOfFrame(uint32_t slot);
    static void FixedUpdate(uint32_t slot);
    static void Seconds(uint32_t slot, float seconds, bool realtime);
    static void Predicate(uint32_t slot, const std::function<bool()>* pred, bool until);
    static void Operation(uint32_t slot, AsyncOperation* op);
    static bool OperationDone(const AsyncOperation* op);
    // False when the target has ended (or is the waiting routine itself: refused with an error).
    static bool Routine(uint32_t slot, Coroutine target);
    static bool IsRunning(Coroutine target);
    static void SetCurrent(uint32_t slot, std::coroutine_handle<> frame);
    static void Finished(uint32_t slot);
    // A routine returned: the routine that awaited it goes on, or the top routine is done.
    static std::coroutine_handle<> Final(uint32_t slot);
    // A routine awaits a child routine: the child runs as part of it from now on.
    static void EnterChild(uint32_t slot, std::coroutine_handle<> parent, std::coroutine_handle<> child);
    // An exception escaped a routine: a child's goes to its parent's co_await, a top
    // routine's is logged. Call inside the handler.
    static void Failed(uint32_t slot);
    static void LogEscaped();
    // At most one at a time per routine: the parent takes it as soon as the child returns.
    static void KeepChildFailure(uint32_t slot, std::exception_ptr failure);
    static std::exception_ptr TakeChildFailure(uint32_t slot);
};

}  // namespace detail

// The return type of a routine: a C++20 coroutine that co_awaits the waits above.
//   Routine Blink(Ref<Light> light) { while (light) { ...; co_await WaitSeconds(0.5f); } }
//   behaviour->StartCoroutine(Blink(light));
// Take arguments by value: a routine outlives the call that made it. A Routine that is never
// started or awaited is dropped without running.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (m_handle) m_handle.destroy();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (m_handle) m_handle.destroy();
    }

    bool valid() const { return static_cast<bool>(m_handle); }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    template <class Register>
    struct SimpleAwaiter {
        Register reg;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct PredicateAwaiter {
        std::function<bool()> predicate;
        bool until;
        bool await_ready();
        void await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    template <class Op>
    struct OperationAwaiter {
        std::shared_ptr<Op> op;
        bool await_ready() const noexcept { return op && detail::RoutineWaits::OperationDone(op.get()); }
        void await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct ChildAwaiter;

    struct HandleAwaiter {
        Coroutine target;
        bool await_ready() const noexcept { return !detail::RoutineWaits::IsRunning(target); }
        bool await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        static void* operator new(std::size_t size) { return detail::AllocateRoutineFrame(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            detail::FreeRoutineFrame(frame, size);
        }
        // Over-aligned frames (locals with alignas beyond 16) come from the heap.
        static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
        static void operator delete(void* frame, std::size_t size, std::align_val_t align) noexcept {
            ::operator delete(frame, size, align);
        }

        // The scheduler slot of the top routine; kDeadSlot before it starts and once the frame
        // is gone (the frame pool keeps it readable while it is quarantined).
        uint32_t slot = detail::kDeadSlot;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept {
            detail::RoutineWaits::Failed(slot);
        }

        struct NextFrameAwaiter {
            bool await_ready() const noexcept { return false; }
            void await_suspend(Handle h) noexcept {
                detail::g_nextFrameQueue.push_back({h.address()});
            }
            void await_resume() const noexcept {}
        };
        NextFrameAwaiter await_transform(NextFrame) noexcept { return {}; }
        auto await_transform(EndOfFrame) noexcept {
            return SimpleAwaiter<void (*)(uint32_t)>{&detail::RoutineWaits::EndOfFrame};
        }
        auto await_transform(NextFixedUpdate) noexcept {
            return SimpleAwaiter<void (*)(uint32_t)>{&detail::RoutineWaits::FixedUpdate};
        }
        auto await_transform(WaitSeconds w) noexcept {
            float s = w.seconds;
            auto reg = [s](uint32_t slot) { detail::RoutineWaits::Seconds(slot, s, false); };
            return SimpleAwaiter<decltype(reg)>{reg};
        }
        auto await_transform(WaitRealSeconds w) noexcept {
            float s = w.seconds;
            auto reg = [s](uint32_t slot) { detail::RoutineWaits::Seconds(slot, s, true); };
            return SimpleAwaiter<decltype(reg)>{reg};
        }
        PredicateAwaiter await_transform(WaitUntil w) { return {std::move(w.predicate), true}; }
        PredicateAwaiter await_transform(WaitWhile w) { return {std::move(w.predicate), false}; }
        template <class Op, class = std::enable_if_t<std::is_base_of_v<AsyncOperation, Op>>>
        OperationAwaiter<Op> await_transform(std::shared_ptr<Op> op) noexcept {
            return {std::move(op)};
        }
        ChildAwaiter await_transform(Routine&& child) noexcept;
        HandleAwaiter await_transform(Coroutine target) noexcept { return {target}; }
    };

private:
    friend class Behaviour;
    friend class detail::RoutineScheduler;
    explicit Routine(Handle h) : m_handle(h) {}
    Handle release() { return std::exchange(m_handle, {}); }
    Handle m_handle;
};

struct Routine::ChildAwaiter {
    Routine child;
    bool await_ready() const noexcept { return !child.m_handle; }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume();
};

inline Routine::ChildAwaiter Routine::promise_type::await_transform(Routine&& child) noexcept {
    return ChildAwaiter{std::move(child)};
}

template <class Register>
void Routine::SimpleAwaiter<Register>::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    reg(p.slot);
}

template <class Op>
void Routine::OperationAwaiter<Op>::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (op) detail::RoutineWaits::Operation(p.slot, op.get());
    else detail::g_nextFrameQueue.push_back({h.address()});
}

inline std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    return detail::RoutineWaits::Final(h.promise().slot);
}

inline std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
    promise_type& cp = child.m_handle.promise();
    cp.slot = parent.promise().slot;
    detail::RoutineWaits::EnterChild(cp.slot, parent, child.m_handle);
    return child.m_handle;
}

inline void Routine::ChildAwaiter::await_resume() {
    if (!child.m_handle) return;
    if (std::exception_ptr failure = detail::RoutineWaits::TakeChildFailure(child.m_handle.promise().slot))
        std::rethrow_exception(failure);
}

inline bool Routine::PredicateAwaiter::await_ready() {
    if (!predicate) return true;
    return predicate() == until;
}

inline void Routine::PredicateAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    detail::RoutineWaits::Predicate(p.slot, &predicate, until);
}

inline bool Routine::HandleAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    return detail::RoutineWaits::Routine(p.slot, target);
}

}  // namespace engine
