/*
 * Checks JSON package descriptions and returns the first problem found as a message, or an empty
 * string when there is none. Item tests the fields of one description and of its direct children.
 * Graph resolves children to items of the same package and walks those references to find cycles,
 * too many objects and too deep nesting. The two do not call each other: Graph reads a name or
 * address of the wrong type as empty text, so type errors are reported only by Item.
 */
#include "engine/ui/gui/PackageItemCheck.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine::gui {

namespace {

using Json = nlohmann::ordered_json;

// The type test comes first because get<double> throws on a text or an object. The limit is on the
// magnitude, so negative values down to -limit pass.
bool Finite(const Json& v, double limit) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    return std::isfinite(d) && std::fabs(d) <= limit;
}

// A field read as a pair (or more) of numbers, such as "size"; "" when absent or sound.
std::string Numbers(const Json& desc, const char* key, size_t least, double limit) {
    auto it = desc.find(key);
    if (it == desc.end()) return {};
    // The count is a minimum: a longer array passes here, and the loop below still checks its
    // extra elements.
    if (!it->is_array() || it->size() < least)
        return std::string("\"") + key + "\" must be an array of " + std::to_string(least) + " numbers";
    for (const Json& v : *it) {
        if (!Finite(v, limit)) return std::string("\"") + key + "\" holds a value that is not a number within range";
    }
    return {};
}

std::string Typed(const Json& desc, const char* key, bool (Json::*is)() const noexcept, const char* what) {
    auto it = desc.find(key);
    // An absent field is fine, but one present as null fails the type test and is reported.
    if (it == desc.end() || ((*it).*is)()) return {};
    return std::string("\"") + key + "\" must be " + what;
}

// One object's own fields, as the objects' setup reads them.
std::string Fields(const Json& desc) {
    // find on a JSON value that is not an object returns end(), so without this test an array or a
    // number would pass as a description with no fields.
    if (!desc.is_object()) return "a description must be an object";
    for (const char* key : {"id", "name", "type", "src", "url", "text", "font", "shape", "extension", "atlas"}) {
        if (std::string p = Typed(desc, key, &Json::is_string, "a text"); !p.empty()) return p;
    }
    for (const char* key : {"visible", "touchable", "opaque", "ubb"}) {
        if (std::string p = Typed(desc, key, &Json::is_boolean, "true or false"); !p.empty()) return p;
    }
    for (const char* key : {"position", "size", "pivot", "scale"}) {
        if (std::string p = Numbers(desc, key, 2, PackageItemCheck::kMaxExtent); !p.empty()) return p;
    }
    if (std::string p = Numbers(desc, "rect", 4, PackageItemCheck::kMaxExtent); !p.empty()) return p;
    // With a minimum of 0 any length passes, even an empty array; only the elements are checked.
    if (std::string p = Numbers(desc, "color", 0, 1e6); !p.empty()) return p;
    if (auto it = desc.find("alpha"); it != desc.end() && !Finite(*it, 1e6)) return "\"alpha\" must be a number";
    if (auto it = desc.find("fontSize"); it != desc.end()) {
        // The integer test refuses 12.0 as well as 12.5, because the parser stores both as
        // floating point.
        if (!it->is_number_integer() || !Finite(*it, PackageItemCheck::kMaxFontSize) || it->get<double>() < 0)
            return "\"fontSize\" must be a whole number from 0 to " + std::to_string(PackageItemCheck::kMaxFontSize);
    }
    return {};
}

// Used on children that have just failed the check, so it cannot assume an object or a name that
// is a text.
std::string Label(const Json& desc) {
    auto it = desc.is_object() ? desc.find("name") : desc.end();
    return it != desc.end() && it->is_string() ? it->get<std::string>() : std::string("?");
}

