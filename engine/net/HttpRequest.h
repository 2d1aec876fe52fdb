#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/AsyncOperation.h"

typedef void CURL;
struct curl_slist;

namespace engine::net {

struct HttpHeader {
    std::string name;
    std::string value;
};

// Form fields in the order they are sent.
using HttpForm = std::vector<std::pair<std::string, std::string>>;

// One HTTP request of the main thread (see HttpClient). Build it, Send it, then poll isDone,
// co_await it from a routine or add a completion handler; it completes on the main thread.
class HttpRequest : public AsyncOperation {
public:
    enum class Result {
        InProgress,
        Success,
        ConnectionError,  // no answer: refused, unreachable, cut off, timed out, aborted
        ProtocolError,    // an answer with an error status (400 and above)
    };

    static std::shared_ptr<HttpRequest> Get(std::string url);
    // The body goes straight into the file at `path` (created or truncated when sent), error
    // answers included.
    static std::shared_ptr<HttpRequest> GetToFile(std::string url, std::string path);
    // The fields URL-encoded, as "application/x-www-form-urlencoded".
    static std::shared_ptr<HttpRequest> PostForm(std::string url, const HttpForm& fields);
    // The body as it is, with the given headers.
    static std::shared_ptr<HttpRequest> Post(std::string url, std::string body, std::vector<HttpHeader> headers = {});

    // "a=1&b=x+y": form encoding (space as '+', other bytes outside [A-Za-z0-9*-._] as %XX).
    static std::string EncodeForm(const HttpForm& fields);

    ~HttpRequest() override;

    // Before Send. A header set twice is sent with its last value.
    void SetRequestHeader(std::string name, std::string value);
    // Whole-request time-out in milliseconds; 0 (the default) waits as long as it takes.
    void set_timeout(int milliseconds) { m_timeoutMs = milliseconds; }
    // A connection that takes longer than this to open, or a transfer that receives nothing for
    // this long, fails; 0 (the default) waits as long as it takes. For long downloads, where a
    // whole-request time-out would cut a slow but live transfer.
    void set_stallTimeout(int milliseconds) { m_stallTimeoutMs = milliseconds; }
    // An answer whose body grows past this many bytes fails with a connection error that says
    // so; 0 (the default) keeps any size. Only for bodies kept in memory.
    void set_maxBodyBytes(uint64_t bytes) { m_maxBodyBytes = bytes; }

    // Starts the transfer; a second call does nothing. A request the transport rule refuses,
    // or whose file cannot be opened, is done at once with a connection error.
    std::shared_ptr<HttpRequest> Send();
    // Ends a request in flight as a connection error "Request aborted".
    void Abort();

    const std::string& url() const { return m_url; }
    const std::string& method() const { return m_method; }
    bool sent() const { return m_sent; }
    Result result() const { return m_result; }
    bool isNetworkError() const { return m_result == Result::ConnectionError; }
    bool isHttpError() const { return m_result == Result::ProtocolError; }
    // 0 when no answer came.
    long responseCode() const { return m_responseCode; }
    // The body (empty for a request into a file).
    const std::string& text() const { return m_body; }
    // Why the request failed ("" on success): the transfer's error, or the status line
    // ("HTTP/1.1 404 Not Found") of an error answer.
    const std::string& error() const { return m_error; }
    // The final answer's headers in order.
    const std::vector<HttpHeader>& responseHeaders() const { return m_responseHeaders; }
    std::string GetResponseHeader(std::string_view name) const;
    uint64_t downloadedBytes() const { return m_downloaded; }

private:
    friend class HttpClient;
    friend struct HttpRequestCallbacks;
    struct Access;
    static void WireClient();

    HttpRequest(std::string url, std::string method);
    void Fail(std::string error);
    void Finish(int curlCode);
    void CloseFile();

    std::string m_url;
    std::string m_method;
    std::string m_requestBody;
    std::vector<HttpHeader> m_requestHeaders;
    std::string m_filePath;
    int m_fd = -1;
    // The transfer was stopped by this side (a failed file write, a body over the limit, a
    // refused redirect); m_error already says why.
    bool m_stoppedHere = false;
    int m_timeoutMs = 0;
    int m_stallTimeoutMs = 0;
    uint64_t m_maxBodyBytes = 0;

    bool m_sent = false;
    Result m_result = Result::InProgress;
    long m_responseCode = 0;
    std::string m_body;
    std::string m_error;
    std::vector<HttpHeader> m_responseHeaders;
    uint64_t m_downloaded = 0;

    CURL* m_easy = nullptr;
    curl_slist* m_headerList = nullptr;
    char m_errorBuffer[256] = {};
};

}  // namespace engine::net
