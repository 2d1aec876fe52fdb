/*
 * Lets script coroutines wait on engine events by pairing each wait with an engine routine on one
 * host behaviour. A wait global records the running coroutine in the bridge's pending map, starts
 * WaitRoutine on the host and yields; once the awaited event arrives, that routine takes the entry
 * out and resumes the coroutine. The globals that need the bridge share it through their first
 * upvalue, and a per-wait id tells a routine whether the entry it finds is still its own. Register
 * must run on an open state before scripts can use any of this.
 */
#include "engine/lua/LuaCoroutines.h"

#include "engine/base/Debug.h"
#include "engine/lua/State.h"
#include "engine/scene/AsyncOperation.h"

#include <string>
#include <unordered_map>

namespace engine::lua {

namespace {

constexpr const char* kWrapperMeta = "engine.lua.routine";

enum class WaitKind { Seconds, FixedUpdate, EndOfFrame, NextFrame, Operation, Wrapped };

// One per registration: the host and the script coroutines waiting on it.
struct Bridge {
    // Shared ownership keeps the core readable after the state closes; ResumeThread then sees a
    // null L and does nothing.
    std::shared_ptr<detail::StateCore> core;
    Ref<Behaviour> host;
    struct Pending {
        LuaRef thread;
        // Filled in only after StartCoroutine has returned, so it is still empty while the routine
        // first runs.
        Coroutine routine;
        uint64_t id = 0;
    };
    // Keyed by the waiting coroutine; the id tells a later wait of the same coroutine apart.
    std::unordered_map<const void*, Pending> pending;
    uint64_t nextId = 1;
};
using BridgePtr = std::shared_ptr<Bridge>;

// Drops the pending entry when its routine ends, however it ends (resumed, stopped, or its
// host destroyed).
struct PendingGuard {
    BridgePtr bridge;
    const void* key;
    uint64_t id;
    // The id check protects a newer wait. If wait 5 resumes the script and the script at once
    // waits again as 6 under the same key, the ending routine 5 finds id 6 and leaves it alone.
    ~PendingGuard() {
        auto it = bridge->pending.find(key);
        if (it != bridge->pending.end() && it->second.id == id) bridge->pending.erase(it);
    }
};

void ResumeThread(detail::StateCore* core, const LuaRef& thread) {
    if (!thread.alive() || !core->L) return;
    lua_State* L = detail::CallThread(core);
    lua_checkstack(L, 2);
    thread.Push(L);
    lua_State* co = lua_tothread(L, -1);
    lua_pop(L, 1);  // the reference keeps the coroutine alive
    // Only a coroutine suspended in a yield may be resumed; one that has finished or failed has
    // another status and is left as it is.
    if (!co || lua_status(co) != LUA_YIELD) return;
    lua_settop(co, 0);
    int status;
    {
        // While depth is above zero, LuaRef::Dispose queues registry slots instead of freeing them
        // under the running script.
        ++core->depth;
        detail::RunningScope scope(co);
        status = lua_resume(co, 0);
        --core->depth;
    }
    if (status == 0 || status == LUA_YIELD) {
        // Whatever the coroutine returned or yielded is dropped. If it yielded by other means than
        // a wait global, nothing here resumes it again.
        lua_settop(co, 0);
        return;
    }
    size_t n = 0;
    const char* m = lua_tolstring(co, -1, &n);
    std::string message = m ? std::string(m, n) : std::string("(error object is not a string)");
    // A failed resume does not unwind the coroutine's stack, so the traceback can still be read
    // from co; the text is built on L.
    luaL_traceback(L, co, nullptr, 0);
    std::string traceback = lua_tostring(L, -1);
    lua_pop(L, 1);
    Debug::LogException(message, traceback);
}

void Resume(const BridgePtr& b, const void* key, uint64_t id) {
    auto it = b->pending.find(key);
    if (it == b->pending.end() || it->second.id != id) return;
    // The entry is taken out before the script runs, because the script may start its next wait
    // under the same key and change the map.
    LuaRef thread = std::move(it->second.thread);
    b->pending.erase(it);
    ResumeThread(b->core.get(), thread);
}

// Parameters are taken by value so that they live in the routine's frame across the suspension.
Routine WaitRoutine(BridgePtr b, const void* key, uint64_t id, WaitKind kind, float seconds, LuaFunctionRef step,
                    std::shared_ptr<AsyncOperation> op) {
    // Being a local of the routine's frame, the guard also runs when the frame is destroyed while
    // suspended.
    PendingGuard guard{b, key, id};
    switch (kind) {
        case WaitKind::Seconds: co_await WaitSeconds(seconds); break;
        case WaitKind::FixedUpdate: co_await NextFixedUpdate(); break;
        case WaitKind::EndOfFrame: co_await EndOfFrame(); break;
        case WaitKind::NextFrame: co_await NextFrame(); break;
        case WaitKind::Operation: co_await op; break;
        case WaitKind::Wrapped: co_await LuaCoroutines::Wrap(std::move(step)); break;
    }
    Resume(b, key, id);
}

BridgePtr BridgeOf(lua_State* L) { return *static_cast<BridgePtr*>(lua_touserdata(L, lua_upvalueindex(1))); }

// Suspends the running coroutine until the wait, run as a routine of the host, is over.
int StartWait(lua_State* L, const char* name, WaitKind kind, float seconds = 0, LuaFunctionRef step = {},
              std::shared_ptr<AsyncOperation> op = nullptr) {
    BridgePtr b = BridgeOf(L);
    detail::RunningScope scope(L);
    // lua_pushthread returns 1 for the main thread, which cannot yield.
    if (lua_pushthread(L)) detail::RaiseError(L, std::string(name) + " must be called inside a coroutine");
    Behaviour* host = b->host.get();
    if (!host) detail::RaiseError(L, std::string(name) + ": the coroutine host is gone");
    // The registry reference keeps the coroutine from being collected while it waits, even if the
    // script holds it nowhere else.
    LuaRef thread = LuaRef::FromStack(L, -1);
    lua_pop(L, 1);
    const void* key = L;
    uint64_t id = b->nextId++;
    // The entry must exist before the routine starts, since Resume and the guard look it up by key
    // and id.
    b->pending[key] = Bridge::Pending{std::move(thread), Coroutine(), id};
    Coroutine handle = host->StartCoroutine(WaitRoutine(b, key, id, kind, seconds, std::move(step), std::move(op)));
    // Looked up again because the start may have run code that removed the entry or changed the
    // map.
    auto it = b->pending.find(key);
    bool ours = it != b->pending.end() && it->second.id == id;
    if (!handle) {
        // A routine that never started has no guard to clear its entry, so it is removed here.
        if (ours) b->pending.erase(it);
        detail::RaiseError(L, std::string(name) + ": the coroutine host is not active");
    }
    if (ours) it->second.routine = handle;
    return lua_yield(L, 0);
}

int WaitForSecondsFn(lua_State* L) {
    lua_Number t = luaL_checknumber(L, 1);
    return StartWait(L, "WaitForSeconds", WaitKind::Seconds, detail::NumberTo<float>(t));
}

int WaitForFixedUpdateFn(lua_State* L) { return StartWait(L, "WaitForFixedUpdate", WaitKind::FixedUpdate); }

int WaitForEndOfFrameFn(lua_State* L) { return StartWait(L, "WaitForEndOfFrame", WaitKind::EndOfFrame); }

int YieldFn(lua_State* L) {
    // The order of tests decides the meaning: a wrapped routine, then an operation, then one frame
    // for everything else. Yield(5) therefore waits one frame, not five. The reference is copied,
    // so the wait does not depend on the wrapper userdata staying alive.
    if (auto* wrapped = static_cast<LuaFunctionRef*>(luaL_testudata(L, 1, kWrapperMeta)))
        return StartWait(L, "Yield", WaitKind::Wrapped, 0, *wrapped);
    if (!lua_isnoneornil(L, 1) && Stack<std::shared_ptr<AsyncOperation>>::Is(L, 1))
        return StartWait(L, "Yield", WaitKind::Operation, 0, {}, Stack<std::shared_ptr<AsyncOperation>>::Get(L, 1));
    return StartWait(L, "Yield", WaitKind::NextFrame);
}

int StopCoroutineFn(lua_State* L) {
    if (lua_isnoneornil(L, 1)) return 0;
    lua_State* co = lua_tothread(L, 1);
    if (!co) detail::RaiseError(L, "StopCoroutine expects a coroutine");
    {
        BridgePtr b = BridgeOf(L);
        auto it = b->pending.find(co);
        if (it != b->pending.end()) {
            // The handle is copied and the entry erased before the stop, so neither Resume nor the
            // guard finds anything left to act on.
            Coroutine handle = it->second.routine;
            b->pending.erase(it);
            if (Behaviour* host = b->host.get()) host->StopCoroutine(handle);
        }
    }
    // The runtime's own waits forget it too.
    lua_getglobal(L, "package");
    // Reading package.loaded does not load the module; if it was never required, this step is
    // skipped.
    lua_getfield(L, -1, "loaded");
    lua_getfield(L, -1, "runebind.coroutines");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "Forget");
        if (lua_isfunction(L, -1)) {
            lua_pushvalue(L, 1);
            lua_call(L, 1, 0);
        }
    }
    return 0;
}

