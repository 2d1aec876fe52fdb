#pragma once

#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/base/Object.h"
#include "engine/lua/LuaRef.h"
#include "engine/scene/Behaviour.h"

namespace zirvel {

// Named parts of a scene object's tree (objects or their components) that its LuaCaller writes
// into the script's instance table, so the script reaches them by name.
class LuaOutlet : public engine::Behaviour {
    ZIRVEL_TYPE(LuaOutlet, engine::Behaviour)
public:
    struct OutletInfo {
        // The key in the instance table.
        std::string Name;
        // The type name of the wanted component; "GameObject" or "Transform" for the object
        // itself or its transform.
        std::string ComponentType;
        engine::Ref<engine::Object> Object;
    };

    static void Describe(engine::TypeBuilder<LuaOutlet>& t) { t.Field("OutletInfos", &LuaOutlet::OutletInfos); }
    static void Register();

    std::vector<OutletInfo> OutletInfos;

    // Writes every outlet into `table`, in list order; a missing component is logged and skipped.
    void WriteInto(const engine::lua::LuaTableRef& table) const;
};

}  // namespace zirvel
