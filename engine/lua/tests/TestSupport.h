#pragma once
// Helpers shared by the script runtime tests.

#include "engine/lua/LuaError.h"

#include <cstdlib>
#include <filesystem>
#include <string>

// The runtime's own scripts, read straight from the source tree.
inline std::filesystem::path RuntimeFolder() {
    const char* root = std::getenv("ZIRVEL_SOURCE_DIR");
    return std::filesystem::path(root && *root ? root : ".") / "content" / "runtime";
}

// The message of the script error `f` raises, "" when it raises none.
template <class F>
std::string ErrorOrEmpty(F f) {
    try {
        f();
    } catch (const engine::lua::LuaError& e) {
        return e.what();
    }
    return std::string();
}
