#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/OrderedMap.h"

namespace zirvel {

// The game's registry of UI packages: a package is loaded into the UI framework on its first
// AddPackage and removed after its last RemovePackage. Names may be given bare ("bag"), behind
// "ui/" ("ui/bag") or as a whole asset key ending in "ui/bag": all name one package.
class ExUIPackage {
public:
    struct PackageInfo {
        // The id the UI framework gave the package; empty when loading failed.
        std::string packageId;
        int32_t retainCount = 0;
    };
    using Registry = engine::OrderedMap<std::string, PackageInfo>;

    static void AddPackage(const std::string& fileName);
    static void RemovePackage(const std::string& fileName);
    // Removes every registered package from the framework and empties the registry, without
    // releasing any resource (the restart releases them all afterwards).
    static void RemoveAllPackages();
    // The registry itself.
    static Registry& UIPackagers();

    // The registry key for a given text: everything up to and including the first "ui/" cut.
    static std::string PackageName(std::string_view fileName);
    // The asset key of a package's file in the bundles.
    static std::string PackageFileKey(std::string_view name);
};

}  // namespace zirvel
