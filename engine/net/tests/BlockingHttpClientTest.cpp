/*
 * Runs BlockingHttpClient::Get against a loopback server, or a socket that stays mute, and checks
 * the outcome, the status and the bytes handed to the callbacks. Most of the tests go through
 * Fetch, which records what the callbacks saw in a Collected; the others pass their own handlers
 * to stop, delay or abort a transfer. The timing tests use real sleeps, so their pauses and
 * time-outs must keep their distance from each other.
 */
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/net/BlockingHttpClient.h"
#include "engine/net/HttpClient.h"
#include "testkit/LoopbackServer.h"

using engine::net::BlockingHttpClient;
using engine::net::BlockingHttpRequest;
using engine::net::BlockingHttpResponse;
using Outcome = engine::net::BlockingHttpResponse::Outcome;

namespace {

// Test bytes that depend on their position. The i / 7 term keeps the data from simply repeating
// every 256 bytes, so a lost, doubled or swapped block shows up in a comparison. For i = 7 the sum
// is 917 + 1 = 918, stored as 150.
std::string Pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + i / 7) & 0xff);
    return s;
}

struct Collected {
    std::vector<long> statuses;
    std::string body;
    size_t largestBlock = 0;
    size_t blocks = 0;
};

// Adds to `c` without clearing it, so a second fetch into the same Collected appends to the first
// one's results. With `acceptStatus` false the status is still recorded before the body is
// refused.
BlockingHttpResponse Fetch(const BlockingHttpRequest& request, Collected& c, bool acceptStatus = true) {
    return BlockingHttpClient::Get(
        request,
        [&](long status) {
            c.statuses.push_back(status);
            return acceptStatus;
        },
        [&](std::span<const uint8_t> block) {
            c.body.append(reinterpret_cast<const char*>(block.data()), block.size());
            c.largestBlock = std::max(c.largestBlock, block.size());
            ++c.blocks;
            return true;
        });
}

// A listening socket that never answers: connections are accepted by the kernel and then wait.
class SilentListener {
public:
    // The address is zero-initialised, so the port passed to bind is 0 and the kernel picks a free
    // one; getsockname then reads back which. Nothing ever calls accept, yet clients can connect
    // because the kernel completes connections for the backlog.
    SilentListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        ::listen(fd_, 8);
        socklen_t len = sizeof(addr);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    ~SilentListener() { ::close(fd_); }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/x"; }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST(BlockingHttpClientTest, WholeBodyInBlocksWithoutKeepAlive) {
    const std::string body = Pattern(300000);
    testkit::LoopbackServer server;
    server.Body("/pkg", body);
    Collected c;
    BlockingHttpRequest req{server.Url("/pkg")};
    auto res = Fetch(req, c);
    EXPECT_EQ(res.outcome, Outcome::Completed);
    EXPECT_EQ(res.status, 200);
    EXPECT_TRUE(res.headersReceived);
    EXPECT_EQ(res.bodyBytes, body.size());
    EXPECT_EQ(c.statuses, std::vector<long>{200});
    EXPECT_TRUE(c.body == body);
    // With blocks of at most 8192 bytes, the 300000 bytes need 37 or more calls of the block
    // handler.
    EXPECT_LE(c.largestBlock, 8192u);
    auto got = server.requestsTo("/pkg");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].Header("Connection"), "close");
    EXPECT_FALSE(got[0].HasHeader("Range"));
}

TEST(BlockingHttpClientTest, RangeFromAnOffset) {
    const std::string body = Pattern(50000);
    testkit::LoopbackServer server;
    server.Body("/pkg", body);
    testkit::LoopbackRoute ignoring;
    ignoring.body = std::make_shared<std::string>(body);
    // This route sends the whole body with a 200 even when the request carries a Range header.
    ignoring.honourRange = false;
    server.Route("/norange", ignoring);

    Collected c;
    BlockingHttpRequest req{server.Url("/pkg")};
    req.rangeFrom = 12345;
    auto res = Fetch(req, c);
    EXPECT_EQ(res.outcome, Outcome::Completed);
    EXPECT_EQ(res.status, 206);
    // 50000 bytes from offset 12345 leave 37655, and the first one delivered must be byte 12345
    // itself.
    EXPECT_TRUE(c.body == body.substr(12345));
    ASSERT_EQ(server.requestsTo("/pkg").size(), 1u);
    EXPECT_EQ(server.requestsTo("/pkg")[0].Header("Range"), "bytes=12345-");

    // A server that ignores the range answers 200 with everything; the caller sees that status.
    Collected all;
    // Only the address changes; rangeFrom is still 12345, so this request asks for a range as
    // well. A caller that resumes a file must look at the status before appending, since 200 means
    // the body starts at byte 0.
    req.url = server.Url("/norange");
    res = Fetch(req, all);
    EXPECT_EQ(res.status, 200);
    EXPECT_TRUE(all.body == body);
}

TEST(BlockingHttpClientTest, StatusHandlerCanRefuseTheBody) {
    testkit::LoopbackServer server;
    server.Body("/missing", std::string(20000, 'e'), 404);
    Collected c;
    auto res = Fetch(BlockingHttpRequest{server.Url("/missing")}, c, false);
    EXPECT_EQ(res.outcome, Outcome::Stopped);
    EXPECT_EQ(res.status, 404);
    EXPECT_EQ(res.reason(), "Not Found");
    EXPECT_EQ(c.statuses, std::vector<long>{404});
    // The status handler runs before any body byte is passed on, so refusing there keeps the whole
    // 20000-byte error page away from the block handler.
    EXPECT_EQ(c.blocks, 0u);
}

