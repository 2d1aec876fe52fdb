/*
 * Creates, serves and closes a LuaJIT state, and turns script failures into C++ exceptions. The
 * constructor registers the state's core under its allocator data, then fills the Lua registry
 * with helpers that other code reaches by reference number. Calls run inside a CallFrame: it puts
 * the error handler on the stack, the callee and arguments go above it, Call runs them protected,
 * and results must be read before the frame ends. Dotted names pass through a cache of registry
 * keys and are resolved afresh at each call. A state that failed to open or was closed has a null
 * L, which callers test through IsOpen.
 */
#include "engine/lua/State.h"
#include "engine/lua/internal/PendingRelease.h"

#include "engine/base/Debug.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace engine::lua {

namespace detail {

namespace {

// Incremented before use, so the first usable state gets generation 1 and no open state carries 0.
uint64_t g_generation = 0;
// Open states keyed by allocator data, which a state shares with its coroutines, so a lookup works
// from whichever thread is running. The core pointers are not owned; Close removes the entry.
std::vector<CoreCache> g_cores;

// Makers of the member lookup functions. Plain Lua so that the JIT compiles the lookups
// together with the script code around them.
constexpr const char* kIndexMaker = R"(
local methods, getters = ...
return function(self, k)
  local m = methods[k]
  if m ~= nil then return m end
  local g = getters[k]
  if g ~= nil then return g(self) end
  return nil
end
)";
// A key without a setter goes to fail even when it has a getter; nothing is stored on the object
// itself.
constexpr const char* kNewindexMaker = R"(
local setters, fail = ...
return function(self, k, v)
  local s = setters[k]
  if s ~= nil then return s(self, v) end
  return fail(self, k)
end
)";
constexpr const char* kClassIndexMaker = R"(
local staticGetters, statics, methods = ...
return function(t, k)
  local g = staticGetters[k]
  if g ~= nil then return g() end
  local s = statics[k]
  if s ~= nil then return s end
  return methods[k]
end
)";
// Keys with a getter but no setter are refused; unknown keys are stored on the class table. That
// store needs rawset, since a plain t[k] = v on an absent key would enter this same function
// again.
constexpr const char* kClassNewindexMaker = R"(
local staticSetters, staticGetters, fail = ...
local rawset = rawset
return function(t, k, v)
  local s = staticSetters[k]
  if s ~= nil then return s(v) end
  if staticGetters[k] ~= nil then return fail(t, k) end
  rawset(t, k, v)
end
)";

// Message handler for lua_pcall. It runs before the stack unwinds, while the failing frames can
// still be listed. A handler hands back one value, so the message is the result and the traceback
// travels through the core, where CallFrame::Call collects it.
int ErrorHandler(lua_State* L) {
    StateCore* core = CoreOf(L);
    // Numbers count as strings here, so error(42) keeps its value and only tables, nil, booleans
    // and the like need a text made for them.
    if (!lua_isstring(L, 1)) {
        if (luaL_callmeta(L, 1, "__tostring") && lua_isstring(L, -1)) {
            lua_replace(L, 1);
        } else {
            // A __tostring that gave a non-string has left its result on the stack; cutting back
            // to one slot drops it.
            lua_settop(L, 1);
            lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
            lua_replace(L, 1);
        }
    }
    // Level 1 leaves out this handler, which is level 0.
    luaL_traceback(L, L, nullptr, 1);
    size_t n = 0;
    const char* s = lua_tolstring(L, -1, &n);
    if (core) core->lastTraceback.assign(s ? s : "", n);
    lua_settop(L, 1);
    return 1;
}

// Copies the text out, so the caller may pop the value afterwards. A number at the index is
// converted to a string in place.
std::string ErrorText(lua_State* L, int index) {
    size_t n = 0;
    const char* s = lua_tolstring(L, index, &n);
    if (s) return std::string(s, n);
    return std::string("(error object is a ") + luaL_typename(L, index) + " value)";
}

