/*
 * Decides whether a URL or a redirect may be fetched, and escapes text for URL paths. CheckUrl
 * lets curl parse the URL and then judges its scheme and host; CheckRedirect adds the ban on
 * leaving HTTPS and otherwise relies on CheckUrl. The only state is the switch for plain HTTP.
 */
#include "engine/net/HttpClient.h"

#include <arpa/inet.h>

#include <atomic>
#include <cctype>

#include "engine/net/internal/CurlSupport.h"
#include "engine/net/HttpRequest.h"

namespace engine::net {

namespace {

// Atomic because CheckUrl also reads it on the worker threads that run BlockingHttpClient.
std::atomic<bool> g_allowInsecure{false};

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed, as tolower is undefined for negative values such as
    // bytes of UTF-8 text.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

bool HttpClient::allowInsecureHttp() { return g_allowInsecure.load(); }

void HttpClient::set_allowInsecureHttp(bool allow) {
    // Installs the reset handler that turns the switch off again; without it the setting could
    // outlive an engine reset. That handler calls this function too, which is harmless as wiring
    // happens once.
    HttpRequest::WireClient();
    g_allowInsecure = allow;
}

bool HttpClient::IsLoopbackHost(std::string_view host) {
    std::string h = Lower(host);
    // An IPv6 host arrives in brackets, which inet_pton doesn't accept: "[::1]" becomes "::1".
    if (h.size() >= 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
    if (h == "localhost") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, h.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, h.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

bool HttpClient::CheckRedirect(std::string_view from, std::string_view to, std::string& error) {
    auto scheme = [](std::string_view url) { return Lower(url.substr(0, url.find(':'))); };
    if (scheme(from) == "https" && scheme(to) != "https") {
        // The query is cut off, so its values don't end up in the error text.
        error = "Redirect from HTTPS to " + std::string(to.substr(0, to.find('?'))) + " refused";
        return false;
    }
    return CheckUrl(to, error);
}

// A blank (0x20) becomes "%20". Text that is already escaped is escaped again, "%20" turning into
// "%2520", so pass raw names only.
std::string HttpClient::EscapePath(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            out.push_back(static_cast<char>(c));
        } else if (c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

bool HttpClient::CheckUrl(std::string_view url, std::string& error) {
    detail::EnsureCurl();
    CURLU* u = curl_url();
    std::string text(url);
    // Without flags curl doesn't guess a missing scheme, so a bare host name fails here as
    // malformed.
    CURLUcode rc = curl_url_set(u, CURLUPART_URL, text.c_str(), 0);
    if (rc != CURLUE_OK) {
        error = std::string("Malformed URL: ") + curl_url_strerror(rc);
        curl_url_cleanup(u);
        return false;
    }
    char* scheme = nullptr;
    char* host = nullptr;
    curl_url_get(u, CURLUPART_SCHEME, &scheme, 0);
    curl_url_get(u, CURLUPART_HOST, &host, 0);
    std::string s = scheme ? Lower(scheme) : "";
    std::string h = host ? host : "";
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(u);
    if (s == "https") return true;
    if (s == "http") {
        if (IsLoopbackHost(h) || allowInsecureHttp()) return true;
        error = "Insecure connection not allowed";
        return false;
    }
    error = "Unsupported protocol: " + s;
    return false;
}

}  // namespace engine::net
