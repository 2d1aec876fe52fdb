#include "engine/scene/Routine.h"

#include <sanitizer/asan_interface.h>

#include <utility>

#include "engine/base/Debug.h"
#include "engine/base/Time.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/internal/RoutineScheduler.h"

namespace engine {

namespace detail {

FrameQueue g_nextFrameQueue(0);

namespace {
// The queue the resume loop reads, half a page away from the one it fills.
FrameQueue g_nextFrameDue(2048);
constexpr std::align_val_t kPage{4096};
}  // namespace

FrameQueue::~FrameQueue() {
    if (m_block) ::operator delete(m_block, kPage);
}

void FrameQueue::Grow() {
    uint32_t capacity = m_capacity ? m_capacity * 2 : 1024;
    void* block = ::operator new(capacity * sizeof(FrameEntry) + m_pageOffset, kPage);
    auto* data = reinterpret_cast<FrameEntry*>(static_cast<char*>(block) + m_pageOffset);
    for (uint32_t i = 0; i < m_size; ++i) data[i] = m_data[i];
    if (m_block) ::operator delete(m_block, kPage);
    m_block = block;
    m_data = data;
    m_capacity = capacity;
}

void FrameQueue::swap(FrameQueue& o) noexcept {
    std::swap(m_data, o.m_data);
    std::swap(m_block, o.m_block);
    std::swap(m_size, o.m_size);
    std::swap(m_capacity, o.m_capacity);
    std::swap(m_pageOffset, o.m_pageOffset);
}

namespace {

// Frames up to 1 KiB come from per-size slabs (8-byte steps); larger ones from the heap. A
// frame's size is a multiple of its alignment, so blocks laid end to end from a 64-byte aligned
// slab are aligned enough: a size that is a multiple of 16 gives 16-aligned blocks, any other
// size belongs to a frame that needs no more than 8.
// A freed frame is quarantined for two routine phases before its memory is used again: the
// next-frame queues hold bare frame addresses, and a frame freed while queued must still read
// as dead (its promise's generation is 0) until every queue that may name it was processed.
// Free memory is poisoned for AddressSanitizer, except that one word during quarantine.
class FramePool {
public:
    static constexpr std::size_t kStep = 8;
    static constexpr std::size_t kClasses = 128;
    static constexpr std::size_t kSlabBytes = 64 * 1024;
    static constexpr std::align_val_t kAlign{64};

    void* Allocate(std::size_t size) {
        std::size_t c = ClassOf(size);
        if (c == 0) return ::operator new(size);
        SizeClass& k = m_classes[c - 1];
        const std::size_t block = c * kStep;
        ++k.live;
        void* p;
        if (k.free) {
            p = k.free;
            ASAN_UNPOISON_MEMORY_REGION(p, sizeof(Block));
            k.free = k.free->next;
        } else {
            if (k.slab >= k.slabs.size() || k.offset + block > kSlabBytes) {
                if (k.slab < k.slabs.size()) ++k.slab;
                if (k.slab >= k.slabs.size()) {
                    char* slab = static_cast<char*>(::operator new(kSlabBytes, kAlign));
                    ASAN_POISON_MEMORY_REGION(slab, kSlabBytes);
                    k.slabs.push_back(slab);
                }
                k.offset = 0;
            }
            p = k.slabs[k.slab] + k.offset;
            k.offset += block;
        }
        ASAN_UNPOISON_MEMORY_REGION(p, size);
        return p;
    }

    // `slotWord` is the frame's slot, left readable (and kDeadSlot) during quarantine.
    void Free(void* p, std::size_t size, uint32_t* slotWord) noexcept {
        std::size_t c = ClassOf(size);
        ASAN_POISON_MEMORY_REGION(p, c ? c * kStep : size);
        ASAN_UNPOISON_MEMORY_REGION(slotWord, sizeof(uint32_t));
        *slotWord = kDeadSlot;
        m_quarantine[m_current].push_back({p, size});
    }