// Leaves the running thread's stack as it found it, because this can be called in the middle of a
// native function that still uses its slots. Gives an empty text when no script runs.
std::string RunningTraceback() {
    lua_State* L = g_running;
    if (!L) return std::string();
    lua_checkstack(L, 2);
    luaL_traceback(L, L, nullptr, 1);
    size_t n = 0;
    const char* s = lua_tolstring(L, -1, &n);
    std::string text(s ? s : "", n);
    lua_pop(L, 1);
    return text;
}

int LogScriptException(lua_State* L) {
    size_t n = 0, m = 0;
    const char* message = luaL_optlstring(L, 1, "", &n);
    const char* stack = luaL_optlstring(L, 2, "", &m);
    Debug::LogException(std::string_view(message, n), std::string_view(stack, m));
    return 0;
}

// "runebind.native": what the runtime scripts need from the engine.
int OpenRuntimeNatives(lua_State* L) {
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, &LogScriptException);
    lua_setfield(L, -2, "logException");
    return 1;
}

// Compiles the source without running it and keeps the resulting function in the registry. Its
// `...` parameters are supplied by whoever calls it later, so one compiled maker can serve many
// classes. A failure is logged and gives LUA_NOREF.
int MakeRef(lua_State* L, const char* source, const char* chunkName) {
    if (luaL_loadbuffer(L, source, std::char_traits<char>::length(source), chunkName) != 0) {
        Debug::LogError("script state set-up failed: " + ErrorText(L, -1));
        lua_pop(L, 1);
        return LUA_NOREF;
    }
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

}  // namespace

// Refills the one-entry cache on a hit, so repeated lookups for the same state can skip this scan.
// On a miss the cache keeps its previous entry.
StateCore* FindCore(void* ud) {
    for (const CoreCache& c : g_cores) {
        if (c.ud == ud) {
            g_coreCache = c;
            return c.core;
        }
    }
    return nullptr;
}

void AddCore(void* ud, StateCore* core) {
    g_cores.push_back({ud, core});
    g_coreCache = {ud, core};
}

void RemoveCore(void* ud) {
    g_cores.erase(std::remove_if(g_cores.begin(), g_cores.end(), [ud](const CoreCache& c) { return c.ud == ud; }),
                  g_cores.end());
    // Without this the cache would still lead to the removed core, even for a later state whose
    // allocator data lands at the same address.
    if (g_coreCache.ud == ud) g_coreCache = {};
}

CallFrame::CallFrame(StateCore* core, int slots)
    : m_core(core), m_L(CallThread(core)), m_base(lua_gettop(m_L)), m_scope(m_L) {
    ++m_core->depth;
    lua_checkstack(m_L, 8 + slots);
    // The handler lands at m_base + 1, the index Call passes to lua_pcall. The function to call
    // therefore has to be pushed after the frame is made.
    lua_rawgeti(m_L, LUA_REGISTRYINDEX, m_core->errorHandlerRef);
}

CallFrame::~CallFrame() {
    // Drops the handler and any results, also when an exception leaves the frame, so the thread's
    // stack is balanced on every path.
    lua_settop(m_L, m_base);
    --m_core->depth;
}

void CallFrame::Call(int nargs, int nresults) {
    // Lua does not run the handler for an out-of-memory error; clearing first keeps such a failure
    // from carrying the traceback of an earlier one.
    m_core->lastTraceback.clear();
    int status = lua_pcall(m_L, nargs, nresults, m_base + 1);
    if (status != 0) {
        // Copied before the pop, after which Lua may collect the string.
        std::string message = ErrorText(m_L, -1);
        lua_pop(m_L, 1);
        throw LuaError(message, m_core->lastTraceback);
    }
}

}  // namespace detail

