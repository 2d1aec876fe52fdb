#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace zirvel {

// The game's settings: the flat JSON object in the packaged folder's settings.json (the pack
// tool copies it from the content tree), and overrides by key from the host's command line,
// which win over the file. Values are never written to the log (the bundle key is one of them).
class GameSettings {
public:
    // The settings of this run: <streamingAssetsPath>/settings.json, read on first use. A new
    // engine run starts empty again.
    static GameSettings& Current();

    // Replaces the file values with those of `path`. A missing file gives no values (true);
    // a file that cannot be read, is not JSON or is not an object gives none either and logs
    // an error naming the file (false). Overrides stay.
    bool Load(const std::string& path);
    // The same from text; `source` names it in errors.
    bool LoadText(std::string_view text, std::string_view source);

    // A text from the command line, read by the typed getters as they read the file's values.
    void SetOverride(std::string key, std::string value);
    void ClearOverrides() { m_overrides.clear(); }
    // No values and no overrides.
    void Clear();

    bool Has(std::string_view key) const;
    // Texts as they are, numbers and booleans in their JSON form; none for a missing key, null,
    // an array or an object.
    std::optional<std::string> GetString(std::string_view key) const;
    std::string GetString(std::string_view key, std::string_view fallback) const;
    // A JSON boolean or number, or an override "true"/"false"/"1"/"0" (any case); else the
    // fallback, with a warning naming the key when the key exists.
    bool GetBool(std::string_view key, bool fallback) const;
    // A JSON whole number, or an override of decimal digits with an optional sign.
    int64_t GetInt(std::string_view key, int64_t fallback) const;
    double GetDouble(std::string_view key, double fallback) const;

private:
    const nlohmann::json* FileValue(std::string_view key) const;
    const std::string* Override(std::string_view key) const;

    nlohmann::json m_values = nlohmann::json::object();
    std::map<std::string, std::string, std::less<>> m_overrides;
};

// The settings that bound the scripts' HTTP requests and downloads, with their defaults.
struct HttpLimits {
    // Seconds: a whole script request, or a download that receives nothing for that long.
    static constexpr const char* kTimeoutKey = "httpTimeoutSeconds";
    static constexpr int64_t kDefaultTimeoutSeconds = 30;
    // Bytes of a script request's answer kept in memory.
    static constexpr const char* kMaxBodyKey = "httpMaxResponseBytes";
    static constexpr int64_t kDefaultMaxBodyBytes = 64 * 1024 * 1024;
    // Plain HTTP to any host (otherwise only to the loopback address).
    static constexpr const char* kAllowInsecureKey = "allowInsecureHttp";

    // The time-out in milliseconds, 0 when the game turned it off (0 or less).
    static int TimeoutMs();
    // The cap, 0 when the game turned it off.
    static uint64_t MaxBodyBytes();
    static bool AllowInsecureHttp();
};

}  // namespace zirvel
