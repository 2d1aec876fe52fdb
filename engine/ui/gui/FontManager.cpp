/*
 * Keeps the UI's fonts in a small list searched by name, along with the default font name, in one
 * state object created on first use.
 */
#include "engine/ui/gui/FontManager.h"

#include <algorithm>

#include "engine/assets/AudioClip.h"
#include "engine/scene/Engine.h"

namespace engine::gui {

namespace {

struct FontState {
    std::string defaultName;
    std::vector<DynamicFont> fonts;
};

FontState& State() {
    static FontState state;
    // The static makes the registration happen once. An engine reset then drops the fonts and the
    // default name, unlike Clear(), which keeps the name.
    static const bool registered = (Engine::AddResetHandler([] { State() = FontState{}; }), true);
    (void)registered;
    return state;
}

}  // namespace

void FontManager::SetDefaultFontName(std::string name) { State().defaultName = std::move(name); }

const std::string& FontManager::defaultFontName() { return State().defaultName; }

void FontManager::RegisterFont(const std::string& name, Font* font) {
    auto& fonts = State().fonts;
    auto it = std::find_if(fonts.begin(), fonts.end(), [&](const DynamicFont& f) { return f.name == name; });
    // Replacing keeps the entry and its place in the list, so names stay unique.
    if (it != fonts.end()) it->nativeFont = font;
    else fonts.push_back(DynamicFont{name, Ref<Font>(font)});
}

void FontManager::UnregisterFont(std::string_view name) {
    std::erase_if(State().fonts, [&](const DynamicFont& f) { return f.name == name; });
}

const DynamicFont* FontManager::GetFont(std::string_view name) {
    for (const DynamicFont& f : State().fonts) {
        // The pointer refers into the vector: registering a new name, unregistering or clearing
        // can invalidate it.
        if (f.name == name) return &f;
    }
    return nullptr;
}

const std::vector<DynamicFont>& FontManager::fonts() { return State().fonts; }

void FontManager::Clear() { State().fonts.clear(); }

}  // namespace engine::gui
