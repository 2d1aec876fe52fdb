#pragma once
// libcurl set-up shared by the two HTTP clients (not part of the module's interface).

#include <curl/curl.h>

#include <string>
#include <string_view>

namespace engine::net::detail {

// curl_global_init, once per process, from whichever thread comes first.
void EnsureCurl();

// Options every transfer of ours uses: certificates and host names verified, only HTTP and
// HTTPS, redirects followed only to schemes the transport rule allows (plain HTTP only while
// allowInsecureHttp is on, and never after HTTPS: see CheckRedirect), no signals (the download
// worker runs transfers off the main thread).
void ApplyCommonOptions(CURL* easy);

// At the end of an answer's headers: false (with the reason) when the answer redirects from an
// HTTPS address to a plain HTTP one, which is never followed.
bool CheckRedirect(CURL* easy, std::string& error);

// The text of a failed transfer: curl's detailed message when it left one, else its code's.
std::string TransferError(CURLcode code, const char* errorBuffer);

}  // namespace engine::net::detail
