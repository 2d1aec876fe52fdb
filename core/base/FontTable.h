#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/gui/FontManager.h"

namespace zirvel {

// A font the UI draws with: a loaded font asset under the name the UI asks for.
using DynamicFont = engine::gui::DynamicFont;

// The game's view of the UI framework's font registry (FontManager): fonts by registered name,
// and the name of the default font. The resource manager fills it at game start; a restart
// clears it before the fonts load again.
class FontTable {
public:
    static void SetDefaultFontName(std::string name);
    static const std::string& defaultFontName();

    // Registers the font under `name`, replacing an earlier font of that name.
    static void RegisterFont(const std::string& name, engine::Font* font);
    // The registered font of that name, or null.
    static const DynamicFont* GetFont(std::string_view name);
    static const std::vector<DynamicFont>& fonts();
    // Empties the registry; the default font name stays.
    static void Clear();
};

}  // namespace zirvel
