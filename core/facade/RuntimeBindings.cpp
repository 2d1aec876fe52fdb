// The script runtime's own types as scripts see them: bound delegates, references to script
// functions, tables and coroutines that outlive the call that made them, byte buffers, the
// looper and the coroutine host, the state itself and the runtime's log.

#include "core/facade/EngineTypeBindings.h"
#include "core/facade/ScriptBytes.h"

#include "engine/base/Debug.h"
#include "engine/lua/Binding.h"
#include "engine/lua/Class.h"
#include "engine/lua/LuaCoroutines.h"
#include "engine/lua/LuaLooper.h"

#include <memory>
#include <string>

namespace zirvel {

namespace {

using engine::lua::Class;
using engine::lua::LuaFunctionRef;
using engine::lua::LuaRef;
using engine::lua::LuaTableRef;

// Raises a Lua error and does not return, so code after a failed check can rely on the condition
// it tested.
[[noreturn]] void Fail(lua_State* L, const std::string& message) { engine::lua::detail::RaiseError(L, message); }

// A held script function, callable until it is disposed.
struct LuaFunction {
    // Dispose empties this reference while the wrapper object lives on in the script, so each use
    // tests alive() first.
    LuaFunctionRef func;
};
// A held script table.
struct LuaTable {
    LuaTableRef table;
};
// A held script coroutine.
struct LuaThread {
    // Holds a plain LuaRef, which says nothing of the type behind it; New checks for a coroutine
    // before it makes one.
    LuaRef thread;
};
// This type and the next carry no data. They only give Class a distinct type under which to
// register functions that need no object.
struct LuaStateInfo {};
struct Debugger {};

// A function written on the stack, reached as obj:name(...) on instances.
template <class T>
void RawMethod(Class<T>& cls, engine::lua::State& s, const char* name, lua_CFunction fn) {
    lua_State* L = s.L();
    // Without a state or a class record there is no method table to write to, so the method is
    // silently not added.
    if (!L || !cls.record()) return;
    // Writes the C function straight into the class's method table. It then receives the raw stack
    // and can take and return any number of values, which a typed lambda with fixed parameters
    // cannot. The pushes and pops balance, leaving the stack as it was.
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls.record()->methodsRef);
    lua_pushcfunction(L, fn);
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
}

// Fetches the object from stack slot 1, where the colon call puts it, and never returns null.
// Writing f.Call(x) with a dot puts x in that slot, which fails here unless x is itself such an
// object.
template <class T>
T* Self(lua_State* L, const char* member) {
    T* self = engine::lua::detail::ValuePtr<T>(L, 1);
    if (!self) Fail(L, std::string("invalid arguments to method: ") + member);
    return self;
}

// fn:Call(...) with every argument and every result as it is.
int FunctionCall(lua_State* L) {
    LuaFunction* self = Self<LuaFunction>(L, "LuaInterface.LuaFunction.Call");
    if (!self->func.alive()) Fail(L, "LuaInterface.LuaFunction.Call: the function has been disposed");
    int base = lua_gettop(L);
    self->func.Push(L);
    // Moves the function beneath its arguments, where lua_call wants it. For f:Call(a, b), base is
    // 3 and the stack goes from self, a, b, func to self, func, a, b, so base - 1 = 2 arguments
    // are passed.
    lua_insert(L, 2);
    // The call is not protected, so an error raised in the function travels on to whoever called
    // Call.
    lua_call(L, base - 1, LUA_MULTRET);
    // Only self is left under the results, so everything above slot 1 is returned; a top of 4
    // means three results.
    return lua_gettop(L) - 1;
}

// t:get(key) and t:set(key, value), raw, with any key but nil.
int TableGet(lua_State* L) {
    LuaTable* self = Self<LuaTable>(L, "LuaInterface.LuaTable.get");
    // The count must be exactly two, self and the key, so a forgotten key is an error and not a
    // lookup of nil.
    if (lua_gettop(L) != 2 || lua_isnil(L, 2)) Fail(L, "invalid arguments to method: LuaInterface.LuaTable.get");
    if (!self->table.alive()) Fail(L, "LuaInterface.LuaTable.get: the table has been disposed");
    self->table.Push(L);
    lua_pushvalue(L, 2);
    // Raw access skips any __index metamethod; a missing key gives nil. The value replaces the
    // copied key on top of the stack and is the one result.
    lua_rawget(L, -2);
    return 1;
}

int TableSet(lua_State* L) {
    LuaTable* self = Self<LuaTable>(L, "LuaInterface.LuaTable.set");
    // Lua accepts neither nil nor NaN as a key in a store. NaN is the one number that differs from
    // itself, hence the comparison. The value may be nil, which removes the entry, but it has to
    // be passed so that the count is 3.
    if (lua_gettop(L) != 3 || lua_isnil(L, 2) || (lua_isnumber(L, 2) && lua_tonumber(L, 2) != lua_tonumber(L, 2)))
        Fail(L, "invalid arguments to method: LuaInterface.LuaTable.set");
    if (!self->table.alive()) Fail(L, "LuaInterface.LuaTable.set: the table has been disposed");
    self->table.Push(L);
    lua_pushvalue(L, 2);
    lua_pushvalue(L, 3);
    lua_rawset(L, -3);
    return 0;
}

// A property getter receives only the object, so the state comes from g_running. With no running
// state or a disposed table the length reads as 0 and no error is raised.
int TableLength(LuaTable& t) {
    lua_State* L = engine::lua::detail::g_running;
    if (!L || !t.table.alive()) return 0;
    t.table.Push(L);
    int n = static_cast<int>(lua_objlen(L, -1));
    lua_pop(L, 1);
    return n;
}

// co:Resume(...) as coroutine.resume does: true and the results, or false and the error.
int ThreadResume(lua_State* L) {
    LuaThread* self = Self<LuaThread>(L, "LuaInterface.LuaThread.Resume");
    if (!self->thread.alive()) Fail(L, "LuaInterface.LuaThread.Resume: the coroutine has been disposed");
    const int n = lua_gettop(L);  // self, then the arguments
    lua_getglobal(L, "coroutine");
    lua_getfield(L, -1, "resume");
    lua_remove(L, -2);
    self->thread.Push(L);
    // Copies the arguments after the thread. For co:Resume(a, b), n is 3, and resume receives the
    // thread, a and b, again three values, which is why n serves as the argument count below.
    for (int i = 2; i <= n; ++i) lua_pushvalue(L, i);
    lua_call(L, n, LUA_MULTRET);
    // The original n slots are still in place, so what lies above them is the result: a top of 5
    // with n at 3 returns two values.
    return lua_gettop(L) - n;
}

// Asks the script library's coroutine.status and copies the text into a std::string before popping
// it, since Lua may free the string once it is off the stack. A disposed thread reads as dead
// without asking.
std::string ThreadStatus(lua_State* L, const LuaThread& t) {
    if (!t.thread.alive()) return "dead";
    lua_getglobal(L, "coroutine");
    lua_getfield(L, -1, "status");
    lua_remove(L, -2);
    t.thread.Push(L);
    lua_call(L, 1, 1);
    std::string s = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return s;
}

int DebuggerTraceback(lua_State* L) {
    // debug.traceback returns a message that is neither a string nor nil untouched, without a
    // trace, so anything that is not a string or number is replaced by an empty text.
    const char* msg = lua_isstring(L, 1) ? lua_tostring(L, 1) : "";
    lua_getglobal(L, "debug");
    lua_getfield(L, -1, "traceback");
    lua_pushstring(L, msg);
    // Level 1 would be this C function itself; level 2 starts the trace at its caller.
    lua_pushinteger(L, 2);
    lua_call(L, 2, 1);
    return 1;
}

}  // namespace