State::State() : m_core(std::make_shared<detail::StateCore>()) {
    lua_State* L = luaL_newstate();
    if (!L) {
        Debug::LogError("cannot create a script state");
        return;
    }
    void* ud = nullptr;
    lua_getallocf(L, &ud);
    // Checked before the core is registered and before L is set, so a refused state reports
    // IsOpen() as false and leaves the other state's entry alone.
    if (detail::FindCore(ud)) {
        // Every state of the runtime has its own allocator data; a build without it cannot
        // tell states apart.
        Debug::LogError("script states share their allocator; the state is not usable");
        lua_close(L);
        return;
    }
    m_core->L = L;
    m_core->allocUd = ud;
    m_core->generation = ++detail::g_generation;
    m_core->owner = this;
    detail::AddCore(ud, m_core.get());

    luaL_openlibs(L);

    lua_pushcfunction(L, &detail::ErrorHandler);
    m_core->errorHandlerRef = luaL_ref(L, LUA_REGISTRYINDEX);

    // Weak values: an entry in this table does not keep its object alive, and disappears once the
    // object is collected.
    lua_newtable(L);
    lua_createtable(L, 0, 1);
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    m_core->objectCacheRef = luaL_ref(L, LUA_REGISTRYINDEX);

    lua_createtable(L, 0, 1);
    // Finaliser for boxed callables. The destroy pointer is cleared before it is used, so a second
    // run on the same box does nothing.
    lua_pushcfunction(L, [](lua_State* S) -> int {
        auto* b = static_cast<detail::CallableBox*>(lua_touserdata(S, 1));
        if (b && b->destroy) {
            void (*destroy)(void*) = b->destroy;
            b->destroy = nullptr;
            destroy(detail::CallablePayload(b));
        }
        return 0;
    });
    lua_setfield(L, -2, "__gc");
    m_core->callableMetatableRef = luaL_ref(L, LUA_REGISTRYINDEX);

    m_core->indexFactoryRef = detail::MakeRef(L, detail::kIndexMaker, "=(binding)");
    m_core->newindexFactoryRef = detail::MakeRef(L, detail::kNewindexMaker, "=(binding)");
    m_core->classIndexFactoryRef = detail::MakeRef(L, detail::kClassIndexMaker, "=(binding)");
    m_core->classNewindexFactoryRef = detail::MakeRef(L, detail::kClassNewindexMaker, "=(binding)");

    // luaL_ref gives no slot of its own for nil, so false is stored to reserve a real one per
    // memo, which can then be overwritten in place.
    for (auto& memo : m_core->objectMemo) {
        lua_pushboolean(L, 0);
        memo.ref = luaL_ref(L, LUA_REGISTRYINDEX);
    }

    static const char* const keys[8] = {"x", "y", "z", "w", "r", "g", "b", "a"};
    // The index is the contract: 0 to 3 are x, y, z, w and 4 to 7 are r, g, b, a. Holding the
    // strings in the registry spares making them again at each field access.
    for (int i = 0; i < 8; ++i) {
        lua_pushstring(L, keys[i]);
        m_core->valueKeyRef[i] = luaL_ref(L, LUA_REGISTRYINDEX);
    }

    // What the runtime scripts need from the engine.
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    lua_pushcfunction(L, &detail::OpenRuntimeNatives);
    lua_setfield(L, -2, "runebind.native");
    lua_settop(L, 0);

    // Modules come from the reader and the preloaded native libraries alone: package.loaders
    // becomes {preload, reader}. The C loaders (and loadlib) would open native libraries from
    // the working folder or the system's paths for any name the scripts did not ship.
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    if (lua_istable(L, -1)) {
        // The searcher gets back to this object through a raw pointer, which stays right because a
        // State can be neither copied nor moved.
        lua_pushlightuserdata(L, this);
        lua_pushcclosure(L, &State::Searcher, 1);
        lua_rawseti(L, -2, 2);
        // Cleared from the end, so the list has no gap at any moment. With four loaders, slots 4
        // and 3 go; require then stops at the empty slot 3 and reports the module as not found.
        for (int i = static_cast<int>(lua_objlen(L, -1)); i > 2; --i) {
            lua_pushnil(L);
            lua_rawseti(L, -2, i);
        }
    }
    lua_pop(L, 1);
    lua_pushnil(L);
    lua_setfield(L, -2, "loadlib");
    lua_settop(L, 0);

    Debug::SetStackProvider(&detail::RunningTraceback);
}

