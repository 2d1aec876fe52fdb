#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::net {

// The main thread's HTTP client: the transfers of every sent HttpRequest advance in one
// non-blocking step per frame (the frame loop's input phase), so a request sent in one frame
// is done at the earliest in the next.
//
// Transport rule, shared with BlockingHttpClient: HTTPS always; plain HTTP only to a loopback
// address (127.0.0.0/8, ::1, "localhost") or while allowInsecureHttp is on (the game's setting of
// that name). A redirect never leads from HTTPS to plain HTTP. Certificates and host names are
// always verified.
class HttpClient {
public:
    // Off by default and after an engine reset.
    static bool allowInsecureHttp();
    static void set_allowInsecureHttp(bool allow);

    // Whether `url` may be fetched under the transport rule; when not, `error` says why.
    static bool CheckUrl(std::string_view url, std::string& error);
    // Whether a redirect from `from` to `to` may be followed: never from HTTPS to plain HTTP;
    // otherwise as CheckUrl(to).
    static bool CheckRedirect(std::string_view from, std::string_view to, std::string& error);
    static bool IsLoopbackHost(std::string_view host);

    // Text for the path of a URL: every byte but letters, digits, "-._~" and "/" as %XX, so
    // that a file name with blanks, "%", "?" or "#" (or UTF-8) names that file.
    static std::string EscapePath(std::string_view text);

    // One step of every transfer; requests that ended are completed. The frame hook calls it.
    static void Step();
    // Requests sent and not yet done.
    static size_t activeCount();
    // Aborts every request in flight (an engine reset does this too).
    static void AbortAll();
};

}  // namespace engine::net