    // A routine phase ended: frames freed before the previous one can be reused.
    void AdvanceEpoch() noexcept {
        int older = 1 - m_current;
        ReleaseAll(m_quarantine[older]);
        m_current = older;
    }

    // No queue names any frame any more (engine reset).
    void ReleaseQuarantine() noexcept {
        ReleaseAll(m_quarantine[0]);
        ReleaseAll(m_quarantine[1]);
    }

    ~FramePool() {
        ReleaseQuarantine();
        for (SizeClass& k : m_classes) {
            for (char* slab : k.slabs) {
                ASAN_UNPOISON_MEMORY_REGION(slab, kSlabBytes);
                ::operator delete(slab, kAlign);
            }
        }
    }

private:
    struct Block {
        Block* next;
    };
    struct Freed {
        void* p;
        std::size_t size;
    };
    struct SizeClass {
        Block* free = nullptr;
        std::vector<char*> slabs;
        std::size_t slab = 0;
        std::size_t offset = 0;
        std::size_t live = 0;  // handed out and not yet out of quarantine
    };

    static std::size_t ClassOf(std::size_t size) {
        std::size_t c = (size + kStep - 1) / kStep;
        return c > kClasses ? 0 : c;
    }

    void ReleaseAll(std::vector<Freed>& list) noexcept {
        for (const Freed& f : list) Release(f.p, f.size);
        list.clear();
    }

    void Release(void* p, std::size_t size) noexcept {
        std::size_t c = ClassOf(size);
        if (c == 0) {
            ASAN_UNPOISON_MEMORY_REGION(p, size);
            ::operator delete(p, size);
            return;
        }
        SizeClass& k = m_classes[c - 1];
        ASAN_POISON_MEMORY_REGION(p, c * kStep);
        if (--k.live == 0) {
            // All free: carve from the start again, keeping the slabs, so that the next
            // batch of routines is laid out in order.
            k.free = nullptr;
            k.slab = 0;
            k.offset = 0;
            return;
        }
        auto* b = static_cast<Block*>(p);
        ASAN_UNPOISON_MEMORY_REGION(b, sizeof(Block));
        b->next = k.free;
        ASAN_POISON_MEMORY_REGION(b, sizeof(Block));
        k.free = b;
    }

    SizeClass m_classes[kClasses];
    std::vector<Freed> m_quarantine[2];
    int m_current = 0;
};

FramePool& Pool() {
    static FramePool pool;
    return pool;
}

}  // namespace

void* AllocateRoutineFrame(std::size_t size) { return Pool().Allocate(size); }
void FreeRoutineFrame(void* frame, std::size_t size) noexcept {
    // The frame starts at the block, so its promise is found from the block's address.
    Routine::promise_type& p = Routine::Handle::from_address(frame).promise();
    Pool().Free(frame, size, &p.slot);
}

namespace {
struct Running {
    uint32_t index;
    Running* outer;
};

// Float waits on stepped clocks: see Routine.h.
constexpr double kWaitTolerance = 1e-6;

using Sched = RoutineScheduler;

struct SchedulerState {
    std::vector<Sched::HotSlot> hot;
    // Generation of each slot (0 while free), apart so that the resume loop reads 4 bytes.
    std::vector<uint32_t> gens;
    std::vector<Sched::ColdSlot> cold;
    std::vector<uint32_t> freeList;
    std::vector<Sched::PolledEntry> polled;
    std::vector<WaitEntry> endOfFrame;
    std::vector<WaitEntry> endOfFrameDue;
    std::vector<WaitEntry> fixed;
    std::vector<WaitEntry> fixedDue;
    std::vector<WaitEntry> ready;
    std::vector<WaitEntry> readyBatch;
    // Slots whose routine is inside resume() right now: a chain through the resuming calls.
    struct Running* running = nullptr;
    // Slots that finished or were stopped while running; freed once no longer running.
    std::vector<uint32_t> toFree;
    uint32_t frame = 0;
    size_t live = 0;
    // Never reset, so a handle from before a reset cannot name a new routine.
    uint32_t nextGen = 1;
};
SchedulerState g;

bool IsRunningNow(uint32_t index) {
    for (const Running* r = g.running; r; r = r->outer) {
        if (r->index == index) return true;
    }
    return false;
}

void FlushToFree() {
    for (size_t i = 0; i < g.toFree.size();) {
        uint32_t index = g.toFree[i];
        if (IsRunningNow(index)) {
            ++i;
            continue;
        }
        g.toFree[i] = g.toFree.back();
        g.toFree.pop_back();
        Sched::Free(index);
        i = 0;  // Free may have queued more or run destructors that stopped others
    }
}

inline void ResumeSlot(uint32_t index, std::coroutine_handle<> frame) {
    Running self{index, g.running};
    g.running = &self;
    frame.resume();
    g.running = self.outer;
    if (!g.toFree.empty()) FlushToFree();
}

// The hot path: thousands of routines may wait for the same frame.
void ResumeFrames(FrameQueue& due) {
    constexpr size_t kAhead = 16;
    const size_t count = due.size();
    const FrameEntry* entries = due.data();
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) __builtin_prefetch(entries[i + kAhead].frame);
        Routine::Handle h = Routine::Handle::from_address(entries[i].frame);
        const Routine::promise_type& p = h.promise();
        // A dead slot: the routine was stopped while it waited (its frame is quarantined).
        if (p.slot != kDeadSlot) ResumeSlot(p.slot, h);
    }
    due.clear();
    Pool().AdvanceEpoch();
}

void ResumeAll(std::vector<WaitEntry>& due) {
    const size_t count = due.size();
    const WaitEntry* entries = due.data();
    for (size_t i = 0; i < count; ++i) {
        WaitEntry e = entries[i];
        if (g.gens[e.index] == e.gen) ResumeSlot(e.index, g.hot[e.index].current);
    }
    due.clear();
}
}  // namespace

