#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testkit {

// Describes a content source tree in code, writes it into a temporary folder and packs it with
// the same library as zirvel-pack into a temporary packaged folder (the host's --data).
// Both folders are removed by the destructor.
//
//   testkit::ContentBuilder content;
//   content.Json("Assets/GameRes/db/items.json", {{"a", 1}})
//          .Lua("Assets/Lua/main/main.lua", "function Main() end")
//          .Group("Assets/GameRes/ui/ui.bytes", {"Assets/GameRes/ui/**"});
//   ASSERT_TRUE(content.Build()) << content.error();
//   content.BundlePath("Assets/GameRes/db/items.json");  // its bundle file
//
// Paths are relative to the tree ("Assets/...", "Resources/...", or top-level files such as
// "version.txt"). Files given explicitly are written after the defaults (version.txt,
// bundles.json, settings.json), so a test can replace those with bad ones.
class ContentBuilder {
public:
    ContentBuilder();
    ~ContentBuilder();
    ContentBuilder(const ContentBuilder&) = delete;
    ContentBuilder& operator=(const ContentBuilder&) = delete;

    // version.txt; "1.0.0" unless set.
    ContentBuilder& Version(std::string version);
    ContentBuilder& Json(const std::string& path, const nlohmann::json& doc);
    ContentBuilder& Text(const std::string& path, std::string text);
    ContentBuilder& Bytes(const std::string& path, std::vector<uint8_t> bytes);
    ContentBuilder& Lua(const std::string& path, std::string source) { return Text(path, std::move(source)); }
    // An image of the given size (a colour gradient), PNG, TGA or JPEG by the path's extension.
    ContentBuilder& Texture(const std::string& path, int width, int height);
    // Silence: 16-bit WAV, Ogg Vorbis or MP3 by the path's extension.
    ContentBuilder& Audio(const std::string& path, double seconds, int channels = 1, int frequency = 22050);
    // A group of bundles.json.
    ContentBuilder& Group(std::string key, std::vector<std::string> assets);
    // settings.json (not written unless set).
    ContentBuilder& Settings(nlohmann::json settings);
    ContentBuilder& BinaryIndex(bool on = true);
    ContentBuilder& Key(std::string key);
    // The runtime scripts folder; by default the project's content/runtime. "" packs none.
    ContentBuilder& Runtime(std::string dir);

    // Writes the source tree only (sourceDir()); false with error() when a file cannot be written.
    bool WriteTree();
    // Writes the tree and packs it into packagedDir() (or `packagedDir` when given, which must
    // be empty, missing, or an earlier build). False with error() when the pack fails.
    bool Build();
    bool BuildInto(const std::string& packagedDir);
    const std::string& error() const { return m_error; }

    const std::string& root() const { return m_root; }
    std::string sourceDir() const { return m_root + "/src"; }
    std::string packagedDir() const { return m_packaged; }
    std::string bundleDir() const { return m_packaged + "/AssetBundles"; }
    std::string indexPath() const { return bundleDir() + "/dep.all"; }
    std::string builtinPath() const { return m_packaged + "/builtin.ab"; }
    std::string settingsPath() const { return m_packaged + "/settings.json"; }
    // The bundle file of a bundle key, by the bundle-name rule.
    std::string BundlePath(const std::string& key) const;
    static std::string BundleName(const std::string& key);

    // Test files in memory.
    static std::vector<uint8_t> MakePng(int width, int height) { return MakeImage(width, height, ".png"); }
    // `extension` ".png", ".tga" or ".jpg".
    static std::vector<uint8_t> MakeImage(int width, int height, const std::string& extension);
    static std::vector<uint8_t> MakeWav(double seconds, int channels, int frequency) {
        return MakeAudio(seconds, channels, frequency, ".wav");
    }
    // `extension` ".wav", ".ogg" or ".mp3".
    static std::vector<uint8_t> MakeAudio(double seconds, int channels, int frequency, const std::string& extension);

private:
    std::string m_root;
    std::string m_packaged;
    std::string m_error;
    std::string m_version = "1.0.0";
    std::vector<std::pair<std::string, std::vector<uint8_t>>> m_files;
    nlohmann::json m_groups = nlohmann::json::array();
    std::optional<nlohmann::json> m_settings;
    bool m_binaryIndex = false;
    std::string m_key;
    std::optional<std::string> m_runtime;
};

}  // namespace testkit
