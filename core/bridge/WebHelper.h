#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
class WebView;
}

namespace zirvel {

// Opens in-app web views for the scripts.
class WebHelper {
public:
    // A new scene object "web" + HashCode(url), kept across scene loads, with a full-screen web
    // view showing `url` (no fade, no edge, 0.4 s). Empty: logs "OpenWeb 空地址"; an address
    // that is not http or https is refused with a log line; both return null.
    static engine::WebView* OpenWeb(const std::string& url);

    // The 32-bit hash of the text's UTF-16 code units (h = 31 * h + unit).
    static int32_t HashCode(std::string_view text);
};

}  // namespace zirvel
