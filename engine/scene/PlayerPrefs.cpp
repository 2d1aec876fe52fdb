/*
 * Keeps the settings as one JSON object in memory, read from disk on first access and written back
 * only by Save. Reads and changes go through Values, which does the loading, and changes set a
 * dirty flag that lets Save skip needless writes. Changes not followed by a successful Save are
 * not on disk.
 */
#include "engine/scene/PlayerPrefs.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/base/Debug.h"
#include "engine/base/Files.h"
#include "engine/scene/Application.h"

namespace engine {

namespace {
using Json = nlohmann::ordered_json;

struct PrefsState {
    bool loaded = false;
    bool dirty = false;
    Json values = Json::object();
};
PrefsState g_prefs;

Json& Values() {
    PrefsState& p = g_prefs;
    if (p.loaded) return p.values;
    // Set before reading, so a missing or broken file is tried, and its error logged, once and not
    // on each access.
    p.loaded = true;
    p.values = Json::object();
    std::string path = PlayerPrefs::filePath();
    if (path.empty() || !FileUtil::FileExists(path)) return p.values;
    auto text = FileUtil::ReadText(path);
    // With exceptions turned off, bad text gives a discarded value. That, and the null used when
    // reading fails, are not objects and end in the error branch.
    Json parsed = text ? Json::parse(*text, nullptr, false) : Json();
    if (parsed.is_object()) {
        p.values = std::move(parsed);
    } else {
        Debug::LogError("PlayerPrefs: '" + path + "' is not a settings file; starting with no settings.");
    }
    return p.values;
}

// The pointer leads into the live store, so use it before the next change.
const Json* Lookup(std::string_view key) {
    Json& v = Values();
    auto it = v.find(std::string(key));
    return it == v.end() ? nullptr : &*it;
}

void Put(std::string_view key, Json value) {
    Values()[std::string(key)] = std::move(value);
    g_prefs.dirty = true;
}
}  // namespace

std::string PlayerPrefs::filePath() {
    const std::string& folder = Application::persistentDataPath();
    return folder.empty() ? std::string() : FileUtil::Join(folder, "PlayerPrefs.json");
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    const Json* v = Lookup(key);
    // Types are not converted: a value stored by SetFloat, even 2.0, gives the default here, and
    // GetFloat likewise ignores integers.
    return v && v->is_number_integer() ? v->get<int>() : defaultValue;
}

void PlayerPrefs::SetInt(std::string_view key, int value) { Put(key, Json(value)); }

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    const Json* v = Lookup(key);
    return v && v->is_number_float() ? static_cast<float>(v->get<double>()) : defaultValue;
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    // JSON cannot express NaN or infinity, so such a value would not survive a save and reload.
    if (!std::isfinite(value)) {
        Debug::LogError("PlayerPrefs.SetFloat: '" + std::string(key) + "' must be a finite number.");
        return;
    }
    Put(key, Json(static_cast<double>(value)));
}

std::string PlayerPrefs::GetString(std::string_view key, const std::string& defaultValue) {
    const Json* v = Lookup(key);
    return v && v->is_string() ? v->get<std::string>() : defaultValue;
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Put(key, Json(std::string(value))); }

bool PlayerPrefs::HasKey(std::string_view key) { return Lookup(key) != nullptr; }

void PlayerPrefs::DeleteKey(std::string_view key) {
    if (Values().erase(std::string(key)) > 0) g_prefs.dirty = true;
}

void PlayerPrefs::DeleteAll() {
    // Going through Values marks the store as loaded. Without that, Save would return early and a
    // later access would bring the old file's settings back.
    Values() = Json::object();
    g_prefs.dirty = true;
}

void PlayerPrefs::Save() {
    if (!g_prefs.loaded || !g_prefs.dirty) return;
    std::string path = filePath();
    if (path.empty()) {
        Debug::LogError("PlayerPrefs: no persistent folder to save to.");
        return;
    }
    // The folder must exist before the write; if creating it fails, the write is not attempted.
    if (!FileUtil::EnsureDirectory(Application::persistentDataPath()) ||
        !FileUtil::WriteTextAtomic(path, g_prefs.values.dump(1, '\t') + "\n")) {
        Debug::LogError("PlayerPrefs: cannot write '" + path + "': " + FileUtil::LastError());
        return;
    }
    // Cleared only after a successful write, so a failed Save can be repeated.
    g_prefs.dirty = false;
}

// Drops unsaved changes as well; the next access reads the file again.
void PlayerPrefs::Reset() { g_prefs = PrefsState{}; }

}  // namespace engine
