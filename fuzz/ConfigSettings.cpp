// seeds: packed/settings.json
// Config variable values and the settings file, as a console file or a packaged settings.json
// may hold them: the input is read as settings.json and every key is asked for in every type;
// its text is a config variable's value, parsed as a number, and written the way a saved
// config file writes it, which the console's tokenizer reads back unchanged.

#include <string>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "core/base/GameSettings.h"
#include "core/console/ConfigVar.h"
#include "core/console/Console.h"

using fuzzsupport::Check;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Debug::SetConsoleOutput(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzzsupport::Text(data, size);

    zirvel::GameSettings settings;
    if (settings.LoadText(text, "settings.json")) {
        const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
        Check(doc.is_object(), "settings that load are a JSON object");
        for (const auto& [key, value] : doc.items()) {
            Check(settings.Has(key), "every key read is there");
            (void)settings.GetString(key);
            (void)settings.GetBool(key, false);
            (void)settings.GetInt(key, 0);
            (void)settings.GetDouble(key, 0.0);
        }
    }
    auto [key, value] = fuzzsupport::Split(text, "=");
    settings.SetOverride(std::string(key), std::string(value));
    (void)settings.GetBool(key, true);
    (void)settings.GetInt(key, 1);
    (void)settings.GetDouble(key, 1.0);

    (void)zirvel::ConfigVar::ParseInt(text);
    (void)zirvel::ConfigVar::ParseFloat(text);
    bool control = false;
    for (unsigned char c : text) control = control || c < 0x20 || c == 0x7F;
    if (!control) {
        // A saved line: the name, a blank and the escaped value; exec reads it as a command.
        const std::vector<std::string> tokens = zirvel::Console::Tokenize("config.fuzz \"" + zirvel::ConfigVar::Escape(text) + "\"");
        Check(tokens.size() == 2 && tokens[0] == "config.fuzz" && tokens[1] == text,
              "a saved value reads back as it was");
    }
    return 0;
}
