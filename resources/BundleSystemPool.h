#pragma once

// Stack pools of the bundle system: the short-lived lists and sets of the bundle manager and the
// loaded-bundle records are borrowed here, so that loads and sweeps do not make new
// collections.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace zirvel::BundleSystem {

namespace detail {
// "Internal error. Trying to destroy object that is already released to pool."
void LogDoubleRelease();
}  // namespace detail

// Lends objects of one kind from a stack. The pool owns every object it made, so an object that
// is never given back is still freed with the pool. An object that is already in the pool is
// not taken back a second time (its earlier release stands; the second is logged).
template <class T>
class ObjectPool {
public:
    using Action = std::function<void(T&)>;

    explicit ObjectPool(Action actionOnGet = nullptr, Action actionOnRelease = nullptr)
        : m_ActionOnGet(std::move(actionOnGet)), m_ActionOnRelease(std::move(actionOnRelease)) {}
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    T* Get() {
        T* element;
        if (!m_Stack.empty()) {
            element = m_Stack.back();
            m_Stack.pop_back();
            m_inStack.erase(element);
        } else {
            m_made.push_back(std::make_unique<T>());
            element = m_made.back().get();
            ++m_countAll;
        }
        if (m_ActionOnGet) m_ActionOnGet(*element);
        return element;
    }

    void Release(T* element) {
        if (!element) return;
        if (m_inStack.count(element)) {
            detail::LogDoubleRelease();
            return;
        }
        if (m_ActionOnRelease) m_ActionOnRelease(*element);
        m_Stack.push_back(element);
        m_inStack.insert(element);
    }

    // How many objects the pool has made.
    int countAll() const { return m_countAll; }
    int countInactive() const { return static_cast<int>(m_Stack.size()); }
    int countActive() const { return countAll() - countInactive(); }

private:
    std::vector<T*> m_Stack;
    Action m_ActionOnGet;
    Action m_ActionOnRelease;
    int m_countAll = 0;
    std::vector<std::unique_ptr<T>> m_made;
    std::unordered_set<T*> m_inStack;
};

// A set that keeps its members in the order they were added. The bundle system's sets are small
// (the dependencies of one bundle), where a search in order beats hashing and costs no nodes.
template <class T>
class SmallSet {
public:
    using const_iterator = typename std::vector<T>::const_iterator;

    bool contains(const T& value) const { return std::find(m_items.begin(), m_items.end(), value) != m_items.end(); }
    // False when the value was there already.
    bool insert(const T& value) {
        if (contains(value)) return false;
        m_items.push_back(value);
        return true;
    }
    bool erase(const T& value) {
        auto it = std::find(m_items.begin(), m_items.end(), value);
        if (it == m_items.end()) return false;
        m_items.erase(it);
        return true;
    }
    void clear() { m_items.clear(); }
    size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }
    size_t capacity() const { return m_items.capacity(); }

private:
    std::vector<T> m_items;
};

// One shared pool of lists per element type; a list comes back empty.
template <class T>
class ListPool {
public:
    using List = std::vector<T>;

    static ObjectPool<List>& s_ListPool() {
        static ObjectPool<List> pool(nullptr, [](List& l) { l.clear(); });
        return pool;
    }
    static List* Get() { return s_ListPool().Get(); }
    static void Release(List* list) { s_ListPool().Release(list); }
};

// One shared pool of sets per element type; a set comes back empty.
template <class T>
class HashSetPool {
public:
    using Set = SmallSet<T>;

    static ObjectPool<Set>& s_ListPool() {
        static ObjectPool<Set> pool(nullptr, [](Set& s) { s.clear(); });
        return pool;
    }
    static Set* Get() { return s_ListPool().Get(); }
    static void Release(Set* set) { s_ListPool().Release(set); }
};

}  // namespace zirvel::BundleSystem
