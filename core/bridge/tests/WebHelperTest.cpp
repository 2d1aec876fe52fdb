/*
 * Checks which addresses open a web view, what the view looks like and how scripts work with it.
 * The tests run on the game harness, where the desktop backend writes a log line instead of
 * showing a page, so the log tells whether a page would have opened. WebObjects finds the created
 * scene objects by the name that OpenWeb derives from the hash of the address.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/bridge/BridgeBindings.h"
#include "core/bridge/WebHelper.h"
#include "core/facade/CoreUtilBindings.h"
#include "engine/lua/State.h"
#include "engine/platform/WebView.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Screen.h"
#include "testkit/GameHarness.h"

using zirvel::WebHelper;

namespace {

// Searches the persistent scene and the active one, as an object may be in either. Each comparison
// adds 1 for a match and 0 otherwise.
int WebObjects(const std::string& name) {
    int n = 0;
    for (engine::GameObject* go : engine::SceneManager::persistentScene().GetRootGameObjects()) n += go->name() == name;
    for (engine::GameObject* go : engine::SceneManager::GetActiveScene().GetRootGameObjects()) n += go->name() == name;
    return n;
}

TEST(WebHelperTest, OnlyWebAddressesOpenAView) {
    testkit::GameHarness h;
    engine::WebView::SetBackendFactory([] { return std::make_unique<engine::DesktopWebViewBackend>(); });
    struct Case {
        std::string url;
        const char* logged;
    } cases[] = {
        {"", "OpenWeb 空地址"},
        {"ftp://example.com/file", "not http or https"},
        {"javascript:alert(1)", "not http or https"},
        {"file:///etc/passwd", "not http or https"},
        {"data:text/html,<b>x</b>", "not http or https"},
        {"httpx://example.com", "not http or https"},
        {"http:", "not http or https"},
        {"https://", "not http or https"},
        {"example.com", "not http or https"},
    };
    for (const Case& c : cases) {
        h.log().Clear();
        // The list holds other schemes, a scheme that merely starts like http, web schemes without
        // a host and an address without a scheme.
        EXPECT_EQ(WebHelper::OpenWeb(c.url), nullptr) << c.url;
        EXPECT_EQ(h.log().Count(engine::LogType::Error, c.logged), 1u) << c.url << "\n" << h.log().Dump();
        EXPECT_FALSE(h.log().Contains("web view would open")) << c.url;
        // The name is worked out as OpenWeb would do it, which shows that a refused address leaves
        // no empty object behind.
        EXPECT_EQ(WebObjects("web" + std::to_string(WebHelper::HashCode(c.url))), 0) << c.url;
    }
}

TEST(WebHelperTest, EachOpenMakesAFullScreenViewThatSurvivesSceneLoads) {
    testkit::GameHarness h;
    engine::WebView::SetBackendFactory([] { return std::make_unique<engine::DesktopWebViewBackend>(); });
    // Set before the views are opened, because OpenWeb reads the screen size when it creates the
    // view.
    engine::Screen::set_width(1280);
    engine::Screen::set_height(720);
    const std::string url = "https://example.com/notice?id=7";
    const std::string name = "web" + std::to_string(WebHelper::HashCode(url));

    engine::WebView* first = WebHelper::OpenWeb(url);
    engine::WebView* second = WebHelper::OpenWeb(url);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The same address gives the same name but a separate object each time, so a name does not
    // identify one view.
    EXPECT_NE(first->gameObject(), second->gameObject());
    EXPECT_EQ(WebObjects(name), 2);
    for (engine::WebView* v : {first, second}) {
        EXPECT_EQ(v->gameObject()->name(), name);
        // Being in the persistent scene is what lets the object survive a scene load.
        EXPECT_EQ(v->gameObject()->scene(), engine::SceneManager::persistentScene());
        EXPECT_EQ(v->frame().x, 0.0f);
        EXPECT_EQ(v->frame().y, 0.0f);
        EXPECT_EQ(v->frame().width, 1280.0f);
        EXPECT_EQ(v->frame().height, 720.0f);
        EXPECT_EQ(v->url(), url);
        EXPECT_TRUE(v->isShowing());
        EXPECT_FALSE(v->lastFade());
        EXPECT_EQ(v->lastEdge(), engine::WebViewEdge::None);
        EXPECT_FLOAT_EQ(v->lastDuration(), 0.4f);
    }
    EXPECT_EQ(h.log().Count(engine::LogType::Log, "web view would open: " + url), 2u) << h.log().Dump();
}

TEST(WebHelperTest, ScriptsHideAndDestroyTheViewTheyWereGiven) {
    testkit::GameHarness h;
    engine::WebView* view = WebHelper::OpenWeb("https://example.com/");
    ASSERT_NE(view, nullptr);
    const std::string name = view->gameObject()->name();
    engine::lua::State lua;
    zirvel::BindCoreUtil(lua);
    zirvel::BindBridge(lua);
    lua.SetGlobal("view", view);
    // before is read ahead of Hide, so the script returns the state on both sides of the call. The
    // fade, edge and duration are checked from C++ afterwards.
    auto r = lua.DoString(R"(
local before = view.isShowing
view:Hide(true, WebViewEdge.Bottom, 0.25)
return view.url, before, view.isShowing)");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].AsString(), "https://example.com/");
    EXPECT_TRUE(r[1].AsBool());
    EXPECT_FALSE(r[2].AsBool());
    EXPECT_TRUE(view->lastFade());
    EXPECT_EQ(view->lastEdge(), engine::WebViewEdge::Bottom);
    EXPECT_FLOAT_EQ(view->lastDuration(), 0.25f);

    // The object can still be reached right after the script destroys it, so the script gets true
    // here. It is gone from the scenes only after the next frame, hence the step before the count.
    auto gone = lua.DoString("Zirvel.CoreUtil.DestroyGameObject(view.gameObject) return view.gameObject ~= nil");
    ASSERT_EQ(gone.size(), 1u) << h.log().Dump();
    EXPECT_TRUE(gone[0].AsBool());
    h.Step();
    EXPECT_EQ(WebObjects(name), 0);
    lua.Close();
}

TEST(WebHelperTest, ScriptsGiveNoAddressOrAnEmptyOne) {
    testkit::GameHarness h;
    engine::lua::State lua;
    zirvel::BindCoreUtil(lua);
    zirvel::BindBridge(lua);
    // A nil, a missing argument and an empty text all have to end in the same error line, and the
    // script has to get nil instead of a view.
    for (const char* call : {"Zirvel.CoreUtil.OpenUrl(nil)", "Zirvel.CoreUtil.OpenUrl()", "Zirvel.CoreUtil.OpenUrl('')"}) {
        h.log().Clear();
        // The comparison is made in Lua, so it checks what a script sees and not the C++ pointer.
        auto r = lua.DoString(std::string("return ") + call + " == nil");
        ASSERT_EQ(r.size(), 1u) << call << "\n" << h.log().Dump();
        EXPECT_TRUE(r[0].AsBool()) << call;
        EXPECT_EQ(h.log().Count(engine::LogType::Error, "OpenWeb 空地址"), 1u) << call << "\n" << h.log().Dump();
    }
    lua.Close();
}

// Covers the ways text turns into UTF-16 units. "ab" gives 97 * 31 + 98 = 3105, and the pair D83D
// DE00 gives 55357 * 31 + 56832 = 1772899, as two units and not as four bytes. The long address
// exceeds 32 bits and comes out negative.
TEST(WebHelperTest, HashCodeOfTheUtf16Text) {
    struct Case {
        const char* text;
        int32_t hash;
    } cases[] = {
        {"", 0},
        {"a", 97},
        {"ab", 97 * 31 + 98},
        {"\xC3\xA9", 0xE9},                      // one code unit
        {"\xF0\x9F\x98\x80", 0xD83D * 31 + 0xDE00},  // a surrogate pair
        {"\xFF", 0xFFFD},                        // a malformed byte
        {"https://example.com/a", -1716875424},  // wraps around
    };
    for (const Case& c : cases) EXPECT_EQ(WebHelper::HashCode(c.text), c.hash) << c.text;
}

}  // namespace
