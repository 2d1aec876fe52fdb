/*
 * Makes the native script modules available to a state: pb, struct, lpeg and both cjson modules
 * open at once, while the two socket cores are merely preloaded on request.
 */
#include "engine/lua/NativeLibs.h"

#include "engine/lua/State.h"

namespace engine::lua {

void NativeLibs::OpenAll(State& state, bool openSocket) {
    state.OpenLibrary("pb", &NativeLibs::OpenPb);
    state.OpenLibrary("struct", &NativeLibs::OpenStruct);
    state.OpenLibrary("lpeg", &luaopen_lpeg);
    state.OpenLibrary("cjson", &luaopen_cjson);
    state.OpenLibrary("cjson.safe", &luaopen_cjson_safe);
    if (openSocket) {
        state.AddPreload("socket.core", &luaopen_socket_core);
        state.AddPreload("mime.core", &luaopen_mime_core);
    }
}

}  // namespace engine::lua
