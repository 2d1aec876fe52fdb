// Certificates are verified: a server whose certificate nobody vouches for gets no request.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>

#include "engine/net/BlockingHttpClient.h"
#include "engine/net/HttpRequest.h"
#include "testkit/GameHarness.h"
#include "testkit/LoopbackServer.h"

namespace {

// Owns a temporary folder with a fresh key and certificate, and deletes it with its contents at
// the end of the test. `made` tells whether the files can be used.
class SelfSigned {
public:
    SelfSigned() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zirvel-cert-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so it needs a writable buffer and not a literal.
        dir = ::mkdtemp(pattern.data());
        std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
                          "-addext subjectAltName=IP:127.0.0.1 -keyout " +
                          dir + "/key.pem -out " + dir + "/cert.pem >/dev/null 2>&1";
        made = std::system(cmd.c_str()) == 0;
    }
    ~SelfSigned() { std::filesystem::remove_all(dir); }
    std::string dir;
    bool made = false;
};

TEST(CertificateTest, UntrustedCertificatesAreRefusedByBothClients) {
    SelfSigned cert;
    ASSERT_TRUE(cert.made) << "openssl could not make a certificate";
    testkit::LoopbackServer server(cert.dir + "/cert.pem", cert.dir + "/key.pem");
    server.Body("/secret", "should not be fetched");
    // Confirms that the server really speaks TLS; over plain HTTP the checks below would not
    // concern certificates.
    ASSERT_EQ(server.Url("/secret").rfind("https://127.0.0.1:", 0), 0u);

    engine::net::BlockingHttpRequest req{server.Url("/secret")};
    auto res = engine::net::BlockingHttpClient::Get(req, nullptr, nullptr);
    EXPECT_EQ(res.outcome, engine::net::BlockingHttpResponse::Outcome::NetworkError);
    EXPECT_FALSE(res.headersReceived);
    EXPECT_NE(res.error.find("certificate"), std::string::npos) << res.error;

    testkit::GameHarness h;
    auto r = engine::net::HttpRequest::Get(server.Url("/secret"))->Send();
    ASSERT_TRUE(h.WaitUntil([&] { return r->isDone(); }));
    EXPECT_TRUE(r->isNetworkError());
    EXPECT_NE(r->error().find("certificate"), std::string::npos) << r->error();
    // The handshake fails before a request is written, so neither client may have left one on the
    // server.
    EXPECT_EQ(server.requestCount(), 0u);
}

}  // namespace
