// A bound transform member from Lua (position read, then position write, 100,000 calls each
// per slice) against hand-written Lua C API functions doing the same work: check the object,
// convert the vector between a script table and the engine's value, call the transform.
#include "BenchRatio.h"

#include "core/lua/LuaManager.h"
#include "engine/lua/State.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <chrono>
#include <cstring>

using namespace engine;

namespace {

constexpr int kCalls = 100000;

// The scripts: the same loop over either binding.
const char* kOursRead = "local t = ... local s = 0 for i = 1, 100000 do s = s + t.position.x end return s";
const char* kOursWrite = "local t = ... local v = Vector3.New(1, 2, 3) for i = 1, 100000 do t.position = v end";
const char* kHandRead = "local t = ... local s = 0 for i = 1, 100000 do s = s + get_position(t).x end return s";
const char* kHandWrite = "local t = ... local v = {x = 1, y = 2, z = 3} for i = 1, 100000 do set_position(t, v) end";

struct Scene {
    Scene() {
        Engine::Reset();
        Engine::Initialize({});
        go = GameObject::Create("bench");
        go->transform()->set_position(Vector3(1, 2, 3));
    }
    ~Scene() { Engine::Reset(); }
    GameObject* go = nullptr;
};

// Runs a compiled loop with the object on top of the stack as its argument.
struct Loop {
    lua_State* L = nullptr;
    int fn = LUA_NOREF;
    int obj = LUA_NOREF;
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
struct Ours {
    Scene scene;
    lua::State s;
    Loop loop;
    Ours() {
        // The runtime's own scripts make vectors the value tables scripts really hold.
        s.SetReader(lua::State::FolderReader(ZIRVEL_SOURCE_DIR "/content/runtime"));
        zirvel::LuaManager::RegisterBindings(s);
        s.Start("runebind");
        lua::Stack<Transform*>::Push(s.L(), scene.go->transform());
        loop.Prepare(s.L(), *Code);
    }
    void Slice() { loop.Run(); }
};

// Hand-written: a userdata holding a weak handle, checked as a careful binding would.
Transform* CheckTransform(lua_State* L, int index) {
    auto* ref = static_cast<Ref<Transform>*>(luaL_checkudata(L, index, "Transform"));
    Transform* t = ref->get();
    if (!t) luaL_error(L, "destroyed");
    return t;
}

// The vector's metatable, as the runtime gives its value tables one.
int g_vectorMeta = LUA_NOREF;

int HandGet(lua_State* L) {
    Vector3 p = CheckTransform(L, 1)->position();
    lua_createtable(L, 0, 3);
    lua_rawgeti(L, LUA_REGISTRYINDEX, g_vectorMeta);
    lua_setmetatable(L, -2);
    lua_pushnumber(L, p.x);
    lua_setfield(L, -2, "x");
    lua_pushnumber(L, p.y);
    lua_setfield(L, -2, "y");
    lua_pushnumber(L, p.z);
    lua_setfield(L, -2, "z");
    return 1;
}

float Component(lua_State* L, int index, const char* key) {
    lua_getfield(L, index, key);
    if (lua_type(L, -1) != LUA_TNUMBER) luaL_error(L, "bad vector");
    float v = static_cast<float>(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return v;
}

int HandSet(lua_State* L) {
    Transform* t = CheckTransform(L, 1);
    luaL_checktype(L, 2, LUA_TTABLE);
    t->set_position(Vector3(Component(L, 2, "x"), Component(L, 2, "y"), Component(L, 2, "z")));
    return 0;
}

int HandGc(lua_State* L) {
    static_cast<Ref<Transform>*>(lua_touserdata(L, 1))->~Ref<Transform>();
    return 0;
}

template <const char* const* Code>
struct Hand {
    Scene scene;
    lua_State* L = luaL_newstate();
    Loop loop;
    Hand() {
        luaL_openlibs(L);
        lua_newtable(L);
        g_vectorMeta = luaL_ref(L, LUA_REGISTRYINDEX);
        lua_register(L, "get_position", &HandGet);
        lua_register(L, "set_position", &HandSet);
        luaL_newmetatable(L, "Transform");
        lua_pushcfunction(L, &HandGc);
        lua_setfield(L, -2, "__gc");
        lua_pop(L, 1);
        auto* box = static_cast<Ref<Transform>*>(lua_newuserdata(L, sizeof(Ref<Transform>)));
        new (box) Ref<Transform>(scene.go->transform());
        luaL_getmetatable(L, "Transform");
        lua_setmetatable(L, -2);
        loop.Prepare(L, *Code);
    }
    ~Hand() { lua_close(L); }
    void Slice() { loop.Run(); }
};

// Our slice and the baseline's alternate in every iteration, the fastest of a few counting, so
// that both meet the same moments of a busy machine. The objects are made anew for each side
// so that one engine is alive at a time.
template <class O, class B, bool reportOurs>
void Paired(benchmark::State& st) {
    constexpr int kSlices = 3;
    auto time = [](auto& work) {
        auto t0 = std::chrono::steady_clock::now();
        work.Slice();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    for (auto _ : st) {
        double bestOurs = 1e30, bestBaseline = 1e30;
        for (int k = 0; k < kSlices; ++k) {
            {
                O ours;
                ours.Slice();
                bestOurs = std::min(bestOurs, time(ours));
            }
            {
                B base;
                base.Slice();
                bestBaseline = std::min(bestBaseline, time(base));
            }
        }
        st.SetIterationTime(reportOurs ? bestOurs : bestBaseline);
    }
}

using OursRead = Ours<&kOursRead>;
using OursWrite = Ours<&kOursWrite>;
using HandRead = Hand<&kHandRead>;
using HandWrite = Hand<&kHandWrite>;

void OursPositionRead(benchmark::State& st) { Paired<OursRead, HandRead, true>(st); }
void BaselinePositionRead(benchmark::State& st) { Paired<OursRead, HandRead, false>(st); }
void OursPositionWrite(benchmark::State& st) { Paired<OursWrite, HandWrite, true>(st); }
void BaselinePositionWrite(benchmark::State& st) { Paired<OursWrite, HandWrite, false>(st); }

}  // namespace

BENCHMARK(OursPositionRead)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BaselinePositionRead)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(OursPositionWrite)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BaselinePositionWrite)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    static_assert(kCalls == 100000, "the loops above make 100,000 calls");
    return bench::RunWithRatios(
        argc, argv,
        {
            {"transform position read from Lua (100,000 calls)", "OursPositionRead/manual_time",
             "BaselinePositionRead/manual_time", 1.5},
            {"transform position write from Lua (100,000 calls)", "OursPositionWrite/manual_time",
             "BaselinePositionWrite/manual_time", 1.5},
        });
}