State::~State() {
    Close();
    // The core is shared and may outlive this object, so its pointer back must not dangle.
    m_core->owner = nullptr;
}

State::Reader State::FolderReader(std::filesystem::path folder) {
    return [folder](const std::string& name, std::string& searched) -> std::optional<std::string> {
        std::string file = name;
        // The size test comes first because size() - 4 would wrap round for shorter names.
        // "ui/Main" becomes "ui/Main.lua"; "Main.lua" stays.
        if (file.size() < 4 || file.compare(file.size() - 4, 4, ".lua") != 0) file += ".lua";
        std::filesystem::path path = folder / file;
        // Binary mode keeps the bytes exact, which precompiled chunks need.
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            searched += "\n\tno file '" + path.string() + "'";
            return std::nullopt;
        }
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
}

// Follows the package.loaders protocol: a function when the module was found, a string to add to
// require's message when it was not, and an error when the file exists but does not compile.
int State::Searcher(lua_State* L) {
    auto* self = static_cast<State*>(lua_touserdata(L, lua_upvalueindex(1)));
    size_t n = 0;
    const char* name = luaL_checklstring(L, 1, &n);
    // lua_error may leave without running C++ destructors. The flag lets the strings in the block
    // below be destroyed before the error is raised.
    bool failed = false;
    {
        std::string file(name, n);
        std::replace(file.begin(), file.end(), '.', '/');
        std::string searched;
        std::optional<std::string> bytes;
        if (self->m_reader) {
            // A C++ exception must not travel through require's Lua frames, so a reader that
            // throws counts as a miss and its text joins the search report.
            try {
                bytes = self->m_reader(file, searched);
            } catch (const std::exception& e) {
                searched += std::string("\n\t") + e.what();
            }
        }
        if (!bytes) {
            if (searched.empty()) searched = "\n\tno file '" + file + ".lua' in the script reader";
            lua_pushlstring(L, searched.data(), searched.size());
            return 1;
        }
        std::string display = file + ".lua";
        // The "@" marks the chunk name as a file name, so messages show "app/Main.lua:12:" instead
        // of quoting source text.
        std::string chunk = "@" + display;
        if (luaL_loadbuffer(L, bytes->data(), bytes->size(), chunk.c_str()) != 0) {
            std::string message = "error loading module '" + std::string(name, n) + "' from file '" + display +
                                  "':\n\t" + detail::ErrorText(L, -1);
            lua_pop(L, 1);
            lua_pushlstring(L, message.data(), message.size());
            failed = true;
        }
    }
    if (failed) return lua_error(L);
    return 1;
}

std::vector<Value> State::DoString(std::string_view code, const std::string& chunkName) {
    std::vector<Value> results;
    if (!IsOpen()) return results;
    detail::CallFrame frame(m_core.get());
    lua_State* L = frame.L();
    if (luaL_loadbuffer(L, code.data(), code.size(), chunkName.c_str()) != 0) {
        std::string message = detail::ErrorText(L, -1);
        // Nothing has run yet, so there is no traceback to pass on; the frame's destructor clears
        // the stack.
        throw LuaError(message, std::string());
    }
    frame.Call(0, LUA_MULTRET);
    int n = frame.resultCount();
    for (int i = 0; i < n; ++i) results.push_back(Value::FromStack(L, frame.first() + i));
    return results;
}

