/*
 * Keeps a default font name and a list of fonts looked up by name, in one function-local state
 * that an engine reset replaces with an empty one. Lookups are linear and compare names exactly.
 */
#include "core/FontTable.h"

#include <algorithm>

#include "engine/assets/AudioClip.h"
#include "engine/scene/Engine.h"

namespace zirvel {

namespace {

struct FontState {
    std::string defaultName;
    std::vector<DynamicFont> fonts;
};

FontState& State() {
    static FontState state;
    static const bool registered = (engine::Engine::AddResetHandler([] { State() = FontState{}; }), true);
    (void)registered;
    return state;
}

}  // namespace

void FontTable::SetDefaultFontName(std::string name) { State().defaultName = std::move(name); }

const std::string& FontTable::defaultFontName() { return State().defaultName; }

void FontTable::RegisterFont(const std::string& name, engine::Font* font) {
    auto& fonts = State().fonts;
    auto it = std::find_if(fonts.begin(), fonts.end(), [&](const DynamicFont& f) { return f.name == name; });
    // A known name gets its font replaced in place, so names stay unique.
    if (it != fonts.end()) it->nativeFont = font;
    else fonts.push_back(DynamicFont{name, engine::Ref<engine::Font>(font)});
}

// The pointer refers into the vector: adding a new name or calling Clear can invalidate it.
const DynamicFont* FontTable::GetFont(std::string_view name) {
    for (const DynamicFont& f : State().fonts) {
        if (f.name == name) return &f;
    }
    return nullptr;
}

const std::vector<DynamicFont>& FontTable::fonts() { return State().fonts; }

void FontTable::Clear() { State().fonts.clear(); }

}  // namespace zirvel
