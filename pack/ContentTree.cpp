#include "pack/ContentTree.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <map>

namespace zirvel::pack {

namespace fs = std::filesystem;

namespace {

bool EndsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string Display(const std::string& root, const std::string& rel) {
    return (fs::path(root) / fs::path(rel)).generic_string();
}

// Whether `inner` is `outer` or lies within it (both canonical).
bool Within(const fs::path& outer, const fs::path& inner) {
    auto o = outer.begin();
    auto i = inner.begin();
    for (; o != outer.end(); ++o, ++i) {
        if (i == inner.end() || *o != *i) return false;
    }
    return true;
}

// Regular files under `dir`, as paths relative to it with "/" separators, sorted. Links are
// followed while they stay inside `tree`; one that leads out of it is an error naming it.
bool ListFiles(const fs::path& dir, const fs::path& tree, std::vector<std::string>& out, std::string& error) {
    std::error_code ec;
    const fs::path root = fs::canonical(tree, ec);
    if (ec) {
        error = dir.generic_string() + ": cannot list (" + ec.message() + ")";
        return false;
    }
    fs::recursive_directory_iterator it(dir, fs::directory_options::follow_directory_symlink, ec);
    if (ec) {
        error = dir.generic_string() + ": cannot list (" + ec.message() + ")";
        return false;
    }
    for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const std::string name = it->path().filename().string();
        if (!name.empty() && name[0] == '.') {
            if (it->is_directory(ec)) it.disable_recursion_pending();
            continue;
        }
        if (it->is_symlink(ec)) {
            const fs::path target = fs::canonical(it->path(), ec);
            if (ec || !Within(root, target)) {
                error = it->path().generic_string() + ": a link that leads outside the content tree";
                return false;
            }
        }
        if (it->is_regular_file(ec)) {
            // The key is the path as it stands in the tree, not where a link points.
            out.push_back(it->path().lexically_relative(dir).generic_string());
        }
    }
    if (ec) {
        error = dir.generic_string() + ": cannot list (" + ec.message() + ")";
        return false;
    }
    std::sort(out.begin(), out.end());
    return true;
}

bool ReadText(const std::string& file, std::string& text, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(file, bytes, error)) return false;
    text.assign(bytes.begin(), bytes.end());
    return true;
}

std::string JsonProblem(const std::exception& e) {
    std::string what = e.what();
    if (!what.empty() && what[0] == '[') {
        size_t close = what.find("] ");
        if (close != std::string::npos) what = what.substr(close + 2);
    }
    std::replace(what.begin(), what.end(), '\n', ' ');
    return what;
}

bool ParseGroups(const std::string& file, const std::string& text, std::vector<BundleGroup>& groups,
                 std::string& error) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        error = file + ": bad JSON: " + JsonProblem(e);
        return false;
    }
    if (!doc.is_array()) {
        error = file + ": expected an array of groups";
        return false;
    }
    std::map<std::string, size_t> keys;
    for (size_t i = 0; i < doc.size(); ++i) {
        const auto& g = doc[i];
        const std::string at = file + ": group " + std::to_string(i + 1);
        if (!g.is_object()) {
            error = at + ": expected an object with \"key\" and \"assets\"";
            return false;
        }
        for (const auto& [name, value] : g.items()) {
            if (name != "key" && name != "assets") {
                error = at + ": unknown field \"" + name + "\"";
                return false;
            }
        }
        auto key = g.find("key");
        if (key == g.end() || !key->is_string() || key->get_ref<const std::string&>().empty()) {
            error = at + ": \"key\" must be an asset path text";
            return false;
        }
        BundleGroup group;
        group.key = key->get<std::string>();
        auto assets = g.find("assets");
        if (assets == g.end() || !assets->is_array()) {
            error = at + " (\"" + group.key + "\"): \"assets\" must be an array of paths";
            return false;
        }
        for (const auto& a : *assets) {
            if (!a.is_string() || a.get_ref<const std::string&>().empty()) {
                error = at + " (\"" + group.key + "\"): \"assets\" must be an array of paths";
                return false;
            }
            group.patterns.push_back(a.get<std::string>());
        }
        if (!keys.emplace(group.key, i).second) {
            error = at + ": key \"" + group.key + "\" is used by group " +
                    std::to_string(keys[group.key] + 1) + " too";
            return false;
        }
        groups.push_back(std::move(group));
    }
    return true;
}

std::string BuiltinKey(const std::string& rel) {
    // rel is relative to Resources/.
    if (EndsWith(rel, ".lua")) return rel;
    std::string key = rel;
    const size_t slash = key.rfind('/');
    const size_t dot = key.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)) key.resize(dot);
    return key;
}

}  // namespace

std::optional<std::string> ParseResourceVersion(std::string_view text) {
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    const char* ws = " \t\r\n";
    const size_t first = text.find_first_not_of(ws);
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(ws) - first + 1);
    int parts = 0;
    size_t i = 0;
    while (true) {
        size_t start = i;
        uint64_t value = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            value = value * 10 + static_cast<uint64_t>(text[i] - '0');
            if (value > 2147483647u) return std::nullopt;
            ++i;
        }
        if (i == start) return std::nullopt;
        ++parts;
        if (i == text.size()) break;
        if (text[i] != '.') return std::nullopt;
        ++i;
    }
    if (parts < 2 || parts > 4) return std::nullopt;
    return std::string(text);
}