std::vector<Value> State::DoFile(const std::string& fileName) {
    std::vector<Value> results;
    if (!IsOpen()) return results;
    std::string searched;
    std::optional<std::string> bytes;
    // The name goes to the reader unchanged, with no dots turned into slashes. Unlike in Searcher,
    // an exception from the reader reaches the caller. With no reader set, the file counts as
    // missing.
    if (m_reader) bytes = m_reader(fileName, searched);
    if (!bytes) throw LuaError("cannot open " + fileName + ": No such file or directory" + searched, std::string());
    std::string display = fileName;
    if (display.size() < 4 || display.compare(display.size() - 4, 4, ".lua") != 0) display += ".lua";
    std::string chunk = "@" + display;
    detail::CallFrame frame(m_core.get());
    lua_State* L = frame.L();
    if (luaL_loadbuffer(L, bytes->data(), bytes->size(), chunk.c_str()) != 0) {
        std::string message = detail::ErrorText(L, -1);
        throw LuaError(message, std::string());
    }
    frame.Call(0, LUA_MULTRET);
    int n = frame.resultCount();
    for (int i = 0; i < n; ++i) results.push_back(Value::FromStack(L, frame.first() + i));
    return results;
}

uint64_t State::NameCache::Hash(std::string_view s) {
    uint64_t h = 1469598103934665603ull;
    for (char c : s) {
        // The cast keeps bytes of 0x80 and above from being sign-extended where char is signed,
        // which would flip all the upper bits of the hash.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

// Linear probing. The search ends because Add keeps at least half of the slots free. The pointer
// leads into m_entries and is good only until the next Add or Clear.
const std::vector<int>* State::NameCache::Find(std::string_view name) const {
    // Without slots the mask below would wrap to the largest size_t and index past the end.
    if (m_slots.empty()) return nullptr;
    uint64_t h = Hash(name);
    size_t mask = m_slots.size() - 1;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
        int32_t at = m_slots[i];
        if (at < 0) return nullptr;
        const Entry& e = m_entries[static_cast<size_t>(at)];
        if (e.hash == h && e.name == name) return &e.keys;
    }
}

// Rebuilds the slots from the stored hashes without reading the names again. Sizes run 16, 32, 64,
// so that masking can replace the modulo.
void State::NameCache::Grow() {
    size_t size = m_slots.empty() ? 16 : m_slots.size() * 2;
    m_slots.assign(size, -1);
    for (size_t k = 0; k < m_entries.size(); ++k) {
        size_t i = m_entries[k].hash & (size - 1);
        while (m_slots[i] >= 0) i = (i + 1) & (size - 1);
        m_slots[i] = static_cast<int32_t>(k);
    }
}

// Does not look for duplicates: call it only after Find has missed.
const std::vector<int>& State::NameCache::Add(std::string_view name, std::vector<int> keys) {
    // Keeps the table at most half full. With 16 slots the eighth name still fits (16 > 16 is
    // false), while the ninth (18 > 16) doubles it. The entry is pushed before Grow, which then
    // places it with the others.
    if ((m_entries.size() + 1) * 2 > m_slots.size()) {
        m_entries.push_back({std::string(name), Hash(name), std::move(keys)});
        Grow();
        return m_entries.back().keys;
    }
    m_entries.push_back({std::string(name), Hash(name), std::move(keys)});
    size_t mask = m_slots.size() - 1;
    size_t i = m_entries.back().hash & mask;
    while (m_slots[i] >= 0) i = (i + 1) & mask;
    m_slots[i] = static_cast<int32_t>(m_entries.size() - 1);
    return m_entries.back().keys;
}

void State::NameCache::Clear() {
    // Drops the key numbers without freeing their registry slots; Close calls this just before
    // lua_close frees the whole registry.
    m_entries.clear();
    m_slots.clear();
}

// On true exactly one value, the function, has been added to the stack; on false the stack is as
// before. What is cached is the split name and not the function, so a function replaced by a
// script is found at the next call. Names that lead nowhere get an entry too.
bool State::PushFunction(lua_State* L, std::string_view dottedName) {
    const std::vector<int>* found = m_lookup.Find(dottedName);
    if (!found) {
        std::vector<int> keys;
        size_t start = 0;
        while (true) {
            size_t dot = dottedName.find('.', start);
            std::string_view part = dottedName.substr(start, dot == std::string_view::npos ? dottedName.npos : dot - start);
            lua_pushlstring(L, part.data(), part.size());
            // "uilogic.OnShowUI" gives two references, a name without a dot gives one. The
            // reference also keeps the key string from being collected.
            keys.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
            if (dot == std::string_view::npos) break;
            start = dot + 1;
        }
        found = &m_lookup.Add(dottedName, std::move(keys));
    }
    const std::vector<int>& keys = *found;
    // Raw lookups first: where they find something it is what t[k] gives too. Only a miss on
    // the way needs the walk that honours metatables.
    lua_rawgeti(L, LUA_REGISTRYINDEX, keys[0]);
    lua_rawget(L, LUA_GLOBALSINDEX);
    size_t n = keys.size();
    // Each step replaces the table by its field, so one slot is in use throughout. The loop stops
    // at the first value that is not a table, and a function counts only at the last key.
    for (size_t i = 1; i < n && lua_type(L, -1) == LUA_TTABLE; ++i) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, keys[i]);
        lua_rawget(L, -2);
        lua_replace(L, -2);
        if (i + 1 == n && lua_type(L, -1) == LUA_TFUNCTION) return true;
    }
    if (n == 1 && lua_type(L, -1) == LUA_TFUNCTION) return true;
    lua_pop(L, 1);
    detail::GetFieldByRef(L, LUA_GLOBALSINDEX, keys[0]);
    // Same walk with metatables honoured, yet each value on the way must still be a real table and
    // the end a real function; a table with __call is a miss.
    for (size_t i = 1; i < n && lua_type(L, -1) == LUA_TTABLE; ++i) {
        detail::GetFieldByRef(L, -1, keys[i]);
        lua_replace(L, -2);
        if (i + 1 == n && lua_type(L, -1) == LUA_TFUNCTION) return true;
    }
    if (n == 1 && lua_type(L, -1) == LUA_TFUNCTION) return true;
    lua_pop(L, 1);
    Debug::Log("Lua function " + std::string(dottedName) + " not exists");
    return false;
}

