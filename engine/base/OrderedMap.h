#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <optional>
#include <unordered_map>
#include <utility>

#include "engine/base/Debug.h"

namespace engine {

namespace detail {
// Element handed out by at/front/back when there is none: logged, and fresh each time.
template <class T>
T& MissingElement(const char* what) {
    Debug::LogError(what);
    thread_local std::optional<T> scratch;
    scratch.emplace();
    return *scratch;
}
}  // namespace detail

// Map that iterates in insertion order, with average O(1) find, insert and erase.
// Elements live in a linked list indexed by a hash map, so:
// - inserting never invalidates iterators or references;
// - erasing invalidates only those to the erased element, and keeps the order of the rest;
// - assigning to an existing key (operator[], insert_or_assign) keeps its position.
template <class K, class V, class Hash = std::hash<K>, class Eq = std::equal_to<K>>
class OrderedMap {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<const K, V>;
    using List = std::list<value_type>;
    using iterator = typename List::iterator;
    using const_iterator = typename List::const_iterator;
    using reverse_iterator = typename List::reverse_iterator;
    using const_reverse_iterator = typename List::const_reverse_iterator;
    using size_type = size_t;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<value_type> init) {
        for (const auto& kv : init) insert(kv.first, kv.second);
    }
    OrderedMap(const OrderedMap& o) : m_items(o.m_items) { Reindex(); }
    OrderedMap(OrderedMap&&) noexcept = default;
    OrderedMap& operator=(const OrderedMap& o) {
        if (this != &o) {
            // Fresh nodes: list assignment would assign over the const keys.
            List copy(o.m_items);
            m_items.swap(copy);
            Reindex();
        }
        return *this;
    }
    OrderedMap& operator=(OrderedMap&&) noexcept = default;

    iterator begin() { return m_items.begin(); }
    iterator end() { return m_items.end(); }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }
    const_iterator cbegin() const { return m_items.cbegin(); }
    const_iterator cend() const { return m_items.cend(); }
    reverse_iterator rbegin() { return m_items.rbegin(); }
    reverse_iterator rend() { return m_items.rend(); }
    const_reverse_iterator rbegin() const { return m_items.rbegin(); }
    const_reverse_iterator rend() const { return m_items.rend(); }

    size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    void clear() {
        m_index.clear();
        m_items.clear();
    }
    void reserve(size_t n) { m_index.reserve(n); }

    iterator find(const K& key) {
        auto it = m_index.find(key);
        return it == m_index.end() ? m_items.end() : it->second;
    }
    const_iterator find(const K& key) const {
        auto it = m_index.find(key);
        return it == m_index.end() ? m_items.cend() : const_iterator(it->second);
    }
    bool contains(const K& key) const { return m_index.find(key) != m_index.end(); }
    size_t count(const K& key) const { return contains(key) ? 1 : 0; }
    // The value or null.
    V* get(const K& key) {
        auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : &it->second->second;
    }
    const V* get(const K& key) const {
        auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : &it->second->second;
    }

    // Adds a default value at the end when the key is new.
    V& operator[](const K& key) { return try_emplace(key).first->second; }
    // A missing key is logged and gives a scratch default value.
    V& at(const K& key) {
        V* v = get(key);
        return v ? *v : detail::MissingElement<V>("OrderedMap::at: key not found");
    }
    const V& at(const K& key) const {
        const V* v = get(key);
        return v ? *v : detail::MissingElement<V>("OrderedMap::at: key not found");
    }

    // New keys go to the end; an existing key is left as it is (second is false).
    std::pair<iterator, bool> insert(const K& key, const V& value) { return try_emplace(key, value); }
    std::pair<iterator, bool> insert(const K& key, V&& value) { return try_emplace(key, std::move(value)); }
    std::pair<iterator, bool> insert(const value_type& kv) { return try_emplace(kv.first, kv.second); }
    template <class... Args>
    std::pair<iterator, bool> try_emplace(const K& key, Args&&... args) {
        auto it = m_index.find(key);
        if (it != m_index.end()) return {it->second, false};
        m_items.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                             std::forward_as_tuple(std::forward<Args>(args)...));
        auto last = std::prev(m_items.end());
        m_index.emplace(key, last);
        return {last, true};
    }
    template <class... Args>
    std::pair<iterator, bool> emplace(const K& key, Args&&... args) {
        return try_emplace(key, std::forward<Args>(args)...);
    }
    // An existing key keeps its position and takes the new value.
    template <class M>
    std::pair<iterator, bool> insert_or_assign(const K& key, M&& value) {
        auto it = m_index.find(key);
        if (it != m_index.end()) {
            it->second->second = std::forward<M>(value);
            return {it->second, false};
        }
        return try_emplace(key, std::forward<M>(value));
    }

    size_t erase(const K& key) {
        auto it = m_index.find(key);
        if (it == m_index.end()) return 0;
        m_items.erase(it->second);
        m_index.erase(it);
        return 1;
    }
    // Returns the element after the erased one.
    iterator erase(const_iterator pos) {
        m_index.erase(pos->first);
        return m_items.erase(pos);
    }

    // The first and last by insertion; on an empty map they are logged and give a scratch.
    value_type& front() { return empty() ? detail::MissingElement<value_type>("OrderedMap::front: empty") : m_items.front(); }
    value_type& back() { return empty() ? detail::MissingElement<value_type>("OrderedMap::back: empty") : m_items.back(); }
    const value_type& front() const {
        return empty() ? detail::MissingElement<value_type>("OrderedMap::front: empty") : m_items.front();
    }
    const value_type& back() const {
        return empty() ? detail::MissingElement<value_type>("OrderedMap::back: empty") : m_items.back();
    }

    friend bool operator==(const OrderedMap& a, const OrderedMap& b) { return a.m_items == b.m_items; }

private:
    void Reindex() {
        m_index.clear();
        m_index.reserve(m_items.size());
        for (auto it = m_items.begin(); it != m_items.end(); ++it) m_index.emplace(it->first, it);
    }

    List m_items;
    std::unordered_map<K, iterator, Hash, Eq> m_index;
};

}  // namespace engine
