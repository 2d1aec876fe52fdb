#pragma once

#include <cstddef>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine::gui {

// What one package description may hold, checked before anything is built from it: the runtime
// refuses an item that fails (packages arrive in update bundles), and the pack tool refuses
// the package.
struct PackageItemCheck {
    // Largest size, position or scale a description may give (an int holds it exactly).
    static constexpr double kMaxExtent = 1e7;
    static constexpr int kMaxFontSize = 10000;
    // Objects one creation may make, the item and everything it contains, and how deeply items
    // may nest inside one another.
    static constexpr size_t kMaxObjects = 100000;
    static constexpr size_t kMaxDepth = 200;

    // The problem with an item's description (its own fields and its children's), or "" when
    // every element present has the type and range it is read as.
    static std::string Item(const nlohmann::ordered_json& item);

    // The problem with the item graph of a whole package file: an item that contains itself
    // (through "src" children, or "url" children and loaders naming an item of this same
    // package), whose creation would make more than kMaxObjects objects or nest items deeper
    // than kMaxDepth; "" when none.
    static std::string Graph(const nlohmann::ordered_json& package);
};

}  // namespace engine::gui
