#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SystemInfo.h"
#include "resources/CollectingData.h"
#include "resources/ResourceManager.h"
#include "resources/tests/BundleFixture.h"
#include "testkit/LoopbackServer.h"

namespace {

using zirvel::CollectingData;

class CollectingDataTest : public bundletest::BundleFixture {
protected:
    void SetUp() override {
        bundletest::BundleFixture::SetUp();
        CollectingData::Register();
        server.Body("/api/v1/game/resources", "ok");
        Leaf("s").Links("a", {bundletest::JsonPath("s")});
        Start();
        collector = engine::GameObject::Create("collector")->AddComponent<CollectingData>();
        collector->url = server.Url("/api/v1/game/resources");
        collector->pack_id = "123456";
        collector->version = "1.2.3";
        collector->SetLevelId(7);
    }
    // Frames until the server has `count` reports and nothing is in flight.
    bool WaitFor(size_t count) {
        return harness->WaitUntil(
            [&] {
                return server.requestCount() >= count && collector->inFlight() == 0;
            });
    }
    void LoadA() {
        res->Load(bundletest::LinkPath("a"), nullptr);
        ASSERT_TRUE(RunUntilIdle());
    }

    testkit::LoopbackServer server;
    CollectingData* collector = nullptr;
};

TEST_F(CollectingDataTest, OneReportPerBundlePerRunWithTheFormFields) {
    collector->isOpen = true;
    LoadA();
    ASSERT_TRUE(WaitFor(2));
    res->Unload(bundletest::LinkPath("a"));
    res->UnloadUnusedBundle(true);
    LoadA();
    ASSERT_EQ(OpenCount(bundletest::LinkPath("a")), 2);
    for (int i = 0; i < 20; ++i) harness->Step();
    auto reqs = server.requestsTo("/api/v1/game/resources");
    ASSERT_EQ(reqs.size(), 2u);
    const std::string aName = BundleName(bundletest::LinkPath("a"));
    const std::string sName = BundleName(bundletest::JsonPath("s"));
    const testkit::CapturedRequest* a = nullptr;
    const testkit::CapturedRequest* s = nullptr;
    for (const auto& r : reqs) (r.Field("bundle_path") == aName ? a : s) = &r;
    ASSERT_NE(a, nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Field("bundle_path"), sName);
    EXPECT_EQ(a->method, "POST");
    EXPECT_EQ(a->Field("pack_id"), "123456");
    EXPECT_EQ(a->Field("version"), "1.2.3");
    EXPECT_EQ(a->Field("identifier"), engine::SystemInfo::deviceUniqueIdentifier());
    EXPECT_EQ(a->Field("user_id"), "");
    EXPECT_EQ(a->Field("init_ime"), collector->initTime);
    EXPECT_FALSE(a->Field("send_time").empty());
    EXPECT_GE(std::stoll(a->Field("send_time")), std::stoll(collector->initTime));
    EXPECT_EQ(a->Field("level_id"), "7");
    EXPECT_EQ(a->Field("all_asset_names"), bundletest::LinkPath("a") + ";");
    EXPECT_EQ(a->Field("all_dependencies"), sName + ";");
    EXPECT_EQ(s->Field("all_dependencies"), "");
    EXPECT_EQ(a->Field("file_size"), "0");
    EXPECT_EQ(a->Field("scene_temp_id"), "-1");
    EXPECT_EQ(a->Field("device"), "android");
    EXPECT_EQ(collector->bundlePathDic.size(), 2u);
}

TEST_F(CollectingDataTest, OffSendsNothing) {
    LoadA();
    for (int i = 0; i < 20; ++i) harness->Step();
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_TRUE(collector->bundlePathDic.empty());
}

TEST_F(CollectingDataTest, RefusedTransportIsDroppedAndStaysReported) {
    collector->isOpen = true;
    collector->url = "http://collector.invalid/api/v1/game/resources";
    LoadA();
    for (int i = 0; i < 5; ++i) harness->Step();
    EXPECT_EQ(collector->inFlight(), 0u);
    EXPECT_EQ(collector->bundlePathDic.size(), 2u);
    EXPECT_EQ(server.requestCount(), 0u);
}

}  // namespace

namespace {

// The senders nothing in the game calls: their requests, their log lines, and a body that never
// reaches the log.
TEST_F(CollectingDataTest, TheOtherSendersPostWhatTheyAreGiven) {
    server.Body("/json", "accepted");
    server.Body("/form", "thanks");
    collector->RequestWithJson(server.Url("/json"), R"({"secret":"s3cr3t"})");
    collector->RequestWithCustomHeader(server.Url("/form"), {{"k", "v w"}});
    ASSERT_TRUE(harness->WaitUntil(
        [&] {
            return harness->log().Contains("SendWithWebRequestWithJson result=accepted") &&
                   harness->log().Contains("SendWithCustomHeader response:thanks");
        }));
    auto json = server.requestsTo("/json");
    ASSERT_EQ(json.size(), 1u);
    EXPECT_EQ(json[0].body, R"({"secret":"s3cr3t"})");
    EXPECT_EQ(json[0].Header("Content-Type"), "application/json");
    auto form = server.requestsTo("/form");
    ASSERT_EQ(form.size(), 1u);
    EXPECT_EQ(form[0].body, "k=v+w");
    EXPECT_EQ(form[0].Header("charset"), "utf-8");
    EXPECT_TRUE(harness->log().Contains("SendWithCustomHeader url=" + server.Url("/form")));
    EXPECT_FALSE(harness->log().Contains("s3cr3t"));
    EXPECT_EQ(CollectingData::AppContentPath(), engine::Application::streamingAssetsPath() + "/");
}

}  // namespace
