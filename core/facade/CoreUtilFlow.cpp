#include "core/facade/CoreUtil.h"
#include "core/lua/LuaManager.h"
#include "engine/scene/Application.h"

namespace zirvel {

engine::gui::EmojiTable CoreUtil::_emojies;

ResourceManager* CoreUtil::Resources() {
    GameZirvel* root = GameZirvel::game();
    return root ? root->resManager.get() : nullptr;
}

void CoreUtil::StartGamePlay() {
    if (GameZirvel* root = GameZirvel::game()) root->StartGameState("GamePlay");
}

void CoreUtil::StopGamePlay() {
    if (GameZirvel* root = GameZirvel::game()) root->StopGameState("GamePlay");
}

void CoreUtil::RestartGame() {
    if (GameZirvel* root = GameZirvel::game()) root->Restart();
}

void CoreUtil::ExitGame() { engine::Application::Quit(); }

void CoreUtil::DoLuaString(const std::string& str) {
    GameZirvel* root = GameZirvel::game();
    if (root && root->luaManager) root->luaManager->DoString(str);
}

std::vector<std::string> CoreUtil::GetStringArray(int count) {
    return std::vector<std::string>(count > 0 ? static_cast<size_t>(count) : 0);
}

void CoreUtil::FreeMemory() {
    if (ResourceManager* res = Resources()) res->FreeMemory();
}

engine::ui::EventSystem* CoreUtil::GetUIEventSystem() {
    GameZirvel* root = GameZirvel::game();
    return root ? root->UIEventSystem() : nullptr;
}

}  // namespace zirvel
