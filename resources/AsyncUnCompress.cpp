/*
 * Extracts a zip archive on a worker thread while the main thread polls and reports once per
 * frame. Start resolves the paths, settles the cases that need no worker, and otherwise hands a
 * shared Job to the thread. The worker publishes counters and an error code through atomics and
 * queues its log lines, which Update flushes on the main thread. m_isFinish leads Update to send
 * the final state and destroy the object. The worker holds a pointer to that flag, so the
 * component must join it before going away.
 */
#include "resources/AsyncUnCompress.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/base/Debug.h"
#include "engine/base/Files.h"
#include "engine/base/Format.h"
#include "engine/io/Zip.h"
#include "engine/lua/Value.h"
#include "engine/scene/GameObject.h"
#include "resources/UpdateFolders.h"
#include "resources/WorkerLog.h"

namespace zirvel {

using engine::LogType;

// Owned jointly by the component and the thread's lambda. The main thread sets abort to ask for a
// stop, and the worker sets ended when it is through.
struct AsyncUnCompress::Job {
    std::string archivePath;
    std::string outDir;    // ends with "/"
    std::string signPath;
    std::shared_ptr<AsyncUnCompressData> data;
    std::atomic<bool>* isFinish = nullptr;  // the component's; it joins the worker before it goes
    std::atomic<bool> abort{false};
    std::atomic<bool> ended{false};
    WorkerLog log;
};

namespace {

// With full blocks of this size, 64 fill the 256 KiB buffer exactly and the 65th makes Write drain
// it first.
constexpr size_t kEntryBlock = 4096;

// The written bytes gather here so that a file of many blocks costs few system calls.
class BufferedFile {
public:
    explicit BufferedFile(int fd) : m_fd(fd) { m_buffer.reserve(kCapacity); }
    bool Write(const uint8_t* data, size_t n) {
        if (m_buffer.size() + n > kCapacity && !Drain()) return false;
        m_buffer.insert(m_buffer.end(), data, data + n);
        return true;
    }
    // Writes out what is gathered, going on after a short or interrupted write. There is no flush
    // on destruction, so the last Drain must come before the descriptor is closed. On false, errno
    // still tells the cause.
    bool Drain() {
        const uint8_t* p = m_buffer.data();
        size_t left = m_buffer.size();
        while (left > 0) {
            ssize_t w = ::write(m_fd, p, left);
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) return false;
            p += w;
            left -= static_cast<size_t>(w);
        }
        m_buffer.clear();
        return true;
    }

private:
    static constexpr size_t kCapacity = 256 * 1024;
    int m_fd;
    std::vector<uint8_t> m_buffer;
};

}  // namespace

AsyncUnCompress::~AsyncUnCompress() { StopWorker(); }

void AsyncUnCompress::Awake() {
    // A root object is kept across scene loads, since its destruction would stop the extraction.
    if (transform()->parent() == nullptr) engine::GameObject::DontDestroyOnLoad(gameObject());
}

// The name stays in the target's folder, so the rename does not cross file systems: "a.png" is
// written as "a.png.unzip~".
std::string AsyncUnCompress::TemporaryName(const std::string& target) { return target + ".unzip~"; }

std::string AsyncUnCompress::ProgressText(std::string_view state) const {
    const AsyncUnCompressData& d = *m_asyncUnCompressData;
    std::string text = "{\"state\":\"";
    text += state;
    text += "\",\"totalFileNum\":" + engine::ToString(static_cast<int64_t>(d.totalFileNum.load()));
    text += ",\"uncompressFileCount\":" + engine::ToString(static_cast<int64_t>(d.uncompressFileCount.load()));
    text += ",\"errorCode\":" + engine::ToString(d.errorCode.load());
    text += ",\"errorMessage\":\"\"}";
    return text;
}

bool AsyncUnCompress::workerRunning() const { return m_job && !m_job->ended.load(); }

// Sets m_isFinish itself, so the next Update already sends "error". The code is what tells Update
// this is not a success, so it is stored before the flag.
void AsyncUnCompress::FailAtStart(int32_t code, std::string message) {
    m_asyncUnCompressData->errorMessage = std::move(message);
    m_asyncUnCompressData->errorCode = code;
    m_isFinish = true;
}