int WrapLuaCoroutineFn(lua_State* L) {
    luaL_checktype(L, 1, LUA_TFUNCTION);
    void* mem = lua_newuserdata(L, sizeof(LuaFunctionRef));
    // Userdata memory is raw, so the reference is constructed in place, and before the metatable
    // with its __gc is attached.
    new (mem) LuaFunctionRef(LuaFunctionRef::FromStack(L, 1));
    luaL_getmetatable(L, kWrapperMeta);
    lua_setmetatable(L, -2);
    return 1;
}

int WrapperGc(lua_State* L) {
    // Lua frees the bytes itself; only the destructor has to be run here.
    static_cast<LuaFunctionRef*>(lua_touserdata(L, 1))->~LuaFunctionRef();
    return 0;
}

int BridgeGc(lua_State* L) {
    // Gives up one share only; wait routines still in progress hold their own.
    static_cast<BridgePtr*>(lua_touserdata(L, 1))->~BridgePtr();
    return 0;
}

// Follows Lua's rule, so a step that returns 0 or an empty string counts as true and is called
// again.
bool Truthy(const Value& v) {
    if (v.type() == Value::Type::Nil) return false;
    if (v.type() == Value::Type::Boolean) return v.AsBool();
    return true;
}

}  // namespace

Routine LuaCoroutines::Wrap(LuaFunctionRef step) {
    while (true) {
        // Stays false when the step throws LuaError, so a failing step is logged once and ends the
        // routine.
        bool more = false;
        try {
            more = Truthy(step.Invoke<Value>());
        } catch (const LuaError& e) {
            Debug::LogException(e.what(), e.traceback());
        }
        if (!more) co_return;
        co_await NextFrame();
    }
}

