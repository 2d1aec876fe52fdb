/*
 * Keeps script values reachable from C++ through registry slots and gives the slots back without
 * disturbing running scripts. FromStack takes a slot and puts it in a node that copies share, so
 * disposing of one copy kills them all. Reads and calls first check that the owning state is open
 * and of the same generation. A slot is freed at once or queued on the core, depending on the
 * release method and on whether a script is running.
 */
#include "engine/lua/LuaRef.h"

#include "engine/base/Debug.h"
#include "engine/lua/Value.h"
#include "engine/lua/internal/PendingRelease.h"

namespace engine::lua {

namespace detail {

RefNode::~RefNode() {
    // Dispose and ReleaseNow set ref to LUA_NOREF, so a slot they have handled is not released a
    // second time here.
    if (ref != LUA_NOREF && ref != LUA_REFNIL && core && core->L) core->QueueRelease(ref);
}

}  // namespace detail

LuaRef LuaRef::FromStack(lua_State* L, int index) {
    LuaRef r;
    if (lua_isnoneornil(L, index)) return r;
    detail::StateCore* core = detail::CoreOf(L);
    // luaL_ref pops what it stores, so a copy is pushed and the caller's stack ends up unchanged.
    lua_pushvalue(L, index);
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    auto node = std::make_shared<detail::RefNode>();
    node->core = core->shared_from_this();
    node->ref = ref;
    node->generation = core->generation;
    r.m_node = std::move(node);
    return r;
}

int LuaRef::type() const {
    if (!alive()) return LUA_TNONE;
    lua_State* L = detail::CallThread(core());
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_node->ref);
    int t = lua_type(L, -1);
    lua_pop(L, 1);
    return t;
}

bool LuaRef::Push(lua_State* L) const {
    // A slot number means something only in its own registry: slot 7 of another state would be an
    // unrelated value. One value is pushed in either case, so callers can count on the stack
    // height.
    if (!alive() || detail::CoreOf(L) != m_node->core.get()) {
        lua_pushnil(L);
        return false;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_node->ref);
    return true;
}

void LuaRef::Dispose() {
    if (!m_node) return;
    std::shared_ptr<detail::RefNode> node = std::move(m_node);
    if (node->ref == LUA_NOREF || node->ref == LUA_REFNIL) return;
    detail::StateCore* c = node->core.get();
    if (c->L) {
        if (c->depth == 0) luaL_unref(c->L, LUA_REGISTRYINDEX, node->ref);
        else c->QueueRelease(node->ref);
    }
    // Marks the shared node, which makes the remaining copies dead as well.
    node->ref = LUA_NOREF;
}

void LuaRef::QueueRelease() {
    // The value stays reachable through this reference until the release step.
    if (!m_node || m_node->ref == LUA_NOREF || m_node->ref == LUA_REFNIL || !m_node->core->L) return;
    detail::QueueNodeRelease(m_node->core.get(), m_node);
}

void LuaRef::ReleaseNow() {
    if (!m_node) return;
    std::shared_ptr<detail::RefNode> node = std::move(m_node);
    if (node->ref == LUA_NOREF || node->ref == LUA_REFNIL) return;
    // Unlike Dispose, this does not look at depth.
    if (node->core->L) luaL_unref(node->core->L, LUA_REGISTRYINDEX, node->ref);
    node->ref = LUA_NOREF;
}

bool LuaRef::SameValue(const LuaRef& other) const {
    if (!alive() || !other.alive() || core() != other.core()) return false;
    if (m_node == other.m_node) return true;
    lua_State* L = detail::CallThread(core());
    // Every FromStack call takes a new slot, so two references to one table differ under
    // operator== yet match here. NaN is the exception: it matches through a shared node but not
    // through two slots.
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_node->ref);
    lua_rawgeti(L, LUA_REGISTRYINDEX, other.m_node->ref);
    bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same;
}

bool LuaRef::CheckAlive(const char* what) const {
    // Empty and disposed references fail silently; only a closed state is worth a warning.
    if (!m_node || m_node->ref == LUA_NOREF) return false;
    if (m_node->core->L && m_node->core->generation == m_node->generation) return true;
    if (!m_node->warnedDead) {
        // The flag lives in the shared node, so all copies together warn once.
        m_node->warnedDead = true;
        Debug::LogWarning(std::string("script ") + what + " used after its script state was closed");
    }
    return false;
}

LuaFunctionRef LuaFunctionRef::FromStack(lua_State* L, int index) {
    // Tables with a __call metamethod are refused too and give an empty reference.
    if (!lua_isfunction(L, index)) return {};
    return LuaFunctionRef(LuaRef::FromStack(L, index));
}

std::vector<Value> LuaFunctionRef::Call() const { return Call(std::vector<Value>{}); }

std::vector<Value> LuaFunctionRef::Call(const std::vector<Value>& args) const {
    std::vector<Value> results;
    if (!CheckAlive("function")) return results;
    detail::CallFrame frame(core());
    lua_State* L = frame.L();
    lua_checkstack(L, static_cast<int>(args.size()) + 4);
    Push(L);
    for (const Value& a : args) a.Push(L);
    frame.Call(static_cast<int>(args.size()), LUA_MULTRET);
    int n = frame.resultCount();
    results.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) results.push_back(Value::FromStack(L, frame.first() + i));
    return results;
}

LuaTableRef LuaTableRef::FromStack(lua_State* L, int index) {
    if (!lua_istable(L, index)) return {};
    return LuaTableRef(LuaRef::FromStack(L, index));
}

Value LuaTableRef::Get(const std::string& key) const {
    if (!alive()) return Value();
    lua_State* L = detail::CallThread(core());
    lua_checkstack(L, 3);
    Push(L);
    lua_pushlstring(L, key.data(), key.size());
    // A raw read ignores __index, so inherited fields come back as nil.
    lua_rawget(L, -2);
    Value v = Value::FromStack(L, -1);
    lua_pop(L, 2);
    return v;
}

void LuaTableRef::Set(const std::string& key, const Value& value) const {
    if (!CheckAlive("table")) return;
    lua_State* L = detail::CallThread(core());
    lua_checkstack(L, 4);
    Push(L);
    lua_pushlstring(L, key.data(), key.size());
    value.Push(L);
    // With key and value pushed above it, the table is at -3. Setting nil removes the field.
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

std::vector<Value> LuaTableRef::CallMember(const std::string& name, const std::vector<Value>& args,
                                           bool withSelf) const {
    std::vector<Value> results;
    if (!CheckAlive("table")) return results;
    detail::CallFrame frame(core());
    lua_State* L = frame.L();
    lua_checkstack(L, static_cast<int>(args.size()) + 6);
    Push(L);
    int t = lua_gettop(L);
    lua_pushlstring(L, name.data(), name.size());
    detail::SafeGetField(L, t);
    // A missing member looks the same to the caller as a function that returned nothing.
    if (!lua_isfunction(L, -1)) return results;
    // With the table in slot 1 and two arguments, the stack becomes function, table, a, b when
    // withSelf is set, and nargs is 3.
    lua_replace(L, t);  // the function takes the table's slot; the table is pushed again as self
    int nargs = static_cast<int>(args.size());
    if (withSelf) {
        Push(L);
        ++nargs;
    }
    for (const Value& a : args) a.Push(L);
    frame.Call(nargs, LUA_MULTRET);
    int n = frame.resultCount();
    for (int i = 0; i < n; ++i) results.push_back(Value::FromStack(L, frame.first() + i));
    return results;
}

}  // namespace engine::lua
