/*
 * Carries out HTTP requests on the main thread without blocking it. Send prepares a curl handle
 * and gives it to Access, which keeps the running requests and the one multi handle they share.
 * HttpClient::Step, hooked into each frame, lets curl work; the callbacks gather headers and body,
 * and ended requests are taken out and settled by Finish. Aborts and early errors go through Fail
 * instead, and both ways end in Complete. curl holds plain pointers into a request, so the shared
 * pointer in the running list keeps it alive during the transfer.
 */
#include "engine/net/HttpRequest.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <strings.h>

#include "engine/net/internal/CurlSupport.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpStatus.h"
#include "engine/scene/Engine.h"

namespace engine::net {

namespace {

size_t OnBody(char* data, size_t size, size_t count, void* user);
size_t OnHeader(char* data, size_t size, size_t count, void* user);

bool IsFormSafe(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
           c == '.' || c == '_';
}

// A blank becomes "+", so a real plus sign has to be escaped: "a b+c" gives "a+b%2Bc".
void AppendFormEncoded(std::string& out, const std::string& text) {
    static const char* kHex = "0123456789ABCDEF";
    for (unsigned char c : text) {
        if (IsFormSafe(c)) {
            out.push_back(static_cast<char>(c));
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
}

}  // namespace

// Callbacks need the private members.
struct HttpRequestCallbacks {
    // Stores a piece of the body in the open file or, without one, in memory. Any return value
    // other than n makes curl end the transfer.
    static size_t Body(HttpRequest& r, const char* data, size_t n) {
        if (r.m_fd >= 0) {
            size_t done = 0;
            // write() may take only part of the data, so it is repeated until everything is
            // stored; an interruption by a signal is simply retried.
            while (done < n) {
                ssize_t w = ::write(r.m_fd, data + done, n - done);
                if (w < 0) {
                    if (errno == EINTR) continue;
                    // Tells Finish to keep the message set here instead of replacing it with
                    // curl's general one.
                    r.m_stoppedHere = true;
                    r.m_error = r.m_filePath + ": " + std::strerror(errno);
                    return 0;  // stops the transfer
                }
                done += static_cast<size_t>(w);
            }
        } else {
            // With a limit of 100 and 80 bytes stored, 20 more are accepted and 30 are not. A
            // limit of 0 means none, and files aren't limited at all.
            if (r.m_maxBodyBytes > 0 && r.m_body.size() + n > r.m_maxBodyBytes) {
                r.m_stoppedHere = true;
                r.m_error = "The answer is larger than " + std::to_string(r.m_maxBodyBytes) + " bytes";
                // Swapping with an empty string releases the memory, which clear() would keep
                // reserved.
                std::string().swap(r.m_body);
                return 0;
            }
            r.m_body.append(data, n);
        }
        r.m_downloaded += n;
        return n;
    }

    // Handles one header line per call: a status line starts a new list, a blank line ends it, and
    // everything else is a field.
    static size_t Header(HttpRequest& r, const char* data, size_t n) {
        std::string_view line(data, n);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        // Each answer (redirects, "100 Continue") starts with its status line: keep the last.
        if (line.starts_with("HTTP/")) {
            r.m_responseHeaders.clear();
            return n;
        }
        if (line.empty()) {
            // The end of one answer's headers: a redirect about to be followed must not leave HTTPS.
            std::string why;
            if (!detail::CheckRedirect(r.m_easy, why)) {
                r.m_stoppedHere = true;
                r.m_error = why;
                return 0;
            }
            return n;
        }
        size_t colon = line.find(':');
        // A line without a colon is ignored; returning n keeps it from ending the transfer.
        if (colon == std::string_view::npos) return n;
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        // Repeated fields are stored separately and in order; GetResponseHeader returns the first.
        r.m_responseHeaders.push_back({std::string(line.substr(0, colon)), std::string(value)});
        return n;
    }
};

namespace {

// The user pointer is the request that Send registered, so it must stay valid until its handle
// leaves the multi handle.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    return HttpRequestCallbacks::Body(*static_cast<HttpRequest*>(user), data, size * count);
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    return HttpRequestCallbacks::Header(*static_cast<HttpRequest*>(user), data, size * count);
}

}  // namespace

// The requests in flight and the multi handle that drives them; main thread only.
struct HttpRequest::Access {
    // Null before the first use and again after an engine reset; Add creates a new one when
    // needed.
    CURLM* multi = nullptr;
    std::vector<std::shared_ptr<HttpRequest>> active;
    bool wired = false;