bool RoutineScheduler::Live(uint32_t index, uint32_t gen) {
    return index < g.gens.size() && gen != 0 && g.gens[index] == gen;
}

Coroutine RoutineScheduler::Start(Behaviour* host, Routine routine) {
    if (!routine.valid()) return {};
    uint32_t index;
    if (!g.freeList.empty()) {
        index = g.freeList.back();
        g.freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(g.hot.size());
        g.hot.emplace_back();
        g.gens.push_back(0);
        g.cold.emplace_back();
    }
    uint32_t gen = g.nextGen++;
    if (g.nextGen == 0) g.nextGen = 1;
    HotSlot& h = g.hot[index];
    ColdSlot& c = g.cold[index];
    c.root = routine.release();
    h.current = c.root;
    g.gens[index] = gen;
    h.flags = kInUse;
    h.wait = WaitKind::None;
    c.host = host;
    c.hostPos = static_cast<uint32_t>(host->m_routines.size());
    host->m_routines.push_back(index);
    Routine::promise_type& p = c.root.promise();
    p.slot = index;
    ++g.live;
    Resume(index);
    return Coroutine(index, gen);
}

void RoutineScheduler::Resume(uint32_t index) { ResumeSlot(index, g.hot[index].current); }

void RoutineScheduler::DetachFromHost(uint32_t index) {
    ColdSlot& c = g.cold[index];
    Behaviour* host = c.host;
    if (!host) return;
    std::vector<uint32_t>& list = host->m_routines;
    uint32_t pos = c.hostPos;
    if (pos < list.size() && list[pos] == index) {
        uint32_t last = list.back();
        list[pos] = last;
        g.cold[last].hostPos = pos;
        list.pop_back();
    }
    c.host = nullptr;
}

void RoutineScheduler::Free(uint32_t index) {
    HotSlot& h = g.hot[index];
    if (!(h.flags & kInUse)) return;
    DetachFromHost(index);
    ColdSlot& c = g.cold[index];
    Routine::Handle root = std::exchange(c.root, {});
    std::vector<WaitEntry> waiters = std::move(c.waiters);
    c.waiters.clear();
    c.predicate = nullptr;
    c.operation = nullptr;
    c.childFailure = nullptr;
    c.parents.clear();
    h = HotSlot{};
    g.gens[index] = 0;
    g.freeList.push_back(index);
    --g.live;
    for (const WaitEntry& w : waiters) g.ready.push_back(w);
    // Last: destroying the frames runs destructors of the routine's locals, which may start
    // or stop other routines.
    if (root) root.destroy();
}

