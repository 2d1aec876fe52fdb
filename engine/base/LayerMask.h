#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// The project's layer table: 32 numbered layers, each with a name or none. The engine names
// its built-in layers (0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI");
// the game's project settings name the rest and may rename these. A mask has bit n set for
// layer n.
class LayerMask {
public:
    static constexpr int kLayerCount = 32;

    // The name of the layer; empty for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // The first layer bearing exactly that name; -1 when none does (or the name is empty).
    static int NameToLayer(std::string_view name);
    // The mask of the named layers; names that no layer bears add nothing.
    static int32_t GetMask(std::string_view name);
    static int32_t GetMask(std::initializer_list<std::string_view> names);

    // Project settings: names layer `layer` (0..31; others are ignored). Empty unnames it.
    static void SetLayerName(int layer, std::string name);
    // Back to the engine's built-in table.
    static void ResetLayerNames();
};

}  // namespace engine
