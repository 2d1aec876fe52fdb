#pragma once
// Native script libraries: "cjson", "cjson.safe", "lpeg", "socket.core" and "mime.core" from
// Debian's packages (linked statically), and our own "struct" and "pb".

#include <lua.hpp>

extern "C" {
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
int luaopen_lpeg(lua_State* L);
int luaopen_socket_core(lua_State* L);
int luaopen_mime_core(lua_State* L);
}

namespace engine::lua {

class State;

class NativeLibs {
public:
    // "struct": pack, unpack and size over a format language of endianness marks ("<", ">",
    // "!n" alignment), padding "x", integers "b B h H l L j J T in In", "f", "d", zero-ended
    // "s" and fixed "cn" strings ("c0" takes its length from the preceding integer).
    static int OpenStruct(lua_State* L);
    // "pb": protocol buffer messages as tables over descriptor sets loaded at run time (load,
    // encode, decode, pack, unpack, type information, options, default tables, hooks and
    // states of their own).
    static int OpenPb(lua_State* L);

    // Opens "pb", "struct" and "lpeg" in that order, then "cjson" and "cjson.safe" into the
    // loaded-module table, and, with `openSocket`, registers "socket.core" and "mime.core" as
    // preload entries opened when first required.
    static void OpenAll(State& state, bool openSocket = true);
};

}  // namespace engine::lua
