/*
 * Opens web views on scene objects of their own, each named after a hash of its address. OpenWeb
 * checks the address before it creates anything, so a refused one leaves no object behind.
 * HashCode reads UTF-8 through NextCodePoint but hashes UTF-16 units, so text outside ASCII is not
 * hashed byte by byte.
 */
#include "core/bridge/WebHelper.h"

#include "engine/base/Debug.h"
#include "engine/platform/WebView.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Screen.h"

namespace zirvel {

namespace {

constexpr float kShowSeconds = 0.4f;

// The next code point of UTF-8 text; a malformed sequence reads as U+FFFD and one byte.
uint32_t NextCodePoint(std::string_view s, size_t& i) {
    uint8_t b = static_cast<uint8_t>(s[i]);
    if (b < 0x80) {
        ++i;
        return b;
    }
    int extra = (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    // No valid lead byte, or a sequence running past the end: stepping over one byte keeps the
    // loop in HashCode moving.
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    // Keeps the payload bits of the lead byte. For C3 A9, extra is 1, 0xC3 & 0x1F gives 3, and the
    // second byte makes it 0xE9.
    uint32_t cp = b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        uint8_t c = static_cast<uint8_t>(s[i + static_cast<size_t>(k)]);
        if ((c & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp > 0x10FFFF ? 0xFFFD : cp;
}

}  // namespace

int32_t WebHelper::HashCode(std::string_view text) {
    // Unsigned, because the sum is meant to wrap and signed overflow would be undefined.
    uint32_t h = 0;
    auto add = [&](uint32_t unit) { h = h * 31u + unit; };
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = NextCodePoint(text, i);
        if (cp >= 0x10000) {
            // Splits into a surrogate pair: U+1F600 leaves 0xF600, which gives 0xD83D and 0xDE00.
            cp -= 0x10000;
            add(0xD800 + (cp >> 10));
            add(0xDC00 + (cp & 0x3FF));
        } else {
            add(cp);
        }
    }
    return static_cast<int32_t>(h);
}

engine::WebView* WebHelper::OpenWeb(const std::string& url) {
    if (url.empty()) {
        engine::Debug::LogError("OpenWeb 空地址");
        return nullptr;
    }
    if (!engine::WebView::IsWebAddress(url)) {
        engine::Debug::LogError("OpenWeb refused an address that is not http or https");
        return nullptr;
    }
    engine::GameObject* go = engine::GameObject::Create("web" + std::to_string(HashCode(url)));
    engine::GameObject::DontDestroyOnLoad(go);
    auto* view = go->AddComponent<engine::WebView>();
    view->set_frame(engine::Rect(0.0f, 0.0f, static_cast<float>(engine::Screen::width()),
                                 static_cast<float>(engine::Screen::height())));
    view->Load(url);
    view->Show(false, engine::WebViewEdge::None, kShowSeconds);
    return view;
}

}  // namespace zirvel
