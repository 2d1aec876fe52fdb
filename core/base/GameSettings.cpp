/*
 * Answers typed questions about settings from two layers: overrides set in code, and a JSON object
 * read from a file. Current makes the shared instance on first use and loads the packaged
 * settings.json; an engine reset drops the instance, and the next call loads again. The getters
 * ask the overrides first, then the file; those with a fallback return it when neither layer has a
 * usable value. HttpLimits builds on these getters and converts the results to its own units.
 */
#include "core/base/GameSettings.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>

#include "core/base/GameDebug.h"
#include "engine/base/Files.h"
#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"

namespace zirvel {

namespace {

struct CurrentSettings {
    std::unique_ptr<GameSettings> settings;
};

CurrentSettings& Shared() {
    static CurrentSettings shared;
    return shared;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

void WarnType(std::string_view key, std::string_view expected) {
    GameDebug::LogWarning("setting " + std::string(key) + " is not " + std::string(expected) + "; using the default");
}

}  // namespace

// The reference is valid until the next engine reset, which destroys the instance; fetch it again
// rather than keep it.
GameSettings& GameSettings::Current() {
    CurrentSettings& shared = Shared();
    if (!shared.settings) {
        static const bool registered =
            (engine::Engine::AddResetHandler([] { Shared().settings.reset(); }), true);
        (void)registered;
        // Stored before loading, so a Current call made while Load runs finds this instance and
        // does not start another.
        shared.settings = std::make_unique<GameSettings>();
        const std::string& packaged = engine::Application::streamingAssetsPath();
        if (!packaged.empty()) shared.settings->Load(packaged + "/settings.json");
    }
    return *shared.settings;
}

bool GameSettings::Load(const std::string& path) {
    m_values = nlohmann::json::object();
    // A missing file is a success with no settings; false is kept for a file that cannot be read
    // or is not a JSON object.
    if (!engine::FileUtil::Exists(path)) return true;
    std::optional<std::string> text = engine::FileUtil::ReadText(path);
    if (!text) {
        GameDebug::LogError("cannot read settings " + path + ": " + engine::FileUtil::LastError());
        return false;
    }
    return LoadText(*text, path);
}

bool GameSettings::LoadText(std::string_view text, std::string_view source) {
    // Emptied before parsing, so a failed load leaves nothing from an earlier one. Overrides are
    // not touched.
    m_values = nlohmann::json::object();
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        GameDebug::LogError("settings " + std::string(source) + " is not valid JSON");
        return false;
    }
    if (!doc.is_object()) {
        GameDebug::LogError("settings " + std::string(source) + " is not a JSON object");
        return false;
    }
    m_values = std::move(doc);
    return true;
}

void GameSettings::SetOverride(std::string key, std::string value) { m_overrides[std::move(key)] = std::move(value); }

void GameSettings::Clear() {
    m_values = nlohmann::json::object();
    m_overrides.clear();
}

// The pointer leads into m_values, so it must not be kept across a Load or Clear.
const nlohmann::json* GameSettings::FileValue(std::string_view key) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &*it;
}

const std::string* GameSettings::Override(std::string_view key) const {
    auto it = m_overrides.find(key);
    return it == m_overrides.end() ? nullptr : &it->second;
}

bool GameSettings::Has(std::string_view key) const { return Override(key) || FileValue(key); }

std::optional<std::string> GameSettings::GetString(std::string_view key) const {
    if (const std::string* o = Override(key)) return *o;
    const nlohmann::json* v = FileValue(key);
    if (!v) return std::nullopt;
    if (v->is_string()) return v->get<std::string>();
    // Numbers and booleans come back as their JSON text: 8080 gives "8080". Arrays, objects and
    // null give nothing here, though Has reports them as present.
    if (v->is_number() || v->is_boolean()) return v->dump();
    return std::nullopt;
}

std::string GameSettings::GetString(std::string_view key, std::string_view fallback) const {
    std::optional<std::string> v = GetString(key);
    return v ? *v : std::string(fallback);
}

bool GameSettings::GetBool(std::string_view key, bool fallback) const {
    if (const std::string* o = Override(key)) {
        // "TRUE" and "1" give true, "False" and "0" give false; other text, such as "yes", warns
        // and gives the fallback.
        const std::string t = Lower(*o);
        if (t == "true" || t == "1") return true;
        if (t == "false" || t == "0") return false;
        WarnType(key, "a boolean");
        return fallback;
    }
    const nlohmann::json* v = FileValue(key);
    if (!v) return fallback;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number()) return v->get<double>() != 0.0;
    WarnType(key, "a boolean");
    return fallback;
}

int64_t GameSettings::GetInt(std::string_view key, int64_t fallback) const {
    if (const std::string* o = Override(key)) {
        std::string_view t = *o;
        // from_chars accepts no leading plus, so it is removed first: "+5" gives 5.
        if (!t.empty() && t.front() == '+') t.remove_prefix(1);
        int64_t value = 0;
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
        // The end check refuses trailing text such as "12ms"; a number too large for 64 bits fails
        // through ec.
        if (ec == std::errc() && end == t.data() + t.size() && !t.empty()) return value;
        WarnType(key, "a whole number");
        return fallback;
    }
    const nlohmann::json* v = FileValue(key);
    if (!v) return fallback;
    // A value written as 3.0 is a floating-point number in JSON terms here, so it warns and gives
    // the fallback.
    if (v->is_number_integer()) return v->get<int64_t>();
    WarnType(key, "a whole number");
    return fallback;
}

double GameSettings::GetDouble(std::string_view key, double fallback) const {
    if (const std::string* o = Override(key)) {
        double value = 0.0;
        auto [end, ec] = std::from_chars(o->data(), o->data() + o->size(), value);
        if (ec == std::errc() && end == o->data() + o->size() && !o->empty()) return value;
        WarnType(key, "a number");
        return fallback;
    }
    const nlohmann::json* v = FileValue(key);
    if (!v) return fallback;
    if (v->is_number()) return v->get<double>();
    WarnType(key, "a number");
    return fallback;
}

int HttpLimits::TimeoutMs() {
    const int64_t seconds = GameSettings::Current().GetInt(kTimeoutKey, kDefaultTimeoutSeconds);
    if (seconds <= 0) return 0;
    // Capped in seconds before multiplying, so the product fits an int: the cap is 2147483
    // seconds, or 2147483000 ms. A setting of 30 gives 30000.
    return static_cast<int>(std::min<int64_t>(seconds, std::numeric_limits<int>::max() / 1000) * 1000);
}

uint64_t HttpLimits::MaxBodyBytes() {
    const int64_t bytes = GameSettings::Current().GetInt(kMaxBodyKey, kDefaultMaxBodyBytes);
    // A negative value becomes 0; cast directly, it would turn into a huge unsigned limit.
    return bytes > 0 ? static_cast<uint64_t>(bytes) : 0;
}

// Stays off when the setting is absent or not readable as a boolean.
bool HttpLimits::AllowInsecureHttp() { return GameSettings::Current().GetBool(kAllowInsecureKey, false); }

}  // namespace zirvel
