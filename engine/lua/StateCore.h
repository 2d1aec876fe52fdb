#pragma once
// Internals shared by a script state, its references and the binding layer.

#include <lua.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine::lua {
class State;
}

namespace engine::lua::detail {

struct ClassRecord;

// Script value types the runtime scripts define (tables with a metatable each).
enum class ScriptValueKind : int { Vector2, Vector3, Vector4, Quaternion, Color, Count };

// Everything of one script state that outlives the state itself: references hold it to learn
// that their state is gone.
struct StateCore : std::enable_shared_from_this<StateCore> {
    lua_State* L = nullptr;  // null once the state is closed
    uint64_t generation = 0;
    State* owner = nullptr;
    void* allocUd = nullptr;  // the allocator's data: unique per state, shared by its threads

    // C++ -> script entries currently running; references are released only at depth 0.
    int depth = 0;
    std::vector<int> releaseQueue;

    // Registry slots of the state's fixed helpers.
    int errorHandlerRef = LUA_NOREF;
    int objectCacheRef = LUA_NOREF;  // weak-valued: object handle -> its one userdata
    int callableMetatableRef = LUA_NOREF;
    int indexFactoryRef = LUA_NOREF;     // Lua makers of the __index / __newindex functions of
    int newindexFactoryRef = LUA_NOREF;  // instances and of class tables
    int classIndexFactoryRef = LUA_NOREF;
    int classNewindexFactoryRef = LUA_NOREF;
    int valueMetatableRef[static_cast<int>(ScriptValueKind::Count)] = {LUA_NOREF, LUA_NOREF, LUA_NOREF,
                                                                      LUA_NOREF, LUA_NOREF};
    const void* valueMetatable[static_cast<int>(ScriptValueKind::Count)] = {};
    int valueKeyRef[8] = {LUA_NOREF, LUA_NOREF, LUA_NOREF, LUA_NOREF,
                         LUA_NOREF, LUA_NOREF, LUA_NOREF, LUA_NOREF};  // "x".. "w", "r".. "a"

    // The userdata of recently pushed objects, by handle: a direct-mapped memo in front of the
    // weak cache. Each entry pins its userdata (a fixed registry slot) until it is replaced.
    struct ObjectMemo {
        const void* handle = nullptr;
        int ref = LUA_NOREF;
    };
    static constexpr size_t kObjectMemoSize = 64;
    ObjectMemo objectMemo[kObjectMemoSize];

    // Traceback of the last error, written by the error handler.
    std::string lastTraceback;

    // Bound classes.
    std::vector<std::unique_ptr<ClassRecord>> classes;
    std::vector<ClassRecord*> classBySlot;
    std::unordered_map<std::type_index, ClassRecord*> classByType;

    ClassRecord* ClassForSlot(int slot) const {
        return slot < static_cast<int>(classBySlot.size()) ? classBySlot[static_cast<size_t>(slot)] : nullptr;
    }

    // Releases the queued references when no script call is running.
    void DrainReleases();
    void QueueRelease(int ref);
};

// t[k] with the table at `index` and the key on top, replaced by the value. Raw when the table
// has no metatable; a metamethod runs protected, and an error in it reads as nil.
void SafeGetField(lua_State* L, int index);
// The same with the key in a registry slot, faster when the raw lookup hits.
void GetFieldByRef(lua_State* L, int index, int keyRef);

// Any lua_State of a state (its coroutines included) finds the state's core through the
// allocator data; the last answer is kept since nearly every lookup repeats it.
struct CoreCache {
    void* ud = nullptr;
    StateCore* core = nullptr;
};
inline CoreCache g_coreCache;
StateCore* FindCore(void* ud);
void AddCore(void* ud, StateCore* core);
void RemoveCore(void* ud);

inline StateCore* CoreOf(lua_State* L) {
    void* ud = nullptr;
    lua_getallocf(L, &ud);
    if (ud == g_coreCache.ud) return g_coreCache.core;
    return FindCore(ud);
}

// A small integer per C++ type, the index of its class in every state.
int NextTypeSlot();
template <class T>
int TypeSlot() {
    static const int slot = NextTypeSlot();
    return slot;
}

// The lua_State whose script is running right now (innermost), for the engine log's stack
// text and for calls made from inside a script call. Main thread only.
inline lua_State* g_running = nullptr;

struct RunningScope {
    lua_State* prev;
    explicit RunningScope(lua_State* L) : prev(g_running) { g_running = L; }
    ~RunningScope() { g_running = prev; }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;
};

// The thread to run a call of `core` on: the running thread when it belongs to the same state.
inline lua_State* CallThread(StateCore* core) {
    if (g_running && CoreOf(g_running) == core) return g_running;
    return core->L;
}

}  // namespace engine::lua::detail
