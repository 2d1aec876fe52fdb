#pragma once

#include "engine/lua/LuaError.h"
#include "engine/lua/LuaRef.h"
#include "engine/lua/Stack.h"
#include "engine/lua/Value.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine::lua {

template <class R>
using CallResult = std::conditional_t<std::is_void_v<R>, bool, std::optional<R>>;

// One LuaJIT state with the standard libraries. Script errors that reach C++ are LuaError
// exceptions. Main thread only.
class State {
public:
    // Reads a script file for `require` and DoFile. Modules arrive with dots turned into "/"
    // and no extension ("app/battle/BattleScript"); DoFile names arrive as given. A miss
    // returns nothing and may append "\n\tno file '...'" lines to `searched`.
    using Reader = std::function<std::optional<std::string>(const std::string& fileName, std::string& searched)>;

    State();
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    lua_State* L() const { return m_core->L; }
    bool IsOpen() const { return m_core->L != nullptr; }
    // Unique per state made in this run; references carry the generation of their state.
    uint64_t generation() const { return m_core->generation; }
    detail::StateCore* core() const { return m_core.get(); }

    void SetReader(Reader reader) { m_reader = std::move(reader); }
    const Reader& reader() const { return m_reader; }
    // Reads `<folder>/<name>` with ".lua" appended when missing.
    static Reader FolderReader(std::filesystem::path folder);

    // Runs a chunk under `chunkName` and returns its results.
    std::vector<Value> DoString(std::string_view code, const std::string& chunkName = "chunk");
    // Runs a script file read through the reader; a missing file raises LuaError
    // "cannot open <name>: No such file or directory" and where the reader looked.
    std::vector<Value> DoFile(const std::string& fileName);
    // The script's require of `moduleName`, its value converted to T.
    template <class T>
    T Require(const std::string& moduleName);

    // The function at a dotted path ("uilogic.OnShowUI": the global, then each field). A miss
    // logs "Lua function <name> not exists" at information level.
    LuaFunctionRef GetFunction(std::string_view dottedName);
    // Calls the function at a dotted path. Nothing (no call) when it does not exist; nothing
    // when it returns no values; otherwise all results in order.
    std::optional<std::vector<Value>> CallFunction(std::string_view dottedName, const std::vector<Value>& args);
    // Typed form: R is void (returns whether the function exists), one type, or a tuple.
    // Numbers, texts and booleans convert as the script language converts them; results of
    // other types that do not match read as default values.
    template <class R = void, class... A>
    CallResult<R> Call(std::string_view dottedName, const A&... args);

    // Opens a native library: calls `open` with the name; its first result, when there is one,
    // becomes package.loaded[name] unless the library stored itself there.
    void OpenLibrary(const char* name, lua_CFunction open);
    // package.preload[name] = loader.
    void AddPreload(const char* name, lua_CFunction loader);

    // Globals.
    template <class T>
    void SetGlobal(const char* name, const T& value);
    template <class T>
    T GetGlobal(const char* name);

    // Runs the runtime's own scripts (the module `entry`, read through the reader) and keeps
    // its tick functions and value types.
    void Start(const std::string& entry = "runebind");
    bool started() const { return m_started; }
    // The ticks the looper drives; the scripts see them as UpdateBeat, LateUpdateBeat and
    // FixedUpdateBeat.
    void Tick(double deltaTime, double unscaledDeltaTime);
    void LateTick();
    void FixedTick(double fixedDeltaTime);

    // A safe point: releases the references queued for release.
    void ReleaseQueued();
    // A full collection of the script heap.
    void Collect();
    // Closes the state; every reference made in it is dead afterwards. Refused (logged) while
    // a script call is running.
    void Close();

private:
    bool PushFunction(lua_State* L, std::string_view dottedName);
    void KeepTick(const LuaTableRef& ticks, const char* name, LuaFunctionRef& out);
    static int Searcher(lua_State* L);

    // Dotted names split into interned keys (registry slots), one entry per name: an
    // open-addressing table, since every call by name looks its name up.
    class NameCache {
    public:
        // The keys of `name`, or null when it has no entry yet.
        const std::vector<int>* Find(std::string_view name) const;
        const std::vector<int>& Add(std::string_view name, std::vector<int> keys);
        void Clear();

    private:
        struct Entry {
            std::string name;
            uint64_t hash;
            std::vector<int> keys;
        };
        static uint64_t Hash(std::string_view s);
        void Grow();
        std::vector<Entry> m_entries;
        std::vector<int32_t> m_slots;  // index into m_entries, -1 when free; size a power of two
    };

    std::shared_ptr<detail::StateCore> m_core;
    Reader m_reader;
    NameCache m_lookup;
    bool m_started = false;
    LuaFunctionRef m_update;
    LuaFunctionRef m_lateUpdate;
    LuaFunctionRef m_fixedUpdate;
};

template <class T>
T State::Require(const std::string& moduleName) {
    if (!IsOpen()) return T{};
    detail::CallFrame frame(m_core.get());
    lua_State* L = frame.L();
    lua_getglobal(L, "require");
    lua_pushlstring(L, moduleName.data(), moduleName.size());
    frame.Call(1, 1);
    return detail::ReadOne<T>(L, frame.first());
}

template <class R, class... A>
CallResult<R> State::Call(std::string_view dottedName, const A&... args) {
    if (!IsOpen()) return CallResult<R>{};
    detail::CallFrame frame(m_core.get(), static_cast<int>(sizeof...(A)) + 4);
    lua_State* L = frame.L();
    if (!PushFunction(L, dottedName)) return CallResult<R>{};
    (detail::PushArg(L, args), ...);
    frame.Call(static_cast<int>(sizeof...(A)), detail::Results<R>::count);
    if constexpr (std::is_void_v<R>) return true;
    else return CallResult<R>(detail::ReadResults<R>::Read(L, frame.first()));
}

template <class T>
void State::SetGlobal(const char* name, const T& value) {
    if (!IsOpen()) return;
    lua_State* L = m_core->L;
    lua_pushstring(L, name);
    detail::PushArg(L, value);
    lua_rawset(L, LUA_GLOBALSINDEX);
}

template <class T>
T State::GetGlobal(const char* name) {
    if (!IsOpen()) return T{};
    lua_State* L = m_core->L;
    lua_pushstring(L, name);
    lua_rawget(L, LUA_GLOBALSINDEX);
    T v = detail::ReadOne<T>(L, -1);
    lua_pop(L, 1);
    return v;
}

}  // namespace engine::lua
