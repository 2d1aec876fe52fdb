/*
 * Forwards every call to the UI framework's FontManager and keeps no state of its own, so a font
 * registered directly there is visible here too, and Clear empties the registry for both.
 */
#include "core/base/FontTable.h"

namespace zirvel {

void FontTable::SetDefaultFontName(std::string name) { engine::gui::FontManager::SetDefaultFontName(std::move(name)); }

const std::string& FontTable::defaultFontName() { return engine::gui::FontManager::defaultFontName(); }

void FontTable::RegisterFont(const std::string& name, engine::Font* font) {
    engine::gui::FontManager::RegisterFont(name, font);
}

const DynamicFont* FontTable::GetFont(std::string_view name) { return engine::gui::FontManager::GetFont(name); }

const std::vector<DynamicFont>& FontTable::fonts() { return engine::gui::FontManager::fonts(); }

void FontTable::Clear() { engine::gui::FontManager::Clear(); }

}  // namespace zirvel
