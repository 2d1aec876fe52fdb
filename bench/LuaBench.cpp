// The script layer against hand-written Lua C API code doing the same work.
#include "BenchRatio.h"

#include "engine/lua/Class.h"
#include "engine/lua/State.h"

#include <chrono>
#include <cstring>
#include <string>

using namespace engine;

namespace {

struct Thing : Object {
    Thing() : Object("thing") {}
    int total = 0;
    int prop = 7;
    int Method(int a, int b) {
        total += a + b;
        return total;
    }
};

// A busy machine changes speed from one moment to the next. So each benchmark runs our slice
// and the baseline's slice alternately in every iteration and counts the fastest of a few
// slices: both sides are measured under the same conditions, and a preempted slice does not
// count. The pair's "ours" benchmark reports our time, the "baseline" one the baseline's.
template <class Ours, class Baseline, bool reportOurs>
void Paired(benchmark::State& st) {
    Ours ours;
    Baseline baseline;
    constexpr int kSlices = 5;
    auto time = [](auto& work) {
        auto t0 = std::chrono::steady_clock::now();
        work.Slice();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    for (int warm = 0; warm < 20; ++warm) {
        ours.Slice();
        baseline.Slice();
    }
    for (auto _ : st) {
        double bestOurs = 1e30, bestBaseline = 1e30;
        for (int k = 0; k < kSlices; ++k) {
            bestOurs = std::min(bestOurs, time(ours));
            bestBaseline = std::min(bestBaseline, time(baseline));
        }
        st.SetIterationTime((reportOurs ? bestOurs : bestBaseline) * kSlices);
    }
}

int Traceback(lua_State* L) {
    luaL_traceback(L, L, lua_tostring(L, 1), 1);
    return 1;
}

// ---- call by dotted name: a number, a text and an engine object in, two results out ----

const char* kModule = "a = { b = { c = function(n, s, o) return n + 1, s end } }";
constexpr int kCallsPerSlice = 100;

struct OursCall {
    lua::State s;
    Thing obj;
    const std::string text = "some text";
    double sum = 0;
    OursCall() {
        lua::Class<Thing>(s, "Zirvel.Thing");
        s.DoString(kModule);
    }
    void Slice() {
        for (int i = 0; i < kCallsPerSlice; ++i) {
            auto r = s.Call<std::tuple<double, std::string>>("a.b.c", 1.5, text, &obj);
            sum += std::get<0>(*r) + static_cast<double>(std::get<1>(*r).size());
        }
        benchmark::DoNotOptimize(sum);
    }
};

struct BaselineCall {
    lua_State* L = luaL_newstate();
    Thing obj;
    Ref<Thing>* box = nullptr;
    int objRef = LUA_NOREF;
    int handlerRef = LUA_NOREF;
    const std::string text = "some text";
    double sum = 0;
    BaselineCall() {
        luaL_openlibs(L);
        luaL_dostring(L, kModule);
        // The object's userdata, made once and kept in the registry.
        box = static_cast<Ref<Thing>*>(lua_newuserdata(L, sizeof(Ref<Thing>)));
        new (box) Ref<Thing>(&obj);
        objRef = luaL_ref(L, LUA_REGISTRYINDEX);
        lua_pushcfunction(L, &Traceback);
        handlerRef = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    ~BaselineCall() {
        box->~Ref<Thing>();
        lua_close(L);
    }
    void Slice() {
        for (int i = 0; i < kCallsPerSlice; ++i) {
            int base = lua_gettop(L);
            lua_rawgeti(L, LUA_REGISTRYINDEX, handlerRef);
            // A missing module must not reach lua_getfield on a non-table outside a protected
            // call, so the types are checked on the way.
            lua_getglobal(L, "a");
            if (!lua_istable(L, -1)) std::abort();
            lua_getfield(L, -1, "b");
            lua_remove(L, -2);
            if (!lua_istable(L, -1)) std::abort();
            lua_getfield(L, -1, "c");
            lua_remove(L, -2);
            if (!lua_isfunction(L, -1)) std::abort();
            lua_pushnumber(L, 1.5);
            lua_pushlstring(L, text.data(), text.size());
            lua_rawgeti(L, LUA_REGISTRYINDEX, objRef);
            if (lua_pcall(L, 3, 2, base + 1) != 0) std::abort();
            size_t n = 0;
            const char* p = lua_tolstring(L, -1, &n);
            std::string result(p, n);
            sum += lua_tonumber(L, -2) + static_cast<double>(result.size());
            lua_settop(L, base);
        }
        benchmark::DoNotOptimize(sum);
    }
};

// ---- bound method call and property read: script loops over one object ----

const char* kMethodLoop = "local obj = ... for i = 1, 1000 do obj:Method(1, 2) end";
const char* kPropertyLoop = "local obj = ... local s = 0 for i = 1, 1000 do s = s + obj.Prop end return s";

// Runs a compiled loop with the object as its argument.
struct Loop {
    lua_State* L = nullptr;
    int fn = LUA_NOREF;
    int obj = LUA_NOREF;
    // The object is on top of L's stack.
    void Prepare(lua_State* state, const char* code) {
        L = state;
        obj = luaL_ref(L, LUA_REGISTRYINDEX);
        if (luaL_loadstring(L, code) != 0) std::abort();
        fn = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    void Run() {
        lua_rawgeti(L, LUA_REGISTRYINDEX, fn);
        lua_rawgeti(L, LUA_REGISTRYINDEX, obj);
        if (lua_pcall(L, 1, 0, 0) != 0) std::abort();
    }
};

template <const char* const* Code>
struct OursLoop {
    lua::State s;
    Thing obj;
    Loop loop;
    OursLoop() {
        lua::Class<Thing>(s, "Zirvel.Thing").Method("Method", &Thing::Method).Property("Prop", &Thing::prop);
        lua::Stack<Thing*>::Push(s.L(), &obj);
        loop.Prepare(s.L(), *Code);
    }
    void Slice() { loop.Run(); }
};

// Hand-written: the userdata holds a handle; checks as a careful binding would.
Thing* CheckThing(lua_State* L, int index) {
    auto* ref = static_cast<Ref<Thing>*>(luaL_checkudata(L, index, "Thing"));
    Thing* t = ref->get();
    if (!t) luaL_error(L, "destroyed");
    return t;
}

int HandMethod(lua_State* L) {
    Thing* t = CheckThing(L, 1);
    int a = static_cast<int>(luaL_checknumber(L, 2));
    int b = static_cast<int>(luaL_checknumber(L, 3));
    lua_pushnumber(L, t->Method(a, b));
    return 1;
}

int HandIndex(lua_State* L) {
    Thing* t = CheckThing(L, 1);
    const char* key = luaL_checkstring(L, 2);
    if (std::strcmp(key, "Prop") == 0) {
        lua_pushnumber(L, t->prop);
        return 1;
    }
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    return 1;
}

int HandGc(lua_State* L) {
    static_cast<Ref<Thing>*>(lua_touserdata(L, 1))->~Ref<Thing>();
    return 0;
}

// Methods through a method table; with `propertyIndex` a C __index serves "Prop" first.
template <const char* const* Code, bool propertyIndex>
struct BaselineLoop {
    lua_State* L = luaL_newstate();
    Thing obj;
    Loop loop;
    BaselineLoop() {
        luaL_openlibs(L);
        luaL_newmetatable(L, "Thing");
        lua_newtable(L);
        lua_pushcfunction(L, &HandMethod);
        lua_setfield(L, -2, "Method");
        if (propertyIndex) lua_pushcclosure(L, &HandIndex, 1);
        lua_setfield(L, -2, "__index");
        lua_pushcfunction(L, &HandGc);
        lua_setfield(L, -2, "__gc");
        lua_pop(L, 1);
        auto* box = static_cast<Ref<Thing>*>(lua_newuserdata(L, sizeof(Ref<Thing>)));
        new (box) Ref<Thing>(&obj);
        luaL_getmetatable(L, "Thing");
        lua_setmetatable(L, -2);
        loop.Prepare(L, *Code);
    }
    ~BaselineLoop() { lua_close(L); }
    void Slice() { loop.Run(); }
};

using OursMethodLoop = OursLoop<&kMethodLoop>;
using BaselineMethodLoop = BaselineLoop<&kMethodLoop, false>;
using OursPropertyLoop = OursLoop<&kPropertyLoop>;
using BaselinePropertyLoop = BaselineLoop<&kPropertyLoop, true>;

void OursCallByName(benchmark::State& st) { Paired<OursCall, BaselineCall, true>(st); }
void BaselineCallByName(benchmark::State& st) { Paired<OursCall, BaselineCall, false>(st); }
void OursMethod(benchmark::State& st) { Paired<OursMethodLoop, BaselineMethodLoop, true>(st); }
void BaselineMethod(benchmark::State& st) { Paired<OursMethodLoop, BaselineMethodLoop, false>(st); }
void OursProperty(benchmark::State& st) { Paired<OursPropertyLoop, BaselinePropertyLoop, true>(st); }
void BaselineProperty(benchmark::State& st) { Paired<OursPropertyLoop, BaselinePropertyLoop, false>(st); }

}  // namespace

BENCHMARK(OursCallByName)->UseManualTime();
BENCHMARK(BaselineCallByName)->UseManualTime();
BENCHMARK(OursMethod)->UseManualTime();
BENCHMARK(BaselineMethod)->UseManualTime();
BENCHMARK(OursProperty)->UseManualTime();
BENCHMARK(BaselineProperty)->UseManualTime();

int main(int argc, char** argv) {
    return bench::RunWithRatios(
        argc, argv,
        {
            {"lua call by dotted name", "OursCallByName/manual_time", "BaselineCallByName/manual_time", 1.5},
            {"bound method call", "OursMethod/manual_time", "BaselineMethod/manual_time", 1.5},
            {"bound property read", "OursProperty/manual_time", "BaselineProperty/manual_time", 1.5},
        });
}
