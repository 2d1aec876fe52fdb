#pragma once

#include "engine/lua/StateCore.h"

#include <memory>
#include <vector>

namespace engine::lua {

class Value;

namespace detail {
// One registry slot. Copies of a reference share the node; the last one queues the slot for
// release on the main thread's next safe point.
struct RefNode {
    std::shared_ptr<StateCore> core;
    int ref = LUA_NOREF;
    uint64_t generation = 0;
    bool warnedDead = false;
    ~RefNode();
};
}  // namespace detail

// A script value kept alive from C++ (a registry reference). Belongs to the state that made it:
// once that state is closed the reference is dead and using it does nothing.
class LuaRef {
public:
    LuaRef() = default;

    // References the value at `index` of L's stack (nil gives an empty reference).
    static LuaRef FromStack(lua_State* L, int index);

    bool empty() const { return !m_node; }
    // True while the owning state is open.
    bool alive() const {
        return m_node && m_node->ref != LUA_NOREF && m_node->core->L != nullptr &&
               m_node->core->generation == m_node->generation;
    }
    explicit operator bool() const { return alive(); }
    uint64_t generation() const { return m_node ? m_node->generation : 0; }
    int type() const;  // LUA_T* of the value, LUA_TNONE when dead or empty

    // Pushes the value onto L (a thread of the owning state); pushes nil when dead, empty or
    // made by another state. Returns whether the value was pushed.
    bool Push(lua_State* L) const;

    // Releases the registry slot now when no script call is running, otherwise at the next
    // safe point; this reference (and its copies) become empty.
    void Dispose();
    // Queues the slot for release at the state's next release step (looper or full collection);
    // until then this reference and its copies still reach the value, afterwards they call nothing.
    void QueueRelease();
    // Releases the registry slot now, even inside a script call (the value itself stays alive
    // while the script still holds it); this reference (and its copies) become empty.
    void ReleaseNow();

    // Same registry slot.
    friend bool operator==(const LuaRef& a, const LuaRef& b) { return a.m_node == b.m_node; }
    // Same script value (raw equality), false when either is dead.
    bool SameValue(const LuaRef& other) const;

protected:
    // Logs, once per reference, that its state is gone; false when the call must not happen.
    bool CheckAlive(const char* what) const;
    detail::StateCore* core() const { return m_node ? m_node->core.get() : nullptr; }

    std::shared_ptr<detail::RefNode> m_node;
};

// A script function.
class LuaFunctionRef : public LuaRef {
public:
    LuaFunctionRef() = default;
    static LuaFunctionRef FromStack(lua_State* L, int index);

    // Calls the function with the arguments in order and returns all its results (empty when it
    // returns none). A script error comes back as LuaError. A dead reference calls nothing.
    std::vector<Value> Call(const std::vector<Value>& args) const;
    // Without arguments (an overload rather than a default: Value is incomplete here).
    std::vector<Value> Call() const;

    // Typed call: R is void, one type, or std::tuple<...> for several results (converted as
    // State::Call converts them).
    template <class R = void, class... A>
    R Invoke(const A&... args) const;

private:
    explicit LuaFunctionRef(LuaRef r) : LuaRef(std::move(r)) {}
};

// A script table.
class LuaTableRef : public LuaRef {
public:
    LuaTableRef() = default;
    static LuaTableRef FromStack(lua_State* L, int index);

    // Raw field access by name; a missing field reads as nil / an empty reference.
    Value Get(const std::string& key) const;
    void Set(const std::string& key, const Value& value) const;
    template <class T>
    T GetAs(const std::string& key) const;

    // Looks up `name` (not raw: metatables count) and calls it when it is a function, with the
    // table itself as the first argument when `withSelf`. Missing: returns an empty result.
    std::vector<Value> CallMember(const std::string& name, const std::vector<Value>& args, bool withSelf) const;

private:
    explicit LuaTableRef(LuaRef r) : LuaRef(std::move(r)) {}
};

}  // namespace engine::lua

#include "engine/lua/Stack.h"
