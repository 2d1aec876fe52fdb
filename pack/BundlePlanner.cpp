#include "pack/BundlePlanner.h"

#include "pack/PathPattern.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace zirvel::pack {

namespace {

constexpr int32_t kCategoryAsset = 1;
constexpr int32_t kCategoryRoot = 2;

bool StartsWith(std::string_view s, std::string_view head) { return s.substr(0, head.size()) == head; }

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// "Assets/Lua/<N>/..." -> N, else empty.
std::string ScriptFolder(const std::string& assetPath) {
    constexpr std::string_view head = "Assets/Lua/";
    if (!StartsWith(assetPath, head)) return {};
    const size_t slash = assetPath.find('/', head.size());
    if (slash == std::string::npos || slash == head.size()) return {};
    return assetPath.substr(head.size(), slash - head.size());
}

std::string Folder(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
std::string FileName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct Group {
    std::string key;
    std::string what;  // how a clash names the group
    std::vector<size_t> members;
};

}  // namespace

bool PlanBundles(const ContentTree& tree, const std::vector<std::vector<std::string>>& references,
                 const std::vector<std::vector<std::string>>& builtinReferences,
                 const std::function<std::string(const std::string&)>& bundleName, BundlePlan& plan,
                 std::string& error) {
    plan = BundlePlan{};
    const auto& assets = tree.assets;
    const std::string groupsFile = (std::filesystem::path(tree.root) / "bundles.json").generic_string();

    std::vector<Group> groups;
    std::vector<int> owner(assets.size(), -1);
    // Claims an asset for a group; names both groups when it already has one.
    auto claim = [&](size_t asset, size_t group, const std::string& where) {
        if (owner[asset] >= 0 && static_cast<size_t>(owner[asset]) != group) {
            error = where + ": " + assets[asset].assetPath + " is in two bundles: " +
                    groups[static_cast<size_t>(owner[asset])].what + " and " + groups[group].what;
            return false;
        }
        if (owner[asset] < 0) {
            owner[asset] = static_cast<int>(group);
            groups[group].members.push_back(asset);
        }
        return true;
    };

    // Script folders; the runtime's bundle exists even when its folder has no script.
    std::map<std::string, size_t> scriptGroups;
    if (tree.hasRuntime) {
        const std::string key = "Assets/Lua/runebind/runebind.lua.bytes";
        scriptGroups.emplace("runebind", groups.size());
        groups.push_back({key, "script bundle \"" + key + "\"", {}});
    }
    for (size_t i = 0; i < assets.size(); ++i) {
        const std::string n = ScriptFolder(assets[i].assetPath);
        if (n.empty()) continue;
        auto [it, fresh] = scriptGroups.emplace(n, groups.size());
        if (fresh) {
            const std::string key = "Assets/Lua/" + n + "/" + n + ".lua.bytes";
            groups.push_back({key, "script bundle \"" + key + "\"", {}});
        }
        if (!claim(i, it->second, assets[i].displayPath)) return false;
    }

    // UI packages with their atlases.
    for (size_t i = 0; i < assets.size(); ++i) {
        const auto& a = assets[i];
        if (a.format.kind != engine::BundleAssetKind::UIPackage || owner[i] >= 0) continue;
        const std::string name = FileName(a.assetPath);
        const std::string pkg = name.substr(0, name.size() - std::string_view("_gkui.bytes").size());
        const std::string dir = Folder(a.assetPath);
        const size_t g = groups.size();
        groups.push_back({a.assetPath, "UI package \"" + a.assetPath + "\"", {}});
        if (!claim(i, g, a.displayPath)) return false;
        for (size_t j = 0; j < assets.size(); ++j) {
            const auto& t = assets[j];
            if (t.format.kind != engine::BundleAssetKind::Texture || Folder(t.assetPath) != dir) continue;
            if (!StartsWith(FileName(t.assetPath), pkg + "_atlas")) continue;
            if (!claim(j, g, t.displayPath)) return false;
        }
    }

    // Declared groups.
    std::map<std::string, size_t> byPath;
    for (size_t i = 0; i < assets.size(); ++i) {
        byPath.emplace(assets[i].assetPath, i);
        byPath.emplace(assets[i].sourcePath, i);
    }
    for (const auto& declared : tree.groups) {
        const size_t g = groups.size();
        groups.push_back({declared.key, "group \"" + declared.key + "\"", {}});
        const std::string where = groupsFile + ": group \"" + declared.key + "\"";
        for (const auto& pattern : declared.patterns) {
            std::vector<size_t> hits;
            if (IsPathPattern(pattern)) {
                for (size_t i = 0; i < assets.size(); ++i) {
                    if (MatchPathPattern(pattern, assets[i].assetPath) ||
                        MatchPathPattern(pattern, assets[i].sourcePath))
                        hits.push_back(i);
                }
            } else if (auto it = byPath.find(pattern); it != byPath.end()) {
                hits.push_back(it->second);
            }
            if (hits.empty()) {
                bool builtin = StartsWith(pattern, "Resources/");
                error = where + ": \"" + pattern + "\" " +
                        (builtin ? "is a built-in resource, which no bundle holds" : "names no asset");
                return false;
            }
            for (size_t i : hits) {
                if (!claim(i, g, where)) return false;
            }
        }
    }

    // One bundle per remaining asset.
    for (size_t i = 0; i < assets.size(); ++i) {
        if (owner[i] >= 0) continue;
        owner[i] = static_cast<int>(groups.size());
        groups.push_back({assets[i].assetPath, "bundle \"" + assets[i].assetPath + "\"", {i}});
    }

    // Names: two keys may not give one file.
    std::map<std::string, size_t> byName;
    std::vector<PlannedBundle> bundles;
    for (size_t g = 0; g < groups.size(); ++g) {
        PlannedBundle b;
        b.key = groups[g].key;
        b.fullName = bundleName(b.key);
        b.shortName = Lower(b.key);
        auto [it, fresh] = byName.emplace(b.fullName, g);
        if (!fresh) {
            const auto& m = groups[g].members;
            const std::string where = m.empty() ? groupsFile : assets[m.front()].displayPath;
            error = where + ": bundle \"" + b.key + "\" gets the bundle name " + b.fullName +
                    " of \"" + groups[it->second].key + "\" too";
            return false;
        }
        auto& m = groups[g].members;
        std::sort(m.begin(), m.end(), [&](size_t x, size_t y) {
            const bool kx = assets[x].assetPath == b.key, ky = assets[y].assetPath == b.key;
            if (kx != ky) return kx;
            return assets[x].assetPath < assets[y].assetPath;
        });
        b.assets = m;
        b.category = kCategoryAsset;
        for (size_t i : m) {
            if (assets[i].format.kind == engine::BundleAssetKind::Scene) b.category = kCategoryRoot;
        }
        bundles.push_back(std::move(b));
    }

    // Dependencies from references.
    std::set<std::string> builtinPaths;
    for (const auto& b : tree.builtins) builtinPaths.insert(b.sourcePath);
    auto resolve = [&](const SourceAsset& from, const std::string& ref, int& target) {
        target = -1;
        if (auto it = byPath.find(ref); it != byPath.end()) {
            target = owner[it->second];
            return true;
        }
        if (builtinPaths.count(ref)) return true;
        error = from.displayPath + ": $asset \"" + ref + "\" names no asset";
        return false;
    };
    std::vector<std::set<size_t>> edges(bundles.size());
    for (size_t i = 0; i < assets.size() && i < references.size(); ++i) {
        const size_t from = static_cast<size_t>(owner[i]);
        for (const auto& ref : references[i]) {
            int target = -1;
            if (!resolve(assets[i], ref, target)) return false;
            if (target >= 0 && static_cast<size_t>(target) != from) edges[from].insert(static_cast<size_t>(target));
        }
    }
    for (size_t i = 0; i < tree.builtins.size() && i < builtinReferences.size(); ++i) {
        for (const auto& ref : builtinReferences[i]) {
            int target = -1;
            if (!resolve(tree.builtins[i], ref, target)) return false;
        }
    }

    // A cycle would leave each bundle's load waiting for the other's.
    std::vector<int> state(bundles.size(), 0);  // 0 new, 1 on the path, 2 done
    for (size_t start = 0; start < bundles.size(); ++start) {
        if (state[start]) continue;
        std::vector<std::pair<size_t, std::set<size_t>::const_iterator>> path{{start, edges[start].begin()}};
        state[start] = 1;
        while (!path.empty()) {
            auto& [node, next] = path.back();
            if (next == edges[node].end()) {
                state[node] = 2;
                path.pop_back();
                continue;
            }
            const size_t to = *next++;
            if (state[to] == 1) {
                std::string chain;
                size_t k = 0;
                while (path[k].first != to) ++k;
                for (; k < path.size(); ++k) chain += "\"" + bundles[path[k].first].key + "\" -> ";
                error = tree.root + ": bundle dependency cycle: " + chain + "\"" + bundles[to].key + "\"";
                return false;
            }
            if (state[to] == 0) {
                state[to] = 1;
                path.emplace_back(to, edges[to].begin());
            }
        }
    }

    for (size_t g = 0; g < bundles.size(); ++g) {
        for (size_t to : edges[g]) bundles[g].dependencies.push_back(bundles[to].fullName);
        std::sort(bundles[g].dependencies.begin(), bundles[g].dependencies.end());
    }
    std::sort(bundles.begin(), bundles.end(),
              [](const PlannedBundle& x, const PlannedBundle& y) { return x.key < y.key; });
    plan.bundles = std::move(bundles);
    return true;
}

}  // namespace zirvel::pack
