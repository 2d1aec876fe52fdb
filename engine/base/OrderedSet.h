#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

#include "engine/base/OrderedMap.h"

namespace engine {

// Set that iterates in insertion order, with average O(1) contains, insert and erase.
// Same guarantees as OrderedMap: inserting invalidates nothing, erasing only the erased
// element, and inserting a present key keeps its position.
template <class K, class Hash = std::hash<K>, class Eq = std::equal_to<K>>
class OrderedSet {
public:
    using key_type = K;
    using value_type = K;
    using List = std::list<K>;
    using iterator = typename List::const_iterator;  // elements are keys: read-only
    using const_iterator = typename List::const_iterator;
    using reverse_iterator = typename List::const_reverse_iterator;
    using const_reverse_iterator = typename List::const_reverse_iterator;
    using size_type = size_t;

    OrderedSet() = default;
    OrderedSet(std::initializer_list<K> init) {
        for (const auto& k : init) insert(k);
    }
    OrderedSet(const OrderedSet& o) : m_items(o.m_items) { Reindex(); }
    OrderedSet(OrderedSet&&) noexcept = default;
    OrderedSet& operator=(const OrderedSet& o) {
        if (this != &o) {
            m_items = o.m_items;
            Reindex();
        }
        return *this;
    }
    OrderedSet& operator=(OrderedSet&&) noexcept = default;

    const_iterator begin() const { return m_items.cbegin(); }
    const_iterator end() const { return m_items.cend(); }
    const_iterator cbegin() const { return m_items.cbegin(); }
    const_iterator cend() const { return m_items.cend(); }
    const_reverse_iterator rbegin() const { return m_items.crbegin(); }
    const_reverse_iterator rend() const { return m_items.crend(); }

    size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    void clear() {
        m_index.clear();
        m_items.clear();
    }
    void reserve(size_t n) { m_index.reserve(n); }

    const_iterator find(const K& key) const {
        auto it = m_index.find(key);
        return it == m_index.end() ? m_items.cend() : const_iterator(it->second);
    }
    bool contains(const K& key) const { return m_index.find(key) != m_index.end(); }
    size_t count(const K& key) const { return contains(key) ? 1 : 0; }

    // New keys go to the end; a present key stays where it is (second is false).
    std::pair<const_iterator, bool> insert(const K& key) {
        auto it = m_index.find(key);
        if (it != m_index.end()) return {it->second, false};
        m_items.push_back(key);
        auto last = std::prev(m_items.end());
        m_index.emplace(key, last);
        return {last, true};
    }
    std::pair<const_iterator, bool> insert(K&& key) {
        auto it = m_index.find(key);
        if (it != m_index.end()) return {it->second, false};
        m_items.push_back(std::move(key));
        auto last = std::prev(m_items.end());
        m_index.emplace(*last, last);
        return {last, true};
    }

    size_t erase(const K& key) {
        auto it = m_index.find(key);
        if (it == m_index.end()) return 0;
        m_items.erase(it->second);
        m_index.erase(it);
        return 1;
    }
    // Returns the element after the erased one.
    const_iterator erase(const_iterator pos) {
        m_index.erase(*pos);
        return m_items.erase(pos);
    }

    // The first and last by insertion; on an empty set they are logged and give a scratch.
    const K& front() const { return empty() ? detail::MissingElement<K>("OrderedSet::front: empty") : m_items.front(); }
    const K& back() const { return empty() ? detail::MissingElement<K>("OrderedSet::back: empty") : m_items.back(); }

    friend bool operator==(const OrderedSet& a, const OrderedSet& b) { return a.m_items == b.m_items; }

private:
    void Reindex() {
        m_index.clear();
        m_index.reserve(m_items.size());
        for (auto it = m_items.begin(); it != m_items.end(); ++it) m_index.emplace(*it, it);
    }

    List m_items;
    std::unordered_map<K, typename List::iterator, Hash, Eq> m_index;
};

}  // namespace engine
