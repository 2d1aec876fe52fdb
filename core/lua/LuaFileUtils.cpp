/*
 * Finds script text by file name, in loaded script bundles here or in folders through the
 * LuaResLoader subclass. Slot() holds the one shared loader: Instance() fills it, Current() only
 * looks, and Dispose() or an engine reset empties it. AddBundle loads a bundle through the root's
 * resource manager and lists it in searchBundles, which ReadFile walks in order. LuaManager's
 * script state reads through Current(), so a bundle has to be added before a script in it is asked
 * for.
 */
#include "core/lua/LuaFileUtils.h"

#include <algorithm>
#include <filesystem>

#include "core/base/ZirvelConst.h"
#include "core/lua/LuaResLoader.h"
#include "core/root/GameZirvel.h"
#include "engine/assets/TextAsset.h"
#include "engine/base/Debug.h"
#include "engine/base/Format.h"
#include "engine/scene/Engine.h"
#include "resources/ResourceManager.h"

namespace zirvel {

namespace {

bool EndsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

ResourceManager* RootResources() {
    GameZirvel* root = GameZirvel::game();
    return root ? root->resManager.get() : nullptr;
}

}  // namespace

std::string LuaFileUtils::BundleKey(const std::string& name) {
    return engine::Format("Assets/{0}/{1}/{2}.lua.bytes", "Lua", name, name);
}

// Both statics are set up on the first call only, so the reset handler is added once however often
// the slot is asked for.
std::shared_ptr<LuaFileUtils>& LuaFileUtils::Slot() {
    static std::shared_ptr<LuaFileUtils> instance;
    // A new engine run starts without a loader; the old one's bundles went with the old run.
    static const bool registered = (engine::Engine::AddResetHandler([] { instance.reset(); }), true);
    (void)registered;
    return instance;
}

std::shared_ptr<LuaFileUtils> LuaFileUtils::Current() { return Slot(); }

std::shared_ptr<LuaFileUtils> LuaFileUtils::Instance() {
    std::shared_ptr<LuaFileUtils>& slot = Slot();
    // The mode is chosen only while the slot is empty: a later change of UseBundles or
    // LuaBundleMode has no effect until the slot is emptied. Both have to be true for bundle mode.
    if (!slot) {
        if (ResourceManager::UseBundles && ZirvelConst::LuaBundleMode) slot = std::make_shared<LuaFileUtils>();
        else slot = std::make_shared<LuaResLoader>();
    }
    return slot;
}

LuaFileUtils::LuaFileUtils() = default;

void LuaFileUtils::AddBundle(const std::string& bundleName) {
    const std::string key = BundleKey(bundleName);
    ResourceManager* res = RootResources();
    // Null stands for a missing root or resource manager as well as for a bundle that did not
    // load; in each case no entry is added.
    engine::AssetBundle* bundle = res ? res->LoadAssetBundleSync(key) : nullptr;
    if (!bundle) {
        engine::Debug::LogError("lua ab包：" + bundleName + "不存在，请检查！");
        return;
    }
    AddSearchBundle(bundleName, bundle);
}

void LuaFileUtils::AddSearchBundle(const std::string& name, engine::AssetBundle* bundle) {
    searchBundles.push_back(BundleInfo{name, engine::Ref<engine::AssetBundle>(bundle)});
}

std::optional<std::string> LuaFileUtils::ReadFile(const std::string& fileName, std::string* searched) {
    return ReadFromBundles(fileName, searched);
}

// The first bundle that has the file wins, in the order the bundles were added. "ui/login" in
// bundle "main" is looked up as "Assets/Lua/main/ui/login.lua.bytes"; a name already ending in
// ".lua" gets only ".bytes".
std::optional<std::string> LuaFileUtils::ReadFromBundles(const std::string& fileName, std::string* searched) {
    std::string file = fileName;
    if (!EndsWith(file, ".lua")) file += ".lua";
    file += ".bytes";
    for (const BundleInfo& info : searchBundles) {
        engine::AssetBundle* bundle = info.bundle.get();
        if (!bundle) continue;
        const std::string key = engine::Format("Assets/{0}/{1}/{2}", "Lua", info.name, file);
        auto* text = bundle->LoadAsset<engine::TextAsset>(key);
        if (!text) {
            if (searched) *searched += "\n\tno file '" + key + "'";
            continue;
        }
        const std::vector<uint8_t>& bytes = text->bytes();
        std::string out(bytes.begin(), bytes.end());
        // The copy is all the state needs; the asset is made again on the next read.
        engine::Object::DestroyImmediate(text);
        return out;
    }
    return std::nullopt;
}

// An empty name gives an empty string rather than nothing, and an absolute path comes back without
// a check that the file exists, so a caller has to test for both.
std::optional<std::string> LuaFileUtils::FindFile(const std::string& fileName) const {
    if (fileName.empty()) return std::string();
    if (std::filesystem::path(fileName).is_absolute()) {
        return EndsWith(fileName, ".lua") ? fileName : fileName + ".lua";
    }
    std::string name = fileName;
    if (EndsWith(name, ".lua")) name.resize(name.size() - 4);
    for (const std::string& pattern : searchPaths) {
        std::string path = pattern;
        // The search goes on behind the inserted name, so a "?" inside the name is not replaced
        // again. With the name "ui/a", "/x/?/?.lua" becomes "/x/ui/a/ui/a.lua".
        for (size_t at = path.find('?'); at != std::string::npos; at = path.find('?', at + name.size())) {
            path.replace(at, 1, name);
        }
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) return path;
    }
    return std::nullopt;
}

bool LuaFileUtils::AddSearchPath(const std::string& path, bool front) {
    if (std::find(searchPaths.begin(), searchPaths.end(), path) != searchPaths.end()) return false;
    if (front) searchPaths.insert(searchPaths.begin(), path);
    else searchPaths.push_back(path);
    return true;
}

bool LuaFileUtils::RemoveSearchPath(const std::string& path) {
    auto it = std::find(searchPaths.begin(), searchPaths.end(), path);
    if (it == searchPaths.end()) return false;
    searchPaths.erase(it);
    return true;
}

void LuaFileUtils::Dispose() {
    std::shared_ptr<LuaFileUtils>& slot = Slot();
    if (slot.get() != this) return;
    // Keeps this loader alive to the end of the call even when the slot held the last owner.
    std::shared_ptr<LuaFileUtils> self = slot;
    // Emptied before the clean-up, so a call of Instance() from here on makes a new loader instead
    // of returning this one.
    slot.reset();
    searchPaths.clear();
    zipMap.clear();
    ResourceManager* res = GameZirvel::game() ? GameZirvel::game()->resManager.get() : nullptr;
    for (const BundleInfo& info : searchBundles) {
        // Gives back the reference AddBundle took, under the same key; without a resource manager
        // the entries are just dropped.
        if (res) res->Unload(BundleKey(info.name));
    }
    searchBundles.clear();
}

}  // namespace zirvel
