#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "engine/lua/LuaRef.h"
#include "engine/scene/Behaviour.h"

namespace zirvel {

// The progress record a download's worker shares with the main thread. The worker writes the
// figures and the final state; the main thread marks progress (20000) and sets pause.
struct AsyncData {
    std::atomic<float> fpercent{0.0f};
    std::atomic<int32_t> nstate{0};
    std::atomic<int32_t> allLength{0};
    std::atomic<int32_t> nowLength{0};
    std::atomic<int32_t> errorCode{0};
    const std::string errorMessage;  // always empty: details go to the log
    std::atomic<bool> pause{false};
};

// Downloads one file (an update package) on a worker thread into m_downDir, resuming a
// partial "<name>.temp" with a byte range, checks it against an MD5 digest and reports to the
// script callback once per frame:
//   {"state":"S","fpercent":F,"nstate":N,"allLength":A,"nowLength":W,"errorCode":E,"errorMessage":""}
// with zero or more "onProgress" and then exactly one "finish" or "error"; then its object is
// destroyed. m_downDir is a folder of the persistent folder: an absolute path inside it (such
// as the cache or the package folder the facade gives), or a path relative to the cache folder;
// m_downFileName is a name inside that folder (UpdateFolders). Anything else fails as a network
// error would.
class AsyncHttpDownload : public engine::Behaviour {
public:
    static constexpr int32_t UPDATE_STATE_START_DOWNLOAD = 10000;
    static constexpr int32_t UPDATE_STATE_DOWNLOADING = 20000;
    static constexpr int32_t UPDATE_STATE_FINISH_DOWNLOAD = 30000;
    static constexpr int32_t UPDATE_STATE_DOWNLOAD_NETERROR = -10000;

    // The request is m_downUrl + "/" + m_downFileName.
    std::string m_downUrl;
    std::string m_downFileName;
    int32_t m_downFileSize = 0;
    std::string m_md5;
    std::string m_downDir;
    engine::lua::LuaFunctionRef m_luaCallback;

    // The main thread polls the record while this is set.
    bool isDownLoadUpdate = false;
    // Made when the component starts.
    std::shared_ptr<AsyncData> m_asyncData;
    // The downloaded file's digest, known once the worker has finished.
    std::string m_computedMd5;

    ~AsyncHttpDownload() override;

    // Pauses (true) or resumes the transfer; while paused nothing is sent to the script.
    // Nothing before the component has started.
    void PendingDownload(bool toggle);

    // The progress text of the record as it is now.
    std::string ProgressText(std::string_view state) const;
    // fpercent's text: plain decimals, at most seven significant digits, no trailing zeros.
    static std::string PercentText(float percent);

    // The file's MD5 as the worker computes it (lower-case hexadecimal); nothing when it
    // cannot be read or `abort` is set meanwhile.
    static std::optional<std::string> FileMd5(const std::string& path, const std::atomic<bool>* abort = nullptr);

    // Whether the worker thread is running (for tests of shutdown).
    bool workerRunning() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Job;
    static void AsyncDownload(const std::shared_ptr<Job>& job);
    static bool Download(Job& job);

    void Send(std::string_view state);
    void End(std::string_view state);
    void StopWorker();

    std::shared_ptr<Job> m_job;
    std::thread m_downloadThread;
};

}  // namespace zirvel
