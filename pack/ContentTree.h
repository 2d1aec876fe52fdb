#pragma once

#include "pack/AssetImporter.h"

#include <optional>
#include <string>
#include <vector>

namespace zirvel::pack {

// One file of the source tree (or of the runtime scripts folder).
struct SourceAsset {
    // The name the asset has in its bundle: the tree-relative path, ".lua" files with ".bytes"
    // appended. For a built-in resource: its load key ("Prefabs/GameInDeep").
    std::string assetPath;
    // The tree-relative path of the file ("Assets/Lua/main/a.lua"); runtime scripts get the
    // path they are packed under ("Assets/Lua/runebind/x.lua").
    std::string sourcePath;
    std::string file;         // the file on disk
    std::string displayPath;  // names the file in error lines
    AssetFormat format;
    bool builtin = false;
};

struct BundleGroup {
    std::string key;
    std::vector<std::string> patterns;
};

// What a source tree holds, checked but not yet converted.
//
// Scanned: <tree>/Assets/** (bundled assets), <tree>/Resources/** (built-in resources) and the
// *.lua files of the runtime scripts folder (packed as Assets/Lua/runebind/...). Other entries
// at the top of the tree are ignored, and so are files and folders whose names start with ".".
// Built-in keys drop "Resources/" and the last extension, except that a script keeps ".lua"
// ("Resources/Lua/boot.lua" and "Resources/Lua/boot.lua.bytes" both load as "Lua/boot.lua"),
// which is the name the script loader asks the built-in resources for.
struct ContentTree {
    std::string root;
    std::string version;                      // from version.txt, trimmed
    std::vector<BundleGroup> groups;          // from bundles.json (none when the file is absent)
    std::optional<std::string> settingsFile;  // settings.json when present
    std::vector<SourceAsset> assets;          // sorted by asset path
    std::vector<SourceAsset> builtins;        // sorted by key
    bool hasRuntime = false;                  // a runtime scripts folder was packed (even empty)
};

// Checks a version text: 2 to 4 dot-separated decimal numbers, each within 32-bit range;
// white space around it is dropped. Returns the trimmed text.
std::optional<std::string> ParseResourceVersion(std::string_view text);

// Reads version.txt, bundles.json and settings.json and lists the files. `runtimeDir` empty:
// no runtime scripts. Errors are one line naming the file.
bool ScanContentTree(const std::string& tree, const std::string& runtimeDir, ContentTree& out,
                     std::string& error);

}  // namespace zirvel::pack