std::string Text(const Json& j, const char* key) {
    auto it = j.is_object() ? j.find(key) : j.end();
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::string PackageItemCheck::Item(const Json& item) {
    if (std::string p = Fields(item); !p.empty()) return p;
    // Fields has already refused anything but an object. Only direct children are checked; a
    // "children" list inside a child is not visited.
    auto children = item.find("children");
    if (children == item.end()) return {};
    if (!children->is_array()) return "\"children\" must be an array";
    for (const Json& c : *children) {
        if (std::string p = Fields(c); !p.empty()) return "child " + Label(c) + ": " + p;
    }
    return {};
}

std::string PackageItemCheck::Graph(const Json& package) {
    if (!package.is_object()) return {};
    auto items = package.find("items");
    if (items == package.end() || !items->is_array()) return {};
    const std::string id = Text(package, "id");
    const std::string name = Text(package, "name");
    const size_t n = items->size();
    std::unordered_map<std::string, size_t> byId;
    std::unordered_map<std::string, size_t> byName;
    for (size_t i = 0; i < n; ++i) {
        // emplace keeps the first entry, so with duplicate ids or names the earliest item is the
        // one references resolve to.
        byId.emplace(Text((*items)[i], "id"), i);
        byName.emplace(Text((*items)[i], "name"), i);
    }
    // The items of this package a child builds: its "src", or its "url" in either address form.
    auto target = [&](const Json& child) -> long {
        // A non-empty "src" decides alone: when no item has that id, the child counts as a plain
        // object and its "url" is not consulted.
        if (const std::string src = Text(child, "src"); !src.empty()) {
            auto it = byId.find(src);
            return it == byId.end() ? -1 : static_cast<long>(it->second);
        }
        const std::string text = Text(child, "url");
        std::string_view url = text;
        if (!url.starts_with("ui://")) return -1;
        url.remove_prefix(5);
        const std::string prefix = name + "/";
        if (url.starts_with(prefix)) {
            auto it = byName.find(std::string(url.substr(prefix.size())));
            return it == byName.end() ? -1 : static_cast<long>(it->second);
        }
        if (!id.empty() && url.starts_with(id)) {
            auto it = byId.find(std::string(url.substr(id.size())));
            return it == byId.end() ? -1 : static_cast<long>(it->second);
        }
        return -1;
    };
    std::vector<std::vector<size_t>> edges(n);
    std::vector<size_t> objects(n, 1);  // the item and its children that are not items
    for (size_t i = 0; i < n; ++i) {
        const Json& item = (*items)[i];
        if (!item.is_object()) continue;
        auto children = item.find("children");
        if (children == item.end() || !children->is_array()) continue;
        for (const Json& c : *children) {
            // An item used twice gives two edges, so its objects are counted twice, as they would
            // be created twice.
            if (long t = target(c); t >= 0) edges[i].push_back(static_cast<size_t>(t));
            else ++objects[i];
        }
    }
    // Depth-first without recursion: objects made and nesting depth of each item, saturated
    // just past the limits.
    enum : char { kNew, kOpen, kDone };
    // An open item is still on the stack; a done item has final totals, which other items reuse
    // without walking it again.
    std::vector<char> state(n, kNew);
    std::vector<size_t> depth(n, 1);
    for (size_t root = 0; root < n; ++root) {
        if (state[root] != kNew) continue;
        std::vector<std::pair<size_t, size_t>> stack{{root, 0}};
        state[root] = kOpen;
        while (!stack.empty()) {
            auto& [at, next] = stack.back();
            if (next < edges[at].size()) {
                // The index advances before the push below, because growing the stack may
                // invalidate both references into it. The continue then fetches them afresh.
                const size_t to = edges[at][next++];
                // An open item is an ancestor on the current path, so reaching it again closes a
                // cycle. An item that lists itself is caught the same way.
                if (state[to] == kOpen)
                    return "item " + Text((*items)[to], "name") + " contains itself (through " + Text((*items)[at], "name") + ")";
                if (state[to] == kNew) {
                    state[to] = kOpen;
                    stack.emplace_back(to, 0);
                }
                continue;
            }
            // All referenced items are done here, so their entries hold full totals. An item with
            // one plain child and two uses of a 5-object item makes 2 + 5 + 5 = 12. Capping at
            // each step keeps the sum from overflowing when nested references multiply.
            size_t made = std::min(objects[at], kMaxObjects + 1);
            size_t deepest = 0;
            for (size_t to : edges[at]) {
                made = std::min(made + objects[to], kMaxObjects + 1);
                deepest = std::max(deepest, depth[to]);
            }
            objects[at] = made;
            depth[at] = std::min(deepest + 1, kMaxDepth + 1);
            state[at] = kDone;
            const std::string label = Text((*items)[at], "name");
            if (made > kMaxObjects)
                return "item " + label + " makes more than " + std::to_string(kMaxObjects) + " objects";
            // An item that refers to no other has depth 1, so a chain of 200 items passes and one
            // of 201 is refused.
            if (depth[at] > kMaxDepth)
                return "item " + label + " nests items deeper than " + std::to_string(kMaxDepth);
            stack.pop_back();
        }
    }
    return {};
}

}  // namespace engine::gui
