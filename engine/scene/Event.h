#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/base/Debug.h"

namespace engine {

// A list of handlers called in the order they were added. Handlers added while the event is
// being raised are heard from the next raise; handlers removed meanwhile are not called. An
// exception escaping a handler is logged and the others still run.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    int Add(Handler handler) {
        int id = m_nextId++;
        m_entries.push_back({id, std::move(handler)});
        return id;
    }

    void Remove(int id) {
        for (auto& e : m_entries) {
            if (e.id == id) e.removed = true;
        }
        if (m_raising == 0) Compact();
    }

    void Clear() {
        for (auto& e : m_entries) e.removed = true;
        if (m_raising == 0) Compact();
    }

    size_t size() const {
        size_t n = 0;
        for (const auto& e : m_entries) n += e.removed ? 0 : 1;
        return n;
    }

    void Raise(Args... args) {
        ++m_raising;
        const size_t count = m_entries.size();
        for (size_t i = 0; i < count; ++i) {
            if (m_entries[i].removed) continue;
            // Copy: the handler may remove itself (and a vector growth would move it).
            Handler h = m_entries[i].handler;
            try {
                h(args...);
            } catch (...) {
                Debug::LogCurrentException();
            }
        }
        if (--m_raising == 0) Compact();
    }

private:
    struct Entry {
        int id;
        Handler handler;
        bool removed = false;
    };
    void Compact() {
        std::erase_if(m_entries, [](const Entry& e) { return e.removed; });
    }
    std::vector<Entry> m_entries;
    int m_nextId = 1;
    int m_raising = 0;
};

}  // namespace engine
