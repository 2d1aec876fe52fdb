// The script layer against hand-written Lua C API code doing the same work.
#include "BenchRatio.h"

#include "engine/lua/Class.h"
#include "engine/lua/State.h"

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

constexpr int kLoop = 1000;

// ---- call by dotted name ----

const char* kModule = "a = { b = { c = function(n, s, o) return n + 1, s end } }";

void OursCallByName(benchmark::State& st) {
    lua::State s;
    lua::Class<Thing>(s, "Zirvel.Thing");
    s.DoString(kModule);
    Thing obj;
    const std::string text = "some text";
    double sum = 0;
    for (auto _ : st) {
        auto r = s.Call<std::tuple<double, std::string>>("a.b.c", 1.5, text, &obj);
        sum += std::get<0>(*r) + static_cast<double>(std::get<1>(*r).size());
    }
    benchmark::DoNotOptimize(sum);
}

int Traceback(lua_State* L) {
    luaL_traceback(L, L, lua_tostring(L, 1), 1);
    return 1;
}

void BaselineCallByName(benchmark::State& st) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luaL_dostring(L, kModule);
    Thing obj;
    // The object's userdata, made once and kept in the registry.
    auto* box = static_cast<Ref<Thing>*>(lua_newuserdata(L, sizeof(Ref<Thing>)));
    new (box) Ref<Thing>(&obj);
    int objRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushcfunction(L, &Traceback);
    int handlerRef = luaL_ref(L, LUA_REGISTRYINDEX);
    const std::string text = "some text";
    double sum = 0;
    for (auto _ : st) {
        int base = lua_gettop(L);
        lua_rawgeti(L, LUA_REGISTRYINDEX, handlerRef);
        // A missing module must not reach lua_getfield on a non-table outside a protected call.
        lua_getglobal(L, "a");
        if (!lua_istable(L, -1)) st.SkipWithError("no a");
        lua_getfield(L, -1, "b");
        lua_remove(L, -2);
        if (!lua_istable(L, -1)) st.SkipWithError("no a.b");
        lua_getfield(L, -1, "c");
        lua_remove(L, -2);
        if (!lua_isfunction(L, -1)) st.SkipWithError("no a.b.c");
        lua_pushnumber(L, 1.5);
        lua_pushlstring(L, text.data(), text.size());
        lua_rawgeti(L, LUA_REGISTRYINDEX, objRef);
        if (lua_pcall(L, 3, 2, base + 1) != 0) st.SkipWithError("call failed");
        size_t n = 0;
        const char* p = lua_tolstring(L, -1, &n);
        std::string result(p, n);
        sum += lua_tonumber(L, -2) + static_cast<double>(result.size());
        lua_settop(L, base);
    }
    benchmark::DoNotOptimize(sum);
    box->~Ref<Thing>();
    lua_close(L);
}

// ---- bound method call and property read ----

const char* kMethodLoop = "local obj = ... for i = 1, 1000 do obj:Method(1, 2) end";
const char* kPropertyLoop = "local obj = ... local s = 0 for i = 1, 1000 do s = s + obj.Prop end return s";

// Runs `loop` (compiled once) with the object on top of the stack as its argument.
void RunLoop(benchmark::State& st, lua_State* L, const char* loop) {
    if (luaL_loadstring(L, loop) != 0) st.SkipWithError("compile failed");
    int fn = luaL_ref(L, LUA_REGISTRYINDEX);
    int obj = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : st) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, fn);
        lua_rawgeti(L, LUA_REGISTRYINDEX, obj);
        if (lua_pcall(L, 1, 0, 0) != 0) st.SkipWithError(lua_tostring(L, -1));
    }
    st.SetItemsProcessed(st.iterations() * kLoop);
}

void OursMethod(benchmark::State& st) {
    lua::State s;
    lua::Class<Thing>(s, "Zirvel.Thing").Method("Method", &Thing::Method).Property("Prop", &Thing::prop);
    Thing obj;
    lua::Stack<Thing*>::Push(s.L(), &obj);
    RunLoop(st, s.L(), kMethodLoop);
}

void OursProperty(benchmark::State& st) {
    lua::State s;
    lua::Class<Thing>(s, "Zirvel.Thing").Method("Method", &Thing::Method).Property("Prop", &Thing::prop);
    Thing obj;
    lua::Stack<Thing*>::Push(s.L(), &obj);
    RunLoop(st, s.L(), kPropertyLoop);
}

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

lua_State* HandState(Thing& obj, bool propertyIndex) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luaL_newmetatable(L, "Thing");
    lua_newtable(L);
    lua_pushcfunction(L, &HandMethod);
    lua_setfield(L, -2, "Method");
    if (propertyIndex) {
        lua_pushcclosure(L, &HandIndex, 1);
    }
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, [](lua_State* S) -> int {
        static_cast<Ref<Thing>*>(lua_touserdata(S, 1))->~Ref<Thing>();
        return 0;
    });
    lua_setfield(L, -2, "__gc");
    lua_pop(L, 1);
    auto* box = static_cast<Ref<Thing>*>(lua_newuserdata(L, sizeof(Ref<Thing>)));
    new (box) Ref<Thing>(&obj);
    luaL_getmetatable(L, "Thing");
    lua_setmetatable(L, -2);
    return L;
}

void BaselineMethod(benchmark::State& st) {
    Thing obj;
    lua_State* L = HandState(obj, false);
    RunLoop(st, L, kMethodLoop);
    lua_close(L);
}

void BaselineProperty(benchmark::State& st) {
    Thing obj;
    lua_State* L = HandState(obj, true);
    RunLoop(st, L, kPropertyLoop);
    lua_close(L);
}

}  // namespace

BENCHMARK(OursCallByName);
BENCHMARK(BaselineCallByName);
BENCHMARK(OursMethod);
BENCHMARK(BaselineMethod);
BENCHMARK(OursProperty);
BENCHMARK(BaselineProperty);

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv,
                                {
                                    {"lua call by dotted name", "OursCallByName", "BaselineCallByName", 1.5},
                                    {"bound method call", "OursMethod", "BaselineMethod", 1.5},
                                    {"bound property read", "OursProperty", "BaselineProperty", 1.5},
                                });
}
