#include "engine/scene/Routine.h"

#include <utility>

#include "engine/base/Debug.h"
#include "engine/base/Time.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/RoutineScheduler.h"

namespace engine {

namespace detail {

namespace {
// Float waits on stepped clocks: see Routine.h.
constexpr double kWaitTolerance = 1e-6;

struct SchedulerState {
    std::vector<RoutineScheduler::Slot> slots;
    std::vector<uint32_t> freeList;
    std::vector<RoutineScheduler::Entry> nextFrame;
    std::vector<RoutineScheduler::Entry> polled;
    std::vector<RoutineScheduler::Entry> endOfFrame;
    std::vector<RoutineScheduler::Entry> endOfFrameBatch;
    std::vector<RoutineScheduler::Entry> fixed;
    std::vector<RoutineScheduler::Entry> ready;
    std::vector<RoutineScheduler::Entry> readyBatch;
    int32_t fixedStep = 0;
    size_t live = 0;
    // Never reset, so a handle from before a reset cannot name a new routine.
    uint32_t nextGen = 1;
};
SchedulerState g;
}  // namespace

RoutineScheduler::Slot* RoutineScheduler::Live(uint32_t index, uint32_t gen) {
    if (index >= g.slots.size()) return nullptr;
    Slot& s = g.slots[index];
    return s.inUse && s.gen == gen ? &s : nullptr;
}

Coroutine RoutineScheduler::Start(Behaviour* host, Routine routine) {
    if (!routine.valid()) return {};
    uint32_t index;
    if (!g.freeList.empty()) {
        index = g.freeList.back();
        g.freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(g.slots.size());
        g.slots.emplace_back();
    }
    uint32_t gen = g.nextGen++;
    if (g.nextGen == 0) g.nextGen = 1;
    Slot& s = g.slots[index];
    s.inUse = true;
    s.gen = gen;
    s.root = routine.release();
    s.current = s.root;
    s.host = host;
    s.hostPos = static_cast<uint32_t>(host->m_routines.size());
    host->m_routines.push_back(index);
    Routine::promise_type& p = s.root.promise();
    p.slot = index;
    p.gen = gen;
    ++g.live;
    Resume(index);
    return Coroutine(index, gen);
}

void RoutineScheduler::Resume(uint32_t index) {
    std::coroutine_handle<> h;
    {
        Slot& s = g.slots[index];
        s.running = true;
        s.wait = WaitKind::None;
        h = s.current;
    }
    h.resume();
    // The slot table may have grown while the routine ran.
    Slot& s = g.slots[index];
    s.running = false;
    if (s.finished || s.stopRequested) Free(index);
}

void RoutineScheduler::DetachFromHost(Slot& s, uint32_t index) {
    Behaviour* host = s.host;
    if (!host) return;
    std::vector<uint32_t>& list = host->m_routines;
    uint32_t pos = s.hostPos;
    if (pos < list.size() && list[pos] == index) {
        uint32_t last = list.back();
        list[pos] = last;
        g.slots[last].hostPos = pos;
        list.pop_back();
    }
    s.host = nullptr;
}

void RoutineScheduler::Free(uint32_t index) {
    Slot& s = g.slots[index];
    if (!s.inUse) return;
    Routine::Handle root = s.root;
    DetachFromHost(s, index);
    std::vector<Entry> waiters = std::move(s.waiters);
    s.waiters.clear();
    s.root = {};
    s.current = {};
    s.inUse = false;
    s.finished = false;
    s.stopRequested = false;
    s.running = false;
    s.wait = WaitKind::None;
    s.predicate = nullptr;
    s.operation = nullptr;
    s.gen = 0;
    g.freeList.push_back(index);
    --g.live;
    for (const Entry& w : waiters) g.ready.push_back(w);
    // Last: destroying the frames runs destructors of the routine's locals, which may start
    // or stop other routines.
    if (root) root.destroy();
}

void RoutineScheduler::Stop(Coroutine handle) {
    Slot* s = Live(handle.m_index, handle.m_gen);
    if (!s) return;
    if (s->running) {
        s->stopRequested = true;
        DetachFromHost(*s, handle.m_index);
        return;
    }
    Free(handle.m_index);
}

void RoutineScheduler::StopAll(Behaviour* host) {
    while (!host->m_routines.empty()) {
        uint32_t index = host->m_routines.back();
        Slot& s = g.slots[index];
        Stop(Coroutine(index, s.gen));
    }
}

bool RoutineScheduler::IsRunning(Coroutine handle) {
    Slot* s = Live(handle.m_index, handle.m_gen);
    return s && !s->finished && !s->stopRequested;
}

size_t RoutineScheduler::liveCount() { return g.live; }

void RoutineScheduler::Enqueue(std::vector<Entry>& queue, uint32_t index, uint32_t gen, int32_t stamp, WaitKind kind) {
    g.slots[index].wait = kind;
    queue.push_back({index, gen, stamp});
}

void RoutineScheduler::ResumeStamped(std::vector<Entry>& queue, int32_t now) {
    const size_t count = queue.size();
    size_t keep = 0;
    for (size_t i = 0; i < count; ++i) {
        Entry e = queue[i];
        if (e.stamp >= now) {
            queue[keep++] = e;
            continue;
        }
        if (Live(e.index, e.gen)) Resume(e.index);
    }
    // Waits queued by the resumed routines come after the ones kept.
    for (size_t j = count; j < queue.size(); ++j) queue[keep++] = queue[j];
    queue.resize(keep);
}

void RoutineScheduler::DrainReady() {
    while (!g.ready.empty()) {
        std::swap(g.ready, g.readyBatch);
        for (size_t i = 0; i < g.readyBatch.size(); ++i) {
            Entry e = g.readyBatch[i];
            Slot* s = Live(e.index, e.gen);
            if (s && !s->running && s->wait == WaitKind::Routine) Resume(e.index);
        }
        g.readyBatch.clear();
    }
}

void RoutineScheduler::BeginFixedStep() { ++g.fixedStep; }

void RoutineScheduler::ResumeFixedStep() {
    ResumeStamped(g.fixed, g.fixedStep);
    DrainReady();
}

void RoutineScheduler::ResumeFrame() {
    const int32_t frame = Time::frameCount();
    ResumeStamped(g.nextFrame, frame);

    const size_t count = g.polled.size();
    size_t keep = 0;
    for (size_t i = 0; i < count; ++i) {
        Entry e = g.polled[i];
        Slot* s = Live(e.index, e.gen);
        if (!s) continue;
        if (e.stamp >= frame) {
            g.polled[keep++] = e;
            continue;
        }
        bool due = false;
        try {
            switch (s->wait) {
                case WaitKind::Seconds: due = Time::timeAsDouble() >= s->target - kWaitTolerance; break;
                case WaitKind::RealSeconds:
                    due = Time::realtimeSinceStartupAsDouble() >= s->target - kWaitTolerance;
                    break;
                case WaitKind::Until: due = (*s->predicate)(); break;
                case WaitKind::While: due = !(*s->predicate)(); break;
                case WaitKind::Operation: due = s->operation->isDone(); break;
                default: continue;
            }
        } catch (...) {
            // A failing condition is the routine's own failure: logged, and the routine ends.
            Debug::LogCurrentException();
            Free(e.index);
            continue;
        }
        if (due) Resume(e.index);
        else g.polled[keep++] = e;
    }
    for (size_t j = count; j < g.polled.size(); ++j) g.polled[keep++] = g.polled[j];
    g.polled.resize(keep);
    DrainReady();
}

void RoutineScheduler::ResumeEndOfFrame() {
    std::swap(g.endOfFrame, g.endOfFrameBatch);
    for (size_t i = 0; i < g.endOfFrameBatch.size(); ++i) {
        Entry e = g.endOfFrameBatch[i];
        if (Live(e.index, e.gen)) Resume(e.index);
    }
    g.endOfFrameBatch.clear();
    DrainReady();
}

void RoutineScheduler::Reset() {
    for (uint32_t i = 0; i < g.slots.size(); ++i) {
        Slot& s = g.slots[i];
        if (!s.inUse) continue;
        s.running = false;
        Free(i);
    }
    uint32_t gen = g.nextGen;
    g = SchedulerState{};
    g.nextGen = gen;
}

// Awaiter side.

void RoutineWaits::NextFrame(uint32_t slot, uint32_t gen) {
    RoutineScheduler::Enqueue(g.nextFrame, slot, gen, Time::frameCount(), WaitKind::NextFrame);
}

void RoutineWaits::EndOfFrame(uint32_t slot, uint32_t gen) {
    RoutineScheduler::Enqueue(g.endOfFrame, slot, gen, 0, WaitKind::EndOfFrame);
}

void RoutineWaits::FixedUpdate(uint32_t slot, uint32_t gen) {
    RoutineScheduler::Enqueue(g.fixed, slot, gen, g.fixedStep, WaitKind::FixedUpdate);
}

void RoutineWaits::Seconds(uint32_t slot, uint32_t gen, float seconds, bool realtime) {
    RoutineScheduler::Slot& s = g.slots[slot];
    s.target = (realtime ? Time::realtimeSinceStartupAsDouble() : Time::timeAsDouble()) + seconds;
    RoutineScheduler::Enqueue(g.polled, slot, gen, Time::frameCount(),
                              realtime ? WaitKind::RealSeconds : WaitKind::Seconds);
}

void RoutineWaits::Predicate(uint32_t slot, uint32_t gen, const std::function<bool()>* pred, bool until) {
    g.slots[slot].predicate = pred;
    RoutineScheduler::Enqueue(g.polled, slot, gen, Time::frameCount(), until ? WaitKind::Until : WaitKind::While);
}

void RoutineWaits::Operation(uint32_t slot, uint32_t gen, AsyncOperation* op) {
    g.slots[slot].operation = op;
    RoutineScheduler::Enqueue(g.polled, slot, gen, Time::frameCount(), WaitKind::Operation);
}

bool RoutineWaits::OperationDone(const AsyncOperation* op) { return op->isDone(); }

bool RoutineWaits::Routine(uint32_t slot, uint32_t gen, Coroutine target) {
    if (target.m_index == slot && target.m_gen == gen) {
        Debug::LogError("A routine cannot wait for itself to end.");
        return false;
    }
    RoutineScheduler::Slot* t = RoutineScheduler::Live(target.m_index, target.m_gen);
    if (!t || t->finished || t->stopRequested) return false;
    t->waiters.push_back({slot, gen, 0});
    g.slots[slot].wait = WaitKind::Routine;
    return true;
}

bool RoutineWaits::IsRunning(Coroutine target) { return RoutineScheduler::IsRunning(target); }

void RoutineWaits::SetCurrent(uint32_t slot, std::coroutine_handle<> frame) { g.slots[slot].current = frame; }

void RoutineWaits::Finished(uint32_t slot) { g.slots[slot].finished = true; }

void RoutineWaits::LogEscaped() { Debug::LogCurrentException(); }

}  // namespace detail

bool Coroutine::running() const { return detail::RoutineScheduler::IsRunning(*this); }

}  // namespace engine