bool ScanContentTree(const std::string& tree, const std::string& runtimeDir, ContentTree& out,
                     std::string& error) {
    out = ContentTree{};
    out.root = tree;
    std::error_code ec;
    if (!fs::is_directory(tree, ec)) {
        error = tree + ": no such content folder";
        return false;
    }

    const std::string versionFile = Display(tree, "version.txt");
    if (!fs::is_regular_file(versionFile, ec)) {
        error = versionFile + ": missing";
        return false;
    }
    std::string text;
    if (!ReadText(versionFile, text, error)) return false;
    auto version = ParseResourceVersion(text);
    if (!version) {
        std::string shown = text.substr(0, 40);
        std::replace(shown.begin(), shown.end(), '\n', ' ');
        error = versionFile + ": bad version \"" + shown + "\" (want 2 to 4 dotted numbers, such as 1.0.0)";
        return false;
    }
    out.version = *version;

    const std::string groupsFile = Display(tree, "bundles.json");
    if (fs::exists(groupsFile, ec)) {
        if (!ReadText(groupsFile, text, error)) return false;
        if (!ParseGroups(groupsFile, text, out.groups, error)) return false;
    }

    const std::string settingsFile = Display(tree, "settings.json");
    if (fs::exists(settingsFile, ec)) {
        if (!ReadText(settingsFile, text, error)) return false;
        try {
            if (!nlohmann::json::parse(text).is_object()) {
                error = settingsFile + ": expected a JSON object";
                return false;
            }
        } catch (const nlohmann::json::exception& e) {
            error = settingsFile + ": bad JSON: " + JsonProblem(e);
            return false;
        }
        out.settingsFile = settingsFile;
    }

    // Asset path -> display path of the file that gave it, to name both of a clash.
    std::map<std::string, std::string> given;
    auto add = [&](SourceAsset a, std::vector<SourceAsset>& into) {
        auto [it, fresh] = given.emplace((a.builtin ? "R:" : "A:") + a.assetPath, a.displayPath);
        if (!fresh) {
            error = a.displayPath + ": " + (a.builtin ? "built-in key \"" : "asset path \"") +
                    a.assetPath + "\" is also given by " + it->second;
            return false;
        }
        into.push_back(std::move(a));
        return true;
    };
    auto format = [&](SourceAsset& a) {
        auto f = FormatForFileName(fs::path(a.file).filename().string());
        if (!f) {
            error = a.displayPath + ": unknown asset type \"" + fs::path(a.file).extension().string() + "\"";
            return false;
        }
        a.format = *f;
        return true;
    };

    const fs::path assetsDir = fs::path(tree) / "Assets";
    if (fs::is_directory(assetsDir, ec)) {
        std::vector<std::string> files;
        if (!ListFiles(assetsDir, tree, files, error)) return false;
        for (const auto& rel : files) {
            SourceAsset a;
            a.sourcePath = "Assets/" + rel;
            a.assetPath = EndsWith(rel, ".lua") ? a.sourcePath + ".bytes" : a.sourcePath;
            a.file = (assetsDir / rel).string();
            a.displayPath = Display(tree, a.sourcePath);
            if (!format(a) || !add(std::move(a), out.assets)) return false;
        }
    }
    if (!runtimeDir.empty()) {
        if (!fs::is_directory(runtimeDir, ec)) {
            error = runtimeDir + ": no such runtime scripts folder";
            return false;
        }
        out.hasRuntime = true;
        std::vector<std::string> files;
        if (!ListFiles(runtimeDir, runtimeDir, files, error)) return false;
        for (const auto& rel : files) {
            if (!EndsWith(rel, ".lua")) continue;
            SourceAsset a;
            a.sourcePath = "Assets/Lua/runebind/" + rel;
            a.assetPath = a.sourcePath + ".bytes";
            a.file = (fs::path(runtimeDir) / rel).string();
            a.displayPath = Display(runtimeDir, rel);
            if (!format(a) || !add(std::move(a), out.assets)) return false;
        }
    }
    const fs::path resourcesDir = fs::path(tree) / "Resources";
    if (fs::is_directory(resourcesDir, ec)) {
        std::vector<std::string> files;
        if (!ListFiles(resourcesDir, tree, files, error)) return false;
        for (const auto& rel : files) {
            SourceAsset a;
            a.sourcePath = "Resources/" + rel;
            a.assetPath = BuiltinKey(rel);
            a.file = (resourcesDir / rel).string();
            a.displayPath = Display(tree, a.sourcePath);
            a.builtin = true;
            if (!format(a) || !add(std::move(a), out.builtins)) return false;
        }
    }
    auto byPath = [](const SourceAsset& x, const SourceAsset& y) { return x.assetPath < y.assetPath; };
    std::sort(out.assets.begin(), out.assets.end(), byPath);
    std::sort(out.builtins.begin(), out.builtins.end(), byPath);
    return true;
}

}  // namespace zirvel::pack
