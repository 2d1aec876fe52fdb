#include "resources/AsyncHttpDownload.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/base/Files.h"
#include "engine/base/Format.h"
#include "engine/io/Digest.h"
#include "engine/lua/Value.h"
#include "engine/net/BlockingHttpClient.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpStatus.h"
#include "engine/scene/GameObject.h"
#include "resources/UpdateFolders.h"
#include "resources/WorkerLog.h"

namespace zirvel {

using engine::LogType;

// What the worker needs, copied when the download starts so that scripts changing the fields
// meanwhile cannot race with it.
struct AsyncHttpDownload::Job {
    std::string url;
    std::string resultPath;
    std::string partialPath;
    int32_t size = 0;
    std::shared_ptr<AsyncData> data;
    std::atomic<bool> abort{false};
    std::atomic<bool> ended{false};
    // Written before nstate becomes 30000.
    std::string computedMd5;
    WorkerLog log;
};

namespace {

constexpr size_t kTransferBlock = 8192;
constexpr int kTimeoutMs = 10000;

std::string ErrnoText() { return std::strerror(errno); }

}  // namespace

std::optional<std::string> AsyncHttpDownload::FileMd5(const std::string& path, const std::atomic<bool>* abort) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    engine::Digest digest(engine::DigestAlgorithm::MD5);
    std::vector<char> block(256 * 1024);
    for (;;) {
        if (abort != nullptr && abort->load()) {
            ::close(fd);
            return std::nullopt;
        }
        ssize_t got = ::read(fd, block.data(), block.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) break;
        digest.Update(block.data(), static_cast<size_t>(got));
    }
    ::close(fd);
    return digest.FinishHex();
}

namespace {

// The MD5 of a stream of bytes, worked out on a thread of its own so that the digest overlaps
// the transfer instead of following it. The bytes are copied into a few large buffers that the
// digest thread takes in order; the writer waits only when all of them are full.
class DigestThread {
public:
    DigestThread() {
        for (auto& buffer : m_buffers) {
            buffer.reserve(kBufferBytes);
            m_free.push_back(&buffer);
        }
        m_thread = std::thread([this] { Run(); });
    }
    ~DigestThread() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    DigestThread(const DigestThread&) = delete;
    DigestThread& operator=(const DigestThread&) = delete;

    void Update(const void* bytes, size_t size) {
        const auto* data = static_cast<const uint8_t*>(bytes);
        while (size > 0) {
            if (!m_filling && !(m_filling = TakeFree())) return;  // stopped
            size_t n = std::min(size, kBufferBytes - m_filling->size());
            m_filling->insert(m_filling->end(), data, data + n);
            data += n;
            size -= n;
            if (m_filling->size() == kBufferBytes) Hand();
        }
    }

    // Forgets every byte so far: the digest starts again.
    void Restart() {
        Drain();
        m_digest.emplace(engine::DigestAlgorithm::MD5);
    }

    // The digest of every byte given; the object is used up.
    std::string FinishHex() {
        Drain();
        return m_digest->FinishHex();
    }

private:
    static constexpr size_t kBufferBytes = 512 * 1024;
    using Buffer = std::vector<uint8_t>;

    Buffer* TakeFree() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [this] { return !m_free.empty() || m_stop; });
        if (m_free.empty()) return nullptr;
        Buffer* buffer = m_free.back();
        m_free.pop_back();
        return buffer;
    }

    void Hand() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_full.push_back(m_filling);
        }
        m_filling = nullptr;
        m_wake.notify_all();
    }

    // Waits until the digest thread has taken in every byte given.
    void Drain() {
        if (m_filling && !m_filling->empty()) Hand();
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [this] { return (m_full.empty() && !m_busy) || m_stop; });
    }

    void Run() {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return !m_full.empty() || m_stop; });
            if (m_stop) return;
            Buffer* buffer = m_full.front();
            m_full.pop_front();
            m_busy = true;
            lock.unlock();
            m_digest->Update(buffer->data(), buffer->size());
            buffer->clear();
            lock.lock();
            m_busy = false;
            m_free.push_back(buffer);
            m_wake.notify_all();
        }
    }

    std::optional<engine::Digest> m_digest{std::in_place, engine::DigestAlgorithm::MD5};
    Buffer m_buffers[4];
    Buffer* m_filling = nullptr;  // the writer's, outside the lists
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<Buffer*> m_free;
    std::deque<Buffer*> m_full;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_thread;
};

