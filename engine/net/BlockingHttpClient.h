#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "engine/net/HttpStatus.h"

namespace engine::net {

struct BlockingHttpRequest {
    std::string url;
    // From this byte to the end ("Range: bytes=N-"); negative: the whole body.
    int64_t rangeFrom = -1;
    // The answer's headers must arrive within this time, and the body must not stall longer.
    int timeoutMs = 10000;
    // The body is handed on in blocks of at most this size.
    size_t blockSize = 8192;
    // Set from another thread to end the transfer soon (within about 50 ms).
    const std::atomic<bool>* abort = nullptr;
};

struct BlockingHttpResponse {
    enum class Outcome {
        Completed,     // the whole body was handed on
        Refused,       // the request could not be made (malformed URL, transport rule), or a redirect broke the rule
        NetworkError,  // no answer, or the body broke off (headersReceived tells which)
        Aborted,       // the abort flag was set
        Stopped,       // a handler answered false
    };
    Outcome outcome = Outcome::NetworkError;
    // The final answer's status; 0 when none came.
    long status = 0;
    bool headersReceived = false;
    uint64_t bodyBytes = 0;
    std::string error;

    // The status's standard reason phrase ("Not Found"); "" when none came or it is unknown.
    std::string_view reason() const { return HttpStatus::ReasonPhrase(static_cast<int>(status)); }
};

// A blocking HTTP GET for a worker thread: one fresh connection per request (no keep-alive),
// redirects followed under the transport rule of HttpClient, certificates verified.
class BlockingHttpClient {
public:
    // Called once with the status of the final answer, before its body; false stops there.
    using StatusHandler = std::function<bool(long status)>;
    // Called with each block of the body in order; false stops the transfer. Time spent here
    // (a paused consumer) does not count as a stall.
    using BlockHandler = std::function<bool(std::span<const uint8_t> block)>;

    static BlockingHttpResponse Get(const BlockingHttpRequest& request, const StatusHandler& onStatus,
                                    const BlockHandler& onBlock);
};

}  // namespace engine::net
