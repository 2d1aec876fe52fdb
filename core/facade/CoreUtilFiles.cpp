#include <filesystem>
#include <system_error>

#include "core/facade/CoreUtil.h"
#include "engine/base/Debug.h"
#include "engine/base/Files.h"
#include "engine/scene/Application.h"
#include "resources/AssetBundleManager.h"
#include "resources/CollectingData.h"
#include "resources/DownloadManager.h"
#include "resources/UpdateFolders.h"

namespace zirvel {

namespace fs = std::filesystem;

namespace {

std::string& MoveError() {
    static std::string error;
    return error;
}

bool Fail(std::string why) {
    engine::Debug::LogError("MoveFile: " + why);
    MoveError() = std::move(why);
    return false;
}

}  // namespace

std::optional<std::string> CoreUtil::ResolveFilePath(std::string_view path) {
    if (path.empty() || path.find('\0') != std::string_view::npos) return std::nullopt;
    std::string full(path);
    if (full.front() != '/') full = ResourceManager::BundleCacheDir(ResourceManager::AssetType::Default) + full;
    // Links are followed and ".." folded before the containment test, so neither leads out.
    std::optional<std::string> resolved = UpdateFolders::ResolvePersistent(full);
    std::error_code ec;
    if (!resolved || fs::equivalent(*resolved, engine::Application::persistentDataPath(), ec)) return std::nullopt;
    return resolved;
}

const std::string& CoreUtil::moveError() { return MoveError(); }

bool CoreUtil::MoveFile(const std::string& sourcePath, const std::string& destPath) {
    MoveError().clear();
    std::optional<std::string> from = ResolveFilePath(sourcePath);
    if (!from) return Fail("refused source outside the persistent folder: " + sourcePath);
    std::optional<std::string> to = ResolveFilePath(destPath);
    if (!to) return Fail("refused destination outside the persistent folder: " + destPath);
    // A missing source must leave the old destination as it was.
    if (!engine::FileUtil::FileExists(*from)) return Fail("Could not find file '" + *from + "'.");
    if (*from == *to) return true;
    std::string folder = engine::FileUtil::GetDirectoryName(*to);
    if (!folder.empty() && !engine::FileUtil::EnsureDirectory(folder))
        return Fail("can not create " + folder + ": " + engine::FileUtil::LastError());
    if (engine::FileUtil::DirectoryExists(*to)) return Fail("the destination is a folder: " + *to);
    // Replaces the destination in one step: readers see the old file or the new one.
    if (!engine::FileUtil::Move(*from, *to))
        return Fail("can not move " + *from + " to " + *to + ": " + engine::FileUtil::LastError());
    return true;
}

void CoreUtil::DownloadFile(const std::string& url, const std::string& filePath, const std::string& keyPath) {
    GameZirvel* root = GameZirvel::game();
    if (!root || !root->downloadManager) return;
    // The queue takes targets relative to the cache folder; a rooted one inside it is made
    // relative, any other is refused here.
    std::string key = filePath;
    if (!key.empty() && key.front() == '/') {
        const std::string cache = ResourceManager::BundleCacheDir(ResourceManager::AssetType::Default);
        std::optional<std::string> resolved = ResolveFilePath(key);
        std::error_code ec;
        std::string cacheRoot = fs::weakly_canonical(fs::path(cache), ec).string();
        if (!cacheRoot.empty() && cacheRoot.back() != '/') cacheRoot.push_back('/');
        if (!resolved || ec || !resolved->starts_with(cacheRoot)) {
            engine::Debug::LogError("DownloadFile: refused path outside the cache folder: " + filePath);
            return;
        }
        key = resolved->substr(cacheRoot.size());
    }
    root->downloadManager->DownloadFile(url, key, keyPath);
}

void CoreUtil::RegisterDownloadCallbacks(engine::lua::LuaFunctionRef success, engine::lua::LuaFunctionRef fail,
                                         engine::lua::LuaFunctionRef progress) {
    GameZirvel* root = GameZirvel::game();
    if (!root || !root->downloadManager) return;
    // The handlers hold their functions through references of the state that made them, so a
    // restart turns them into no-ops.
    auto keyed = [](engine::lua::LuaFunctionRef f) -> DownloadManager::Callback {
        if (f.empty()) return nullptr;
        return [f = std::move(f)](HttpDownLoad& d) { f.Invoke(d.key); };
    };
    DownloadManager::Callback onProgress;
    if (!progress.empty()) {
        onProgress = [f = std::move(progress)](HttpDownLoad& d) {
            f.Invoke(d.key, static_cast<uint32_t>(d.fileLength), static_cast<uint32_t>(d.totalLength));
        };
    }
    root->downloadManager->RegisterDownloadCallbacks(keyed(std::move(success)), keyed(std::move(fail)),
                                                     std::move(onProgress));
}

bool CoreUtil::LoadLocalDepFile() {
    ResourceManager* res = Resources();
    return res ? res->LoadLocalDepFile() : false;
}

std::string CoreUtil::GetResourceVersion() { return AssetBundleManager::version.ToString(); }

std::string CoreUtil::GetLocalResourceVersion() { return AssetBundleManager::local_version.ToString(); }

bool CoreUtil::LoadNewDepFile(const std::string& depName) {
    ResourceManager* res = Resources();
    return res ? res->LoadNewDepFile(depName) : false;
}

std::vector<AssetBundleShortData> CoreUtil::GetUpdateFileList() {
    ResourceManager* res = Resources();
    return res ? res->GetUpdateFileList() : std::vector<AssetBundleShortData>{};
}

bool CoreUtil::CompleteHotUpdate(const std::string& depName) {
    ResourceManager* res = Resources();
    return res ? res->CompleteHotUpdate(depName) : false;
}

void CoreUtil::RepairHotUpdate() {
    if (ResourceManager* res = Resources()) res->RepairHotUpdate();
}

AsyncHttpDownload* CoreUtil::StartDownloadPack(const std::string& url, const std::string& fileName,
                                               const std::string& md5, int32_t size, const std::string& dir,
                                               engine::lua::LuaFunctionRef callback) {
    ResourceManager* res = Resources();
    if (!res) return nullptr;
    return res->DownloadPackageFile(url, fileName, md5, size, dir, std::move(callback));
}

void CoreUtil::StartUncompress(const std::string& fileName, const std::string& filePath, const std::string& outDir,
                               engine::lua::LuaFunctionRef callback) {
    if (!engine::Application::isPlaying()) return;
    GameZirvel* root = GameZirvel::existing();
    if (!root || !root->resManager) return;
    root->resManager->UncompressPackageFile(fileName, filePath, outDir, std::move(callback));
}

std::string CoreUtil::GetPackageDir() { return ResourceManager::BundlePackageDir(ResourceManager::AssetType::Default); }

std::string CoreUtil::GetBundleCacheDir() { return ResourceManager::BundleCacheDir(ResourceManager::AssetType::Default); }

void CoreUtil::SetCollectorLevelid(int32_t id) {
    GameZirvel* root = GameZirvel::game();
    if (root && root->dataCollector) root->dataCollector->SetLevelId(id);
}

}  // namespace zirvel
