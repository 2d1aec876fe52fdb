/*
 * Registers the native bridge and the web view with a Lua state, so that scripts can call into
 * SDKInterface and show or hide a WebView. Both classes name engine::Behaviour as their base, and
 * the WebViewEdge values registered between them are the edge arguments that Show and Hide take.
 */
#include "core/bridge/BridgeBindings.h"

#include <optional>
#include <string>
#include <vector>

#include "core/bridge/SDKInterface.h"
#include "engine/lua/Class.h"
#include "engine/platform/WebView.h"

namespace zirvel {

void BindBridge(engine::lua::State& s) {
    using engine::lua::Value;
    using engine::WebView;
    using engine::WebViewEdge;

    // CallNativeFunction is registered twice under one name, so a script may pass a name alone or
    // a name with a list.
    engine::lua::Class<SDKInterface>(s, "Zirvel.SDKInterface")
        .Base<engine::Behaviour>()
        .StaticProperty("Instance", [] { return SDKInterface::Instance(); })
        .Static("CallNativeFunction",
                [](const std::string& name, const std::optional<std::vector<Value>>& args) {
                    // A missing list is turned into an empty one, so both forms reach SDKInterface
                    // in the same way.
                    SDKInterface::CallNativeFunction(name, args.value_or(std::vector<Value>{}));
                })
        .Static("CallNativeFunction",
                [](const std::string& name) { SDKInterface::CallNativeFunction(name, std::vector<Value>{}); })
        .Method("CallFromNative", &SDKInterface::CallFromNative);

    engine::lua::Enum<WebViewEdge>(s, "WebViewEdge")
        .Value("None", WebViewEdge::None)
        .Value("Top", WebViewEdge::Top)
        .Value("Left", WebViewEdge::Left)
        .Value("Bottom", WebViewEdge::Bottom)
        .Value("Right", WebViewEdge::Right);
    // A component like any other, so that the scripts reach its scene object to destroy it.
    engine::lua::Class<WebView>(s, "WebView")
        .Base<engine::Behaviour>()
        .Property("url", [](WebView& v) { return v.url(); })
        .Property("isShowing", [](WebView& v) { return v.isShowing(); })
        .Method("Show", [](WebView& v, bool fade, WebViewEdge edge, float duration) { v.Show(fade, edge, duration); })
        .Method("Hide", [](WebView& v, bool fade, WebViewEdge edge, float duration) { v.Hide(fade, edge, duration); });
}

}  // namespace zirvel
