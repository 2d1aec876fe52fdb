#pragma once

#include "engine/base/Format.h"

#include <lua.hpp>

#include <string>
#include <vector>

namespace engine::lua {

// The script arguments from `first` on as format arguments: nil, booleans and numbers as
// themselves, anything else by its script text (tostring).
inline std::vector<FormatArg> FormatArgs(lua_State* L, int first) {
    std::vector<FormatArg> args;
    const int n = lua_gettop(L);
    for (int i = first; i <= n; ++i) {
        switch (lua_type(L, i)) {
            case LUA_TNIL: args.emplace_back(nullptr); break;
            case LUA_TBOOLEAN: args.emplace_back(lua_toboolean(L, i) != 0); break;
            case LUA_TNUMBER: args.emplace_back(static_cast<double>(lua_tonumber(L, i))); break;
            default: {
                lua_getglobal(L, "tostring");
                lua_pushvalue(L, i);
                lua_call(L, 1, 1);
                size_t len = 0;
                const char* s = lua_tolstring(L, -1, &len);
                args.emplace_back(std::string(s ? s : "", len));
                lua_pop(L, 1);
            }
        }
    }
    return args;
}

}  // namespace engine::lua
