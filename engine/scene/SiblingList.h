#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class GameObject;
class Transform;

// The ordered children of a transform, or the roots of a scene. Each member knows its slot, so
// that taking one out is constant time: it leaves a hole, and the holes are closed, keeping the
// order, before the list is next read by position or walked, or when adding to a list that is
// half holes. Adding at the end and taking the last member out never shift anything.
//
// A member is in one list at a time (a transform's slot serves whichever list holds it).
template <class T>
class SiblingList {
public:
    using const_iterator = typename std::vector<T*>::const_iterator;

    size_t size() const { return m_items.size() - m_holes; }
    bool empty() const { return size() == 0; }

    void push_back(T* item) {
        if (m_holes >= kMinHolesToClose && m_holes * 2 >= m_items.size()) Close();
        SlotOf(item) = static_cast<uint32_t>(m_items.size());
        m_items.push_back(item);
    }

    // Takes the member out; false when it is not in this list.
    bool erase(const T* item) {
        uint32_t slot = SlotOf(item);
        if (slot >= m_items.size() || m_items[slot] != item) return false;
        m_items[slot] = nullptr;
        ++m_holes;
        while (!m_items.empty() && m_items.back() == nullptr) {
            m_items.pop_back();
            --m_holes;
        }
        return true;
    }

    void clear() {
        m_items.clear();
        m_holes = 0;
    }

    // Position among the members, size() when it is not one of them.
    size_t IndexOf(const T* item) const {
        uint32_t slot = SlotOf(item);
        if (slot >= m_items.size() || m_items[slot] != item) return size();
        Close();
        return SlotOf(item);
    }

    // Moves a member to a position (clamped to the list), the others keeping their order.
    void Move(T* item, size_t index) {
        uint32_t slot = SlotOf(item);
        if (slot >= m_items.size() || m_items[slot] != item) return;
        Close();
        size_t from = SlotOf(item);
        size_t to = index < m_items.size() ? index : m_items.size() - 1;
        if (from < to) {
            for (size_t i = from; i < to; ++i) Place(m_items[i + 1], i);
        } else {
            for (size_t i = from; i > to; --i) Place(m_items[i - 1], i);
        }
        Place(item, to);
    }

    // The members in order, holes closed.
    const std::vector<T*>& items() const {
        Close();
        return m_items;
    }
    T* operator[](size_t index) const { return items()[index]; }
    T* back() const { return m_items.empty() ? nullptr : m_items.back(); }
    const_iterator begin() const { return items().begin(); }
    const_iterator end() const { return items().end(); }

private:
    template <class>
    friend class SiblingList;
    static constexpr size_t kMinHolesToClose = 8;

    static uint32_t& SlotOf(const T* item);

    void Place(T* item, size_t index) const {
        m_items[index] = item;
        SlotOf(item) = static_cast<uint32_t>(index);
    }

    void Close() const {
        if (m_holes == 0) return;
        size_t out = 0;
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (T* item = m_items[i]) Place(item, out++);
        }
        m_items.resize(out);
        m_holes = 0;
    }

    mutable std::vector<T*> m_items;
    mutable size_t m_holes = 0;
};

// The slot lives in the transform (of the root object, for scene roots).
template <>
uint32_t& SiblingList<Transform>::SlotOf(const Transform* item);
template <>
uint32_t& SiblingList<GameObject>::SlotOf(const GameObject* item);

}  // namespace engine