void LuaCoroutines::Register(State& state, Behaviour* host) {
    lua_State* L = state.L();
    if (!L) return;
    lua_checkstack(L, 6);
    // Returns 0 when the name is already registered, so a repeated Register keeps the existing
    // metatable; the table is pushed either way.
    if (luaL_newmetatable(L, kWrapperMeta)) {
        lua_pushcfunction(L, &WrapperGc);
        lua_setfield(L, -2, "__gc");
    }
    lua_pop(L, 1);

    auto bridge = std::make_shared<Bridge>();
    bridge->core = state.core()->shared_from_this();
    bridge->host = host;
    void* mem = lua_newuserdata(L, sizeof(BridgePtr));
    new (mem) BridgePtr(std::move(bridge));
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, &BridgeGc);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);

    static const luaL_Reg globals[] = {
        {"WaitForSeconds", &WaitForSecondsFn},       {"WaitForFixedUpdate", &WaitForFixedUpdateFn},
        {"WaitForEndOfFrame", &WaitForEndOfFrameFn}, {"Yield", &YieldFn},
        {"StopCoroutine", &StopCoroutineFn},
    };
    for (const luaL_Reg& g : globals) {
        lua_pushstring(L, g.name);
        // Each closure gets the same userdata as upvalue 1, which is where BridgeOf looks. After
        // the final pop the closures alone keep it reachable.
        lua_pushvalue(L, -2);
        lua_pushcclosure(L, g.func, 1);
        // A raw set bypasses any __newindex on the globals table.
        lua_rawset(L, LUA_GLOBALSINDEX);
    }
    lua_pop(L, 1);
    lua_pushstring(L, "WrapLuaCoroutine");
    lua_pushcfunction(L, &WrapLuaCoroutineFn);
    lua_rawset(L, LUA_GLOBALSINDEX);
}

}  // namespace engine::lua