// Adds the file's first `length` bytes to the digest; false when they cannot all be read or
// `abort` is set meanwhile.
bool DigestFilePart(const std::string& path, int64_t length, DigestThread& digest, const std::atomic<bool>& abort) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::vector<char> block(256 * 1024);
    while (length > 0 && !abort.load()) {
        ssize_t got = ::read(fd, block.data(), static_cast<size_t>(std::min<int64_t>(length, static_cast<int64_t>(block.size()))));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        digest.Update(block.data(), static_cast<size_t>(got));
        length -= got;
    }
    ::close(fd);
    return length == 0 && !abort.load();
}

bool WriteAll(int fd, const uint8_t* data, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) return false;
        data += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// The body's bytes go to the partial file in large writes rather than one per transfer block.
// Whatever was received reaches the file before it is closed, so a resume starts after it.
class BufferedFile {
public:
    explicit BufferedFile(int fd) : m_fd(fd) { m_pending.reserve(kBytes); }

    bool Write(const uint8_t* data, size_t n) {
        if (m_pending.size() + n > kBytes && !Flush()) return false;
        if (n >= kBytes) return WriteAll(m_fd, data, n);
        m_pending.insert(m_pending.end(), data, data + n);
        return true;
    }
    bool Flush() {
        bool ok = WriteAll(m_fd, m_pending.data(), m_pending.size());
        m_pending.clear();
        return ok;
    }

private:
    static constexpr size_t kBytes = 256 * 1024;
    int m_fd;
    std::vector<uint8_t> m_pending;
};

}  // namespace

AsyncHttpDownload::~AsyncHttpDownload() { StopWorker(); }

void AsyncHttpDownload::Awake() {
    // Kept across scene loads, like every download of its own object.
    if (transform()->parent() == nullptr) engine::GameObject::DontDestroyOnLoad(gameObject());
}

void AsyncHttpDownload::PendingDownload(bool toggle) {
    if (!m_asyncData) return;
    m_asyncData->pause = toggle;
    isDownLoadUpdate = !toggle;
}

std::string AsyncHttpDownload::PercentText(float percent) {
    // A custom format keeps the runtime's seven significant digits of a float without ever
    // switching to exponent notation.
    return engine::ToString(percent, "0.####################");
}

std::string AsyncHttpDownload::ProgressText(std::string_view state) const {
    const AsyncData empty;
    const AsyncData& d = m_asyncData ? *m_asyncData : empty;
    std::string text = "{\"state\":\"";
    text += state;
    text += "\",\"fpercent\":" + PercentText(d.fpercent.load());
    text += ",\"nstate\":" + engine::ToString(d.nstate.load());
    text += ",\"allLength\":" + engine::ToString(d.allLength.load());
    text += ",\"nowLength\":" + engine::ToString(d.nowLength.load());
    text += ",\"errorCode\":" + engine::ToString(d.errorCode.load());
    text += ",\"errorMessage\":\"\"}";
    return text;
}

bool AsyncHttpDownload::workerRunning() const { return m_job && !m_job->ended.load(); }

void AsyncHttpDownload::Start() {
    m_asyncData = std::make_shared<AsyncData>();
    m_asyncData->nstate = UPDATE_STATE_START_DOWNLOAD;
    isDownLoadUpdate = true;

    auto job = std::make_shared<Job>();
    job->data = m_asyncData;
    // The name is a file name, not URL text: blanks and the like are escaped for the request.
    job->url = m_downUrl + "/" + engine::net::HttpClient::EscapePath(m_downFileName);
    job->size = m_downFileSize;
    m_job = job;

    std::optional<std::string> dir = UpdateFolders::ResolveScriptPath(UpdateFolders::CacheDir(), m_downDir, true);
    std::optional<std::string> result = dir ? UpdateFolders::Resolve(*dir, m_downFileName) : std::nullopt;
    if (!result) {
        engine::Debug::LogError(engine::Format("AsyncHttpDownload Error: refused download target dir={0}, file={1}",
                                               m_downDir, m_downFileName));
        m_asyncData->errorCode = UPDATE_STATE_DOWNLOAD_NETERROR;
        m_asyncData->nstate = UPDATE_STATE_DOWNLOAD_NETERROR;
        job->ended = true;
        return;
    }
    job->resultPath = *result;
    job->partialPath = *result + ".temp";
    m_downloadThread = std::thread([job] { AsyncDownload(job); });
}

void AsyncHttpDownload::AsyncDownload(const std::shared_ptr<Job>& job) {
    AsyncData& d = *job->data;
    try {
        if (Download(*job)) {
            d.nstate = UPDATE_STATE_FINISH_DOWNLOAD;
        } else {
            // The code first: whoever sees the failed state reads the code with it.
            d.errorCode = UPDATE_STATE_DOWNLOAD_NETERROR;
            d.nstate = UPDATE_STATE_DOWNLOAD_NETERROR;
        }
    } catch (const std::exception& e) {
        // No final state: the main thread sees a worker that ended without finishing.
        job->log.Add(LogType::Error, std::string("AsyncHttpDownload worker failed: ") + e.what());
    }
    job->ended = true;
}