TEST(BlockingHttpClientTest, BlockHandlerCanStop) {
    testkit::LoopbackServer server;
    server.Body("/pkg", Pattern(100000));
    size_t seen = 0;
    auto res = BlockingHttpClient::Get(
        BlockingHttpRequest{server.Url("/pkg")}, nullptr, [&](std::span<const uint8_t> b) {
            seen += b.size();
            // Returns false on the first block that brings the total to 20000 or more. That block
            // is already counted, so `seen` ends at or a little above the limit.
            return seen < 20000;
        });
    EXPECT_EQ(res.outcome, Outcome::Stopped);
    EXPECT_GE(seen, 20000u);
    EXPECT_LT(seen, 100000u);
}

TEST(BlockingHttpClientTest, FailuresBeforeAndDuringTheBody) {
    testkit::LoopbackServer server;
    testkit::LoopbackRoute cut;
    cut.body = std::make_shared<std::string>(Pattern(100000));
    // The connection drops after three blocks of 10000, while 70000 bytes are still owed.
    cut.cutAfter = 30000;
    cut.blockSize = 10000;
    server.Route("/cut", cut);

    Collected c;
    auto res = Fetch(BlockingHttpRequest{server.Url("/cut")}, c);
    EXPECT_EQ(res.outcome, Outcome::NetworkError);
    EXPECT_TRUE(res.headersReceived);
    EXPECT_EQ(res.status, 200);
    // Bytes that arrived before the cut have been delivered. A completed-looking status of 200 is
    // therefore no proof of a whole body; only the outcome tells.
    EXPECT_EQ(c.body.size(), 30000u);
    EXPECT_FALSE(res.error.empty());

    SilentListener silent;
    Collected none;
    BlockingHttpRequest slowHeaders{silent.Url()};
    slowHeaders.timeoutMs = 200;
    res = Fetch(slowHeaders, none);
    EXPECT_EQ(res.outcome, Outcome::NetworkError);
    // The connection itself succeeds here, so this separates "connected but no answer" from the
    // cut body above, where the headers had come.
    EXPECT_FALSE(res.headersReceived);
    EXPECT_EQ(res.error, "The operation has timed out");
    EXPECT_TRUE(none.statuses.empty());
}

TEST(BlockingHttpClientTest, StalledBodyTimesOutButAPausedConsumerDoesNot) {
    testkit::LoopbackServer server;
    testkit::LoopbackRoute stall;
    stall.body = std::make_shared<std::string>(Pattern(30000));
    stall.blockSize = 10000;
    // The pause between blocks is four times the 150 ms time-out used below, so the transfer runs
    // into it before the third block.
    stall.pauseMs = 600;
    server.Route("/stall", stall);
    server.Body("/quick", Pattern(30000));

    Collected c;
    BlockingHttpRequest req{server.Url("/stall")};
    req.timeoutMs = 150;
    auto res = Fetch(req, c);
    EXPECT_EQ(res.outcome, Outcome::NetworkError);
    EXPECT_EQ(res.error, "The operation has timed out");
    EXPECT_LT(c.body.size(), 30000u);

    // The consumer holding a block for longer than the time-out is not a stall.
    BlockingHttpRequest quick{server.Url("/quick")};
    quick.timeoutMs = 150;
    bool first = true;
    std::string body;
    res = BlockingHttpClient::Get(quick, nullptr, [&](std::span<const uint8_t> b) {
        // Sleeps on the first block only, for 400 ms against a time-out of 150 ms. Time spent
        // inside the handler must not count as silence from the server.
        if (first) std::this_thread::sleep_for(std::chrono::milliseconds(400));
        first = false;
        body.append(reinterpret_cast<const char*>(b.data()), b.size());
        return true;
    });
    EXPECT_EQ(res.outcome, Outcome::Completed);
    EXPECT_EQ(body.size(), 30000u);
}

TEST(BlockingHttpClientTest, AbortFlagEndsASlowTransferSoon) {
    testkit::LoopbackServer server;
    testkit::LoopbackRoute slow;
    slow.body = std::make_shared<std::string>(Pattern(200000));
    slow.blockSize = 1000;
    slow.pauseMs = 100;
    server.Route("/slow", slow);

    std::atomic<bool> abort{false};
    BlockingHttpRequest req{server.Url("/slow")};
    // The request holds only a pointer to the flag, so the flag has to outlive the transfer; the
    // join below ensures that.
    req.abort = &abort;
    BlockingHttpResponse res;
    // `res` is written on the worker thread and may be read only after the join.
    std::thread worker([&] { res = BlockingHttpClient::Get(req, nullptr, nullptr); });
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    abort = true;
    worker.join();
    // Unaborted, the body would take 20 seconds.
    EXPECT_EQ(res.outcome, Outcome::Aborted);
    // By the time the flag is set, 250 ms in, only a few blocks of 1000 have been sent. The bound
    // of 20000 bytes leaves about two seconds for the abort to be noticed.
    EXPECT_LT(res.bodyBytes, 20000u);
}

TEST(BlockingHttpClientTest, TransportRuleAndMalformedUrls) {
    Collected c;
    // Names under .invalid never resolve, so an attempt to connect would show as a network error
    // instead of Refused.
    auto res = Fetch(BlockingHttpRequest{"http://example.invalid/pkg.zip"}, c);
    EXPECT_EQ(res.outcome, Outcome::Refused);
    EXPECT_EQ(res.error, "Insecure connection not allowed");
    res = Fetch(BlockingHttpRequest{"::not a url::"}, c);
    EXPECT_EQ(res.outcome, Outcome::Refused);
    EXPECT_TRUE(c.statuses.empty());
}

}  // namespace
