/*
 * Builds the paths that asset bundles are read from and stored under, and checks the form of
 * bundle file names. One shared resolver is made on first use and keeps each folder path once it
 * is worked out. Packaged files are addressed by joining a name to the runtime path, while the
 * cache and package folders lie under the persistent data path and are created when first asked
 * for.
 */
#include "resources/AssetBundlePathResolver.h"

#include <filesystem>
#include <system_error>

#include "core/base/GameDebug.h"
#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"

namespace zirvel {

std::unique_ptr<AssetBundlePathResolver> AssetBundlePathResolver::instance;

namespace {

bool MakeDir(const std::string& dir) {
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) return true;
    std::filesystem::create_directories(dir, ec);
    // The second look decides, so an error is ignored if the folder exists by now.
    if (ec && !std::filesystem::is_directory(dir)) {
        GameDebug::LogError("cannot create folder " + dir + ": " + ec.message());
        return false;
    }
    return true;
}

}  // namespace

AssetBundlePathResolver& AssetBundlePathResolver::getInstance() {
    // The reset handler is registered once however often the instance is rebuilt; references
    // obtained before a reset dangle after it.
    if (!instance) {
        // The folders belong to one run of the application.
        static const bool registered =
            (engine::Engine::AddResetHandler([] { AssetBundlePathResolver::instance.reset(); }), true);
        (void)registered;
        instance = std::make_unique<AssetBundlePathResolver>();
    }
    return *instance;
}

std::string_view AssetBundlePathResolver::BundleSaveDirName() const { return "AssetBundles"; }

std::string_view AssetBundlePathResolver::DependFileName() const { return "dep.all"; }

const std::string& AssetBundlePathResolver::GetRuntimeBundlePath() {
    if (_runtimeBundlePath.empty()) {
        if (engine::Application::isEditor()) {
            _runtimeBundlePath = "AutoBuild/" + std::string(BundleSaveDirName());
        } else {
            _runtimeBundlePath = engine::Application::streamingAssetsPath() + "/" + std::string(BundleSaveDirName());
        }
    }
    return _runtimeBundlePath;
}

// In the editor "dep.all" gives "AutoBuild/AssetBundles/dep.all"; whether the file exists is not
// checked.
std::string AssetBundlePathResolver::GetBundleSourceFile(std::string_view path, bool /*forWWW*/) {
    std::string out = GetRuntimeBundlePath();
    out += '/';
    out += path;
    return out;
}

// An empty `dir` means not formed yet. A failed creation still leaves the path cached, so later
// calls don't retry it.
const std::string& AssetBundlePathResolver::FormDir(std::string& dir, std::string_view under) {
    if (dir.empty()) {
        std::filesystem::path p = std::filesystem::path(engine::Application::persistentDataPath()) / under;
        std::error_code ec;
        std::filesystem::path abs = std::filesystem::absolute(p, ec);
        dir = (ec ? p : abs).lexically_normal().string();
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        MakeDir(dir);
    }
    return dir;
}

const std::string& AssetBundlePathResolver::BundleCacheDir() {
    return FormDir(cacheDir, std::string(BundleSaveDirName()));
}

const std::string& AssetBundlePathResolver::BundlePackageDir() {
    return FormDir(packageDir, "pack/" + std::string(BundleSaveDirName()));
}

// Tries the folder again on every call, so one deleted since the path was cached is recreated.
bool AssetBundlePathResolver::EnsureBundleCacheDir() { return MakeDir(BundleCacheDir()); }

bool AssetBundlePathResolver::EnsureBundlePackageDir() { return MakeDir(BundlePackageDir()); }

bool AssetBundlePathResolver::IsBundleFileName(std::string_view name) {
    // 40 hash digits plus ".ab" make 43; the length test comes first because substr(40) throws on
    // shorter names.
    if (name.size() != 43 || name.substr(40) != ".ab") return false;
    for (size_t i = 0; i < 40; ++i) {
        char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace zirvel
