/*
 * Runs an httplib server on its own thread and answers from a table of routes that the test can
 * change while it runs. One handler serves GET and POST: it records the request, copies the
 * matching route, works out the byte range and then streams the body block by block. The test's
 * thread and the server's threads meet only in Shared, whose mutex guards the routes and the
 * captured requests. Listen() finishes the work of each constructor, so the port is known once
 * construction ends.
 */
#include "testkit/LoopbackServer.h"

#include <httplib.h>
#include <signal.h>
#include <strings.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace testkit {

namespace {

// Undoes form encoding: "a%20b+c" becomes "a b c". A '%' without two hex digits after it is kept
// as plain text, so malformed input never fails.
std::string DecodeComponent(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
            auto hex = [](char h) -> int {
                if (h >= '0' && h <= '9') return h - '0';
                if (h >= 'a' && h <= 'f') return h - 'a' + 10;
                if (h >= 'A' && h <= 'F') return h - 'A' + 10;
                return -1;
            };
            int hi = i + 1 < s.size() ? hex(s[i + 1]) : -1;
            int lo = i + 2 < s.size() ? hex(s[i + 2]) : -1;
            if (hi < 0 || lo < 0) {
                out.push_back(c);
                continue;
            }
            // For "%41" this is 4 * 16 + 1 = 65, the letter A. The loop's own step passes the '%',
            // so only the two digits are skipped here.
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Appends to `out`, so one list can take the query and then the form body. Splitting comes before
// decoding, which keeps an encoded "%26" or "%3D" inside its value. "a=1&&b" gives ("a", "1") and
// ("b", ""), and only the first '=' divides a pair.
void ParseFields(std::string_view text, std::vector<std::pair<std::string, std::string>>& out) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view pair = text.substr(start, end - start);
        if (!pair.empty()) {
            size_t eq = pair.find('=');
            if (eq == std::string_view::npos) out.emplace_back(DecodeComponent(pair), "");
            else out.emplace_back(DecodeComponent(pair.substr(0, eq)), DecodeComponent(pair.substr(eq + 1)));
        }
        start = end + 1;
    }
}

// "bytes=N-" or "bytes=N-M" against a body of `size` bytes; false for anything else.
bool ParseRange(const std::string& header, uint64_t size, uint64_t& first, uint64_t& last) {
    // Lists of several ranges are refused, and so is the suffix form "bytes=-5", whose dash stands
    // at position 0.
    if (header.rfind("bytes=", 0) != 0 || header.find(',') != std::string::npos) return false;
    std::string range = header.substr(6);
    size_t dash = range.find('-');
    if (dash == std::string::npos || dash == 0) return false;
    try {
        // stoull throws when there is no number or it is too large; the catch turns that into "not
        // a range".
        first = std::stoull(range.substr(0, dash));
        last = dash + 1 < range.size() ? std::stoull(range.substr(dash + 1)) : (size == 0 ? 0 : size - 1);
    } catch (...) {
        return false;
    }
    // With size 100, "bytes=90-500" ends at 99. The check for an empty body keeps size - 1 from
    // wrapping round.
    if (size > 0 && last >= size) last = size - 1;
    return true;
}

}  // namespace

std::string CapturedRequest::Header(std::string_view name) const {
    // Lengths are compared first because `name` need not end in a null character and strncasecmp
    // would otherwise accept a mere prefix. The first match wins; an empty value looks like an
    // absent header here, and HasHeader() tells them apart.
    for (const auto& [n, v] : headers)
        if (n.size() == name.size() && strncasecmp(n.c_str(), name.data(), name.size()) == 0) return v;
    return "";
}

bool CapturedRequest::HasHeader(std::string_view name) const {
    for (const auto& [n, v] : headers)
        if (n.size() == name.size() && strncasecmp(n.c_str(), name.data(), name.size()) == 0) return true;
    return false;
}

std::string CapturedRequest::Field(std::string_view name) const {
    // Unlike header names, field names must match in case. With a repeated name the first one
    // wins, so a query field comes before one from the form body.
    for (const auto& [n, v] : fields)
        if (n == name) return v;
    return "";
}

