/*
 * Implements the UI half of CoreUtil: emoji text, pooled text display, tap effects, script
 * callbacks and coordinate conversion. Emoji reach text by two routes that share one UI package: a
 * table from code point to item URL, and a markup parser that turns tags into image elements.
 * ShowMsgText uses both routes, while the text input functions use the table and raw characters.
 * The table is built on first use and kept in CoreUtil::_emojies until an engine reset clears it.
 * Calls that depend on a singleton do nothing while that singleton is absent.
 */
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

#include "core/base/GameDebug.h"
#include "core/base/Recursion.h"
#include "engine/base/Utf8.h"
#include "core/facade/CoreUtil.h"
#include "core/ui/ScreenTapFx.h"
#include "core/ui/TextPro.h"
#include "core/ui/TextProManager.h"
#include "engine/lua/Value.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Screen.h"
#include "engine/scene/Transform.h"
#include "engine/ui/canvas/Button.h"
#include "engine/ui/gui/GImage.h"
#include "engine/ui/gui/GRoot.h"
#include "engine/ui/gui/GTextInput.h"
#include "engine/ui/gui/GTweener.h"
#include "engine/ui/gui/NTexture.h"
#include "engine/ui/gui/Stage.h"
#include "engine/ui/gui/UBBParser.h"
#include "engine/ui/gui/UIPackage.h"

