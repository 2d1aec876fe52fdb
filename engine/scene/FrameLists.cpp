/*
 * Keeps the lists of behaviours that receive frame callbacks, the queue of those waiting for
 * Start, and the destroyed objects waiting to be freed. Each behaviour stores its own positions in
 * the lists and the queue, so leaving is a direct write of null instead of a search. Run and
 * RunStarts tolerate those nulls, which lets callbacks enable, disable or destroy behaviours
 * freely. Whatever moves entries must update the stored positions as well.
 */
#include <algorithm>

#include "engine/base/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/internal/SceneInternal.h"

namespace engine::detail {

namespace {

// Behaviours in creation order (instance ids grow with creation). Removal leaves a hole that
// walks skip; holes and out-of-order additions are tidied when no walk is running.
struct BehaviourList {
    std::vector<Behaviour*> items;
    size_t holes = 0;
    // Highest id added since the last tidy; a lower one arriving later means the order is broken.
    int32_t maxId = 0;
    bool unsorted = false;
    int walking = 0;
};

struct ListsState {
    BehaviourList lists[3];
    // Behaviours waiting for Start; null where one left the queue.
    std::vector<Behaviour*> starts;
};
ListsState g;

// Indexed like the lists and m_listIndex: update, late update, fixed update.
constexpr uint8_t kBits[3] = {kCallsUpdate, kCallsLateUpdate, kCallsFixedUpdate};

}  // namespace

void FrameLists::AddTo(int which, Behaviour* b) {
    // Does nothing for a callback the behaviour does not override or a list it is already in, so
    // repeated calls to Add are harmless.
    if (!(b->m_callbacks & kBits[which]) || b->m_listIndex[which] >= 0) return;
    BehaviourList& list = g.lists[which];
    int32_t id = b->GetInstanceID();
    // With ids 5 and 9 in the list, adding 7 puts it at the end and marks the list unsorted; the
    // next Tidy gives 5, 7, 9.
    if (id < list.maxId) list.unsorted = true;
    else list.maxId = id;
    b->m_listIndex[which] = static_cast<int32_t>(list.items.size());
    list.items.push_back(b);
}

void FrameLists::RemoveFrom(int which, Behaviour* b) {
    int32_t index = b->m_listIndex[which];
    if (index < 0) return;
    BehaviourList& list = g.lists[which];
    list.items[static_cast<size_t>(index)] = nullptr;
    ++list.holes;
    b->m_listIndex[which] = -1;
    // Compacts once more than a quarter of the entries are holes. In a list of 8, two holes stay
    // (8 > 8 is false) and the third triggers it (12 > 8).
    if (list.walking == 0 && list.holes * 4 > list.items.size()) Tidy(which);
}

void FrameLists::Tidy(int which) {
    BehaviourList& list = g.lists[which];
    // Entries must not move during a walk, or the walk would skip some behaviours and call others
    // twice.
    if (list.walking != 0 || (list.holes == 0 && !list.unsorted)) return;
    std::erase(list.items, nullptr);
    if (list.unsorted) {
        std::stable_sort(list.items.begin(), list.items.end(),
                         [](const Behaviour* a, const Behaviour* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    }
    // Erasing and sorting shifted the entries; a stale position would make a later RemoveFrom
    // clear some other behaviour's slot.
    for (size_t i = 0; i < list.items.size(); ++i) list.items[i]->m_listIndex[which] = static_cast<int32_t>(i);
    list.holes = 0;
    list.unsorted = false;
    list.maxId = list.items.empty() ? 0 : list.items.back()->GetInstanceID();
}

void FrameLists::Add(Behaviour* b) {
    for (int w = 0; w < 3; ++w) AddTo(w, b);
}

void FrameLists::Remove(Behaviour* b) {
    for (int w = 0; w < 3; ++w) RemoveFrom(w, b);
    if (b->m_startIndex >= 0) {
        g.starts[static_cast<size_t>(b->m_startIndex)] = nullptr;
        b->m_startIndex = -1;
    }
}

void FrameLists::QueueStart(Behaviour* b) {
    if (b->m_started || b->m_startIndex >= 0) return;
    b->m_startIndex = static_cast<int32_t>(g.starts.size());
    g.starts.push_back(b);
}

void FrameLists::RunStarts() {
    // Behaviours enabled by a Start start in this same pass.
    for (size_t i = 0; i < g.starts.size(); ++i) {
        Behaviour* b = g.starts[i];
        if (!b) continue;
        g.starts[i] = nullptr;
        b->m_startIndex = -1;
        if (!b->m_activeAndEnabled || b->m_started) continue;
        // Set before Start so that a behaviour which disables and re-enables itself there goes
        // straight to the frame lists and is not queued again.
        b->m_started = true;
        Guard([b] { b->Start(); });
        // Skipped when Start disabled or destroyed the behaviour. If it was re-enabled there and
        // has already joined, Add has no effect.
        if (b->alive() && b->m_activeAndEnabled && !b->m_tearingDown) Add(b);
    }
    g.starts.clear();
}

template <int Which>
void FrameLists::Run() {
    BehaviourList& list = g.lists[Which];
    // Sorts late additions into creation order before the count is taken.
    Tidy(Which);
    ++list.walking;
    // Behaviours added during the walk are at the end and wait for the next one.
    const size_t count = list.items.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = list.items[i];
        if (!b) continue;
        try {
            if constexpr (Which == kUpdate) b->Update();
            else if constexpr (Which == kLateUpdate) b->LateUpdate();
            else b->FixedUpdate();
        } catch (...) {
            Debug::LogCurrentException();
        }
    }
    --list.walking;
    Tidy(Which);
}

void FrameLists::RunUpdate() { Run<kUpdate>(); }
void FrameLists::RunLateUpdate() { Run<kLateUpdate>(); }
void FrameLists::RunFixedUpdate() { Run<kFixedUpdate>(); }

size_t FrameLists::count(Which which) {
    const BehaviourList& list = g.lists[which];
    return list.items.size() - list.holes;
}

void FrameLists::Reset() {
    for (BehaviourList& list : g.lists) {
        for (Behaviour* b : list.items) {
            // Behaviours that outlive the reset must forget their positions, otherwise their later
            // removal would index into the emptied lists.
            if (b) b->m_listIndex[&list - g.lists] = -1;
        }
    }
    for (Behaviour* b : g.starts) {
        if (b) b->m_startIndex = -1;
    }
    g = ListsState{};
}

// Graveyard.

namespace {
struct GraveyardState {
    std::vector<Object*> dead;
    ~GraveyardState() {
        for (Object* o : dead) delete o;
    }
};
GraveyardState g_graveyard;
}  // namespace

void Graveyard::Bury(Object* obj) { g_graveyard.dead.push_back(obj); }

void Graveyard::Flush() {
    // Destructors of game components may destroy more; keep going until none is left.
    while (!g_graveyard.dead.empty()) {
        // Deletes from a local batch, since a destructor that buries another object appends to
        // dead and could reallocate it mid-loop.
        std::vector<Object*> batch = std::move(g_graveyard.dead);
        g_graveyard.dead.clear();
        for (Object* o : batch) delete o;
    }
}

size_t Graveyard::size() { return g_graveyard.dead.size(); }

}  // namespace engine::detail
