/*
 * Holds the libcurl steps that surround a transfer: process-wide initialisation, the options put
 * on an easy handle, the redirect check on received headers, and the choice of an error text. The
 * only state kept here is the once flag; the rest works on the handle passed in.
 */
#include "engine/net/internal/CurlSupport.h"

#include <mutex>

#include "engine/net/HttpClient.h"

namespace engine::net::detail {

void EnsureCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void ApplyCommonOptions(CURL* easy) {
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Plain HTTP after a redirect is allowed only when it is allowed at all: a loopback URL
    // must not bounce to a plain-text address elsewhere.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, HttpClient::allowInsecureHttp() ? "http,https" : "https");
    // The redirect schemes above are read from the switch when this runs, so changing it later
    // does not affect a handle already set up.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 32L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
}

bool CheckRedirect(CURL* easy, std::string& error) {
    long code = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    // 301 / 100 is 3 and goes on to the address check; 200 or 404 passes at once.
    if (code / 100 != 3) return true;
    char* next = nullptr;
    char* current = nullptr;
    curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &next);
    curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &current);
    if (next == nullptr || current == nullptr) return true;
    return HttpClient::CheckRedirect(current, next, error);
}

std::string TransferError(CURLcode code, const char* errorBuffer) {
    if (errorBuffer != nullptr && errorBuffer[0] != '\0') return errorBuffer;
    return curl_easy_strerror(code);
}

}  // namespace engine::net::detail