LuaFunctionRef State::GetFunction(std::string_view dottedName) {
    if (!IsOpen()) return {};
    lua_State* L = detail::CallThread(m_core.get());
    lua_checkstack(L, 4);
    if (!PushFunction(L, dottedName)) return {};
    // Taken before the pop, while the stack still keeps the function alive.
    LuaFunctionRef f = LuaFunctionRef::FromStack(L, -1);
    lua_pop(L, 1);
    return f;
}

std::optional<std::vector<Value>> State::CallFunction(std::string_view dottedName, const std::vector<Value>& args) {
    if (!IsOpen()) return std::nullopt;
    detail::CallFrame frame(m_core.get());
    lua_State* L = frame.L();
    // The frame reserved room for a few slots only, and the argument count is known just at run
    // time.
    lua_checkstack(L, static_cast<int>(args.size()) + 8);
    if (!PushFunction(L, dottedName)) return std::nullopt;
    for (const Value& a : args) a.Push(L);
    frame.Call(static_cast<int>(args.size()), LUA_MULTRET);
    int n = frame.resultCount();
    // A function that returns nil explicitly still counts as one result and gives a vector with
    // one nil value.
    if (n == 0) return std::nullopt;
    std::vector<Value> results;
    results.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) results.push_back(Value::FromStack(L, frame.first() + i));
    return results;
}

void State::OpenLibrary(const char* name, lua_CFunction open) {
    if (!IsOpen()) return;
    detail::CallFrame frame(m_core.get());
    lua_State* L = frame.L();
    lua_pushcfunction(L, open);
    lua_pushstring(L, name);
    frame.Call(1, 1);
    // One result was asked for, so a library that returns nothing shows up here as nil.
    if (lua_isnil(L, -1)) return;
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaded");
    lua_getfield(L, -1, name);
    if (lua_isnil(L, -1)) {
        // The stack holds result, package, loaded, nil, so -4 is the result. After the copy is
        // pushed, loaded sits at -3. The frame removes the rest.
        lua_pushvalue(L, -4);
        lua_setfield(L, -3, name);
    }
}

void State::AddPreload(const char* name, lua_CFunction loader) {
    if (!IsOpen()) return;
    lua_State* L = m_core->L;
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    lua_pushcfunction(L, loader);
    lua_setfield(L, -2, name);
    lua_pop(L, 2);
}

