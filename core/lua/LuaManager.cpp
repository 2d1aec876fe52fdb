/*
 * Builds the game's script state and runs it through its life. Awake calls Init, which picks the
 * loader, makes the state, opens the native libraries and binds the game's classes. InitStart then
 * adds the script bundles, starts the state and attaches the looper, and StartMain runs the main
 * script; the two have to follow Init in that order. The state reads files through the current
 * LuaFileUtils, and m_lua is null before Init and after Close, which the general call methods
 * check. Restart goes through the whole sequence again with a new loader and a new state.
 */
#include "core/lua/LuaManager.h"

#include "actor/Actor.h"
#include "actor/ActorBindings.h"

#include "core/base/GameDebug.h"
#include "core/ui/CameraInputBindings.h"
#include "core/ui/CanvasBindings.h"
#include "core/ui/SkeletonWebBindings.h"
#include "core/lua/VantrelBindings.h"
#include "core/facade/AnimationBindings.h"
#include "core/bridge/BridgeBindings.h"
#include "core/facade/CoreUtilActorBindings.h"
#include "core/facade/CoreUtilBindings.h"
#include "core/facade/CoreUtilViewBindings.h"
#include "core/facade/EngineTypeBindings.h"
#include "core/facade/NavigationBindings.h"
#include "core/facade/TimelineBindings.h"
#include "core/lua/BattleBindings.h"
#include "core/lua/LuaConst.h"
#include "core/ui/ExUIPackageBindings.h"
#include "core/ui/UIPartsBindings.h"
#include "engine/assets/Material.h"
#include "engine/assets/Texture.h"
#include "engine/base/Debug.h"
#include "engine/lua/Class.h"
#include "engine/lua/FormatArgs.h"
#include "engine/lua/LuaCoroutines.h"
#include "engine/lua/NativeLibs.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/gui/GTweener.h"
#include "engine/ui/gui/GTweenBindings.h"
#include "engine/ui/gui/GuiTypesBindings.h"
#include "render/RenderTypes.h"
#include "scene/MapLoader.h"
#include "scene/MapLoader2.h"
#include "resources/AssetBundleData.h"
#include "resources/AssetReportableScriptObject.h"
#include "resources/ExamPerformance.h"
#include "resources/ResourceManager.h"
#include "resources/ReusableBindings.h"
#include "story/ServiceBindings.h"
#include "town/TownBindings.h"

