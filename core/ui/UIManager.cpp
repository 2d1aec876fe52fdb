/*
 * Turns the stage camera and the stage's engine component on or off together, then passes the news
 * to a Lua function when asked. Both switches go through SetStage, and the script call comes after
 * it, so scripts find the stage already in its new state.
 */
#include "core/ui/UIManager.h"

#include "core/base/GameDebug.h"
#include "core/lua/LuaManager.h"
#include "core/root/GameZirvel.h"
#include "engine/render/Camera.h"
#include "engine/ui/gui/Stage.h"

namespace zirvel {

UIManager* UIManager::Instance() {
    static UIManager* instance = [] {
        GameDebug::LogWarning("UIManager initialized");
        return new UIManager();
    }();
    return instance;
}

void UIManager::SetStage(bool on) {
    if (engine::Camera* cam = engine::gui::StageCamera::main()) cam->set_enabled(on);
    if (engine::gui::Stage::isInstantiated()) {
        if (engine::gui::StageEngine* e = engine::gui::Stage::inst()->engineComponent()) e->set_enabled(on);
    }
}

namespace {

// Without a game root or a Lua manager the call is dropped silently, while the stage has still
// been switched.
void CallScript(const char* name, const std::vector<engine::lua::Value>& args) {
    GameZirvel* root = GameZirvel::existing();
    LuaManager* lua = root ? root->luaManager.get() : nullptr;
    if (lua) lua->CallFunction(name, args);
}

}  // namespace

void UIManager::ShowUI(bool notify) {
    SetStage(true);
    if (notify) CallScript("uilogic.OnShowUI", {});
}

void UIManager::HideUI(bool notify) {
    SetStage(false);
    if (notify) CallScript("uilogic.OnHideUI", {engine::lua::Value(false), engine::lua::Value(true)});
}

}  // namespace zirvel
