/*
 * Ties a scene component to a Lua table and passes the component's life cycle on to it. The table
 * is loaded on first use, from the module at luaPath, and its update functions are cached at that
 * moment; other functions are looked up by name at each call. Every call first checks that the
 * table still belongs to a living script state, since a restart of that state leaves the component
 * with a dead reference. Disabling stops the periodic calls, and destruction releases the table
 * and the cached functions.
 */
#include "core/lua/LuaCaller.h"

#include "core/lua/LuaManager.h"
#include "core/lua/LuaOutlet.h"
#include "core/root/GameZirvel.h"
#include "engine/base/Debug.h"
#include "engine/base/Format.h"
#include "engine/lua/LuaError.h"
#include "engine/lua/State.h"
#include "engine/scene/GameObject.h"

namespace zirvel {

using engine::lua::LuaFunctionRef;
using engine::lua::LuaTableRef;
using engine::lua::Value;

namespace {

// The root is never made here: components also wake and go while the game shuts down.
LuaManager* ScriptManager() {
    GameZirvel* root = GameZirvel::existing();
    return root ? root->luaManager.get() : nullptr;
}

// table[name] with metatables honoured (instance tables find their functions through __index).
Value Lookup(const LuaTableRef& table, const std::string& name) {
    LuaManager* manager = ScriptManager();
    engine::lua::State* state = manager ? manager->lua() : nullptr;
    // A reference is only valid in the state that made it. The generation check refuses one from
    // before a restart, which would otherwise be pushed into a different state.
    if (!state || !state->IsOpen() || !table.alive() || table.generation() != state->generation()) return {};
    lua_State* L = engine::lua::detail::CallThread(state->core());
    lua_checkstack(L, 3);
    table.Push(L);
    lua_pushlstring(L, name.data(), name.size());
    engine::lua::detail::SafeGetField(L, -2);
    Value v = Value::FromStack(L, -1);
    // The field value has taken the place of the key, so two entries remain to be removed: the
    // table and the value.
    lua_pop(L, 2);
    return v;
}

LuaFunctionRef FunctionField(const LuaTableRef& table, const char* name) { return Lookup(table, name).AsFunction(); }

}  // namespace

void LuaCaller::Register() {
    engine::TypeRegistry& r = engine::TypeRegistry::Get();
    // Makes repeated calls harmless, as the type and its enum are registered once.
    if (r.Of<LuaCaller>()) return;
    r.Enum<UpdateType>("LuaCaller.UpdateType",
                       {{"EveryFrame", UpdateType::EveryFrame},
                        {"EverySecond", UpdateType::EverySecond},
                        {"EveryMinute", UpdateType::EveryMinute}},
                       true);
    r.Register<LuaCaller>();
}

const LuaTableRef& LuaCaller::luaTable() {
    // The test is for empty, not for alive: a table whose state was restarted stays in place and
    // is not loaded anew. Bound() then reports it once.
    if (!_luaTable.empty() || luaPath.empty()) return _luaTable;
    LuaManager* manager = ScriptManager();
    if (!manager || !manager->lua()) return _luaTable;
    LuaTableRef module = manager->Require<LuaTableRef>(luaPath);
    if (!module.alive()) return _luaTable;
    LuaTableRef instance = module;
    // With a "new" function each component gets its own instance. Without one the module table
    // itself is used, so components with the same path share its fields.
    if (LuaFunctionRef make = FunctionField(module, "new")) {
        instance = make.Invoke<LuaTableRef>();
    }
    if (!instance.alive()) return _luaTable;
    _luaTable = instance;
    // These are fixed at load time, so a script that later replaces its Update field does not
    // change what runs each frame.
    _updateFunc = FunctionField(_luaTable, "Update");
    _lateUpdateFunc = FunctionField(_luaTable, "LateUpdate");
    _updatePerSecondFunc = FunctionField(_luaTable, "UpdatePerSecond");
    _updatePerMinuteFunc = FunctionField(_luaTable, "UpdatePerMinute");
    // The outlet is written before any life-cycle function is called, so the script's Awake can
    // already use those fields.
    SetOutlet(_luaTable);
    return _luaTable;
}

bool LuaCaller::Bound() {
    if (_luaTable.empty()) return false;
    if (_luaTable.alive()) return true;
    if (!m_reportedStale) {
        m_reportedStale = true;
        engine::Debug::LogWarning(engine::Format(
            "LuaCaller {0} on {1}: its script state was restarted; the component does nothing", luaPath,
            gameObject() ? gameObject()->name() : std::string()));
    }
    return false;
}

std::vector<Value> LuaCaller::CallLuaFunction(const std::string& function, const std::vector<Value>& args) {
    const LuaTableRef& table = luaTable();
    if (!Bound()) return {};
    Value entry = Lookup(table, function);
    if (entry.IsNil()) return {};
    // A missing function is allowed and skipped, but a field of another type is an error in the
    // script and is raised.
    if (entry.type() != Value::Type::Function)
        throw engine::lua::LuaError(engine::Format("{0}: {1} must be function!", luaPath, function), "");
    // The arguments travel as one value after the table itself, so the script function takes
    // (self, args) and not a spread list. CallFunc passes its string directly.
    return entry.AsFunction().Call({Value(table), Value(args)});
}

void LuaCaller::CallFunc(const std::string& function, const std::string& data) {
    const LuaTableRef& table = luaTable();
    if (!Bound()) return;
    if (LuaFunctionRef f = FunctionField(table, function.c_str())) f.Invoke(table, data);
}

void LuaCaller::SetOutlet(const LuaTableRef& table) {
    if (!table.alive() || !gameObject()) return;
    if (auto* outlet = gameObject()->GetComponent<LuaOutlet>()) outlet->WriteInto(table);
}

void LuaCaller::WakeUp() {
    if (!ScriptManager()) {
        engine::Object::Destroy(this);
        return;
    }
    // The script's Awake runs before per-frame updates are switched on and before the periodic
    // routines start.
    CallLuaFunction("Awake", {});
    if (Has(UpdateType::EveryFrame)) needUpdate = true;
    if (Has(UpdateType::EverySecond)) m_periodic.push_back(StartCoroutine(EveryPeriod(s_second, false)));
    if (Has(UpdateType::EveryMinute)) m_periodic.push_back(StartCoroutine(EveryPeriod(s_minute, true)));
}

engine::Routine LuaCaller::EveryPeriod(float seconds, bool minute) {
    for (;;) {
        // The wait comes first, so the first call arrives one full period after the start.
        co_await engine::WaitSeconds(seconds);
        const LuaFunctionRef& f = minute ? _updatePerMinuteFunc : _updatePerSecondFunc;
        // Checked again on every round, because the script state may have been restarted during
        // the wait.
        if (Bound() && f) f.Invoke(_luaTable);
    }
}

void LuaCaller::Awake() { WakeUp(); }

void LuaCaller::OnEnable() { CallLuaFunction("OnEnable", {}); }

void LuaCaller::Start() { CallLuaFunction("Start", {}); }

void LuaCaller::Update() {
    if (needUpdate && Bound() && _updateFunc) _updateFunc.Invoke(_luaTable);
}

void LuaCaller::LateUpdate() {
    if (needUpdate && Bound() && _lateUpdateFunc) _lateUpdateFunc.Invoke(_luaTable);
}

void LuaCaller::OnDisable() {
    // The periodic routines end with the component's enabled state and are not started again
    // by a later enable.
    for (const engine::Coroutine& c : m_periodic) StopCoroutine(c);
    m_periodic.clear();
    // A table whose state is already gone (the game shutting down) is left alone.
    if (_luaTable.empty() || _luaTable.alive()) CallLuaFunction("OnDisable", {});
}

void LuaCaller::OnDestroy() {
    // An empty table is skipped here, so destroying a component never loads its module just to say
    // goodbye.
    if (_luaTable.alive()) CallLuaFunction("OnDestroy", {});
    Forget();
}

void LuaCaller::Forget() {
    _luaTable.Dispose();
    _updateFunc = {};
    _lateUpdateFunc = {};
    _updatePerSecondFunc = {};
    _updatePerMinuteFunc = {};
}

// The table is not released first, so an already loaded instance receives Awake, OnEnable and
// Start once more and keeps its fields.
void LuaCaller::Restart() {
    WakeUp();
    OnEnable();
    Start();
}

}  // namespace zirvel