bool AsyncHttpDownload::Download(Job& job) {
    AsyncData& d = *job.data;
    const std::atomic<bool>& abort = job.abort;

    // 1. A result already there is only verified. A partial left beside it is stale: it must
    // never be renamed over the result.
    if (engine::FileUtil::FileExists(job.resultPath)) {
        if (engine::FileUtil::FileExists(job.partialPath)) {
            engine::FileUtil::DeleteFile(job.partialPath);
            job.log.Add(LogType::Warning, "AsyncHttpDownload, removed a stale partial file " + job.partialPath);
        }
        job.computedMd5 = FileMd5(job.resultPath, &abort).value_or("");
        return !abort;
    }

    // 2. Resume the partial file or start one.
    int64_t offset = 0;
    int fd = -1;
    if (engine::FileUtil::FileExists(job.partialPath)) {
        fd = ::open(job.partialPath.c_str(), O_WRONLY | O_CLOEXEC);
        struct stat st {};
        if (fd >= 0 && ::fstat(fd, &st) == 0) {
            offset = st.st_size;
        } else if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
        if (fd < 0) {
            job.log.Add(LogType::Error, engine::Format("AsyncHttpDownload Error: can not create file stream ! Exception : {0}",
                                                       job.partialPath + ": " + ErrnoText()));
            return false;
        }
        if (static_cast<int64_t>(job.size) - offset <= 0) {
            ::close(fd);
            job.computedMd5 = FileMd5(job.partialPath, &abort).value_or("");
            return !abort;
        }
        ::lseek(fd, 0, SEEK_END);
    } else {
        if (job.size <= 0) {
            job.log.Add(LogType::Error, engine::Format("AsyncHttpDownload Error: invalid file size {0}", job.size));
            return false;
        }
        fd = ::open(job.partialPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) {
            job.log.Add(LogType::Error, engine::Format("AsyncHttpDownload Error: can not create file stream ! Exception : {0}",
                                                       job.partialPath + ": " + ErrnoText()));
            return false;
        }
    }

    // 3. The figures before the transfer (integer division: 0 for every partial file).
    d.allLength = job.size;
    d.nowLength = static_cast<int32_t>(offset);
    d.fpercent = static_cast<float>(offset / job.size * 100);

    // 4.-6. The request and the transfer.
    engine::net::BlockingHttpRequest request;
    request.url = job.url;
    request.rangeFrom = offset > 0 ? offset : -1;
    request.timeoutMs = kTimeoutMs;
    request.blockSize = kTransferBlock;
    request.abort = &job.abort;

    // The partial file's digest grows with the bytes written, so that the finished file is
    // not read again: a resumed file's bytes so far go in first.
    DigestThread digest;
    if (offset > 0 && !DigestFilePart(job.partialPath, offset, digest, abort)) {
        ::close(fd);
        if (abort) return false;
        job.log.Add(LogType::Warning, "AsyncHttpDownload stream read error! " + job.partialPath + ": " + ErrnoText());
        return false;
    }

    BufferedFile file(fd);
    long refusedStatus = 0;
    std::string writeError;
    int64_t length = offset;
    auto onStatus = [&](long status) {
        if (status != 200 && status != 206) {
            refusedStatus = status;
            return false;
        }
        if (status == 200 && length > 0) {
            // The server sent the whole file, not the rest: start the file again rather than
            // appending a second copy to the part already there.
            if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
                writeError = job.partialPath + ": " + ErrnoText();
                return false;
            }
            job.log.Add(LogType::Log, "AsyncHttpDownload.Download, the range was not honoured, starting from 0");
            length = 0;
            digest.Restart();
            d.nowLength = 0;
            d.fpercent = 0.0f;
        }
        return true;
    };
    auto onBlock = [&](std::span<const uint8_t> block) {
        while (d.pause && !abort) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (abort) return false;
        if (!file.Write(block.data(), block.size())) {
            writeError = job.partialPath + ": " + ErrnoText();
            return false;
        }
        digest.Update(block.data(), block.size());
        length += static_cast<int64_t>(block.size());
        d.fpercent = static_cast<float>(length) / static_cast<float>(job.size) * 100.0f;
        d.nowLength = static_cast<int32_t>(length);
        return length < job.size;
    };
    engine::net::BlockingHttpResponse response = engine::net::BlockingHttpClient::Get(request, onStatus, onBlock);
    if (!file.Flush() && writeError.empty()) writeError = job.partialPath + ": " + ErrnoText();
    ::close(fd);

    using Outcome = engine::net::BlockingHttpResponse::Outcome;
    switch (response.outcome) {
        case Outcome::Refused:
            job.log.Add(LogType::Error,
                        engine::Format("AsyncHttpDownload Error: can not create http request! err = {0}", response.error));
            return false;
        case Outcome::Aborted:
            job.log.Add(LogType::Log, "AsyncHttpDownload.Download, stopped");
            return false;
        case Outcome::NetworkError:
            if (!response.headersReceived) job.log.Add(LogType::Error, response.error);
            else job.log.Add(LogType::Warning, engine::Format("AsyncHttpDownload stream read error! {0}", response.error));
            return false;
        case Outcome::Stopped:
            if (refusedStatus != 0) {
                job.log.Add(LogType::Error, engine::Format("AsyncHttpDownload.Download, httpCode={0}",
                                                           engine::net::HttpStatus::Name(static_cast<int>(refusedStatus))));
                return false;
            }
            break;  // the expected size was reached, or the file could not be written
        case Outcome::Completed: break;
    }
    if (!writeError.empty()) {
        job.log.Add(LogType::Warning, engine::Format("AsyncHttpDownload stream read error! {0}", writeError));
        return false;
    }

    // 7. Complete only with the expected size.
    if (length < job.size) {
        job.log.Add(LogType::Warning, "AsyncHttpDownload.Download, Download file error");
        return false;
    }
    // The empty text when the file vanished meanwhile.
    job.computedMd5 = engine::FileUtil::FileExists(job.partialPath) ? digest.FinishHex() : std::string();
    return !abort;
}