// Owned jointly by the server object, the request handler and the body providers, so it lasts as
// long as any of them. `stopping` is atomic because the providers read it without taking the
// mutex.
struct LoopbackServer::Shared {
    mutable std::mutex mutex;
    std::map<std::string, LoopbackRoute> routes;
    std::vector<CapturedRequest> captured;
    std::atomic<bool> stopping{false};
};

LoopbackServer::LoopbackServer() : m_shared(std::make_shared<Shared>()), m_server(std::make_unique<httplib::Server>()) {
    Listen();
}

LoopbackServer::LoopbackServer(std::string_view address)
    : m_shared(std::make_shared<Shared>()), m_server(std::make_unique<httplib::Server>()), m_address(address) {
    Listen();
}

LoopbackServer::LoopbackServer(const std::string& certFile, const std::string& keyFile)
    : m_shared(std::make_shared<Shared>()),
      m_server(std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str())),
      m_tls(true) {
    // The SSL server reports an unusable certificate or key only through is_valid(), so it is
    // checked before binding.
    if (!m_server->is_valid()) throw std::runtime_error("the loopback server cannot use " + certFile);
    Listen();
}

void LoopbackServer::Listen() {
    // A client that goes away mid-answer must not take the test program with it.
    ::signal(SIGPIPE, SIG_IGN);

    std::shared_ptr<Shared> shared = m_shared;
    // Runs on httplib's threads, so it captures the shared state and not `this`.
    auto handler = [shared](const httplib::Request& req, httplib::Response& res) {
        CapturedRequest cap;
        cap.method = req.method;
        cap.path = req.path;
        for (const auto& [n, v] : req.headers) cap.headers.emplace_back(n, v);
        cap.body = req.body;
        size_t q = req.target.find('?');
        if (q != std::string::npos) ParseFields(std::string_view(req.target).substr(q + 1), cap.fields);
        // Matching the start of the value also accepts a suffix such as "; charset=utf-8".
        if (req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
            ParseFields(req.body, cap.fields);

        LoopbackRoute route;
        bool found = false;
        {
            // The request is recorded before the lookup, so those answered with 404 are captured
            // too. The route is copied out so that the lock is not held while a slow body is sent,
            // and so that Route() or Remove() cannot alter an answer already under way.
            std::lock_guard<std::mutex> lock(shared->mutex);
            shared->captured.push_back(std::move(cap));
            auto it = shared->routes.find(req.path);
            if (it != shared->routes.end()) {
                route = it->second;
                found = true;
            }
        }
        // Ranges are answered here, never by the library, so that a route can ignore them.
        const_cast<httplib::Request&>(req).ranges.clear();
        if (!found) {
            res.status = 404;
            res.set_content("not found", "text/plain");
            return;
        }

        uint64_t size = route.body->size();
        if (!route.filePath.empty()) {
            std::error_code ec;
            // Read anew for each request, so a file that has changed size is announced with its
            // current length.
            size = std::filesystem::file_size(route.filePath, ec);
            if (ec) {
                res.status = 500;
                res.set_content("missing body file", "text/plain");
                return;
            }
        }
        uint64_t first = 0;
        uint64_t last = size == 0 ? 0 : size - 1;
        int status = route.status;
        std::string rangeHeader = req.get_header_value("Range");
        // Only a route with status 200 is cut to a range; a scripted error is sent whole.
        if (route.honourRange && status == 200 && !rangeHeader.empty() && ParseRange(rangeHeader, size, first, last)) {
            if (first >= size) {
                res.status = 416;
                res.set_header("Content-Range", "bytes */" + std::to_string(size));
                return;
            }
            status = 206;
            res.set_header("Content-Range",
                           "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + std::to_string(size));
        }
        res.status = status;
        for (const auto& [n, v] : route.headers) res.set_header(n, v);
        // Both ends are inclusive: 10 to 99 is 90 bytes. An empty body needs its own case because
        // 0 - 0 + 1 would announce one byte.
        const uint64_t length = size == 0 ? 0 : last - first + 1;
        if (length == 0) {
            res.set_content("", route.contentType);
            return;
        }

        // The provider runs after this handler has returned and must be copyable, so the stream is
        // held by a shared pointer.
        auto file = std::make_shared<std::ifstream>();
        if (!route.filePath.empty()) file->open(route.filePath, std::ios::binary);
        const size_t block = route.blockSize > 0 ? route.blockSize : 64 * 1024;
        res.set_content_provider(
            static_cast<size_t>(length), route.contentType.c_str(),
            [shared, route, file, first, length, block](size_t offset, size_t, httplib::DataSink& sink) {
                // httplib asks again with a growing offset until `length` bytes are sent, and
                // returning false breaks the answer off. The offset counts from the start of the
                // range, and so does cutAfter.
                if (shared->stopping) return false;
                if (route.cutAfter >= 0 && offset >= static_cast<uint64_t>(route.cutAfter)) return false;
                if (offset > 0 && route.pauseMs > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(route.pauseMs));
                // A length of 150000 with 65536-byte blocks goes out as 65536, 65536 and 18928.
                // With cutAfter 100000 the second block shrinks to 34464, and the next call stops
                // at the check above.
                size_t n = static_cast<size_t>(std::min<uint64_t>(block, length - offset));
                if (route.cutAfter >= 0) n = static_cast<size_t>(std::min<uint64_t>(n, static_cast<uint64_t>(route.cutAfter) - offset));
                if (!route.filePath.empty()) {
                    std::string buffer(n, '\0');
                    file->seekg(static_cast<std::streamoff>(first + offset));
                    file->read(buffer.data(), static_cast<std::streamsize>(n));
                    // A short read, as when the file shrank after its size was taken, ends the
                    // answer instead of sending padding.
                    if (file->gcount() != static_cast<std::streamsize>(n)) return false;
                    return sink.write(buffer.data(), n);
                }
                return sink.write(route.body->data() + first + offset, n);
            });
    };
    m_server->Get(".*", handler);
    m_server->Post(".*", handler);

    // Binding happens before the thread starts, so Url() has its port as soon as the constructor
    // returns and a failure can be thrown to the caller.
    m_port = m_server->bind_to_any_port(m_address);
    if (m_port <= 0) throw std::runtime_error("the loopback server cannot bind a port");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // Waits for the accept loop to run, so that a request or a stop straight after construction
    // meets a running server. It gives up after 5000 sleeps.
    for (int i = 0; i < 5000 && !m_server->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer() {
    // Set first so that bodies still being streamed end at their next block and do not delay the
    // join. The thread uses m_server and must be finished before the members are destroyed.
    m_shared->stopping = true;
    m_server->stop();
    if (m_thread.joinable()) m_thread.join();
}

std::string LoopbackServer::Url(std::string_view path) const {
    // The path is appended as it stands and needs its own leading slash.
    return (m_tls ? "https://" : "http://") + m_address + ":" + std::to_string(m_port) + std::string(path);
}

void LoopbackServer::Route(std::string path, LoopbackRoute route) {
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    // Replaces a route already set for this path; it takes effect from the next lookup.
    m_shared->routes[std::move(path)] = std::move(route);
}

void LoopbackServer::Body(std::string path, std::string body, int status) {
    LoopbackRoute route;
    route.status = status;
    route.body = std::make_shared<std::string>(std::move(body));
    // Route() takes the mutex, which is not recursive, so it must not be held here.
    Route(std::move(path), std::move(route));
}

void LoopbackServer::Remove(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->routes.erase(path);
}

std::vector<CapturedRequest> LoopbackServer::requests() const {
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    // Returns a copy made under the lock, since the server may add requests while the caller
    // reads.
    return m_shared->captured;
}

std::vector<CapturedRequest> LoopbackServer::requestsTo(std::string_view path) const {
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    std::vector<CapturedRequest> out;
    for (const auto& r : m_shared->captured)
        if (r.path == path) out.push_back(r);
    return out;
}

size_t LoopbackServer::requestCount() const {
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    return m_shared->captured.size();
}

void LoopbackServer::ClearRequests() {
    // Empties the record only; the routes stay in place.
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->captured.clear();
}

}  // namespace testkit
