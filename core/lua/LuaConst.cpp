/*
 * Works out the script folders from the application's own folders; LuaManager::Init calls
 * Initialize before it asks for a loader, because the file-mode loader reads luaResDir, from which
 * zbsDir is built as well.
 */
#include "core/lua/LuaConst.h"

#include "core/base/ZirvelConst.h"
#include "engine/base/Format.h"
#include "engine/scene/Application.h"

namespace zirvel {

std::string LuaConst::luaDir;
std::string LuaConst::runebindDir;
std::string LuaConst::luaResDir;
std::string LuaConst::zbsDir;
bool LuaConst::openLuaSocket = true;
bool LuaConst::openLuaDebugger = false;

void LuaConst::Initialize() {
    luaDir = ZirvelConst::GameLuaPath();
    runebindDir = ZirvelConst::VantrelPath() + "/Runebind/Lua";
    luaResDir = engine::Format("{0}/Lua", engine::Application::persistentDataPath());
    zbsDir = luaResDir + "/mobdebug/";
    openLuaSocket = true;
    openLuaDebugger = false;
}

}  // namespace zirvel
