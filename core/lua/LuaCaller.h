#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/lua/LuaRef.h"
#include "engine/lua/Value.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Routine.h"

namespace zirvel {

// Gives a scene object a script: one instance table of the Lua module `luaPath`, which receives
// the object's life-cycle moments and its ticks (every frame, second or minute).
class LuaCaller : public engine::Behaviour {
    ZIRVEL_TYPE(LuaCaller, engine::Behaviour)
public:
    enum class UpdateType : int32_t { EveryFrame = 1, EverySecond = 2, EveryMinute = 4 };

    static void Describe(engine::TypeBuilder<LuaCaller>& t) {
        t.Field("luaPath", &LuaCaller::luaPath)
            .Field("needUpdate", &LuaCaller::needUpdate)
            .Field("updateType", &LuaCaller::updateType);
    }
    static void Register();

    std::string luaPath;
    bool needUpdate = false;
    UpdateType updateType = static_cast<UpdateType>(0);

    bool Has(UpdateType flag) const {
        return (static_cast<int32_t>(updateType) & static_cast<int32_t>(flag)) != 0;
    }

    // Made on first access; empty without a module path or without the root's script manager.
    const engine::lua::LuaTableRef& luaTable();

    // Calls the table's function `function` with (table, args); nothing when the table has no
    // such entry; LuaError "<luaPath>: <function> must be function!" when the entry is another
    // value.
    std::vector<engine::lua::Value> CallLuaFunction(const std::string& function,
                                                    const std::vector<engine::lua::Value>& args);
    // Calls the table's function `function` with (table, data) when there is one.
    void CallFunc(const std::string& function, const std::string& data);
    void SetOutlet(const engine::lua::LuaTableRef& table);
    // The wake-up, enable and first-frame steps again.
    void Restart();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The waits of the per-second and per-minute routines.
    static constexpr float s_second = 1.0f;
    static constexpr float s_minute = 60.0f;

private:
    void WakeUp();
    engine::Routine EveryPeriod(float seconds, bool minute);
    // Whether the table is there and belongs to the running script state; a table of a state
    // that a restart closed is reported once and then ignored.
    bool Bound();
    void Forget();

    engine::lua::LuaTableRef _luaTable;
    engine::lua::LuaFunctionRef _updateFunc;
    engine::lua::LuaFunctionRef _lateUpdateFunc;
    engine::lua::LuaFunctionRef _updatePerSecondFunc;
    engine::lua::LuaFunctionRef _updatePerMinuteFunc;
    std::vector<engine::Coroutine> m_periodic;
    bool m_reportedStale = false;
};

}  // namespace zirvel
