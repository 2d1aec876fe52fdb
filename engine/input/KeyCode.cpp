#include "engine/input/KeyCode.h"

#include <map>
#include <string>

namespace engine {

namespace {
std::map<std::string, KeyCode, std::less<>> BuildNames() {
    std::map<std::string, KeyCode, std::less<>> m;
    for (int c = 'a'; c <= 'z'; ++c) m[std::string(1, static_cast<char>(c))] = static_cast<KeyCode>(c);
    for (int d = 0; d <= 9; ++d) {
        m[std::string(1, static_cast<char>('0' + d))] = static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + d);
        m["[" + std::to_string(d) + "]"] = static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad0) + d);
    }
    for (int f = 1; f <= 15; ++f) m["f" + std::to_string(f)] = static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + f - 1);
    for (int b = 0; b <= 6; ++b) m["mouse " + std::to_string(b)] = static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + b);
    const std::pair<const char*, KeyCode> named[] = {
        {"backspace", KeyCode::Backspace}, {"tab", KeyCode::Tab}, {"clear", KeyCode::Clear},
        {"return", KeyCode::Return}, {"pause", KeyCode::Pause}, {"escape", KeyCode::Escape},
        {"space", KeyCode::Space}, {"'", KeyCode::Quote}, {",", KeyCode::Comma}, {"-", KeyCode::Minus},
        {".", KeyCode::Period}, {"/", KeyCode::Slash}, {";", KeyCode::Semicolon}, {"=", KeyCode::Equals},
        {"[", KeyCode::LeftBracket}, {"\\", KeyCode::Backslash}, {"]", KeyCode::RightBracket},
        {"`", KeyCode::BackQuote}, {"delete", KeyCode::Delete}, {"[.]", KeyCode::KeypadPeriod},
        {"[/]", KeyCode::KeypadDivide}, {"[*]", KeyCode::KeypadMultiply}, {"[-]", KeyCode::KeypadMinus},
        {"[+]", KeyCode::KeypadPlus}, {"enter", KeyCode::KeypadEnter}, {"[=]", KeyCode::KeypadEquals},
        {"up", KeyCode::UpArrow}, {"down", KeyCode::DownArrow}, {"right", KeyCode::RightArrow},
        {"left", KeyCode::LeftArrow}, {"insert", KeyCode::Insert}, {"home", KeyCode::Home}, {"end", KeyCode::End},
        {"page up", KeyCode::PageUp}, {"page down", KeyCode::PageDown}, {"numlock", KeyCode::Numlock},
        {"caps lock", KeyCode::CapsLock}, {"scroll lock", KeyCode::ScrollLock},
        {"right shift", KeyCode::RightShift}, {"left shift", KeyCode::LeftShift},
        {"right ctrl", KeyCode::RightControl}, {"left ctrl", KeyCode::LeftControl},
        {"right alt", KeyCode::RightAlt}, {"left alt", KeyCode::LeftAlt}, {"menu", KeyCode::Menu},
    };
    for (const auto& [name, code] : named) m[name] = code;
    return m;
}
}  // namespace

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    static const auto names = BuildNames();
    auto it = names.find(name);
    if (it == names.end()) return std::nullopt;
    return it->second;
}

}  // namespace engine
