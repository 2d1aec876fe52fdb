#include "pack/PackBuilder.h"

#include "engine/assets/BundleFile.h"
#include "engine/io/Digest.h"
#include "pack/BundlePlanner.h"
#include "pack/ContentTree.h"
#include "pack/IndexFile.h"
#include "pack/ActorTemplateCheck.h"
#include "pack/AssetChecks.h"
#include "pack/RenderAssetCheck.h"
#include "pack/TimelineCheck.h"
#include "pack/UIPackageCheck.h"
#include "resources/AssetBundleManager.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#ifndef ZIRVEL_PACK_SOURCE_DIR
#define ZIRVEL_PACK_SOURCE_DIR ""
#endif

namespace zirvel::pack {

namespace fs = std::filesystem;

namespace {

bool WriteFile(const fs::path& path, std::span<const uint8_t> bytes, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (out) out.close();
    if (!out) {
        error = path.generic_string() + ": cannot write";
        return false;
    }
    return true;
}

// The name rule in the mode the index is read in: hashed, nothing stripped. The switches are
// process-wide, so they are set for the build and put back after.
class NameRuleScope {
public:
    NameRuleScope()
        : m_mode(AssetBundleManager::AB_MODE), m_dataPath(AssetBundleManager::DataPathForNames()) {
        AssetBundleManager::AB_MODE = true;
        AssetBundleManager::SetDataPathForNames("");
    }
    ~NameRuleScope() {
        AssetBundleManager::AB_MODE = m_mode;
        AssetBundleManager::SetDataPathForNames(m_dataPath);
    }
    NameRuleScope(const NameRuleScope&) = delete;
    NameRuleScope& operator=(const NameRuleScope&) = delete;

private:
    bool m_mode;
    std::string m_dataPath;
};

// Removes the scratch folder unless it was moved into place.
class ScratchFolder {
public:
    explicit ScratchFolder(fs::path path) : m_path(std::move(path)) {}
    ~ScratchFolder() {
        if (!m_path.empty()) {
            std::error_code ec;
            fs::remove_all(m_path, ec);
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

bool IsInside(const fs::path& inner, const fs::path& outer) {
    std::error_code ec;
    const fs::path a = fs::weakly_canonical(inner, ec);
    const fs::path b = fs::weakly_canonical(outer, ec);
    auto ai = a.begin();
    for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai) {
        if (bi->empty()) continue;  // trailing separator
        if (ai == a.end() || *ai != *bi) return false;
    }
    return true;
}

// Only a folder this tool could have written may be replaced.
bool CheckReplaceable(const fs::path& out, std::string& error) {
    std::error_code ec;
    if (!fs::exists(out, ec)) return true;
    if (!fs::is_directory(out, ec)) {
        error = out.generic_string() + ": exists and is not a folder";
        return false;
    }
    if (fs::is_empty(out, ec) || fs::is_regular_file(out / "AssetBundles" / "dep.all", ec)) return true;
    error = out.generic_string() + ": exists and does not hold a packed build (no AssetBundles/dep.all); "
            "not replacing it";
    return false;
}

// Puts `fresh` where `out` is; the old contents end in `fresh`'s place for removal.
bool SwapIntoPlace(const fs::path& fresh, const fs::path& out, std::string& error) {
    std::error_code ec;
    if (!fs::exists(out, ec)) {
        fs::rename(fresh, out, ec);
        if (ec) error = out.generic_string() + ": cannot move the build into place (" + ec.message() + ")";
        return !ec;
    }
#ifdef RENAME_EXCHANGE
    if (::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, out.c_str(), RENAME_EXCHANGE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        error = out.generic_string() + ": cannot move the build into place (" + std::strerror(errno) + ")";
        return false;
    }
#endif
    // No atomic exchange on this file system: two renames.
    fs::path old = fresh;
    old += ".old";
    fs::rename(out, old, ec);
    if (!ec) fs::rename(fresh, out, ec);
    if (ec) {
        error = out.generic_string() + ": cannot move the build into place (" + ec.message() + ")";
        std::error_code ignore;
        if (!fs::exists(out, ignore)) fs::rename(old, out, ignore);
        return false;
    }
    fs::rename(old, fresh, ec);
    return true;
}

std::atomic<unsigned> g_scratchCounter{0};

}  // namespace

std::string BundleFileName(const std::string& key) {
    NameRuleScope names;
    return AssetBundleManager::GetHashABName(key);
}

std::string DefaultRuntimeDir() {
    std::error_code ec;
    const std::string source = ZIRVEL_PACK_SOURCE_DIR;
    if (!source.empty()) {
        fs::path dir = fs::path(source) / "content" / "runtime";
        if (fs::is_directory(dir, ec)) return dir.string();
    }
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
            fs::path candidate = dir / "content" / "runtime";
            if (fs::is_directory(candidate, ec)) return candidate.string();
            if (dir == dir.root_path()) break;
        }
    }
    return {};
}

bool BuildContent(const std::string& tree, const std::string& outText, const BuildOptions& options,
                  std::string& error, BuildSummary* summary) {
    NameRuleScope names;
    std::error_code ec;
    if (outText.empty()) {
        error = "no output folder given";
        return false;
    }
    std::string runtimeDir;
    if (options.runtimeDir) {
        runtimeDir = *options.runtimeDir;
    } else {
        runtimeDir = DefaultRuntimeDir();
        if (runtimeDir.empty()) {
            error = "no runtime scripts folder (content/runtime) found; give --runtime DIR";
            return false;
        }
    }

    ContentTree content;
    if (!ScanContentTree(tree, runtimeDir, content, error)) return false;

    fs::path out = fs::path(outText).lexically_normal();
    if (!out.has_filename()) out = out.parent_path();  // "out/" names the folder "out"
    if (IsInside(out, tree)) {
        error = outText + ": the output folder may not lie inside the content tree " + tree;
        return false;
    }
    if (!CheckReplaceable(out, error)) return false;

    // Convert every asset first: nothing is written until the whole tree is known good.
    std::vector<ImportedAsset> imported(content.assets.size());
    std::vector<std::vector<std::string>> refs(content.assets.size());
    for (size_t i = 0; i < content.assets.size(); ++i) {
        const auto& a = content.assets[i];
        if (!ImportAsset(a.file, a.displayPath, a.format, imported[i], error)) return false;
        refs[i] = imported[i].references;
        if (a.format.kind == engine::BundleAssetKind::UIPackage &&
            !CheckUIPackage(a.assetPath, a.displayPath, imported[i].data, refs[i], error))
            return false;
        if (!CheckRenderAsset(a.format.kind, a.displayPath, imported[i].data, error)) return false;
        if (!CheckActorTemplate(a.format.kind, a.displayPath, imported[i].data, error)) return false;
        if (!CheckTimeline(a.format.kind, a.displayPath, imported[i].data, error)) return false;
        if (!RunAddedChecks(a.format.kind, a.displayPath, imported[i].data, error)) return false;
    }
    std::vector<ImportedAsset> builtins(content.builtins.size());
    std::vector<std::vector<std::string>> builtinRefs(content.builtins.size());
    for (size_t i = 0; i < content.builtins.size(); ++i) {
        const auto& a = content.builtins[i];
        if (!ImportAsset(a.file, a.displayPath, a.format, builtins[i], error)) return false;
        if (!CheckRenderAsset(a.format.kind, a.displayPath, builtins[i].data, error)) return false;
        if (!CheckTimeline(a.format.kind, a.displayPath, builtins[i].data, error)) return false;
        builtinRefs[i] = builtins[i].references;
    }

    BundlePlan plan;
    auto bundleName = [](const std::string& key) { return AssetBundleManager::GetHashABName(key); };
    if (!PlanBundles(content, refs, builtinRefs, bundleName, plan, error)) return false;

    fs::path parent = out.parent_path();
    if (parent.empty()) parent = ".";
    fs::create_directories(parent, ec);
    if (ec) {
        error = parent.generic_string() + ": cannot create (" + ec.message() + ")";
        return false;
    }
    ScratchFolder scratch(parent / ("." + out.filename().string() + ".pack-" + std::to_string(::getpid()) +
                                    "-" + std::to_string(g_scratchCounter++)));
    fs::remove_all(scratch.path(), ec);
    const fs::path bundleDir = scratch.path() / "AssetBundles";
    fs::create_directories(bundleDir, ec);
    if (ec) {
        error = scratch.path().generic_string() + ": cannot create (" + ec.message() + ")";
        return false;
    }

    std::optional<engine::BundleKey> key;
    if (!options.key.empty()) key = engine::DeriveBundleKey(options.key);

    std::vector<IndexRecord> records;
    for (const auto& b : plan.bundles) {
        std::vector<engine::BundleEntry> entries;
        for (size_t i : b.assets) {
            auto& imp = imported[i];
            entries.push_back({content.assets[i].assetPath, imp.kind, std::move(imp.meta), std::move(imp.data)});
        }
        std::vector<uint8_t> bytes;
        if (!engine::BundleFileWriter::Write(entries, bytes, error, key ? &*key : nullptr)) {
            error = b.key + ": " + error;
            return false;
        }
        if (!WriteFile(bundleDir / b.fullName, bytes, error)) return false;
        IndexRecord r;
        r.debugName = b.key;
        r.fullName = b.fullName;
        r.shortName = b.shortName;
        r.hash = engine::Digest::Of(engine::DigestAlgorithm::SHA1, std::span<const uint8_t>(bytes));
        r.size = static_cast<int64_t>(bytes.size());
        r.category = b.category;
        r.dependencies = b.dependencies;
        records.push_back(std::move(r));
    }
    std::vector<uint8_t> index;
    if (!WriteIndexFile(records, content.version, options.binaryIndex, index, error)) return false;
    if (!WriteFile(bundleDir / "dep.all", index, error)) return false;

    std::vector<engine::BundleEntry> builtinEntries;
    for (size_t i = 0; i < content.builtins.size(); ++i) {
        auto& imp = builtins[i];
        builtinEntries.push_back({content.builtins[i].assetPath, imp.kind, std::move(imp.meta), std::move(imp.data)});
    }
    std::vector<uint8_t> builtinBytes;
    if (!engine::BundleFileWriter::Write(builtinEntries, builtinBytes, error)) {
        error = "builtin.ab: " + error;
        return false;
    }
    if (!WriteFile(scratch.path() / "builtin.ab", builtinBytes, error)) return false;

    if (content.settingsFile) {
        std::vector<uint8_t> settings;
        if (!ReadWholeFile(*content.settingsFile, settings, error)) return false;
        if (!WriteFile(scratch.path() / "settings.json", settings, error)) return false;
    }

    if (!SwapIntoPlace(scratch.path(), out, error)) return false;
    if (summary) *summary = {plan.bundles.size(), content.assets.size(), content.builtins.size()};
    return true;
}

}  // namespace zirvel::pack