void AsyncUnCompress::Start() {
    engine::Debug::LogWarning("AsyncUnCompress.StartUnCompress");
    m_fileName = engine::FileUtil::GetFileName(m_filePath);

    std::optional<std::string> out = UpdateFolders::ResolveScriptPath(UpdateFolders::PackageDir(), m_outDirPath, true);
    // Later paths are made by plain joining: "/p/pkg" becomes "/p/pkg/", and the sign file of
    // "x.zip" is then "/p/pkg/x.zip.uncompress".
    if (out && out->back() != '/') out->push_back('/');
    std::optional<std::string> archive =
        m_fileName.empty() ? std::nullopt : UpdateFolders::ResolveScriptPath(UpdateFolders::CacheDir(), m_filePath);
    if (!archive) engine::Debug::LogError("AsyncUnCompress, refused archive path " + m_filePath);

    // Tested before the archive's existence, because a completed extraction deletes its archive.
    // Asking for the same package again then reports "finish" instead of a missing file.
    if (out && archive && engine::FileUtil::FileExists(*out + m_fileName + ".uncompress")) {
        m_isFinish = true;
        return;
    }
    engine::Debug::Log("LoadPackStream : " + m_filePath);
    if (!archive || !engine::FileUtil::FileExists(*archive)) {
        FailAtStart(UPDATE_ERROR_CODE_LIST[4], "zipFilePath is not exist");
        return;
    }
    if (!out) {
        engine::Debug::LogError("AsyncUnCompress, refused output folder " + m_outDirPath);
        FailAtStart(UPDATE_ERROR_CODE_LIST[5], "refused output folder");
        return;
    }
    const std::string& outDir = *out;
    const std::string sign = outDir + m_fileName + ".uncompress";
    // Cleared before the thread starts; clearing it later could wipe out the success of a quick
    // worker.
    m_isFinish = false;
    auto job = std::make_shared<Job>();
    job->archivePath = *archive;
    job->outDir = outDir;
    job->signPath = sign;
    job->data = m_asyncUnCompressData;
    job->isFinish = &m_isFinish;
    m_job = job;
    m_thread = std::thread([job] { UnCompress(job); });
}

void AsyncUnCompress::UnCompress(const std::shared_ptr<Job>& job) {
    try {
        // Only success is stored: a failure is seen through errorCode, and storing false
        // could undo the main thread's own mark.
        if (UnCompressPackStream(*job)) *job->isFinish = true;
    } catch (const std::exception& e) {
        job->data->errorMessage = e.what();
        job->data->errorCode = UPDATE_ERROR_CODE_LIST[5];
        job->log.Add(LogType::Error, engine::Format("AsyncUnCompress.UnCompressPackStream, errorMessage={0}", e.what()));
    }
    // Stored last, after any log line, on success and failure alike, so workerRunning stays true
    // until then.
    job->ended = true;
}

