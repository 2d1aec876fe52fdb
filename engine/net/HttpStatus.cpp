/*
 * Translates numeric HTTP status codes into text by searching one constant table. Both public
 * functions go through the same lookup and differ only in the column they return and in what an
 * unlisted code becomes: an empty phrase in one, the number as text in the other. Nothing here is
 * modified after start-up, so calls need no order and no locking.
 */
#include "engine/net/HttpStatus.h"

namespace engine::net {

namespace {

// Both strings point to literals, which live as long as the program, so a row can be handed out by
// pointer and its texts kept without copying.
struct StatusText {
    int code;
    const char* reason;
    const char* name;
};

// The name form is not always the reason phrase without blanks ("Request-URI Too Long" is
// RequestUriTooLong), so both are listed.
constexpr StatusText kStatuses[] = {
    {100, "Continue", "Continue"},
    {101, "Switching Protocols", "SwitchingProtocols"},
    {200, "OK", "OK"},
    {201, "Created", "Created"},
    {202, "Accepted", "Accepted"},
    {203, "Non-Authoritative Information", "NonAuthoritativeInformation"},
    {204, "No Content", "NoContent"},
    {205, "Reset Content", "ResetContent"},
    {206, "Partial Content", "PartialContent"},
    {300, "Multiple Choices", "MultipleChoices"},
    {301, "Moved Permanently", "MovedPermanently"},
    {302, "Found", "Found"},
    {303, "See Other", "SeeOther"},
    {304, "Not Modified", "NotModified"},
    {305, "Use Proxy", "UseProxy"},
    {307, "Temporary Redirect", "TemporaryRedirect"},
    {308, "Permanent Redirect", "PermanentRedirect"},
    {400, "Bad Request", "BadRequest"},
    {401, "Unauthorized", "Unauthorized"},
    {402, "Payment Required", "PaymentRequired"},
    {403, "Forbidden", "Forbidden"},
    {404, "Not Found", "NotFound"},
    {405, "Method Not Allowed", "MethodNotAllowed"},
    {406, "Not Acceptable", "NotAcceptable"},
    {407, "Proxy Authentication Required", "ProxyAuthenticationRequired"},
    {408, "Request Timeout", "RequestTimeout"},
    {409, "Conflict", "Conflict"},
    {410, "Gone", "Gone"},
    {411, "Length Required", "LengthRequired"},
    {412, "Precondition Failed", "PreconditionFailed"},
    {413, "Request Entity Too Large", "RequestEntityTooLarge"},
    {414, "Request-URI Too Long", "RequestUriTooLong"},
    {415, "Unsupported Media Type", "UnsupportedMediaType"},
    {416, "Requested Range Not Satisfiable", "RequestedRangeNotSatisfiable"},
    {417, "Expectation Failed", "ExpectationFailed"},
    {426, "Upgrade Required", "UpgradeRequired"},
    {429, "Too Many Requests", "TooManyRequests"},
    {500, "Internal Server Error", "InternalServerError"},
    {501, "Not Implemented", "NotImplemented"},
    {502, "Bad Gateway", "BadGateway"},
    {503, "Service Unavailable", "ServiceUnavailable"},
    {504, "Gateway Timeout", "GatewayTimeout"},
    {505, "HTTP Version Not Supported", "HttpVersionNotSupported"},
};

// Linear scan by exact code, so the order of the rows does not matter; with duplicate codes the
// first row would win. The result points into the static table and must not be freed.
const StatusText* Find(int code) {
    for (const StatusText& s : kStatuses)
        if (s.code == code) return &s;
    // Codes without a row end here, for example 306 or 418. Both callers must test for null before
    // reading a column.
    return nullptr;
}

}  // namespace

// The view refers to a string literal, so a caller may keep it after the call. 414 gives
// "Request-URI Too Long", 418 gives "".
std::string_view HttpStatus::ReasonPhrase(int code) {
    const StatusText* s = Find(code);
    return s ? s->reason : "";
}

// 414 gives "RequestUriTooLong" and 418 gives "418", so the result is never empty.
std::string HttpStatus::Name(int code) {
    const StatusText* s = Find(code);
    return s ? std::string(s->name) : std::to_string(code);
}

}  // namespace engine::net
