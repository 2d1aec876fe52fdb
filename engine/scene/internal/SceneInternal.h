#pragma once

// Engine-internal helpers of the scene module.

#include <cstdint>
#include <vector>

#include "engine/base/Debug.h"

namespace engine {
class Behaviour;
class Object;
}  // namespace engine

namespace engine::detail {

// Runs a callback into game code; what escapes is logged and the engine goes on.
template <class F>
inline void Guard(F&& f) {
    try {
        f();
    } catch (...) {
        Debug::LogCurrentException();
    }
}

// A copy of a list on a shared stack, for walking it while callbacks change the original.
// Pointers in it stay readable for the whole frame because dead objects are freed only at its
// end (Graveyard); the walker checks each entry still belongs where it was.
template <class T>
class Snapshot {
public:
    explicit Snapshot(const std::vector<T*>& source) : m_base(Stack().size()), m_size(source.size()) {
        // Most lists hold one or two entries: pushed one by one, without a bulk copy call.
        std::vector<T*>& stack = Stack();
        for (T* item : source) stack.push_back(item);
    }
    ~Snapshot() { Stack().resize(m_base); }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;
    size_t size() const { return m_size; }
    T* operator[](size_t i) const { return Stack()[m_base + i]; }

private:
    static std::vector<T*>& Stack() {
        static std::vector<T*> stack;
        return stack;
    }
    size_t m_base;
    size_t m_size;
};

// Storage of destroyed scene objects and components, freed at the end of the frame: code
// still running on a destroyed object (its own Update, a routine) stays memory-safe.
class Graveyard {
public:
    static void Bury(Object* obj);
    static void Flush();
    static size_t size();
};

// The frame loop's lists of started behaviours, in creation order, and the start queue.
class FrameLists {
public:
    enum Which { kUpdate = 0, kLateUpdate = 1, kFixedUpdate = 2 };

    static void Add(Behaviour* b);
    static void Remove(Behaviour* b);
    static void QueueStart(Behaviour* b);

    static void RunStarts();
    static void RunUpdate();
    static void RunLateUpdate();
    static void RunFixedUpdate();

    static size_t count(Which which);
    static void Reset();

private:
    static void AddTo(int which, Behaviour* b);
    static void RemoveFrom(int which, Behaviour* b);
    static void Tidy(int which);
    template <int Which>
    static void Run();
};

}  // namespace engine::detail
