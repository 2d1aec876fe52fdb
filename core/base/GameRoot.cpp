/*
 * Passes requests for the game root through a table of function pointers, so callers do not depend
 * on the root's own code. Install comes first; until then each request finds a null hook and gives
 * null, nullopt or no effect.
 */
#include "core/base/GameRoot.h"

namespace zirvel {

GameRoot::Hooks GameRoot::s_hooks;

// Replaces the whole table: a hook left unset in the new one becomes null.
void GameRoot::Install(const Hooks& hooks) { s_hooks = hooks; }

// Passing true lets the hook make a missing root.
engine::GameObject* GameRoot::Ask() { return s_hooks.object ? s_hooks.object(true) : nullptr; }

engine::GameObject* GameRoot::Existing() { return s_hooks.object ? s_hooks.object(false) : nullptr; }

ResourceManager* GameRoot::AskResources() { return s_hooks.resources ? s_hooks.resources(true) : nullptr; }

ResourceManager* GameRoot::ExistingResources() { return s_hooks.resources ? s_hooks.resources(false) : nullptr; }

engine::Object* GameRoot::LoadSync(std::string_view path) { return s_hooks.loadSync ? s_hooks.loadSync(path) : nullptr; }

LevelManager* GameRoot::ExistingLevels() { return s_hooks.levels ? s_hooks.levels() : nullptr; }

std::optional<std::vector<engine::lua::Value>> GameRoot::CallLua(const std::string& name,
                                                                 const std::vector<engine::lua::Value>& args) {
    if (!s_hooks.callLua) return std::nullopt;
    return s_hooks.callLua(name, args);
}

void GameRoot::SetDataCollector(CollectingData* collector) {
    if (s_hooks.setDataCollector) s_hooks.setDataCollector(collector);
}

}  // namespace zirvel