namespace zirvel {

using engine::lua::LuaError;
using engine::lua::State;
using engine::lua::Value;

namespace {


// The log's format calls.
int LogFormatWith(lua_State* L, void (*write)(std::string_view, std::span<const engine::FormatArg>)) {
    size_t len = 0;
    // Checked before the argument vector exists: a wrong type raises a Lua error, which may leave
    // by a jump that runs no C++ destructors.
    const char* fmt = luaL_checklstring(L, 1, &len);
    // Arguments from index 2 on fill the format, so the second script argument is {0}.
    std::vector<engine::FormatArg> args = engine::lua::FormatArgs(L, 2);
    write(std::string_view(fmt, len), args);
    return 0;
}

// Assert(condition), Assert(condition, message) and Assert(condition, format, a1 .. a5): the
// format is filled only when the assertion fails.
int ScriptAssert(lua_State* L) {
    const int n = lua_gettop(L);
    // Seven is the condition, the format and five values. The types are taken strictly: a nil or
    // number condition is refused rather than read as true or false, and a number is not accepted
    // as the message.
    if (n < 1 || n > 7 || !lua_isboolean(L, 1) || (n >= 2 && lua_type(L, 2) != LUA_TSTRING)) {
        engine::lua::detail::RaiseError(L, "invalid arguments to method: Zirvel.GameDebug.Assert");
    }
    if (lua_toboolean(L, 1)) return 0;
    std::string failure;
    try {
        if (n == 1) {
            GameDebug::Assert(false);
        } else {
            size_t len = 0;
            const char* fmt = lua_tolstring(L, 2, &len);
            std::string_view text(fmt, len);
            if (n == 2) {
                // With two arguments the text is passed on as it stands, so braces in a plain
                // message are not treated as placeholders here.
                GameDebug::Assert(false, text);
            } else {
                // Values start at index 3: in Assert(false, "hp {0}", hp) the third argument fills
                // {0}.
                std::vector<engine::FormatArg> args = engine::lua::FormatArgs(L, 3);
                GameDebug::Assert(false, engine::Format(text, std::span<const engine::FormatArg>(args)));
            }
        }
    } catch (const std::exception& e) {
        // Copied out because the exception and its text end with the catch block, while the script
        // error is raised after it.
        failure = e.what();
    }
    // Raised once the C++ exception is finished.
    lua_pushlstring(L, failure.data(), failure.size());
    return lua_error(L);
}

}  // namespace

void LuaManager::Awake() { Init(); }

void LuaManager::OnDestroy() {
    // The hook set in Init captures this manager by raw pointer, so it has to be cleared before
    // the manager goes; otherwise a later collect request would call into a destroyed object.
    if (ResourceManager::FullScriptCollect()) ResourceManager::FullScriptCollect() = nullptr;
    m_lua.reset();
    m_loader.reset();
}

// The order matters: the folder settings come before the loader, the reader is set before anything
// is run, and the libraries are open before the package path is read and the classes are bound. No
// script bundle is loaded yet; that waits for InitStart.
void LuaManager::Init() {
    LuaConst::Initialize();
    m_loader = LuaFileUtils::Instance();
    m_lua = std::make_unique<State>();
    // The state reads through whichever loader is current, so a restart's new loader is used.
    m_lua->SetReader([](const std::string& fileName, std::string& searched) -> std::optional<std::string> {
        std::shared_ptr<LuaFileUtils> loader = LuaFileUtils::Current();
        // Between a loader's disposal and the making of the next one there is none to ask, and a
        // read then counts as a miss.
        if (!loader) return std::nullopt;
        return loader->ReadFile(fileName, &searched);
    });
    OpenLibs();
    // Drops whatever opening the libraries left on the stack, so the following steps start from an
    // empty one.
    lua_settop(m_lua->L(), 0);
    // File mode: the runtime's package path gives the search patterns.
    if (!m_loader->beZip) {
        std::string path = m_lua->DoString("return package.path", kDoStringChunk).front().AsString();
        size_t start = 0;
        // Splits at each ";" and skips empty pieces. "./?.lua;/x/?.lua" is 16 long: the first
        // piece is 0 to 7, the next runs from 8 to 16, and start = 17 ends the loop. AddSearchPath
        // refuses a pattern that is already listed, and adding at the back keeps the package
        // path's order.
        while (start <= path.size()) {
            size_t end = path.find(';', start);
            if (end == std::string::npos) end = path.size();
            if (end > start) m_loader->AddSearchPath(path.substr(start, end - start), false);
            start = end + 1;
        }
    }
    RegisterBindings(*m_lua);
    engine::lua::LuaCoroutines::Register(*m_lua, this);
    // Lets the resource manager request a script collection without knowing this class. LuaGC does
    // nothing when there is no state, so the hook may stay set after Close.
    ResourceManager::FullScriptCollect() = [this] { LuaGC(); };
}

void LuaManager::OpenLibs() {
    m_lua->OpenLibrary("pb", engine::lua::NativeLibs::OpenPb);
    m_lua->OpenLibrary("struct", engine::lua::NativeLibs::OpenStruct);
    m_lua->OpenLibrary("lpeg", luaopen_lpeg);
    OpenCJson();
    // LuaConst::Initialize sets this flag to true on each Init, so a value set before Init does
    // not last.
    if (LuaConst::openLuaSocket) OpenLuaSocket();
}

void LuaManager::OpenCJson() {
    lua_State* L = m_lua->L();
    // The registry's "_LOADED" table is what require consults first, so storing the modules there
    // lets scripts require "cjson" and "cjson.safe" without any file search.
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    luaopen_cjson(L);
    // The opener leaves its module on top with the loaded table just below, at -2; setting the
    // field pops the module, so the table is on top again for the next one.
    lua_setfield(L, -2, "cjson");
    luaopen_cjson_safe(L);
    lua_setfield(L, -2, "cjson.safe");
    lua_settop(L, 0);
}

void LuaManager::OpenLuaSocket() {
    LuaConst::openLuaSocket = true;
    // Only the opener functions are handed over here; neither module is opened by this method
    // itself.
    m_lua->AddPreload("socket.core", luaopen_socket_core);
    m_lua->AddPreload("mime.core", luaopen_mime_core);
}

namespace {

// The data assets that list what they need, the asset checks, and the two kinds of map component.
void BindDataAndMaps(State& s) {
    engine::lua::Class<engine::Material>(s, "Material").Base<engine::Object>();
    // The checks answer with their verdict and the message they fill.
    engine::lua::Class<ExamPerformance>(s, "Zirvel.ExamPerformance")
        .Static("ExamTexture", [](engine::Texture2D* t) {
            std::string message;
            const bool passed = ExamPerformance::ExamTexture(t, message);
            return std::tuple<bool, std::string>(passed, message);
        })
        .Static("ExamMaterial", [](engine::Material* m) {
            std::string message;
            const bool passed = ExamPerformance::ExamMaterial(m, message);
            return std::tuple<bool, std::string>(passed, message);
        });
    // A base is bound before the class that names it: ScriptableObject, then
    // AssetReportableScriptObject, then AssetInfo. Keep that order when adding a class between
    // them.
    engine::lua::Class<engine::ScriptableObject>(s, "ScriptableObject").Base<engine::Object>();
    engine::lua::Class<AssetReportableScriptObject>(s, "Zirvel.AssetReportableScriptObject")
        .Base<engine::ScriptableObject>()
        .Field("includeInBuild", &AssetReportableScriptObject::includeInBuild)
        .Method("ReportAssets", [](AssetReportableScriptObject& a) { return a.ReportAssets(); })
        .Method("CheckAssets", [](AssetReportableScriptObject& a) { return a.CheckAssets(); });
    // Objects reach scripts as their own class: the data asset of one engine asset too.
    engine::lua::Class<AssetInfo>(s, "Zirvel.AssetInfo").Base<AssetReportableScriptObject>();
    engine::lua::Class<MapLoader>(s, "Zirvel.MapLoader")
        .Base<engine::Behaviour>()
        .StaticProperty("Inst", [] { return MapLoader::Inst(); });
    engine::lua::Class<MapLoader2>(s, "Zirvel.MapLoader2")
        .Base<engine::Behaviour>()
        .Property("CurrentRoom", [](const MapLoader2& m) { return m.CurrentRoom(); })
        .Property("talkCam", [](const MapLoader2& m) { return m.talkCam.get(); })
        .Property("mapBuildingRoot", [](const MapLoader2& m) { return m.mapBuildingRoot.get(); })
        .Method("IsPlayerInDoor", [](const MapLoader2& m) { return m.IsPlayerInDoor(); })
        .Method("GetBattleRoom", [](MapLoader2& m) { return m.GetBattleRoom(); })
        .Method("SetPlayerToBattlePos",
                [](MapLoader2& m, const std::vector<Actor*>& attackers, const std::vector<Actor*>& enemies) {
                    m.SetPlayerToBattlePos(attackers, enemies);
                })
        .Method("PlayCameraShakeScreen", [](MapLoader2& m, float amplitude, float duration) {
            return engine::gui::GTweenerRef(m.PlayCameraShakeScreen(amplitude, duration));
        });
}

}  // namespace

// Static and working only on the state it is given, so it can fill a state that no manager owns.
// The groups are not freely sortable: a group that uses another group's classes comes after it, as
// the comments between the calls point out.
void LuaManager::RegisterBindings(State& s) {
    engine::lua::Class<GameDebug>(s, "Zirvel.GameDebug")
        .Static("Init", [](const std::string& path, const std::string& base) { GameDebug::Init(path, base); })
        .Static("OpenDebugReporter", [](bool init) { GameDebug::OpenDebugReporter(init); })
        .Static("Shutdown", [] { GameDebug::Shutdown(); })
        .Static("Log", [](const std::string& m) { GameDebug::Log(m); })
        .Static("LogWarning", [](const std::string& m) { GameDebug::LogWarning(m); })
        .Static("LogError", [](const std::string& m) { GameDebug::LogError(m); })
        .Raw("LogFormat", [](lua_State* L) { return LogFormatWith(L, &GameDebug::LogFormat); })
        .Raw("LogWarningFormat", [](lua_State* L) { return LogFormatWith(L, &GameDebug::LogWarningFormat); })
        .Raw("LogErrorFormat", [](lua_State* L) { return LogFormatWith(L, &GameDebug::LogErrorFormat); })
        .Raw("Assert", ScriptAssert)
        .StaticProperty("ForwardToDebug", [] { return GameDebug::ForwardToDebug(); });
    // The constructor row lets scripts make these records themselves and fill in the fields.
    engine::lua::Class<AssetBundleShortData>(s, "Rulmex.BundleSystem.AssetBundleShortData")
        .Ctor<>()
        .Field("fullName", &AssetBundleShortData::fullName)
        .Field("hash", &AssetBundleShortData::hash)
        .Field("debugName", &AssetBundleShortData::debugName)
        .Field("size", &AssetBundleShortData::size);
    BindCoreUtil(s);
    BindCoreUtilActors(s);
    BindReusable(s);
    BindActors(s);
    BindRender(s);
    engine::gui::BindGTween(s);
    BindBridge(s);
    BindExUIPackage(s);
    // The UI framework and toolkit types before the parts and facade rows that use them.
    engine::gui::BindGuiTypes(s);
    BindCanvasUI(s);
    BindServices(s);
    BindTown(s);
    BindUIParts(s);
    BindCamerasAndGuides(s);
    BindDataAndMaps(s);
    BindActorAnimList(s);
    BindAnimation(s);
    BindNavigation(s);
    BindTimelinesAndCameras(s);
    BindSkeletonAndWebView(s);
    BindVantrel(s);
    BindBattle(s);
    BindEngineTypes(s);
    // Last: it binds the classes its rows take only where no binding above has.
    BindCoreUtilView(s);
}

void LuaManager::InitStart() {
    // Bundles first: in bundle mode the state can read a script only from a bundle that is already
    // listed, and Start is the first step that may need one.
    InitLuaBundle();
    m_lua->Start("runebind");
    StartLooper();
}

void LuaManager::InitLuaBundle() {
    // In file mode the scripts come from folders and resources, so there is nothing to load.
    if (!m_loader || !m_loader->beZip) return;
    // "main" is added first and is therefore searched first: a file present in both bundles is
    // taken from "main".
    m_loader->AddBundle("main");
    m_loader->AddBundle("runebind");
}

void LuaManager::StartLooper() {
    // The looper is added once and kept; after a Restart the same component is bound to the new
    // state instead of a second one being added.
    if (!m_loop) m_loop = gameObject()->AddComponent<engine::lua::LuaLooper>();
    m_loop->Bind(m_lua.get());
}

// Needs a state, so Init has to have run. Loading the file defines the global function that the
// call then looks up; its results are dropped.
void LuaManager::StartMain() {
    m_lua->DoFile("main.lua");
    CallFunction("Main", {});
}

std::optional<std::vector<Value>> LuaManager::CallFunction(const std::string& funcName, const std::vector<Value>& args) {
    // Without a state the answer is the same as for a name that resolves to no function, so a
    // caller cannot tell the two apart.
    if (!m_lua) return std::nullopt;
    return m_lua->CallFunction(funcName, args);
}

void LuaManager::DoString(const std::string& str) {
    if (m_lua) m_lua->DoString(str, kDoStringChunk);
}

void LuaManager::DoFile(const std::string& filename) {
    if (m_lua) m_lua->DoFile(filename);
}

void LuaManager::LuaGC() {
    if (m_lua) m_lua->Collect();
}

// Ends scripting without starting it again. The looper goes first because it is bound to the
// state. Resetting m_loader gives up only this manager's share; the slot in LuaFileUtils keeps its
// own.
void LuaManager::Close() {
    if (m_loop) engine::Object::Destroy(m_loop.get());
    m_loop.reset();
    if (m_lua) m_lua->Close();
    m_lua.reset();
    m_loader.reset();
}

void LuaManager::Restart() {
    // Dispose empties the loader slot, so Init gets a new loader. Without it Instance() would hand
    // back the old one, whose bundles are still listed, and InitLuaBundle would add them a second
    // time.
    if (m_loader) m_loader->Dispose();
    if (m_lua) m_lua->Close();
    m_lua.reset();
    m_loader.reset();
    Init();
    InitStart();
    // Script errors raised here reach the caller of Restart, with the new state already in place.
    StartMain();
}

}  // namespace zirvel