    static Access& Get() {
        static Access access;
        return access;
    }
    // Runs at process exit. Handles are detached first, then the requests are released, and the
    // multi handle goes last. Requests still running aren't completed, so no handler is called
    // this late.
    ~Access() {
        for (auto& r : active) {
            curl_multi_remove_handle(multi, r->m_easy);
            r->CloseFile();
        }
        active.clear();
        if (multi != nullptr) curl_multi_cleanup(multi);
    }

    // The frame step and the reset are wired on first use, for the whole process.
    void Wire() {
        // Repeated calls must not add the hook and the reset handler a second time, as both stay
        // for the life of the process.
        if (wired) return;
        wired = true;
        detail::EnsureCurl();
        multi = curl_multi_init();
        Engine::AddHook(EnginePhase::Input, [] { HttpClient::Step(); }, 0, HookLifetime::Permanent);
        Engine::AddResetHandler([] {
            // Aborting comes first because it takes the running requests out of the multi handle
            // before that is freed below.
            HttpClient::AbortAll();
            HttpClient::set_allowInsecureHttp(false);
            // A fresh engine keeps no connections of the old one open.
            Access& a = Get();
            if (a.multi != nullptr) curl_multi_cleanup(a.multi);
            a.multi = nullptr;
        });
    }

    void Add(std::shared_ptr<HttpRequest> r) {
        Wire();
        // After a reset the wiring is still in place but the multi handle is gone, so Wire doesn't
        // bring it back.
        if (multi == nullptr) multi = curl_multi_init();
        curl_multi_add_handle(multi, r->m_easy);
        active.push_back(std::move(r));
    }

