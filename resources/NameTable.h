#pragma once

// An open-addressing table from a text key to an object that holds the key itself (a record and
// its path): 16-byte slots, no nodes and no copy of the key. The bundle system looks paths and
// bundle names up at every load and unload, and keeps thousands of them for a whole level.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace zirvel {

inline uint32_t NameHash(std::string_view key) {
    const size_t h = std::hash<std::string_view>()(key);
    return static_cast<uint32_t>(h ^ (h >> 32));
}

// KeyOf(const T&) gives the key of an entry; an entry's key must not change while it is in the
// table.
template <class T, class KeyOf>
class NameTable {
public:
    T* Find(std::string_view key) const { return Find(key, NameHash(key)); }
    T* Find(std::string_view key, uint32_t hash) const {
        if (m_slots.empty()) return nullptr;
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& s = m_slots[i];
            if (!s.value) return nullptr;
            if (s.value != Tomb() && s.hash == hash && KeyOf()(*s.value) == key) return s.value;
        }
    }

    // Adds an entry whose key is not in the table yet.
    void Insert(T* value) {
        if ((m_count + m_tombs + 1) * 4 > m_slots.size() * 3) Rehash(m_count + 1);
        const uint32_t hash = NameHash(KeyOf()(*value));
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& s = m_slots[i];
            if (!s.value || s.value == Tomb()) {
                if (s.value == Tomb()) --m_tombs;
                s = Slot{hash, value};
                ++m_count;
                return;
            }
        }
    }

    // Removes this very entry; false when it is not in the table.
    bool Erase(const T* value) {
        if (m_slots.empty() || !value) return false;
        const uint32_t hash = NameHash(KeyOf()(*value));
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& s = m_slots[i];
            if (!s.value) return false;
            if (s.value == value) {
                s.value = Tomb();
                --m_count;
                ++m_tombs;
                return true;
            }
        }
    }

    void Clear() {
        m_slots.clear();
        m_count = 0;
        m_tombs = 0;
    }
    size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }

    // Calls f(T*) for every entry, in no particular order; f must not change the table.
    template <class F>
    void ForEach(F&& f) const {
        for (const Slot& s : m_slots) {
            if (s.value && s.value != Tomb()) f(s.value);
        }
    }

private:
    struct Slot {
        uint32_t hash = 0;
        T* value = nullptr;
    };
    static T* Tomb() { return reinterpret_cast<T*>(alignof(T)); }

    void Rehash(size_t atLeast) {
        size_t size = 16;
        while (size < atLeast * 2) size *= 2;  // at most half full after a rehash
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(size, Slot{});
        m_tombs = 0;
        const size_t mask = size - 1;
        for (const Slot& s : old) {
            if (!s.value || s.value == Tomb()) continue;
            size_t i = s.hash & mask;
            while (m_slots[i].value) i = (i + 1) & mask;
            m_slots[i] = s;
        }
    }

    std::vector<Slot> m_slots;
    size_t m_count = 0;
    size_t m_tombs = 0;
};

}  // namespace zirvel
