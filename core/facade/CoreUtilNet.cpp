#include "core/bridge/NetworkManager.h"
#include "core/bridge/WebHelper.h"
#include "core/facade/CoreUtil.h"

namespace zirvel {

void CoreUtil::SendRequest(const std::string& url, const std::optional<std::string>& data,
                           engine::lua::LuaFunctionRef callback) {
    GameZirvel* root = GameZirvel::game();
    if (!root || !root->netManager) return;
    root->netManager->SendRequest(url, data, std::move(callback));
}

engine::WebView* CoreUtil::OpenUrl(const std::string& url) { return WebHelper::OpenWeb(url); }

}  // namespace zirvel
