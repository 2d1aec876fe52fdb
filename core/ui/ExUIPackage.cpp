/*
 * Shares UI packages between users by counting them per name in one registry. The first AddPackage
 * loads the package, from a bundle or by resource path, and later ones only raise the count.
 * RemovePackage lowers it and, at zero, takes the package out of the framework, erases the entry
 * and unloads the bundle's key. Each add therefore needs its own remove, with a file name that
 * reduces to the same package name.
 */
#include "core/ui/ExUIPackage.h"

#include "core/base/GameDebug.h"
#include "core/base/ZirvelConst.h"
#include "core/root/GameZirvel.h"
#include "engine/base/Debug.h"
#include "engine/base/Format.h"
#include "engine/scene/Engine.h"
#include "engine/ui/gui/UIPackage.h"
#include "resources/ResourceManager.h"

namespace zirvel {

namespace {

ExUIPackage::Registry& State() {
    static ExUIPackage::Registry registry;
    // The static initialiser registers the handler once, on first use, so that an engine reset
    // empties the registry.
    static const bool reset = (engine::Engine::AddResetHandler([] { registry.clear(); }), true);
    (void)reset;
    return registry;
}

ResourceManager* Resources() {
    GameZirvel* root = GameZirvel::existing();
    return root ? root->resManager.get() : nullptr;
}

}  // namespace

ExUIPackage::Registry& ExUIPackage::UIPackagers() { return State(); }

std::string ExUIPackage::PackageName(std::string_view fileName) {
    // Keeps what follows the first "ui/": "a/ui/Bag" and plain "Bag" both give "Bag" and so share
    // one entry.
    const size_t at = fileName.find("ui/");
    return std::string(at == std::string_view::npos ? fileName : fileName.substr(at + 3));
}

// Loading and unloading both build the key here, so they name the same bundle.
std::string ExUIPackage::PackageFileKey(std::string_view name) {
    return engine::Format("{0}/ui/{1}_gkui.bytes", ZirvelConst::GameResPath, name);
}

void ExUIPackage::AddPackage(const std::string& fileName) {
    const std::string name = PackageName(fileName);
    Registry& registry = State();
    if (auto it = registry.find(name); it != registry.end()) {
        ++it->second.retainCount;
        return;
    }
    // Registered before anything loads, so that a failed load is still counted and released.
    registry.insert_or_assign(name, PackageInfo{"", 1});
    engine::gui::UIPackage* pkg = nullptr;
    if (ResourceManager::UseBundles) {
        ResourceManager* rm = Resources();
        engine::AssetBundle* bundle = rm ? rm->LoadAssetBundleSync(PackageFileKey(name)) : nullptr;
        // The entry stays behind with an empty id, which tells the removal code that the framework
        // holds nothing for it.
        if (!bundle) {
            if (GameDebug::isDebugBuild()) engine::Debug::LogError("ab包：" + name + "不存在，请检查！");
            return;
        }
        pkg = engine::gui::UIPackage::AddPackage(bundle);
    } else {
        pkg = engine::gui::UIPackage::AddPackage(std::string(ZirvelConst::GameResPath) + "/ui/" + name);
    }
    if (pkg) {
        // The entry is looked up again after the load and left alone if it is no longer there.
        if (auto it = registry.find(name); it != registry.end()) it->second.packageId = pkg->id();
    }
}

void ExUIPackage::RemovePackage(const std::string& fileName) {
    const std::string name = PackageName(fileName);
    Registry& registry = State();
    auto it = registry.find(name);
    if (it == registry.end()) {
        if (GameDebug::isDebugBuild()) engine::Debug::LogError("fail to remove package: " + name);
        return;
    }
    // After two adds, the first removal leaves a count of 1 and stops here; the second goes on to
    // release the package.
    if (--it->second.retainCount > 0) return;
    const std::string packageId = it->second.packageId;
    // The framework never unloads the bundle: the resource manager owns it.
    if (!packageId.empty() && engine::gui::UIPackage::GetById(packageId))
        engine::gui::UIPackage::RemovePackage(packageId);
    registry.erase(name);
    if (ResourceManager* rm = Resources()) rm->Unload(PackageFileKey(name));
}

// Ignores the counts: every registered package goes at once, and a later RemovePackage for one of
// them finds no entry.
void ExUIPackage::RemoveAllPackages() {
    Registry& registry = State();
    for (const auto& [name, info] : registry) {
        if (!info.packageId.empty() && engine::gui::UIPackage::GetById(info.packageId))
            engine::gui::UIPackage::RemovePackage(info.packageId);
    }
    registry.clear();
}

}  // namespace zirvel
