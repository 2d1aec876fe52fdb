/*
 * Tests the main-thread HTTP client through HttpRequest, with a loopback server for the answers
 * and a GameHarness that runs the frames. The usual path is to build a request, Send it, step
 * frames until isDone, then compare the result with what the server recorded. Send alone finishes
 * only requests that fail at once; others need frames to progress. Where a test has both, the
 * server is declared before the harness, so the harness is destroyed first and the server outlives
 * the requests.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/Files.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "testkit/GameHarness.h"
#include "testkit/LoopbackServer.h"

using engine::net::HttpClient;
using engine::net::HttpForm;
using engine::net::HttpRequest;

namespace {

// The transfer runs in real time: frames until the request is done.
bool StepUntilDone(testkit::GameHarness& h, const std::shared_ptr<HttpRequest>& r) {
    // False when the harness gives up waiting, so callers assert on it before they read results.
    return h.WaitUntil([&] { return r->isDone(); });
}

// A port on which nothing listens.
int ClosedPort() {
    // Binding to port 0 lets the kernel choose a free port. The socket never listens and is closed
    // again, so a connection to the returned number is refused.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    socklen_t len = sizeof(addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    int port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

TEST(HttpClientTest, TransportRule) {
    testkit::GameHarness h;
    struct Case {
        const char* url;
        bool allowed;
        bool allowedWhenInsecureOn;
    };
    const Case cases[] = {
        {"https://example.com/a", true, true},
        {"HTTPS://example.com/a", true, true},
        {"http://127.0.0.1:8080/a", true, true},
        {"http://127.45.6.7/a", true, true},
        {"http://localhost/a", true, true},
        {"http://LOCALHOST:99/a", true, true},
        {"http://[::1]:8080/a", true, true},
        {"http://example.com/a", false, true},
        {"http://128.0.0.1/a", false, true},
        {"http://127.0.0.1.example.com/a", false, true},
        {"http://localhost.example.com/a", false, true},
        {"http://[::2]/a", false, true},
        {"ftp://127.0.0.1/a", false, false},
        {"file:///etc/passwd", false, false},
        {"not a url", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(HttpClient::CheckUrl(c.url, why), c.allowed) << c.url;
        // A reason must be given exactly when the address is refused.
        EXPECT_EQ(why.empty(), c.allowed) << c.url;
    }
    std::string why;
    HttpClient::CheckUrl("http://example.com/a", why);
    EXPECT_EQ(why, "Insecure connection not allowed");

    // The switch opens plain HTTP to other hosts and nothing more: ftp, file and malformed
    // addresses stay refused in the second pass.
    HttpClient::set_allowInsecureHttp(true);
    for (const Case& c : cases) {
        std::string ignored;
        EXPECT_EQ(HttpClient::CheckUrl(c.url, ignored), c.allowedWhenInsecureOn) << c.url;
    }
    // An engine reset turns the switch off again.
    h.Restart();
    EXPECT_FALSE(HttpClient::allowInsecureHttp());
}

TEST(HttpClientTest, GetCompletesInALaterFrameWithStatusAndBody) {
    testkit::LoopbackServer server;
    server.Body("/hello", "hello world");
    testkit::GameHarness h;
    auto r = HttpRequest::Get(server.Url("/hello"))->Send();
    // No frame has run since Send, so the request cannot be done yet, however fast the server
    // answers. It counts as active until a later frame completes it.
    EXPECT_FALSE(r->isDone());
    EXPECT_EQ(HttpClient::activeCount(), 1u);
    ASSERT_TRUE(StepUntilDone(h, r));
    EXPECT_EQ(r->result(), HttpRequest::Result::Success);
    EXPECT_FALSE(r->isNetworkError());
    EXPECT_FALSE(r->isHttpError());
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_EQ(r->text(), "hello world");
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->downloadedBytes(), 11u);
    EXPECT_EQ(r->GetResponseHeader("content-length"), "11");
    // The client has let go of the finished request; `r` keeps the object alive for the checks.
    EXPECT_EQ(HttpClient::activeCount(), 0u);
    ASSERT_EQ(server.requestsTo("/hello").size(), 1u);
    EXPECT_EQ(server.requestsTo("/hello")[0].method, "GET");
}

TEST(HttpClientTest, ErrorStatusesAreHttpErrorsWithTheStatusLine) {
    testkit::LoopbackServer server;
    server.Body("/missing", "nothing here", 404);
    server.Body("/broken", "oops", 500);
    testkit::GameHarness h;
    struct Case {
        const char* path;
        long code;
        const char* error;
        const char* body;
    };
    // "/unrouted" was never registered, so its row relies on the server's own 404 answer. The
    // error text is the whole status line, while the body stays readable through text().
    const Case cases[] = {
        {"/missing", 404, "HTTP/1.1 404 Not Found", "nothing here"},
        {"/broken", 500, "HTTP/1.1 500 Internal Server Error", "oops"},
        {"/unrouted", 404, "HTTP/1.1 404 Not Found", "not found"},
    };
    for (const Case& c : cases) {
        auto r = HttpRequest::Get(server.Url(c.path))->Send();
        ASSERT_TRUE(StepUntilDone(h, r)) << c.path;
        EXPECT_TRUE(r->isHttpError()) << c.path;
        EXPECT_FALSE(r->isNetworkError()) << c.path;
        EXPECT_EQ(r->responseCode(), c.code) << c.path;
        EXPECT_EQ(r->error(), c.error) << c.path;
        EXPECT_EQ(r->text(), c.body) << c.path;
    }
}

TEST(HttpClientTest, NoAnswerOrACutBodyIsANetworkError) {
    testkit::LoopbackServer server;
    testkit::LoopbackRoute cut;
    cut.body = std::make_shared<std::string>(100000, 'x');
    // The server promises 100000 bytes and drops the connection after 5000.
    cut.cutAfter = 5000;
    cut.blockSize = 1000;
    server.Route("/cut", cut);
    testkit::GameHarness h;

    auto refused = HttpRequest::Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x")->Send();
    ASSERT_TRUE(StepUntilDone(h, refused));
    EXPECT_TRUE(refused->isNetworkError());
    EXPECT_FALSE(refused->isHttpError());
    // Nothing answered, so there is no status; 0 sets this apart from an HTTP error.
    EXPECT_EQ(refused->responseCode(), 0);
    EXPECT_FALSE(refused->error().empty());

    auto broken = HttpRequest::Get(server.Url("/cut"))->Send();
    ASSERT_TRUE(StepUntilDone(h, broken));
    EXPECT_TRUE(broken->isNetworkError());
    // Bytes received before the cut stay counted even though the request failed.
    EXPECT_EQ(broken->downloadedBytes(), 5000u);
}

TEST(HttpClientTest, TimeOutEndsASlowRequest) {
    testkit::LoopbackServer server;
    testkit::LoopbackRoute slow;
    slow.body = std::make_shared<std::string>(4000, 's');
    slow.blockSize = 1000;
    // Four blocks with 400 ms between them take over a second, far beyond the 150 ms time-out set
    // below.
    slow.pauseMs = 400;
    server.Route("/slow", slow);
    testkit::GameHarness h;
    auto r = HttpRequest::Get(server.Url("/slow"));
    // Set between Get and Send, which is why this test does not chain the two calls.
    r->set_timeout(150);
    r->Send();
    ASSERT_TRUE(StepUntilDone(h, r));
    EXPECT_TRUE(r->isNetworkError());
    EXPECT_LT(r->downloadedBytes(), 4000u);
}

TEST(HttpClientTest, RefusedTransportFailsAtOnceWithoutARequest) {
    testkit::GameHarness h;
    auto r = HttpRequest::Get("http://example.invalid/file")->Send();
    // Checked without stepping a frame: a refused address completes inside Send and never becomes
    // active.
    EXPECT_TRUE(r->isDone());
    EXPECT_TRUE(r->isNetworkError());
    EXPECT_EQ(r->error(), "Insecure connection not allowed");
    EXPECT_EQ(HttpClient::activeCount(), 0u);
}

TEST(HttpClientTest, GetIntoAFileWritesTheBody) {
    std::string body;
    // Since 7 is odd, i * 7 runs through all 256 byte values, zero bytes and line ends included. A
    // body treated as text or cut at a zero byte would not match.
    for (int i = 0; i < 50000; ++i) body += static_cast<char>(i * 7);
    testkit::LoopbackServer server;
    server.Body("/data.bin", body);
    server.Body("/gone", "the error page", 404);
    testkit::GameHarness h;
    std::string path = h.persistentPath() + "/data.bin";
    // The new body is 50000 bytes. If the file were not truncated, 40000 of these old bytes would
    // remain at its end and the comparison would fail.
    engine::FileUtil::WriteText(path, std::string(90000, 'o'));  // older, longer content

    auto r = HttpRequest::GetToFile(server.Url("/data.bin"), path)->Send();
    ASSERT_TRUE(StepUntilDone(h, r));
    EXPECT_EQ(r->result(), HttpRequest::Result::Success);
    EXPECT_EQ(r->text(), "");
    auto bytes = engine::FileUtil::ReadBytes(path);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), body);

    // An error answer's body lands in the file too, and the request is an HTTP error.
    std::string errorPath = h.persistentPath() + "/gone.bin";
    auto e = HttpRequest::GetToFile(server.Url("/gone"), errorPath)->Send();
    ASSERT_TRUE(StepUntilDone(h, e));
    EXPECT_TRUE(e->isHttpError());
    EXPECT_EQ(engine::FileUtil::ReadText(errorPath).value_or(""), "the error page");

    // A file that cannot be created fails at once.
    auto bad = HttpRequest::GetToFile(server.Url("/data.bin"), h.persistentPath() + "/no/such/folder/x")->Send();
    // The file is opened within Send, so the failure is known before any frame runs, and its text
    // names the path.
    EXPECT_TRUE(bad->isDone());
    EXPECT_TRUE(bad->isNetworkError());
    EXPECT_NE(bad->error().find("no/such/folder/x"), std::string::npos);
}

TEST(HttpClientTest, FormPostSendsEncodedFieldsInOrder) {
    testkit::LoopbackServer server;
    server.Body("/form", "thanks");
    testkit::GameHarness h;
    // The values cover the encoding's special cases: ';', '&' and '=' must be escaped inside a
    // value, a blank becomes '+', an empty value keeps its "empty=", and the two UTF-8 bytes of
    // one character are escaped singly as %C3%A9.
    HttpForm form = {{"pack_id", "100200"}, {"names", "a;b;"}, {"text", "x y&z=1"}, {"empty", ""}, {"utf", "\xc3\xa9"}};
    EXPECT_EQ(HttpRequest::EncodeForm(form), "pack_id=100200&names=a%3Bb%3B&text=x+y%26z%3D1&empty=&utf=%C3%A9");
    auto r = HttpRequest::PostForm(server.Url("/form"), form)->Send();
    ASSERT_TRUE(StepUntilDone(h, r));
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_EQ(r->text(), "thanks");
    auto got = server.requestsTo("/form");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "POST");
    EXPECT_EQ(got[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    // The server has decoded the fields again, so this compares a full round trip, including their
    // order.
    EXPECT_EQ(got[0].fields, form);
}

TEST(HttpClientTest, RawPostSendsTheBodyAndHeadersAsGiven) {
    testkit::LoopbackServer server;
    server.Body("/json", "{}");
    testkit::GameHarness h;
    std::string body = "{\"a\":1,\"b\":\"x y\"}";
    auto r = HttpRequest::Post(server.Url("/json"), body, {{"Content-Type", "application/json"}, {"charset", "utf-8"}});
    r->Send();
    ASSERT_TRUE(StepUntilDone(h, r));
    auto got = server.requestsTo("/json");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].body, body);
    EXPECT_EQ(got[0].Header("Content-Type"), "application/json");
    EXPECT_EQ(got[0].Header("charset"), "utf-8");
    // The length is that of the raw body, 17 bytes here, with no encoding applied to the quotes or
    // the blank.
    EXPECT_EQ(got[0].Header("Content-Length"), std::to_string(body.size()));

    // Without a content type the body is not labelled as a form.
    auto plain = HttpRequest::Post(server.Url("/json"), "a=1")->Send();
    ASSERT_TRUE(StepUntilDone(h, plain));
    got = server.requestsTo("/json");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].body, "a=1");
    // libcurl labels a POST as "application/x-www-form-urlencoded" by default, so the client has
    // to suppress that header when the caller gave none.
    EXPECT_FALSE(got[1].HasHeader("Content-Type"));
}

TEST(HttpClientTest, AbortAndEngineResetEndRequestsInFlight) {
    testkit::LoopbackServer server;
    testkit::LoopbackRoute slow;
    // 100 blocks with 50 ms between them take about five seconds, so both requests below are still
    // in flight when they are ended.
    slow.body = std::make_shared<std::string>(100000, 's');
    slow.blockSize = 1000;
    slow.pauseMs = 50;
    server.Route("/slow", slow);
    testkit::GameHarness h;

    auto r = HttpRequest::Get(server.Url("/slow"))->Send();
    int handlerCalls = 0;
    r->AddCompleted([&](engine::AsyncOperation&) { ++handlerCalls; });
    h.Step(3);
    r->Abort();
    // No frame runs between Abort and these checks: the abort completes the request and calls its
    // handlers before it returns.
    EXPECT_TRUE(r->isDone());
    EXPECT_TRUE(r->isNetworkError());
    EXPECT_EQ(r->error(), "Request aborted");
    EXPECT_EQ(handlerCalls, 1);
    r->Abort();  // a second abort does nothing
    EXPECT_EQ(handlerCalls, 1);
    EXPECT_EQ(HttpClient::activeCount(), 0u);

    auto second = HttpRequest::Get(server.Url("/slow"))->Send();
    h.Step(2);
    // Restarting the engine ends the request as Abort would. The test's own shared pointer keeps
    // `second` readable afterwards.
    h.Restart();
    EXPECT_TRUE(second->isDone());
    EXPECT_EQ(second->error(), "Request aborted");
    EXPECT_EQ(HttpClient::activeCount(), 0u);
}

// A routine waits for a request by co_await.
class Fetcher : public engine::Behaviour {
public:
    std::string url;
    std::string got;
    bool done = false;
    void Start() override { StartCoroutine(Fetch()); }
    engine::Routine Fetch() {
        auto r = HttpRequest::Get(url)->Send();
        // The routine is suspended here until the request completes. `r` is a local of the routine
        // and so keeps the request alive meanwhile, and the body can be read on resuming.
        co_await std::static_pointer_cast<engine::AsyncOperation>(r);
        got = r->text();
        done = true;
    }
};

TEST(HttpClientTest, RoutinesAwaitRequests) {
    testkit::LoopbackServer server;
    server.Body("/r", "routine body");
    testkit::GameHarness h;
    auto* f = engine::GameObject::Create("fetcher")->AddComponent<Fetcher>();
    // The address is set after AddComponent, so this depends on Start running in a later frame; if
    // it ran while the component was being added, Fetch would see an empty url.
    f->url = server.Url("/r");
    ASSERT_TRUE(h.WaitUntil([&] { return f->done; }));
    EXPECT_EQ(f->got, "routine body");
}

}  // namespace
