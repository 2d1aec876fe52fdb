/*
 * Reads scripts in file mode, trying the script folder, then the built-in resources, then the
 * search paths, and returning the first text it gets. A file in luaResDir therefore hides a
 * resource of the same name.
 */
#include "core/lua/LuaResLoader.h"

#include <filesystem>

#include "core/lua/LuaConst.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/base/Files.h"
#include "engine/base/Format.h"

namespace zirvel {

namespace {

std::string WithLua(const std::string& name) {
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".lua") == 0) return name;
    return name + ".lua";
}

}  // namespace

// This flag makes LuaManager fill searchPaths from the package path and skip the script bundles.
LuaResLoader::LuaResLoader() { beZip = false; }

std::optional<std::string> LuaResLoader::ReadFile(const std::string& fileName, std::string* searched) {
    std::string name = WithLua(fileName);
    std::string local = std::filesystem::path(name).is_absolute() ? name : engine::Format("{0}/{1}", LuaConst::luaResDir, name);
    std::error_code ec;
    if (std::filesystem::is_regular_file(local, ec)) {
        if (auto text = engine::FileUtil::ReadText(local)) return text;
    }
    // Also reached when the file exists but could not be read.
    if (searched) *searched += "\n\tno file '" + local + "'";

    if (auto* asset = engine::Resources::Load<engine::TextAsset>("Lua/" + name)) {
        const std::vector<uint8_t>& bytes = asset->bytes();
        std::string out(bytes.begin(), bytes.end());
        engine::Object::DestroyImmediate(asset);
        return out;
    }
    if (searched) *searched += "\n\tno resource 'Lua/" + name + "'";

    if (auto path = FindFile(fileName); path && !path->empty()) {
        // Checked again because FindFile returns an absolute path without looking for the file.
        if (std::filesystem::is_regular_file(*path, ec)) {
            if (auto text = engine::FileUtil::ReadText(*path)) return text;
        }
    }
    for (const std::string& pattern : searchPaths) {
        // Lists the patterns as they are, with "?" still in them, not the paths that were tried.
        if (searched) *searched += "\n\tno file '" + pattern + "'";
    }
    return std::nullopt;
}

}  // namespace zirvel
