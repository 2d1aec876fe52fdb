#include "core/ui/ExUIPackageBindings.h"

#include "core/ui/ExLoader.h"
#include "core/ui/ExUIPackage.h"
#include "engine/lua/Class.h"
#include "engine/ui/gui/GuiBindings.h"

namespace zirvel {

namespace {

// The registry as a table: name -> {packageId = ..., retainCount = ...}.
int PushRegistry(lua_State* L) {
    lua_newtable(L);
    for (const auto& [name, info] : ExUIPackage::UIPackagers()) {
        lua_pushlstring(L, name.data(), name.size());
        lua_createtable(L, 0, 2);
        lua_pushlstring(L, info.packageId.data(), info.packageId.size());
        lua_setfield(L, -2, "packageId");
        lua_pushnumber(L, info.retainCount);
        lua_setfield(L, -2, "retainCount");
        lua_rawset(L, -3);
    }
    return 1;
}

}  // namespace

void BindExUIPackage(engine::lua::State& s) {
    engine::gui::BindGui(s);
    engine::lua::Class<ExUIPackage>(s, "Zirvel.ExUIPackage")
        .Static("AddPackage", [](const std::string& fileName) { ExUIPackage::AddPackage(fileName); })
        .Static("RemovePackage", [](const std::string& fileName) { ExUIPackage::RemovePackage(fileName); })
        .Static("RemoveAllPackages", [] { ExUIPackage::RemoveAllPackages(); })
        .Raw("UIPackagers", PushRegistry);
    // The game's loader stands in for every framework loader once the start installs it; scripts
    // see it with the loader's members (objects are pushed as their exact class).
    engine::lua::Class<ExLoader>(s, "Zirvel.ExLoader").Base<engine::gui::GLoader>();
}

}  // namespace zirvel
