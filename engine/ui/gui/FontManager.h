#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Object.h"

namespace engine {
class Font;
}

namespace engine::gui {

// A font the UI draws with: a loaded font asset under the name the UI asks for.
struct DynamicFont {
    std::string name;
    Ref<Font> nativeFont;
};

// The UI's fonts by registered name, and the name of the default font.
class FontManager {
public:
    static void SetDefaultFontName(std::string name);
    static const std::string& defaultFontName();

    // Registers the font under `name`, replacing an earlier font of that name.
    static void RegisterFont(const std::string& name, Font* font);
    static void UnregisterFont(std::string_view name);
    // The registered font of that name, or null.
    static const DynamicFont* GetFont(std::string_view name);
    static const std::vector<DynamicFont>& fonts();
    // Empties the registry; the default font name stays.
    static void Clear();
};

}  // namespace engine::gui
