#pragma once

#include <string>
#include <string_view>

namespace engine {

// Typed key/value settings kept in "PlayerPrefs.json" in the persistent folder. The file is
// read at first use; Save (and the engine's shutdown) writes it atomically (a temporary file,
// then a rename), so a crash leaves either the old or the new file. A key holds one type at a
// time: setting it with another type replaces it, and reading it as another type gives the
// default.
class PlayerPrefs {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, const std::string& defaultValue = std::string());
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes the file when something changed since it was read or last saved.
    static void Save();

    // The file's path (in the current persistent folder).
    static std::string filePath();
    // Forgets what was read; the next use reads the file again (engine reset).
    static void Reset();
};

}  // namespace engine
