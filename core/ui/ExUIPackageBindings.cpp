#include "core/ui/ExUIPackageBindings.h"

#include "core/ui/ExLoader.h"
#include "core/ui/ExUIPackage.h"
#include "engine/lua/Class.h"
#include "engine/ui/gui/GuiBindings.h"

#include <optional>
#include <string>
#include <vector>

namespace zirvel {

namespace {

// The registry as scripts see it: the live dictionary (not a copy), read by name.
struct RegistryView {
    ExUIPackage::Registry* registry = &ExUIPackage::UIPackagers();
};

}  // namespace

void BindExUIPackage(engine::lua::State& s) {
    engine::gui::BindGui(s);
    engine::lua::Class<ExUIPackage>(s, "Zirvel.ExUIPackage")
        .Static("AddPackage", [](const std::string& fileName) { ExUIPackage::AddPackage(fileName); })
        .Static("RemovePackage", [](const std::string& fileName) { ExUIPackage::RemovePackage(fileName); })
        .Static("RemoveAllPackages", [] { ExUIPackage::RemoveAllPackages(); })
        .StaticProperty("UIPackagers", [] { return RegistryView(); });
    engine::lua::Class<ExUIPackage::PackageInfo>(s, "Zirvel.ExUIPackage_PackageInfo")
        .Field("packageId", &ExUIPackage::PackageInfo::packageId)
        .Field("retainCount", &ExUIPackage::PackageInfo::retainCount);
    // Entries are read through the registry each time, so a view taken earlier sees every change.
    engine::lua::Class<RegistryView>(s, "Zirvel.ExUIPackage_Registry")
        .Property("Count", [](const RegistryView& v) { return static_cast<int>(v.registry->size()); })
        .Property("Keys", [](const RegistryView& v) {
            std::vector<std::string> keys;
            keys.reserve(v.registry->size());
            for (const auto& [name, info] : *v.registry) keys.push_back(name);
            return keys;
        })
        .Method("ContainsKey", [](const RegistryView& v, const std::string& name) { return v.registry->contains(name); })
        .Method("get_Item", [](const RegistryView& v, const std::string& name) {
            auto it = v.registry->find(name);
            return it == v.registry->end() ? std::optional<ExUIPackage::PackageInfo>() : std::optional(it->second);
        });
    // The game's loader stands in for every framework loader once the start installs it; scripts
    // see it with the loader's members (objects are pushed as their exact class).
    engine::lua::Class<ExLoader>(s, "Zirvel.ExLoader").Base<engine::gui::GLoader>();
}

}  // namespace zirvel
