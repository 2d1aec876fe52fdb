/*
 * Runs queued downloads one at a time, in the order they were added. DownloadFile appends a record
 * whose constructor works out its paths, and Update starts a Transfer for the front record.
 * Transfer writes to a temporary file, moves it to its target and calls either the success or the
 * fail callback. The isStart and isDone flags on the record are the only link back to Update.
 */
#include "resources/DownloadManager.h"

#include <algorithm>

#include "core/base/GameSettings.h"
#include "engine/base/Debug.h"
#include "engine/base/Files.h"
#include "engine/base/Format.h"
#include "engine/net/HttpRequest.h"
#include "resources/UpdateFolders.h"

namespace zirvel {

HttpDownLoad::HttpDownLoad(std::string url_, std::string key_, std::string keyPath, DownloadManager* manager)
    : url(std::move(url_)), key(std::move(key_)), _manager(manager) {
    std::string tempName = keyPath;
    // Flattens the path so that the file lies directly in the temporary folder: "ui/main.ab"
    // becomes "ui_main.ab". The name check below uses the unflattened keyPath, because the
    // replacement hides its folder steps.
    std::replace(tempName.begin(), tempName.end(), '/', '_');
    std::optional<std::string> temp =
        UpdateFolders::IsSafeRelativeName(keyPath) ? UpdateFolders::Resolve(UpdateFolders::TempDir(), tempName) : std::nullopt;
    std::optional<std::string> target = UpdateFolders::Resolve(UpdateFolders::CacheDir(), key, true);
    if (temp) tempPath = *temp;
    // An empty key leaves filePath empty, which tells Transfer to leave the finished file at
    // tempPath.
    if (target && !key.empty()) filePath = *target;
    m_accepted = temp.has_value() && target.has_value();
}

void DownloadManager::RegisterDownloadCallbacks(Callback success, Callback fail, Callback progress) {
    successCallback = std::move(success);
    failCallback = std::move(fail);
    progressCallback = std::move(progress);
}

void DownloadManager::DownloadFile(std::string url, std::string filePath, std::string keyPath) {
    _downloadFiles.push_back(std::make_shared<HttpDownLoad>(std::move(url), std::move(filePath), std::move(keyPath), this));
}

void DownloadManager::OnDownloadSuccess(HttpDownLoad& download) {
    if (successCallback) successCallback(download);
}

void DownloadManager::OnDownloadFail(HttpDownLoad& download) {
    if (failCallback) failCallback(download);
}

void DownloadManager::OnDownloadProgress(HttpDownLoad& download) {
    if (progressCallback) progressCallback(download);
}

void DownloadManager::Update() {
    if (_downloadFiles.empty()) return;
    // A finished record is removed here and not in Transfer, so the queue changes its front in one
    // place; the next record can start in the same call.
    if (_downloadFiles.front()->isDone) {
        _downloadFiles.erase(_downloadFiles.begin());
        if (_downloadFiles.empty()) return;
    }
    // The shared pointer is passed on by value, so the coroutine keeps the record alive even once
    // it has left the queue.
    std::shared_ptr<HttpDownLoad> current = _downloadFiles.front();
    if (!current->isStart) StartCoroutine(Transfer(current));
}

engine::Routine DownloadManager::Transfer(std::shared_ptr<HttpDownLoad> download) {
    // Set before the first wait, so that the following Updates do not start a second transfer of
    // the same record.
    download->isStart = true;
    if (!download->accepted()) {
        engine::Debug::LogError(engine::Format("DownloadManager, refused download target key={0}", download->key));
        // Needed on the refused path too: a front record that never becomes done would hold up
        // everything queued behind it.
        download->isDone = true;
        OnDownloadFail(*download);
        co_return;
    }
    engine::FileUtil::EnsureDirectory(engine::FileUtil::GetDirectoryName(download->tempPath));
    auto request = engine::net::HttpRequest::GetToFile(download->url, download->tempPath);
    // A server that stops sending ends the download (a whole-request limit would cut slow ones).
    request->set_stallTimeout(HttpLimits::TimeoutMs());
    request->Send();
    co_await std::static_pointer_cast<engine::AsyncOperation>(request);

    // Set before the outcome is known, since a failed download must also make room for the next.
    // No retry happens here; the fail callback may queue the file again.
    download->isDone = true;
    if (request->isNetworkError() || request->isHttpError()) {
        engine::Debug::LogWarning(engine::Format("DownloadManager, {0} failed: {1}", download->url, request->error()));
        OnDownloadFail(*download);
        co_return;
    }
    engine::Debug::Log("File successfully downloaded and saved to " + download->tempPath);
    if (!download->filePath.empty()) {
        const std::string& target = download->filePath;
        // The move replaces an older file in one step: a failed move leaves that file as it was.
        bool moved = engine::FileUtil::EnsureDirectory(engine::FileUtil::GetDirectoryName(target)) &&
                     engine::FileUtil::Move(download->tempPath, target);
        if (!moved) {
            // A file that cannot be placed is not a success; the caller hears of it.
            engine::Debug::LogError(engine::Format("DownloadManager, can not move {0} to {1}: {2}", download->tempPath,
                                                   target, engine::FileUtil::LastError()));
            OnDownloadFail(*download);
            co_return;
        }
    }
    OnDownloadSuccess(*download);
}

}  // namespace zirvel