namespace zirvel {

namespace {

// The code points the emoji table covers, in order.
constexpr uint32_t kFirstEmoji = 0x1F600;
// Inclusive, so the range holds 0x38 = 56 code points and the loop over it must use <=.
constexpr uint32_t kLastEmoji = 0x1F637;

// The tags of the emoji text parser, each written ":" + name.
constexpr const char* kEmojiTags[] = {"88", "am", "bs", "bz", "ch", "cool", "dhq",
                                      "dn", "fd", "gz", "han", "hx", "hxiao", "hxiu"};

// Works byte by byte. The unsigned char parameter matters because std::tolower is undefined for
// negative values, which bytes of UTF-8 text can be where char is signed.
std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The emoji package: one name for the table ("emoji") and the parser ("Emoji"), looked up
// without regard to case.
engine::gui::UIPackage* EmojiPackage() {
    // The exact name wins; the scan over all packages runs only when that lookup fails, and takes
    // the first match it meets.
    engine::gui::UIPackage* exact = engine::gui::UIPackage::GetByName("emoji");
    if (exact) return exact;
    for (engine::gui::UIPackage* p : engine::gui::UIPackage::GetPackages()) {
        if (Lower(p->name()) == "emoji") return p;
    }
    return nullptr;
}

std::string EmojiItemURL(std::string_view itemName) {
    engine::gui::UIPackage* pkg = EmojiPackage();
    engine::gui::PackageItem* item = pkg ? pkg->GetItemByName(itemName) : nullptr;
    return item ? item->url() : std::string();
}

// Returns a reference so that Emojies() can set the flag. The static reset guard registers the
// handler once, on the first call; the handler clears the table and the flag together, so the next
// Emojies() call fills the table again.
bool& EmojiesBuilt() {
    static bool built = false;
    static const bool reset = (engine::Engine::AddResetHandler([] {
                                   CoreUtil::_emojies.clear();
                                   built = false;
                               }),
                               true);
    (void)reset;
    return built;
}

// The framework's bracketed-markup parser with the emoji tags added.
engine::gui::UBBParser& EmojiParser() {
    static engine::gui::UBBParser parser;
    static const bool ready = [] {
        for (const char* tag : kEmojiTags) {
            parser.SetHandler(std::string(":") + tag, [](engine::gui::UBBParser&, std::string_view name, bool,
                                                         std::string_view) {
                // The URL is looked up at parse time, not when the handler is registered, so a
                // package loaded later is still found. substr(1) drops the colon: ":cool" asks for
                // the item "cool".
                return "<img src='" + EmojiItemURL(Lower(name.substr(1))) + "'/>";
            });
        }
        return true;
    }();
    (void)ready;
    return parser;
}

// A hexadecimal code point of a character that text can hold; nothing otherwise.
std::optional<uint32_t> ParseCodePoint(std::string_view hex) {
    if (hex.size() > 2 && hex[0] == '0' && (hex[1] == 'x' || hex[1] == 'X')) hex.remove_prefix(2);
    // Eight hex digits are the most that fit in 32 bits, so the accumulation below cannot
    // overflow.
    if (hex.empty() || hex.size() > 8) return std::nullopt;
    uint32_t value = 0;
    for (char ch : hex) {
        const int d = std::isdigit(static_cast<unsigned char>(ch)) ? ch - '0'
                      : (ch >= 'a' && ch <= 'f')                   ? ch - 'a' + 10
                      : (ch >= 'A' && ch <= 'F')                   ? ch - 'A' + 10
                                                                   : -1;
        if (d < 0) return std::nullopt;
        value = value * 16 + static_cast<uint32_t>(d);
    }
    // Zero, values past the last Unicode code point and the surrogates D800 to DFFF are refused.
    // "1F600" and "0x1f600" both give 128512; "D800" gives nothing.
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    return value;
}

}  // namespace

engine::Vector3 CoreUtil::GuiKitPos2WorldPos(engine::Vector2 pos) {
    const engine::Vector2 global = engine::gui::GRoot::inst()->LocalToGlobal(pos);
    // Flips y from a top-left to a bottom-left origin: at a screen height of 1080, a global y of
    // 100 becomes 980.
    const engine::Vector3 screen(global.x, static_cast<float>(engine::Screen::height()) - global.y, 0.0f);
    engine::Camera* stage = engine::gui::StageCamera::main();
    return stage ? stage->ScreenToWorldPoint(screen) : engine::Vector3();
}

// Null unless the transform carries a camera that renders into a texture. The image is a plain new
// with no owner kept here, so it passes to the caller; its size is the texture's size in pixels.
engine::gui::GImage* CoreUtil::SetGObj(engine::Transform* ca) {
    engine::Camera* camera = ca ? ca->GetComponent<engine::Camera>() : nullptr;
    engine::RenderTexture* rt = camera ? camera->targetTexture() : nullptr;
    if (!rt) return nullptr;
    auto* image = new engine::gui::GImage();
    image->set_texture(std::make_shared<engine::gui::NTexture>(rt));
    image->SetSize(static_cast<float>(rt->width()), static_cast<float>(rt->height()));
    return image;
}

void CoreUtil::ShowText(const std::string& str, engine::Vector2 size, engine::Vector3 pos, int32_t fontsize,
                        float linespace, engine::Color cor) {
    if (TextProManager* m = TextProManager::Instance()) m->ShowText(str, size, pos, fontsize, linespace, cor);
}

void CoreUtil::UnUseText() {
    if (TextProManager* m = TextProManager::Instance()) m->UnUse();
}

void CoreUtil::UnUseAllText() {
    if (TextProManager* m = TextProManager::Instance()) m->UnUseAll();
}

const engine::gui::EmojiTable& CoreUtil::Emojies() {
    bool& built = EmojiesBuilt();
    if (built) return _emojies;
    built = true;
    engine::gui::UIPackage* pkg = EmojiPackage();
    if (!pkg) return _emojies;
    for (uint32_t c = kFirstEmoji; c <= kLastEmoji; ++c) {
        char name[16];
        // Item names are lower-case hex without a prefix, such as "1f600". Code points with no
        // matching item are left out of the table.
        std::snprintf(name, sizeof name, "%x", c);
        if (engine::gui::PackageItem* item = pkg->GetItemByName(name)) _emojies[c] = engine::gui::Emoji(item->url());
    }
    return _emojies;
}

void CoreUtil::InitTextInputEmoji(engine::gui::GTextInput* input) {
    const engine::gui::EmojiTable& table = Emojies();
    if (input) input->set_emojies(table);
}

// The icon name is the code point in hex. "1f600" becomes the four UTF-8 bytes F0 9F 98 80, which
// replace the input's current selection.
void CoreUtil::ShowTextInputEmoji(engine::gui::GTextInput* input, const std::string& iconname) {
    if (!input) return;
    const std::optional<uint32_t> code = ParseCodePoint(iconname);
    if (!code) {
        GameDebug::LogError("ShowTextInputEmoji: " + iconname + " is no code point");
        return;
    }
    std::string character;
    engine::AppendUtf8(character, static_cast<char32_t>(*code));
    input->ReplaceSelection(character);
}

std::string CoreUtil::ParseEmojiText(const std::string& msg) { return EmojiParser().Parse(msg); }

// The table serves emoji characters in the message, and ParseEmojiText serves the bracketed tags.
void CoreUtil::ShowMsgText(engine::gui::GRichTextField* tf, const std::string& msg) {
    const engine::gui::EmojiTable& table = Emojies();
    if (!tf) return;
    tf->set_emojies(table);
    tf->set_text(ParseEmojiText(msg));
}

void CoreUtil::ChangeClickEffect(const std::string& fxName) {
    if (ScreenTapFx* fx = ScreenTapFx::instance.get()) fx->ChangeFX(fxName);
}

void CoreUtil::SetModelControl(bool model) {
    if (ScreenTapFx* fx = ScreenTapFx::instance.get()) fx->modelControl = model;
}

void CoreUtil::PlayScreenFx(bool istouch) {
    if (ScreenTapFx* fx = ScreenTapFx::instance.get()) fx->CreatAndPlay(istouch);
}

void CoreUtil::SetGTweenOnStartCB(engine::gui::GTweener* gt, engine::lua::LuaFunctionRef cb) {
    if (!gt) return;
    // The closure owns the function reference. Whether it is alive is tested when the tween
    // starts, since the script side may have gone by then.
    gt->OnStart(engine::gui::GTweener::Callback([cb = std::move(cb)] {
        if (cb.alive()) cb.Call();
    }));
}

void CoreUtil::RegisterButtonClick(engine::ui::Button* button, engine::lua::LuaFunctionRef callback) {
    if (!button) return;
    // Clears every listener on the button, including ones added elsewhere, so registering twice
    // leaves just the latest callback.
    button->onClick().RemoveAllListeners();
    button->onClick().AddListener([callback = std::move(callback)] {
        if (!callback.empty()) callback.Call();
    });
}

engine::Transform* CoreUtil::FindChild(engine::Transform* root, const std::string& childName) {
    return Recursion::FindChild(root, childName);
}

}  // namespace zirvel
