/*
 * Follows calls across the desktop platform layer: a native call from the game reaches the
 * activity, a reply comes back to a script function, and a web page request ends as a log line.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/GameHost.h"
#include "core/bridge/SDKInterface.h"
#include "core/bridge/WebHelper.h"
#include "core/lua/LuaManager.h"
#include "core/root/GameZirvel.h"
#include "engine/platform/AndroidActivity.h"
#include "engine/platform/WebView.h"
#include "engine/scene/GameObject.h"
#include "testkit/ContentBuilder.h"
#include "testkit/GameHarness.h"

namespace {

TEST(DesktopPlatformTest, TheHostsActivityLogsCallsWithoutValuesAndAnswersLikeThePlatform) {
    testkit::GameHarness h;
    testkit::ContentBuilder content;
    // got is a global, so the test can read it back through DoString.
    content.Lua("Assets/Lua/main/main.lua", R"(
got = {}
sdk = {}
function sdk.onLogin(text) got[#got + 1] = text end
function Main() end
)");
    ASSERT_TRUE(content.BuildInto(h.packagedPath())) << content.error();
    zirvel::GameZirvel* root = zirvel::GameZirvel::game();
    ASSERT_NE(root, nullptr);
    zirvel::GameHost::InstallDesktopPlatform();

    zirvel::SDKInterface::CallNativeFunction("login", {engine::lua::Value("pass-w0rd")});
    EXPECT_TRUE(h.log().Contains(engine::LogType::Log, "activity call: login (1 arguments)")) << h.log().Dump();
    // The call is logged by name and argument count; the argument's value must not show up in the
    // log at all.
    EXPECT_EQ(h.log().Count("pass-w0rd"), 0u);
    EXPECT_EQ(h.log().Count("callSdk error:"), 0u);

    auto activity = std::dynamic_pointer_cast<engine::DesktopActivity>(
        engine::AndroidActivity::Current(zirvel::SDKInterface::activityClassPath));
    // The cast also gives null for an activity of another type, so this proves which one is
    // installed.
    ASSERT_NE(activity, nullptr);
    const std::string reply = R"({"FuncName":"sdk.onLogin","uid":"42"})";
    activity->Reply(root->gameObject()->name(), zirvel::SDKInterface::kMessageMethod, reply);
    h.Step();
    // FuncName picks the script function, which receives the whole JSON text and not just the uid.
    EXPECT_EQ(root->luaManager->lua()->DoString("return got[1]").at(0).AsString(), reply);

    ASSERT_NE(zirvel::WebHelper::OpenWeb("https://example.com/help"), nullptr);
    EXPECT_TRUE(h.log().Contains(engine::LogType::Log, "web view would open: https://example.com/help"));
}

}  // namespace