// Function, table and thread are kept in named variables because RawMethod needs the Class object
// as well as the chained calls. The constructors refuse an empty reference at once; otherwise the
// first use would report a disposed object that never held anything.
void BindRuntimeTypes(engine::lua::State& s) {
    using engine::lua::LuaDelegate;
    Class<LuaDelegate>(s, "LuaDelegate")
        .Method("Dispose", [](LuaDelegate& d) { d.Dispose(); })
        .Property("IsAlive", [](const LuaDelegate& d) { return d.func.alive(); });

    Class<LuaFunction> function(s, "LuaInterface.LuaFunction");
    RawMethod(function, s, "Call", &FunctionCall);
    function
        .Ctor([](LuaFunctionRef f) {
            if (!f.alive()) throw std::invalid_argument("a function is needed");
            return std::make_shared<LuaFunction>(LuaFunction{std::move(f)});
        })
        .Property("IsAlive", [](const LuaFunction& f) { return f.func.alive(); })
        .Method("Dispose", [](LuaFunction& f) { f.func.Dispose(); });

    Class<LuaTable> table(s, "LuaInterface.LuaTable");
    RawMethod(table, s, "get", &TableGet);
    RawMethod(table, s, "set", &TableSet);
    table
        .Ctor([](LuaTableRef t) {
            if (!t.alive()) throw std::invalid_argument("a table is needed");
            return std::make_shared<LuaTable>(LuaTable{std::move(t)});
        })
        .Property("Length", &TableLength)
        .Method("ToTable", [](const LuaTable& t) { return t.table; })
        .Property("IsAlive", [](const LuaTable& t) { return t.table.alive(); })
        .Method("Dispose", [](LuaTable& t) { t.table.Dispose(); });

    Class<LuaThread> thread(s, "LuaInterface.LuaThread");
    RawMethod(thread, s, "Resume", &ThreadResume);
    thread
        .Raw("New", [](lua_State* L) -> int {
            // Exactly one argument, and it must be a coroutine: Resume and status later pass the
            // held value to the coroutine library without checking its type again.
            if (lua_gettop(L) != 1 || lua_type(L, 1) != LUA_TTHREAD)
                Fail(L, "invalid arguments to ctor method: LuaInterface.LuaThread.New");
            engine::lua::Stack<std::shared_ptr<LuaThread>>::Push(L, std::make_shared<LuaThread>(LuaThread{LuaRef::FromStack(L, 1)}));
            return 1;
        })
        .Property("status", [](const LuaThread& t) { return ThreadStatus(engine::lua::detail::g_running, t); })
        .Method("Dispose", [](LuaThread& t) { t.thread.Dispose(); });

    Class<ScriptBytes>(s, "LuaInterface.LuaByteBuffer")
        .Ctor([] { return ScriptBytes{}; })
        .Ctor([](const std::string& b) { return ScriptBytes{b}; })
        .Property("Length", [](const ScriptBytes& b) { return static_cast<int>(b.data.size()); })
        .Method("GetByte", [](const ScriptBytes& b, int i) {
            // Indexes start at 0, unlike Lua's own strings. In a buffer of 3 bytes, 0 to 2 are
            // valid and 3 raises an error. The negative test comes first because the cast would
            // turn -1 into a huge unsigned number.
            if (i < 0 || static_cast<size_t>(i) >= b.data.size())
                throw std::out_of_range("byte " + std::to_string(i) + " is out of range (" + std::to_string(b.data.size()) + " bytes)");
            // Going through unsigned char keeps the result in 0 to 255; where char is signed, the
            // byte 0xFF would otherwise come out as -1.
            return static_cast<int>(static_cast<unsigned char>(b.data[static_cast<size_t>(i)]));
        })
        .Method("ToString", [](const ScriptBytes& b) { return b.data; });

    using engine::lua::LuaLooper;
    Class<LuaLooper>(s, "LuaInterface.LuaLooper")
        .Base<engine::Behaviour>()
        .Property("isBound", [](const LuaLooper& l) { return l.state() != nullptr; });
    Class<engine::lua::LuaCoroutineHost>(s, "LuaInterface.LuaCoroutineHost")
        .Base<engine::Behaviour>()
        .Property("runningRoutineCount", [](const engine::lua::LuaCoroutineHost& h) {
            return static_cast<int>(h.runningRoutineCount());
        });

    Class<LuaStateInfo>(s, "LuaInterface.LuaState")
        .Raw("Collect", [](lua_State* L) -> int {
            lua_gc(L, LUA_GCCOLLECT, 0);
            return 0;
        })
        .Raw("GetMemoryKB", [](lua_State* L) -> int {
            // Lua reports its memory in two parts, whole kilobytes and the remaining bytes. With
            // 200 and 512 the result is 200 + 512 / 1024.0 = 200.5; the floating divisor keeps the
            // fraction.
            lua_pushnumber(L, lua_gc(L, LUA_GCCOUNT, 0) + lua_gc(L, LUA_GCCOUNTB, 0) / 1024.0);
            return 1;
        });

    Class<Debugger>(s, "LuaInterface.Debugger")
        .Static("Log", [](const std::string& m) { engine::Debug::Log(m); })
        .Static("LogWarning", [](const std::string& m) { engine::Debug::LogWarning(m); })
        .Static("LogError", [](const std::string& m) { engine::Debug::LogError(m); })
        .Raw("Traceback", &DebuggerTraceback);
}

}  // namespace zirvel
