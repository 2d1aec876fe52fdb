/*
 * Performs one HTTP GET on the calling thread with a curl multi handle of its own. Get checks the
 * URL, sets up the transfer and alternates between letting curl work and waiting briefly, so that
 * it can notice an abort or a timeout. Meanwhile OnHeader and OnBody pass the status and body to
 * the caller's handlers and record what happened in a shared Transfer. A callback ends the
 * transfer by setting a flag and returning 0, and Get reads those flags before curl's own result,
 * which would show just a failed write.
 */
#include "engine/net/BlockingHttpClient.h"

#include <chrono>

#include "engine/net/internal/CurlSupport.h"
#include "engine/net/HttpClient.h"

namespace engine::net {

namespace {

using Clock = std::chrono::steady_clock;

// State shared by Get and the curl callbacks. It lives on Get's stack and borrows the caller's
// request and handlers. The callbacks run inside curl_multi_perform on the same thread, so nothing
// here needs a lock; only the request's abort flag is set from elsewhere, and it is atomic.
struct Transfer {
    const BlockingHttpRequest* request;
    const BlockingHttpClient::StatusHandler* onStatus;
    const BlockingHttpClient::BlockHandler* onBlock;
    CURL* easy = nullptr;
    BlockingHttpResponse response;
    bool stopped = false;
    bool aborted = false;
    bool redirectRefused = false;
    Clock::time_point lastActivity;

    bool AbortRequested() const { return request->abort != nullptr && request->abort->load(); }
};

// curl delivers one header line per call. Lines with content are passed over, and the decision
// falls at the blank line that ends an answer's headers.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    size_t n = size * count;
    std::string_view line(data, n);
    if (line != "\r\n" && line != "\n") return n;
    // The end of one answer's headers: skip interim answers and redirects being followed.
    long code = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
    // Integer division picks the class: 100 and 103 both give 1 and are interim answers, with the
    // real one still to come.
    if (code / 100 == 1) return n;
    char* location = nullptr;
    curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location);
    if (location != nullptr && code / 100 == 3) {
        std::string why;
        if (detail::CheckRedirect(t.easy, why)) return n;
        t.redirectRefused = true;
        // The reason is stored here because Get adds no text of its own for a refused redirect.
        t.response.error = why;
        return 0;
    }
    // From here on the time limit counts from the last activity instead of from the start of the
    // request.
    t.response.status = code;
    t.response.headersReceived = true;
    t.lastActivity = Clock::now();
    // An empty handler is allowed and means to carry on.
    if (*t.onStatus && !(*t.onStatus)(code)) {
        t.stopped = true;
        return 0;
    }
    return n;
}

// Cuts what curl delivers into blocks: 20000 bytes with a block size of 8192 become 8192, 8192 and
// 3616. Remainders aren't joined across calls, so a short block doesn't mean the end of the body.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t.AbortRequested()) {
        t.aborted = true;
        return 0;
    }
    // A block size of 0 would keep the loop below from advancing.
    size_t block = t.request->blockSize > 0 ? t.request->blockSize : 8192;
    for (size_t done = 0; done < n; done += block) {
        size_t len = std::min(block, n - done);
        bool go = !*t.onBlock || (*t.onBlock)(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data) + done, len));
        // A block counts as handed on even when the handler then asks to stop.
        t.response.bodyBytes += len;
        if (!go) {
            // An abort noticed by the handler counts as an abort.
            if (t.AbortRequested()) t.aborted = true;
            else t.stopped = true;
            return 0;
        }
    }
    // Stamped after the handlers have returned, which is why a slow consumer isn't taken for a
    // stalled server.
    t.lastActivity = Clock::now();
    return n;
}

}  // namespace