void RoutineScheduler::Stop(Coroutine handle) {
    if (!Live(handle.m_index, handle.m_gen)) return;
    HotSlot& h = g.hot[handle.m_index];
    if (IsRunningNow(handle.m_index)) {
        if (!(h.flags & (kStopRequested | kFinished))) g.toFree.push_back(handle.m_index);
        h.flags |= kStopRequested;
        DetachFromHost(handle.m_index);
        return;
    }
    Free(handle.m_index);
}

void RoutineScheduler::StopAll(Behaviour* host) {
    while (!host->m_routines.empty()) {
        uint32_t index = host->m_routines.back();
        Stop(Coroutine(index, g.gens[index]));
    }
}

bool RoutineScheduler::IsRunning(Coroutine handle) {
    return Live(handle.m_index, handle.m_gen) && !(g.hot[handle.m_index].flags & (kFinished | kStopRequested));
}

size_t RoutineScheduler::liveCount() { return g.live; }

void RoutineScheduler::DrainReady() {
    while (!g.ready.empty()) {
        std::swap(g.ready, g.readyBatch);
        for (size_t i = 0; i < g.readyBatch.size(); ++i) {
            WaitEntry e = g.readyBatch[i];
            if (!Live(e.index, e.gen)) continue;
            if (!IsRunningNow(e.index) && g.hot[e.index].wait == WaitKind::Routine) Resume(e.index);
        }
        g.readyBatch.clear();
    }
}

void RoutineScheduler::BeginFrame() {
    ++g.frame;
    // Due is empty: every frame's routine phase drains it.
    g_nextFrameDue.swap(g_nextFrameQueue);
}

void RoutineScheduler::BeginFixedStep() { std::swap(g.fixedDue, g.fixed); }

void RoutineScheduler::ResumeFixedStep() {
    ResumeAll(g.fixedDue);
    DrainReady();
}

