/*
 * Checks the code-to-text lookups of HttpStatus, first over a table of known codes and then with
 * codes that have no entry, whose name falls back to the decimal number.
 */
#include <gtest/gtest.h>

#include "engine/net/HttpStatus.h"

using engine::net::HttpStatus;

namespace {

TEST(HttpStatusTest, ReasonPhrasesAndNames) {
    struct Case {
        int code;
        const char* reason;
        const char* name;
    };
    const Case cases[] = {
        {200, "OK", "OK"},
        {206, "Partial Content", "PartialContent"},
        {302, "Found", "Found"},
        {404, "Not Found", "NotFound"},
        {414, "Request-URI Too Long", "RequestUriTooLong"},
        {416, "Requested Range Not Satisfiable", "RequestedRangeNotSatisfiable"},
        {500, "Internal Server Error", "InternalServerError"},
        {503, "Service Unavailable", "ServiceUnavailable"},
        {505, "HTTP Version Not Supported", "HttpVersionNotSupported"},
    };
    for (const Case& c : cases) {
        // EXPECT_EQ lets the loop go on after a mismatch, so one run reports each wrong row; the
        // streamed code tells which row it was.
        EXPECT_EQ(HttpStatus::ReasonPhrase(c.code), c.reason) << c.code;
        EXPECT_EQ(HttpStatus::Name(c.code), c.name) << c.code;
    }
}

TEST(HttpStatusTest, UnknownCodesHaveNoPhraseAndPrintTheirNumber) {
    EXPECT_EQ(HttpStatus::ReasonPhrase(299), "");
    EXPECT_EQ(HttpStatus::Name(299), "299");
    EXPECT_EQ(HttpStatus::Name(0), "0");
}

}  // namespace
