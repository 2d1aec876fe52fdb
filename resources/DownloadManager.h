#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Routine.h"

namespace zirvel {

class DownloadManager;

// One queued single-file download.
class HttpDownLoad {
public:
    // `key` is the target below the cache folder as the caller gave it ("" keeps the file in
    // its temporary place); `keyPath` names the temporary file: cache folder + "Temp/" + keyPath
    // with every "/" replaced by "_".
    HttpDownLoad(std::string url, std::string key, std::string keyPath, DownloadManager* manager);

    std::string url;
    std::string key;
    std::string filePath;  // cache folder + key; "" when key is empty or refused
    std::string tempPath;  // "" when keyPath is refused
    engine::Ref<DownloadManager> _manager;
    bool isStart = false;
    bool isDone = false;
    // Not measured: they stay 0.
    float progress = 0.0f;
    int32_t totalLength = 0;
    int32_t fileLength = 0;

    // Whether the names passed the folder gate (UpdateFolders); a refused download fails.
    bool accepted() const { return m_accepted; }

private:
    bool m_accepted = false;
};

// Downloads queued single files strictly one after another with the main thread's HTTP
// client, each into a temporary file first and then moved to its place in the cache folder.
class DownloadManager : public engine::Behaviour {
public:
    using Callback = std::function<void(HttpDownLoad&)>;

    Callback successCallback;
    Callback failCallback;
    Callback progressCallback;
    // The first entry is the current download.
    std::vector<std::shared_ptr<HttpDownLoad>> _downloadFiles;

    // Replaces the callbacks registered before.
    void RegisterDownloadCallbacks(Callback success, Callback fail, Callback progress);
    // Queues a download; the same target may be queued twice.
    void DownloadFile(std::string url, std::string filePath, std::string keyPath);

    void OnDownloadSuccess(HttpDownLoad& download);
    void OnDownloadFail(HttpDownLoad& download);
    void OnDownloadProgress(HttpDownLoad& download);

    void Update() override;

private:
    engine::Routine Transfer(std::shared_ptr<HttpDownLoad> download);
};

}  // namespace zirvel
