#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace testkit {

// What a route answers. The body is a text held in memory or a file streamed from disk.
struct LoopbackRoute {
    int status = 200;
    std::shared_ptr<const std::string> body = std::make_shared<std::string>();
    std::string filePath;  // when set, the body is this file's content
    std::string contentType = "application/octet-stream";
    std::vector<std::pair<std::string, std::string>> headers;
    // A "Range: bytes=N-" or "bytes=N-M" request gets 206 with Content-Range; false answers
    // 200 with the whole body as if no range had been asked for.
    bool honourRange = true;
    // The connection is closed after this many body bytes of the answer (its Content-Length
    // still announces the whole); negative: never.
    int64_t cutAfter = -1;
    // The body is sent in blocks of this size, with a pause before each block after the first.
    size_t blockSize = 64 * 1024;
    int pauseMs = 0;
};

struct CapturedRequest {
    std::string method;
    std::string path;  // without the query
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Query and form fields (an "application/x-www-form-urlencoded" body), decoded, in order.
    std::vector<std::pair<std::string, std::string>> fields;

    // "" when absent; names compare without case.
    std::string Header(std::string_view name) const;
    bool HasHeader(std::string_view name) const;
    std::string Field(std::string_view name) const;
};

// A real HTTP server on 127.0.0.1 at an ephemeral port, for tests and benchmarks: scripted
// routes by exact path (GET and POST), everything else 404. Every request is captured.
class LoopbackServer {
public:
    LoopbackServer();
    // HTTPS with this certificate and key (PEM files).
    LoopbackServer(const std::string& certFile, const std::string& keyFile);
    // Plain HTTP on another address of this machine (IPv4), for what the loopback address
    // does not show.
    explicit LoopbackServer(std::string_view address);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return m_port; }
    // "http://<address>:<port>" + path ("https://" for a TLS server); 127.0.0.1 unless given.
    std::string Url(std::string_view path = "") const;

    void Route(std::string path, LoopbackRoute route);
    // A static body with a status.
    void Body(std::string path, std::string body, int status = 200);
    void Remove(const std::string& path);

    std::vector<CapturedRequest> requests() const;
    // Requests to this path.
    std::vector<CapturedRequest> requestsTo(std::string_view path) const;
    size_t requestCount() const;
    void ClearRequests();

private:
    void Listen();

    struct Shared;
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    bool m_tls = false;
    std::string m_address = "127.0.0.1";
};

}  // namespace testkit