// A missing tick is logged and leaves the reference empty; Start goes on, and the matching tick
// method then does nothing.
void State::KeepTick(const LuaTableRef& ticks, const char* name, LuaFunctionRef& out) {
    Value v = ticks.Get(name);
    out = v.AsFunction();
    if (out.empty()) Debug::LogError(std::string("the runtime scripts give no ") + name + " tick");
}

void State::Start(const std::string& entry) {
    if (!IsOpen()) return;
    // Goes through the scripts' own require, so the reader has to be set before, unless the entry
    // is preloaded.
    LuaTableRef runtime = Require<LuaTableRef>(entry);
    if (!runtime.alive()) throw LuaError("the runtime module " + entry + " did not return its table", std::string());
    KeepTick(runtime, "Update", m_update);
    KeepTick(runtime, "LateUpdate", m_lateUpdate);
    KeepTick(runtime, "FixedUpdate", m_fixedUpdate);
    // Indexed by ScriptValueKind: the order must match the enum, and a new kind needs a name here.
    static const char* const names[] = {"Vector2", "Vector3", "Vector4", "Quaternion", "Color"};
    lua_State* L = m_core->L;
    for (int k = 0; k < static_cast<int>(detail::ScriptValueKind::Count); ++k) {
        runtime.Push(L);
        lua_getfield(L, -1, names[k]);
        if (lua_istable(L, -1)) {
            // Frees the slot of an earlier Start, which would otherwise stay taken until the state
            // closes.
            if (m_core->valueMetatableRef[k] != LUA_NOREF) luaL_unref(L, LUA_REGISTRYINDEX, m_core->valueMetatableRef[k]);
            // The address serves as the type's identity; the reference taken next keeps the table
            // alive, so the address cannot be reused by another table.
            m_core->valueMetatable[k] = lua_topointer(L, -1);
            m_core->valueMetatableRef[k] = luaL_ref(L, LUA_REGISTRYINDEX);
        } else {
            lua_pop(L, 1);
        }
        // Removes the runtime table; the value above it is already gone, taken by luaL_ref or
        // popped.
        lua_pop(L, 1);
    }
    m_started = true;
}

void State::Tick(double deltaTime, double unscaledDeltaTime) {
    if (m_update.alive()) m_update.Invoke(deltaTime, unscaledDeltaTime);
}

void State::LateTick() {
    if (m_lateUpdate.alive()) m_lateUpdate.Invoke();
}

void State::FixedTick(double fixedDeltaTime) {
    if (m_fixedUpdate.alive()) m_fixedUpdate.Invoke(fixedDeltaTime);
}

void State::ReleaseQueued() { m_core->DrainReleases(); }

void State::Collect() {
    if (!IsOpen()) return;
    // Drained first, so that what the queue was holding can be freed by this same collection.
    m_core->DrainReleases();
    lua_gc(m_core->L, LUA_GCCOLLECT, 0);
}

void State::Close() {
    lua_State* L = m_core->L;
    if (!L) return;
    // Closing would free the stacks that the running calls still return through.
    if (m_core->depth > 0) {
        Debug::LogError("a script state cannot be closed while a script call runs");
        return;
    }
    m_update = {};
    m_lateUpdate = {};
    m_fixedUpdate = {};
    m_lookup.Clear();
    m_started = false;
    // Dropped without being run, since lua_close frees the registry as a whole. This follows the
    // resets above so that anything they queue goes too.
    m_core->releaseQueue.clear();
    detail::ForgetPendingNodes(m_core.get());
    // References made in the state read as dead from here on, finalisers included.
    m_core->L = nullptr;
    // Finalisers run in here, so the core stays registered and the class tables stay filled until
    // it returns.
    lua_close(L);
    detail::RemoveCore(m_core->allocUd);
    m_core->classes.clear();
    m_core->classBySlot.clear();
    m_core->classByType.clear();
}

}  // namespace engine::lua