    // Takes the request out of the running set; false when it was not in it.
    bool Remove(HttpRequest* r) {
        // Erasing the entry may drop the last reference to the request, so callers hold one of
        // their own before calling this.
        auto it = std::find_if(active.begin(), active.end(), [&](const auto& p) { return p.get() == r; });
        if (it == active.end()) return false;
        curl_multi_remove_handle(multi, r->m_easy);
        active.erase(it);
        return true;
    }
};

void HttpRequest::WireClient() { Access::Get().Wire(); }

void HttpClient::Step() {
    auto& access = HttpRequest::Access::Get();
    // Also keeps the call below away from a null multi handle, since one exists whenever a request
    // is running.
    if (access.active.empty()) return;
    int running = 0;
    curl_multi_perform(access.multi, &running);
    // Completion handlers may send new requests: collect first, complete afterwards.
    std::vector<std::pair<std::shared_ptr<HttpRequest>, CURLcode>> ended;
    int left = 0;
    // A message is valid only until its handle is removed, so the result code is copied into the
    // list now.
    while (CURLMsg* msg = curl_multi_info_read(access.multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        for (const auto& r : access.active) {
            if (r->m_easy == msg->easy_handle) {
                ended.emplace_back(r, msg->data.result);
                break;
            }
        }
    }
    for (auto& [request, code] : ended) {
        // Taken out before it is settled, so a completion handler no longer finds this request
        // among the active ones.
        access.Remove(request.get());
        request->Finish(static_cast<int>(code));
    }
}

size_t HttpClient::activeCount() { return HttpRequest::Access::Get().active.size(); }

void HttpClient::AbortAll() {
    // Works on a copy because every Abort erases its request from the list being walked.
    auto copy = HttpRequest::Access::Get().active;
    for (auto& r : copy) r->Abort();
}

HttpRequest::HttpRequest(std::string url, std::string method) : m_url(std::move(url)), m_method(std::move(method)) {}

// The easy handle refers to the header list, so it is cleaned up before the list is freed.
HttpRequest::~HttpRequest() {
    CloseFile();
    if (m_easy != nullptr) curl_easy_cleanup(m_easy);
    if (m_headerList != nullptr) curl_slist_free_all(m_headerList);
}

// The object is owned by a shared_ptr from the start, since Send and Abort call
// shared_from_this().
std::shared_ptr<HttpRequest> HttpRequest::Get(std::string url) {
    return std::shared_ptr<HttpRequest>(new HttpRequest(std::move(url), "GET"));
}

std::shared_ptr<HttpRequest> HttpRequest::GetToFile(std::string url, std::string path) {
    auto r = Get(std::move(url));
    // Only remembered here; the file isn't opened or emptied until Send.
    r->m_filePath = std::move(path);
    return r;
}

std::shared_ptr<HttpRequest> HttpRequest::PostForm(std::string url, const HttpForm& fields) {
    auto r = std::shared_ptr<HttpRequest>(new HttpRequest(std::move(url), "POST"));
    r->m_requestBody = EncodeForm(fields);
    r->SetRequestHeader("Content-Type", "application/x-www-form-urlencoded");
    return r;
}

std::shared_ptr<HttpRequest> HttpRequest::Post(std::string url, std::string body, std::vector<HttpHeader> headers) {
    auto r = std::shared_ptr<HttpRequest>(new HttpRequest(std::move(url), "POST"));
    r->m_requestBody = std::move(body);
    // Going through SetRequestHeader means that a name given twice, in whatever case, is sent once
    // with its last value.
    for (auto& h : headers) r->SetRequestHeader(std::move(h.name), std::move(h.value));
    return r;
}

// The fields a = 1 and b = "x y" give "a=1&b=x+y". Order and repeated names are kept.
std::string HttpRequest::EncodeForm(const HttpForm& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out.push_back('&');
        AppendFormEncoded(out, name);
        out.push_back('=');
        AppendFormEncoded(out, value);
    }
    return out;
}

// Replaces the value of a header whose name matches regardless of case and keeps the first
// spelling. Send builds curl's list from these entries, so later changes have no effect on that
// transfer.
void HttpRequest::SetRequestHeader(std::string name, std::string value) {
    for (auto& h : m_requestHeaders) {
        if (strcasecmp(h.name.c_str(), name.c_str()) == 0) {
            h.value = std::move(value);
            return;
        }
    }
    m_requestHeaders.push_back({std::move(name), std::move(value)});
}

// An absent header and one with an empty value both give an empty string.
std::string HttpRequest::GetResponseHeader(std::string_view name) const {
    std::string n(name);
    for (const auto& h : m_responseHeaders)
        if (strcasecmp(h.name.c_str(), n.c_str()) == 0) return h.value;
    return std::string();
}

// Resetting the descriptor makes repeated calls harmless: the destructor calls this again after
// Finish or Fail, and a stale number might by then belong to another file.
void HttpRequest::CloseFile() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

// Closes the file before completing, so that code reacting to the failure finds it closed.
void HttpRequest::Fail(std::string error) {
    CloseFile();
    m_result = Result::ConnectionError;
    m_error = std::move(error);
    Complete();
}

std::shared_ptr<HttpRequest> HttpRequest::Send() {
    auto self = std::static_pointer_cast<HttpRequest>(shared_from_this());
    // A request runs once; sending it again returns the same object and starts nothing.
    if (m_sent) return self;
    m_sent = true;

    std::string why;
    // Checked before the file is opened, so a refused URL leaves an existing file untouched. A
    // failure here completes the request before Send returns.
    if (!HttpClient::CheckUrl(m_url, why)) {
        Fail(why);
        return self;
    }
    if (!m_filePath.empty()) {
        // An existing file is emptied right away, even if the transfer fails later.
        m_fd = ::open(m_filePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (m_fd < 0) {
            Fail(m_filePath + ": " + std::strerror(errno));
            return self;
        }
    }

    detail::EnsureCurl();
    m_easy = curl_easy_init();
    detail::ApplyCommonOptions(m_easy);
    curl_easy_setopt(m_easy, CURLOPT_URL, m_url.c_str());
    curl_easy_setopt(m_easy, CURLOPT_ERRORBUFFER, m_errorBuffer);
    curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(m_easy, CURLOPT_HEADERDATA, this);
    // Limits the whole transfer, whereas the stall limit below applies to connecting and to
    // stretches without data.
    if (m_timeoutMs > 0) curl_easy_setopt(m_easy, CURLOPT_TIMEOUT_MS, static_cast<long>(m_timeoutMs));
    if (m_stallTimeoutMs > 0) {
        curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_stallTimeoutMs));
        curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        // curl counts this in whole seconds, so milliseconds are rounded up: 2500 gives 3 and 400
        // gives 1.
        curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, static_cast<long>((m_stallTimeoutMs + 999) / 1000)));
    }
    if (m_method == "POST") {
        curl_easy_setopt(m_easy, CURLOPT_POST, 1L);
        // curl doesn't copy the body, so m_requestBody must not change while the request runs. The
        // explicit size lets it contain zero bytes.
        curl_easy_setopt(m_easy, CURLOPT_POSTFIELDS, m_requestBody.data());
        curl_easy_setopt(m_easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_requestBody.size()));
    }
    bool hasContentType = false;
    for (const auto& h : m_requestHeaders) {
        if (strcasecmp(h.name.c_str(), "Content-Type") == 0) hasContentType = true;
        m_headerList = curl_slist_append(m_headerList, (h.name + ": " + h.value).c_str());
    }
    // curl would label a raw body as a form otherwise.
    if (m_method == "POST" && !hasContentType) m_headerList = curl_slist_append(m_headerList, "Content-Type:");
    // No "Expect: 100-continue" round trip for larger bodies.
    m_headerList = curl_slist_append(m_headerList, "Expect:");
    // The list isn't copied either, which is why it is kept in a member until the destructor.
    curl_easy_setopt(m_easy, CURLOPT_HTTPHEADER, m_headerList);

    // Comes last, when the handle is fully set up; data starts to move at a later Step.
    Access::Get().Add(self);
    return self;
}