BlockingHttpResponse BlockingHttpClient::Get(const BlockingHttpRequest& request, const StatusHandler& onStatus,
                                             const BlockHandler& onBlock) {
    Transfer t;
    t.request = &request;
    t.onStatus = &onStatus;
    t.onBlock = &onBlock;

    std::string why;
    // Checked before any curl handle exists, so this early return has nothing to release.
    if (!HttpClient::CheckUrl(request.url, why)) {
        t.response.outcome = BlockingHttpResponse::Outcome::Refused;
        t.response.error = why;
        return t.response;
    }

    detail::EnsureCurl();
    CURLM* multi = curl_multi_init();
    t.easy = curl_easy_init();
    // curl writes into this buffer for as long as the easy handle lives, so it must outlast the
    // handle's cleanup below.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    detail::ApplyCommonOptions(t.easy);
    curl_easy_setopt(t.easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(t.easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(t.easy, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(t.easy, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(t.easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(t.easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(t.easy, CURLOPT_BUFFERSIZE, 64L * 1024L);
    curl_easy_setopt(t.easy, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(t.easy, CURLOPT_FRESH_CONNECT, 1L);
    // A timeout of 0 or less turns off this limit and the one in the loop.
    if (request.timeoutMs > 0) curl_easy_setopt(t.easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.timeoutMs));
    std::string range;
    if (request.rangeFrom >= 0) {
        // An offset of 500 becomes "500-". An offset of 0 still sends a range; only a negative one
        // leaves it out.
        range = std::to_string(request.rangeFrom) + "-";
        curl_easy_setopt(t.easy, CURLOPT_RANGE, range.c_str());
    }
    curl_slist* headers = curl_slist_append(nullptr, "Connection: close");
    curl_easy_setopt(t.easy, CURLOPT_HTTPHEADER, headers);
    curl_multi_add_handle(multi, t.easy);

    const auto timeout = std::chrono::milliseconds(request.timeoutMs);
    const auto started = Clock::now();
    bool timedOut = false;
    int running = 1;
    while (running) {
        curl_multi_perform(multi, &running);
        if (!running) break;
        // OnBody sees an abort only when data arrives; this check covers the time spent waiting
        // for a silent server.
        if (t.AbortRequested()) {
            t.aborted = true;
            break;
        }
        if (request.timeoutMs > 0) {
            auto now = Clock::now();
            // With 10000 ms, the headers must be complete within 10 s of the start; after that
            // each gap between deliveries may last 10 s, however long the whole body takes.
            if ((!t.response.headersReceived && now - started > timeout) ||
                (t.response.headersReceived && now - t.lastActivity > timeout)) {
                timedOut = true;
                break;
            }
        }
        // Returns early on network activity; the limit of 50 ms bounds how late an abort or a
        // timeout is noticed.
        curl_multi_poll(multi, nullptr, 0, 50, nullptr);
    }

    // Stays CURLE_OK when the loop was left early, since no finished message exists then. The
    // flags and the running count tell that case apart from success.
    CURLcode code = CURLE_OK;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left))
        if (msg->msg == CURLMSG_DONE) code = msg->data.result;

    using Outcome = BlockingHttpResponse::Outcome;
    // The order matters: a callback that returned 0 also makes curl report an error, so the
    // recorded reasons are tested before the result code.
    if (t.aborted) {
        t.response.outcome = Outcome::Aborted;
        t.response.error = "The request was aborted";
    } else if (t.redirectRefused) {
        t.response.outcome = Outcome::Refused;
    } else if (t.stopped) {
        t.response.outcome = Outcome::Stopped;
    } else if (timedOut) {
        t.response.outcome = Outcome::NetworkError;
        t.response.error = "The operation has timed out";
    } else if (running == 0 && code == CURLE_OK) {
        t.response.outcome = Outcome::Completed;
    } else {
        t.response.outcome = Outcome::NetworkError;
        t.response.error = detail::TransferError(code, errorBuffer);
    }

    // The easy handle leaves the multi handle before either is freed, and the header list goes
    // after the easy handle that refers to it.
    curl_multi_remove_handle(multi, t.easy);
    curl_easy_cleanup(t.easy);
    curl_slist_free_all(headers);
    curl_multi_cleanup(multi);
    return t.response;
}

}  // namespace engine::net