void RoutineScheduler::ResumeFrame() {
    ResumeFrames(g_nextFrameDue);

    const uint32_t frame = g.frame;
    const size_t count = g.polled.size();
    size_t keep = 0;
    for (size_t i = 0; i < count; ++i) {
        PolledEntry e = g.polled[i];
        if (!Live(e.index, e.gen)) continue;
        if (e.stamp >= frame) {
            g.polled[keep++] = e;
            continue;
        }
        const ColdSlot& c = g.cold[e.index];
        bool due = false;
        try {
            switch (g.hot[e.index].wait) {
                case WaitKind::Seconds: due = Time::timeAsDouble() >= c.target - kWaitTolerance; break;
                case WaitKind::RealSeconds:
                    due = Time::realtimeSinceStartupAsDouble() >= c.target - kWaitTolerance;
                    break;
                case WaitKind::Until: due = (*c.predicate)(); break;
                case WaitKind::While: due = !(*c.predicate)(); break;
                case WaitKind::Operation: due = c.operation->isDone(); break;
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
    // Waits queued by the resumed routines come after the ones kept.
    for (size_t j = count; j < g.polled.size(); ++j) g.polled[keep++] = g.polled[j];
    g.polled.resize(keep);
    DrainReady();
}

void RoutineScheduler::ResumeEndOfFrame() {
    std::swap(g.endOfFrameDue, g.endOfFrame);
    ResumeAll(g.endOfFrameDue);
    DrainReady();
}

void RoutineScheduler::Reset() {
    g.running = nullptr;
    g.toFree.clear();
    for (uint32_t i = 0; i < g.hot.size(); ++i) {
        if (g.hot[i].flags & kInUse) Free(i);
    }
    uint32_t gen = g.nextGen;
    g = SchedulerState{};
    g.nextGen = gen;
    g_nextFrameQueue.clear();
    g_nextFrameDue.clear();
    Pool().ReleaseQuarantine();
}

// Awaiter side.

namespace {
void Poll(uint32_t slot, WaitKind kind) {
    g.hot[slot].wait = kind;
    g.polled.push_back({slot, g.gens[slot], g.frame});
}
}  // namespace

void RoutineWaits::EndOfFrame(uint32_t slot) {
    g.hot[slot].wait = WaitKind::EndOfFrame;
    g.endOfFrame.push_back({slot, g.gens[slot]});
}

void RoutineWaits::FixedUpdate(uint32_t slot) {
    g.hot[slot].wait = WaitKind::FixedUpdate;
    g.fixed.push_back({slot, g.gens[slot]});
}

void RoutineWaits::Seconds(uint32_t slot, float seconds, bool realtime) {
    g.cold[slot].target = (realtime ? Time::realtimeSinceStartupAsDouble() : Time::timeAsDouble()) + seconds;
    Poll(slot, realtime ? WaitKind::RealSeconds : WaitKind::Seconds);
}

void RoutineWaits::Predicate(uint32_t slot, const std::function<bool()>* pred, bool until) {
    g.cold[slot].predicate = pred;
    Poll(slot, until ? WaitKind::Until : WaitKind::While);
}

void RoutineWaits::Operation(uint32_t slot, AsyncOperation* op) {
    g.cold[slot].operation = op;
    Poll(slot, WaitKind::Operation);
}

bool RoutineWaits::OperationDone(const AsyncOperation* op) { return op->isDone(); }

bool RoutineWaits::Routine(uint32_t slot, Coroutine target) {
    const uint32_t gen = g.gens[slot];
    if (target.m_index == slot && target.m_gen == gen) {
        Debug::LogError("A routine cannot wait for itself to end.");
        return false;
    }
    if (!RoutineScheduler::IsRunning(target)) return false;
    g.cold[target.m_index].waiters.push_back({slot, gen});
    g.hot[slot].wait = WaitKind::Routine;
    return true;
}

bool RoutineWaits::IsRunning(Coroutine target) { return RoutineScheduler::IsRunning(target); }

void RoutineWaits::SetCurrent(uint32_t slot, std::coroutine_handle<> frame) { g.hot[slot].current = frame; }

std::coroutine_handle<> RoutineWaits::Final(uint32_t slot) {
    std::vector<std::coroutine_handle<>>& parents = g.cold[slot].parents;
    if (!parents.empty()) {
        std::coroutine_handle<> parent = parents.back();
        parents.pop_back();
        g.hot[slot].current = parent;
        return parent;
    }
    Finished(slot);
    return std::noop_coroutine();
}

void RoutineWaits::EnterChild(uint32_t slot, std::coroutine_handle<> parent, std::coroutine_handle<> child) {
    g.cold[slot].parents.push_back(parent);
    g.hot[slot].current = child;
}

void RoutineWaits::Failed(uint32_t slot) {
    if (!g.cold[slot].parents.empty()) KeepChildFailure(slot, std::current_exception());
    else LogEscaped();
}

void RoutineWaits::Finished(uint32_t slot) {
    uint8_t& flags = g.hot[slot].flags;
    if (!(flags & RoutineScheduler::kStopRequested)) g.toFree.push_back(slot);
    flags |= RoutineScheduler::kFinished;
}

void RoutineWaits::LogEscaped() { Debug::LogCurrentException(); }

void RoutineWaits::KeepChildFailure(uint32_t slot, std::exception_ptr failure) {
    g.cold[slot].childFailure = std::move(failure);
}

std::exception_ptr RoutineWaits::TakeChildFailure(uint32_t slot) {
    if (slot >= g.cold.size()) return nullptr;
    return std::exchange(g.cold[slot].childFailure, nullptr);
}

}  // namespace detail

bool Coroutine::running() const { return detail::RoutineScheduler::IsRunning(*this); }

}  // namespace engine
