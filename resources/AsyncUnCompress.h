#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "engine/lua/LuaRef.h"
#include "engine/scene/Behaviour.h"

namespace zirvel {

// The progress record an extraction's worker shares with the main thread.
struct AsyncUnCompressData {
    std::atomic<int64_t> totalFileNum{0};         // entries, folder entries included
    std::atomic<int64_t> uncompressFileCount{0};  // entries read so far
    std::string errorMessage;                     // the worker's; the main thread reads it once the worker ended
    std::atomic<int32_t> errorCode{0};
};

// Extracts one downloaded package (a zip archive) on a worker thread into m_outDirPath,
// marks it done with the sign file "<out><archive name>.uncompress" and deletes the archive,
// reporting to the script callback once per frame:
//   {"state":"S","totalFileNum":T,"uncompressFileCount":C,"errorCode":E,"errorMessage":""}
// with zero or more "onProgress" and then exactly one "finish" or "error".
// m_filePath is a file and m_outDirPath a folder of the persistent folder: absolute paths inside
// it (such as the package folder the facade gives), or paths relative to the cache folder and
// the package folder respectively (UpdateFolders). Each entry is written under a temporary name beside its
// target and renamed into place, so a loader never reads a torn file; the sign file comes last.
class AsyncUnCompress : public engine::Behaviour {
public:
    static constexpr std::array<int32_t, 8> UPDATE_ERROR_CODE_LIST = {0, 1, 2, 3, 4, 5, 6, 7};

    std::string m_filePath;
    // Set from m_filePath when the extraction starts.
    std::string m_fileName;
    std::string m_outDirPath;
    engine::lua::LuaFunctionRef m_luaCallback;
    std::shared_ptr<AsyncUnCompressData> m_asyncUnCompressData = std::make_shared<AsyncUnCompressData>();
    // The outcome is ready to report.
    std::atomic<bool> m_isFinish{false};

    ~AsyncUnCompress() override;

    std::string ProgressText(std::string_view state) const;
    bool workerRunning() const;

    // What a name gets while its entry is being written.
    static std::string TemporaryName(const std::string& target);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Job;
    static void UnCompress(const std::shared_ptr<Job>& job);
    static bool UnCompressPackStream(Job& job);

    void Send(std::string_view state);
    void StopWorker();
    void FailAtStart(int32_t code, std::string message);

    std::shared_ptr<Job> m_job;
    std::thread m_thread;
};

}  // namespace zirvel
