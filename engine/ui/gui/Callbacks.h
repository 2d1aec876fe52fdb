#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/base/Object.h"
#include "engine/lua/Stack.h"
#include "engine/lua/Value.h"

namespace engine::gui {

// Its functions made from script functions push the tweener through GTweenBindings.h, which
// the code that adds or invokes them includes.
class GTweener;

// A multicast callback of the UI framework: its functions run in the order they were added.
// Each entry remembers the script delegate behind it, when it was made from a script function,
// so that the script side can free those references before it drops the callback.
template <class... A>
class Callback {
public:
    using Fn = std::function<void(A...)>;

    struct Entry {
        Fn fn;
        // The bound delegate this entry calls, or null for a C++ function.
        std::shared_ptr<lua::LuaDelegate> target;
    };

    void Add(Fn fn) {
        if (!fn) return;
        std::shared_ptr<lua::LuaDelegate> target;
        if (auto* call = fn.template target<lua::detail::DelegateCall<void, A...>>()) target = call->delegate;
        m_entries.push_back({std::move(fn), std::move(target)});
    }
    void Add(std::shared_ptr<lua::LuaDelegate> delegate) {
        if (!delegate) return;
        m_entries.push_back({Fn(lua::detail::DelegateCall<void, A...>{delegate}), delegate});
    }
    void Clear() { m_entries.clear(); }

    void Invoke(A... args) const {
        // A copy: a function may add to or clear this callback.
        std::vector<Entry> entries = m_entries;
        for (const Entry& e : entries) e.fn(args...);
    }

    const std::vector<Entry>& invocationList() const { return m_entries; }
    size_t size() const { return m_entries.size(); }

private:
    std::vector<Entry> m_entries;
};

// The four kinds scripts register: UI events without and with their event context, tween
// callbacks (with the tween) and UI timer callbacks (with the timer's parameter).
struct EventCallback0 : Callback<> {};
struct EventCallback1 : Callback<Object*> {};
struct GTweenCallback1 : Callback<GTweener*> {};
struct TimerCallback : Callback<lua::Value> {};

}  // namespace engine::gui