void AsyncHttpDownload::Send(std::string_view state) {
    std::string text = ProgressText(state);
    if (!m_luaCallback) return;
    try {
        m_luaCallback.Call({engine::lua::Value(text)});
    } catch (...) {
        engine::Debug::LogCurrentException();
    }
}

void AsyncHttpDownload::End(std::string_view state) {
    isDownLoadUpdate = false;
    Send(state);
    engine::Object::Destroy(gameObject());
}

void AsyncHttpDownload::Update() {
    if (m_job) m_job->log.Flush();
    if (!isDownLoadUpdate || !m_asyncData) return;
    AsyncData& d = *m_asyncData;

    // 1. A failure, or a worker gone without finishing.
    bool ended = m_job && m_job->ended.load();
    int32_t state = d.nstate.load();
    if (state < 0 || (ended && state != UPDATE_STATE_FINISH_DOWNLOAD)) {
        End("error");
        return;
    }

    // 2. Progress. The mark only replaces the start state, so that a final state the worker
    // writes meanwhile is never overwritten.
    float percent = d.fpercent.load();
    if (percent > 0.0f && percent < 100.0f && state < UPDATE_STATE_FINISH_DOWNLOAD) {
        int32_t expected = UPDATE_STATE_START_DOWNLOAD;
        d.nstate.compare_exchange_strong(expected, UPDATE_STATE_DOWNLOADING);
        state = d.nstate.load();
        if (state == UPDATE_STATE_DOWNLOADING) Send("onProgress");
        if (state < 0) {
            End("error");
            return;
        }
    }

    // 3. The worker is done: verify and place the file.
    if (state != UPDATE_STATE_FINISH_DOWNLOAD) return;
    m_computedMd5 = m_job->computedMd5;
    const std::string& result = m_job->resultPath;
    const std::string& partial = m_job->partialPath;
    if (m_computedMd5 != m_md5) {
        if (engine::FileUtil::FileExists(result)) engine::FileUtil::DeleteFile(result);
        if (engine::FileUtil::FileExists(partial)) engine::FileUtil::DeleteFile(partial);
        engine::Debug::LogWarning(engine::Format("AsyncHttpDownload.CompareMD5, this.m_md5={0}, this.m_computedMd5={1}",
                                                 m_md5, m_computedMd5));
        End("error");
    } else if (engine::FileUtil::FileExists(partial)) {
        if (std::rename(partial.c_str(), result.c_str()) != 0) {
            engine::Debug::LogError("AsyncHttpDownload, can not rename " + partial + ": " + ErrnoText());
            End("error");
            return;
        }
        End("finish");
    } else {
        End(engine::FileUtil::FileExists(result) ? "finish" : "error");
    }
}

void AsyncHttpDownload::StopWorker() {
    if (m_job) m_job->abort = true;
    if (m_downloadThread.joinable()) m_downloadThread.join();
    if (m_job) m_job->log.Flush();
}

void AsyncHttpDownload::OnDestroy() {
    StopWorker();
    m_luaCallback.Dispose();
}

}  // namespace zirvel
