/*
 * Checks a UI package's JSON from its head down to its items, and collects the paths of the
 * atlases and packages it needs on the way. The order matters: atlas ids are gathered before the
 * images that name them, and all item ids before the children that point at them. Finer rules for
 * single items and for the package as a whole come from PackageItemCheck. The first problem ends
 * the check, when `references` may already hold some paths.
 */
#include "pack/UIPackageCheck.h"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/ui/gui/PackageItemCheck.h"

namespace zirvel::pack {

namespace {

using Json = nlohmann::ordered_json;

// Gives the empty text for a missing key, for a value that is not a text and for a `j` that is no
// object, so callers cover all three cases with one test for empty.
std::string Text(const Json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Keeps the order of first mention and skips a path that is already there, including one the
// caller put in.
void Add(std::vector<std::string>& refs, std::string path) {
    if (std::find(refs.begin(), refs.end(), path) == refs.end()) refs.push_back(std::move(path));
}

}  // namespace

bool CheckUIPackage(const std::string& assetPath, const std::string& displayPath, const std::vector<uint8_t>& data,
                    std::vector<std::string>& references, std::string& error) {
    auto fail = [&](const std::string& problem) {
        error = displayPath + ": " + problem;
        return false;
    };
    // "Assets/ui/main_gkui.bytes" splits into the folder "Assets/ui/", with its slash, and the
    // name "main". Without a slash the folder is empty and the references are bare file names.
    const size_t slash = assetPath.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : assetPath.substr(0, slash + 1);
    std::string fileName = assetPath.substr(dir.size());
    const std::string suffix = "_gkui.bytes";
    // Cuts by length without comparing the ending, so the caller must pass a path that ends in the
    // suffix.
    if (fileName.size() > suffix.size()) fileName.resize(fileName.size() - suffix.size());

    Json doc;
    try {
        doc = Json::parse(data.begin(), data.end());
    } catch (const nlohmann::json::exception&) {
        return fail("bad JSON");
    }
    if (!doc.is_object()) return fail("a UI package must be a JSON object");
    if (Text(doc, "id").empty()) return fail("the UI package has no id");
    if (Text(doc, "name") != fileName) return fail("the UI package's name must be \"" + fileName + "\"");

    std::set<std::string> atlases;
    if (auto it = doc.find("atlases"); it != doc.end()) {
        if (!it->is_array()) return fail("\"atlases\" must be an array");
        for (const auto& a : *it) {
            const std::string id = Text(a, "id");
            const std::string file = Text(a, "file");
            if (id.empty() || file.empty()) return fail("an atlas needs an id and a file");
            // The reference is made as folder plus file, so the file must be a bare name.
            if (file.find('/') != std::string::npos) return fail("atlas file \"" + file + "\" must lie beside the package");
            atlases.insert(id);
            Add(references, dir + file);
        }
    }
    if (auto it = doc.find("dependencies"); it != doc.end()) {
        if (!it->is_array()) return fail("\"dependencies\" must be an array");
        for (const auto& d : *it) {
            const std::string name = Text(d, "name");
            if (name.empty() || Text(d, "id").empty()) return fail("a dependency needs an id and a name");
            // Catches only a package that names itself; a circle through another package cannot be
            // seen from this one file.
            if (name == fileName) return fail("the UI package depends on itself");
            Add(references, dir + name + suffix);
        }
    }
    auto items = doc.find("items");
    if (items == doc.end() || !items->is_array()) return fail("the UI package has no \"items\" array");
    std::set<std::string> ids;
    for (const auto& item : *items) {
        const std::string id = Text(item, "id");
        if (id.empty()) return fail("an item has no id");
        if (!ids.insert(id).second) return fail("item id \"" + id + "\" is used twice");
        // Only images need an atlas. An image without one fails as well, since the empty id is not
        // let into `atlases`.
        if (Text(item, "type") == "image" && !atlases.count(Text(item, "atlas")))
            return fail("image \"" + Text(item, "name") + "\" names an undeclared atlas");
        if (std::string problem = engine::gui::PackageItemCheck::Item(item); !problem.empty())
            return fail("item \"" + Text(item, "name") + "\": " + problem);
    }
    // A second pass, because a child may name an item that stands later in the list.
    for (const auto& item : *items) {
        auto children = item.find("children");
        if (children == item.end()) continue;
        if (!children->is_array()) return fail("the children of \"" + Text(item, "name") + "\" must be an array");
        for (const auto& c : *children) {
            const std::string src = Text(c, "src");
            // A child without "src" passes here.
            if (!src.empty() && !ids.count(src))
                return fail("child \"" + Text(c, "name") + "\" of \"" + Text(item, "name") + "\" names no item \"" + src + "\"");
        }
    }
    // Comes last, when item ids are known to be unique and every "src" to name an item.
    if (std::string problem = engine::gui::PackageItemCheck::Graph(doc); !problem.empty()) return fail(problem);
    return true;
}

}  // namespace zirvel::pack
