#pragma once

#include <string>

namespace zirvel {

// Script folder settings, fixed once per engine run from the application folders.
class LuaConst {
public:
    static std::string luaDir;       // <dataPath>/GameRes/lua
    static std::string runebindDir;  // <dataPath>/Vantrel/Runebind/Lua
    static std::string luaResDir;    // <persistentDataPath>/Lua
    static std::string zbsDir;       // luaResDir + "/mobdebug/"
    static bool openLuaSocket;
    static bool openLuaDebugger;

    // Fills the folder settings from the application folders of this run (done on first use
    // of the script manager; a new engine run fills them again).
    static void Initialize();
};

}  // namespace zirvel
