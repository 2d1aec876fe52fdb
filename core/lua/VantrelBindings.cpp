/*
 * Publishes three script classes, whose empty C++ types serve just as tags for the class builder.
 * BindVantrel runs one binder per class on the given script state. Constants are bound as getters,
 * plain helpers as lambdas over C++ functions, and the type and delegate functions as raw Lua
 * functions that manage the stack themselves. The file functions share one path: FilePath resolves
 * the script's path first, and a refused path ends the call with false or nil before the disk is
 * touched.
 */
#include "core/lua/VantrelBindings.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/base/GameDebug.h"
#include "core/base/ZirvelConst.h"
#include "core/facade/CoreUtil.h"
#include "core/lua/LuaConst.h"
#include "engine/base/Debug.h"
#include "engine/base/Files.h"
#include "engine/base/Time.h"
#include "engine/io/Digest.h"
#include "engine/lua/Class.h"
#include "engine/lua/LuaRef.h"
#include "engine/lua/NotNil.h"
#include "engine/scene/Application.h"
#include "resources/ResourceManager.h"

// The script classes' own C++ types: they hold nothing, their members are static.
namespace vantrel {
struct AppConst {};
struct LuaHelper {};
struct Util {};
}  // namespace vantrel

namespace zirvel {

namespace {

using engine::lua::Class;
using vantrel::AppConst;
using vantrel::LuaHelper;
using vantrel::Util;

// "/data" becomes "/data/" and "/data/" stays as it is. An empty path stays empty, because a lone
// slash would name the file system root.
std::string WithSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path.push_back('/');
    return path;
}

void BindAppConst(engine::lua::State& s) {
    using engine::Application;
    // The entries are getter lambdas without setters, so the values are asked for through the
    // binding and not copied in here. DataPath and AppContentPath end in a slash, so scripts can
    // append a name directly; StreamingAssetsPath and TemporaryCachePath are handed on as the
    // engine gives them.
    Class<AppConst>(s, "Vantrel.AppConst")
        .StaticProperty("DebugMode", [] { return GameDebug::isDebugBuild(); })
        .StaticProperty("LuaBundleMode", [] { return ZirvelConst::LuaBundleMode; })
        .StaticProperty("UseBundles", [] { return ResourceManager::UseBundles; })
        .StaticProperty("IsMobilePlatform", [] { return Application::isMobilePlatform(); })
        .StaticProperty("Platform", [] { return static_cast<int>(Application::platform()); })
        .StaticProperty("GameFrameRate", [] { return Application::targetFrameRate(); })
        .StaticProperty("DataPath", [] { return WithSlash(Application::persistentDataPath()); })
        .StaticProperty("AppContentPath", [] { return WithSlash(Application::dataPath()); })
        .StaticProperty("StreamingAssetsPath", [] { return Application::streamingAssetsPath(); })
        .StaticProperty("TemporaryCachePath", [] { return Application::temporaryCachePath(); })
        .StaticProperty("LuaDir", [] { return LuaConst::luaDir; })
        .StaticProperty("RunebindDir", [] { return LuaConst::runebindDir; })
        .StaticProperty("LuaResDir", [] { return LuaConst::luaResDir; })
        .StaticProperty("GameLuaPath", [] { return ZirvelConst::GameLuaPath(); })
        .StaticProperty("VantrelPath", [] { return ZirvelConst::VantrelPath(); })
        .StaticProperty("GameResPath", [] { return std::string(ZirvelConst::GameResPath); })
        .StaticProperty("GameImagePath", [] { return std::string(ZirvelConst::GameImagePath); })
        .StaticProperty("BundleCacheDir", [] { return CoreUtil::GetBundleCacheDir(); })
        .StaticProperty("PackageDir", [] { return CoreUtil::GetPackageDir(); });
}

// ---- type and delegate utilities ----

// The bound class of the value at `index`, null for values that are not ours.
engine::lua::detail::ClassRecord* ClassAt(lua_State* L, int index) {
    engine::lua::detail::Box* b = engine::lua::detail::ToBox(L, index);
    return b ? b->cls : nullptr;
}

// GetType(name): the class table of a bound class ("GObject", "Zirvel.Actor"), nil when no
// bound class has that name.
int GetType(lua_State* L) {
    // A missing or non-string argument raises a Lua error here; a number passes, because Lua
    // converts it to a string.
    const char* name = luaL_checkstring(L, 1);
    engine::lua::detail::StateCore* core = engine::lua::detail::CoreOf(L);
    for (const auto& cls : core->classes) {
        if (cls->name == name) {
            // The class table is kept in the Lua registry under an integer reference, and this
            // pushes it as the single result.
            lua_rawgeti(L, LUA_REGISTRYINDEX, cls->classTableRef);
            return 1;
        }
    }
    lua_pushnil(L);
    return 1;
}

// TypeName(value): the bound class of a value, else its script type ("number", "table", ...).
int TypeName(lua_State* L) {
    // Calling with no argument at all is an error, while an explicit nil passes and gives "nil".
    luaL_checkany(L, 1);
    if (engine::lua::detail::ClassRecord* cls = ClassAt(L, 1)) {
        lua_pushlstring(L, cls->name.data(), cls->name.size());
    } else {
        lua_pushstring(L, luaL_typename(L, 1));
    }
    return 1;
}

// IsType(value, name): whether a bound value is of that class or one derived from it.
int IsType(lua_State* L) {
    luaL_checkany(L, 1);
    const char* name = luaL_checkstring(L, 2);
    bool is = false;
    // Walks from the value's own class up through its parents and stops at the first match. A
    // value that is not bound has no class record, so even IsType(5, "number") gives false.
    for (engine::lua::detail::ClassRecord* c = ClassAt(L, 1); c && !is; c = c->parent) is = c->name == name;
    lua_pushboolean(L, is);
    return 1;
}

// IsNull(value): nil, or an engine object that was destroyed (its script value lives on).
int IsNull(lua_State* L) {
    bool null = lua_isnoneornil(L, 1);
    if (!null) {
        // The kind is tested before the cast, since just the Object kind is an ObjectBox with a
        // reference to look at. Plain script values and boxes of other kinds count as not null.
        engine::lua::detail::Box* b = engine::lua::detail::ToBox(L, 1);
        null = b && b->kind == engine::lua::detail::BoxKind::Object &&
               !static_cast<engine::lua::detail::ObjectBox*>(b)->ref.get();
    }
    lua_pushboolean(L, null);
    return 1;
}

// Invoke(delegate, ...): calls the delegate's function (with its self table first) and
// returns all its results.
int InvokeDelegate(lua_State* L) {
    // Nil needs its own test, because the code below uses the delegate pointer without checking
    // it.
    if (!engine::lua::Stack<std::shared_ptr<engine::lua::LuaDelegate>>::Is(L, 1) || lua_isnil(L, 1))
        return luaL_error(L, "invalid arguments to method: Vantrel.LuaHelper.Invoke");
    // For Invoke(d, 10, 20) the top is 3, so args is 2 and base is 3. The function lands at index
    // 4, so whatever lies above base after the call is its results.
    const int args = lua_gettop(L) - 1;
    const int base = lua_gettop(L);
    bool withSelf = false;
    {
        // The inner scope releases the shared pointer before lua_call, because a script error that
        // leaves by a long jump would skip its destructor. The function and self table are on the
        // stack by then, which keeps them alive.
        std::shared_ptr<engine::lua::LuaDelegate> d = engine::lua::Stack<std::shared_ptr<engine::lua::LuaDelegate>>::Get(L, 1);
        // When the function cannot be pushed, the stack goes back to its height at entry and the
        // script gets no results.
        if (!d->func.Push(L)) {
            lua_settop(L, base);
            return 0;
        }
        withSelf = !d->self.empty() && d->self.Push(L);
    }
    // Index 1 holds the delegate, so the arguments to copy start at 2. They must follow the
    // function and the self table, as lua_call expects the function below its arguments.
    for (int i = 0; i < args; ++i) lua_pushvalue(L, 2 + i);
    lua_call(L, args + (withSelf ? 1 : 0), LUA_MULTRET);
    return lua_gettop(L) - base;
}

void BindLuaHelper(engine::lua::State& s) {
    using engine::lua::LuaDelegate;
    using engine::lua::LuaTableRef;
    using engine::lua::Callable;
    // CreateDelegate has a form with and one without a self table. IsDelegate pairs a typed form
    // with one that takes any value, so asking about a number or a string gives false.
    Class<LuaHelper>(s, "Vantrel.LuaHelper")
        .Raw("GetType", GetType)
        .Raw("TypeName", TypeName)
        .Raw("IsType", IsType)
        .Raw("IsNull", IsNull)
        .Raw("Invoke", InvokeDelegate)
        .Static("CreateDelegate", [](Callable f) { return std::make_shared<LuaDelegate>(f.func); })
        .Static("CreateDelegate", [](Callable f, LuaTableRef self) {
            // Without this check a nil self would pass unnoticed, since InvokeDelegate leaves out
            // an empty self table and the function would receive its arguments shifted by one.
            if (self.empty()) throw std::runtime_error("LuaHelper.CreateDelegate: nil self table");
            return std::make_shared<LuaDelegate>(f.func, std::move(self));
        })
        .Static("IsDelegate", [](std::shared_ptr<LuaDelegate> d) { return d != nullptr; })
        .Static("IsDelegate", [](const engine::lua::Value&) { return false; });
}

// ---- string, time and file helpers ----

std::vector<std::string> Split(const std::string& text, const std::string& sep) {
    // An empty separator is found at the current position each time, so the loop below would never
    // advance.
    if (sep.empty()) throw std::runtime_error("Util.Split: empty separator");
    std::vector<std::string> parts;
    size_t from = 0;
    // Splitting "a,,b" at "," finds 1 and 2, giving "a" and an empty part, and leaves from at 3.
    // Neighbouring separators therefore produce empty parts.
    for (size_t at; (at = text.find(sep, from)) != std::string::npos; from = at + sep.size()) parts.push_back(text.substr(from, at - from));
    // The rest is added even when empty: "a," gives "a" and "", and an empty text gives one empty
    // part.
    parts.push_back(text.substr(from));
    return parts;
}

std::string Trim(const std::string& text) {
    const char* ws = " \t\r\n\f\v";
    const size_t a = text.find_first_not_of(ws);
    // Text that is empty or all whitespace stops here, because substr with npos as its start would
    // throw.
    if (a == std::string::npos) return {};
    return text.substr(a, text.find_last_not_of(ws) - a + 1);
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // An empty search text matches everywhere, and each insertion would lengthen the text as fast
    // as the position moves, so the loop would not end.
    if (from.empty()) return text;
    // The search resumes after the inserted text, so a replacement that contains the search text
    // is not replaced again: "aa" with "a" to "aa" becomes "aaaa".
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
    return text;
}

int Utf8Length(const std::string& text) {
    int n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so the two bytes C3 A9
    // count as one. The result is code points, so a separate combining mark adds one.
    for (unsigned char c : text) n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

std::string FormatSeconds(double seconds) {
    // Written as a negated comparison so that NaN, which fails every ordering test, becomes zero
    // along with the negative values.
    if (!(seconds >= 0.0)) seconds = 0.0;
    const long long total = static_cast<long long>(seconds);
    char buf[32];
    // 3725.9 is cut to 3725 and printed as "01:02:05". Hours are not wrapped into days, so 360000
    // gives "100:00:00".
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
    return buf;
}

// Script-given paths: relative to the cache folder, and never outside the persistent folder.
std::optional<std::string> FilePath(const char* what, const std::string& path) {
    // An empty result means refused. The name in what serves just the log line, so a script author
    // can see which call was turned down.
    std::optional<std::string> resolved = CoreUtil::ResolveFilePath(path);
    if (!resolved) engine::Debug::LogError(std::string("Util.") + what + ": refused path outside the persistent folder: " + path);
    return resolved;
}

void BindUtil(engine::lua::State& s) {
    using engine::FileUtil;
    Class<Util>(s, "Vantrel.Util")
        // strings
        .Static("Split", [](const std::string& t, const std::string& sep) { return Split(t, sep); })
        .Static("Trim", [](const std::string& t) { return Trim(t); })
        .Static("StartsWith", [](const std::string& t, const std::string& p) { return t.starts_with(p); })
        .Static("EndsWith", [](const std::string& t, const std::string& p) { return t.ends_with(p); })
        .Static("Replace", [](const std::string& t, const std::string& a, const std::string& b) { return ReplaceAll(t, a, b); })
        .Static("Utf8Length", [](const std::string& t) { return Utf8Length(t); })
        .Static("Md5", [](const std::string& t) { return engine::Digest::MD5(t); })
        // time
        .Static("GetTime", [] {
            using namespace std::chrono;
            // Milliseconds since 1970 do not fit a 32-bit integer, while a double holds them
            // exactly. The value follows the system clock, so it can jump when that clock is set.
            return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
        })
        .Static("Timestamp", [] {
            using namespace std::chrono;
            return static_cast<double>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
        })
        .StaticProperty("RealtimeSinceStartup", [] { return engine::Time::realtimeSinceStartupAsDouble(); })
        .Static("FormatSeconds", [](double seconds) { return FormatSeconds(seconds); })
        // files of the persistent folder
        .StaticProperty("DataPath", [] { return WithSlash(engine::Application::persistentDataPath()); })
        .Static("FileExists", [](const std::string& p) {
            std::optional<std::string> f = FilePath("FileExists", p);
            // A refused path reads as a file that does not exist; the log line is what tells the
            // two apart.
            return f && FileUtil::FileExists(*f);
        })
        .Static("ReadAllText", [](const std::string& p) -> std::optional<std::string> {
            std::optional<std::string> f = FilePath("ReadAllText", p);
            if (!f) return std::nullopt;
            return FileUtil::ReadText(*f);
        })
        .Static("WriteAllText", [](const std::string& p, const std::string& text) {
            std::optional<std::string> f = FilePath("WriteAllText", p);
            // An existing folder of that name makes the write fail early, before any parent folder
            // is created.
            if (!f || FileUtil::DirectoryExists(*f)) return false;
            const std::string folder = FileUtil::GetDirectoryName(*f);
            if (!folder.empty() && !FileUtil::EnsureDirectory(folder)) return false;
            return FileUtil::WriteTextAtomic(*f, text);
        })
        .Static("DeleteFile", [](const std::string& p) {
            std::optional<std::string> f = FilePath("DeleteFile", p);
            // Deleting a file that is not there gives false, so true means that a file was found
            // and its deletion reported success.
            return f && FileUtil::FileExists(*f) && FileUtil::DeleteFile(*f);
        })
        .Static("Md5File", [](const std::string& p) -> std::optional<std::string> {
            std::optional<std::string> f = FilePath("Md5File", p);
            if (!f) return std::nullopt;
            std::optional<std::vector<uint8_t>> bytes = FileUtil::ReadBytes(*f);
            if (!bytes) return std::nullopt;
            // The view borrows the bytes without copying them; the vector outlives the digest
            // call.
            return engine::Digest::MD5(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        })
        .Static("ListFiles", [](const std::string& p) -> std::optional<std::vector<std::string>> {
            std::optional<std::string> f = FilePath("ListFiles", p);
            // A missing folder gives nil, while a folder without files gives an empty table.
            if (!f || !FileUtil::DirectoryExists(*f)) return std::nullopt;
            std::vector<std::string> names;
            // Scripts get bare file names, so they must put the folder in front again before
            // passing one to the other file functions.
            for (const std::string& file : FileUtil::ListFiles(*f)) names.push_back(FileUtil::GetFileName(file));
            return names;
        });
}

}  // namespace

void BindVantrel(engine::lua::State& s) {
    BindAppConst(s);
    BindLuaHelper(s);
    BindUtil(s);
}

}  // namespace zirvel