void HttpRequest::Abort() {
    // Does nothing for a request that wasn't sent or has already ended, so it can't be completed
    // twice this way.
    if (!m_sent || isDone()) return;
    auto self = shared_from_this();  // Remove drops the client's reference
    Access::Get().Remove(this);
    Fail("Request aborted");
}

// Settles a transfer that curl has ended. The file is closed first, so it is complete before
// anyone is told.
void HttpRequest::Finish(int curlCode) {
    CloseFile();
    long code = 0;
    curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &code);
    m_responseCode = code;
    if (curlCode != CURLE_OK) {
        m_result = Result::ConnectionError;
        // If a callback stopped the transfer, its own message is more exact than curl's and is
        // kept.
        if (!m_stoppedHere) m_error = detail::TransferError(static_cast<CURLcode>(curlCode), m_errorBuffer);
    } else if (code >= 400) {
        m_result = Result::ProtocolError;
        // A 404 gives "HTTP/1.1 404 Not Found"; a code without a known phrase gives just the
        // number. Codes below 400 count as success.
        m_error = "HTTP/1.1 " + std::to_string(code);
        std::string_view reason = HttpStatus::ReasonPhrase(static_cast<int>(code));
        if (!reason.empty()) m_error += " " + std::string(reason);
    } else {
        m_result = Result::Success;
    }
    Complete();
}

}  // namespace engine::net