bool AsyncUnCompress::UnCompressPackStream(Job& job) {
    AsyncUnCompressData& d = *job.data;
    std::string temp;
    // Removes the half-written temporary file and records the message before the code that
    // announces the failure. Entries already renamed into place stay; without a sign file a later
    // run extracts them again.
    auto fail = [&](std::string message) {
        if (!temp.empty()) ::unlink(temp.c_str());
        d.errorMessage = message;
        d.errorCode = UPDATE_ERROR_CODE_LIST[5];
        job.log.Add(LogType::Error, engine::Format("AsyncUnCompress.UnCompressPackStream, errorMessage={0}", message));
        return false;
    };

    job.log.Add(LogType::Log, "UnCompressPackStream : start");
    {
        // The total is published before extraction begins, because Update sends progress only once
        // it is above zero.
        engine::ZipReader counting;
        if (!counting.OpenFile(job.archivePath)) return fail(counting.error());
        d.totalFileNum = static_cast<int64_t>(counting.entries().size());
    }

    engine::ZipReader zip;
    if (!zip.OpenFile(job.archivePath)) return fail(zip.error());
    // A fresh install has no package folder yet.
    if (!engine::FileUtil::EnsureDirectory(job.outDir)) return fail(job.outDir + ": " + engine::FileUtil::LastError());

    std::vector<uint8_t> block;
    std::string lastFolder;
    for (size_t i = 0; i < zip.entries().size(); ++i) {
        if (job.abort) return fail("extraction stopped");
        const engine::ZipEntry& entry = zip.entries()[i];
        // Counted before the entry is written, so with three entries the count reads 3 while the
        // last is still being extracted. Only the "finish" state means done.
        d.uncompressFileCount.fetch_add(1);

        if (entry.isLink) return fail(entry.name + ": links are not extracted");
        std::optional<std::string> target = UpdateFolders::Resolve(job.outDir, entry.name);
        if (!target) return fail(entry.name + ": entry leads outside the output folder");

        size_t slash = entry.name.rfind('/');
        if (slash != std::string::npos) {
            std::string folder = job.outDir + entry.name.substr(0, slash);
            // Neighbouring entries mostly share a folder, so "a/1", "a/2", "b/3" cost two
            // directory checks instead of three.
            if (folder != lastFolder) {
                if (!engine::FileUtil::EnsureDirectory(folder)) return fail(folder + ": " + engine::FileUtil::LastError());
                lastFolder = folder;
            }
        }
        if (slash == entry.name.size() - 1) continue;  // a folder entry

        // Written beside the target and renamed over it: a reader sees the old file or the
        // whole new one, and an older, longer file leaves no tail behind.
        temp = TemporaryName(*target);
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return fail(temp + ": " + std::strerror(errno));
        BufferedFile out(fd);
        std::string writeError;
        bool ok = zip.ReadEntryBlocks(i, kEntryBlock, [&](std::span<const uint8_t> data) {
            if (job.abort) return false;
            if (!out.Write(data.data(), data.size())) {
                writeError = temp + ": " + std::strerror(errno);
                return false;
            }
            return true;
        });
        if (ok && !out.Drain()) {
            writeError = temp + ": " + std::strerror(errno);
            ok = false;
        }
        // The close runs whatever happened before, but its error counts only if none came earlier,
        // so the first cause is the one reported.
        if (::close(fd) != 0 && ok) {
            writeError = temp + ": " + std::strerror(errno);
            ok = false;
        }
        // An empty writeError means the stop did not come from writing, so the reader's own
        // message is used.
        if (!ok) return fail(!writeError.empty() ? writeError : zip.error());
        if (std::rename(temp.c_str(), target->c_str()) != 0) return fail(*target + ": " + std::strerror(errno));
        // The temporary name is gone after the rename, so a later failure has nothing to unlink.
        temp.clear();
    }
    zip.Close();

    // The sign file last, whole or not at all: it tells that every entry is in place.
    const uint8_t one = 1;
    if (!engine::FileUtil::WriteBytesAtomic(job.signPath, std::span<const uint8_t>(&one, 1)))
        return fail(job.signPath + ": " + engine::FileUtil::LastError());
    // Deleted only after the sign file exists: an interruption between the two leaves a spare
    // archive, not a lost package.
    engine::FileUtil::DeleteFile(job.archivePath);
    return true;
}

void AsyncUnCompress::Send(std::string_view state) {
    std::string text = ProgressText(state);
    if (!m_luaCallback) return;
    // A throwing script callback is logged here, so Update still goes on to destroy the object.
    try {
        m_luaCallback.Call({engine::lua::Value(text)});
    } catch (...) {
        engine::Debug::LogCurrentException();
    }
}

void AsyncUnCompress::Update() {
    if (m_job) m_job->log.Flush();
    AsyncUnCompressData& d = *m_asyncUnCompressData;
    if (m_isFinish) {
        m_isFinish = false;
        Send(d.errorCode.load() <= 0 ? "finish" : "error");
        engine::Object::Destroy(gameObject());
    } else if (d.errorCode.load() > 0) {
        m_isFinish = true;
    } else if (d.totalFileNum.load() > 0) {
        Send("onProgress");
    }
}

// Blocks until the worker notices abort, which it checks per entry and per block. Both OnDestroy
// and the destructor call it; the second call finds nothing to join.
void AsyncUnCompress::StopWorker() {
    if (m_job) m_job->abort = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_job) m_job->log.Flush();
}

void AsyncUnCompress::OnDestroy() {
    StopWorker();
    m_luaCallback.Dispose();
    engine::Debug::Log("~AsyncUnCompress was destroyed");
}

}  // namespace zirvel
