// The serial download queue over the main thread's HTTP client and a loopback server.
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "resources/DownloadManager.h"
#include "resources/UpdateFolders.h"
#include "resources/tests/UpdateTestSupport.h"

using namespace updatetest;
using zirvel::DownloadManager;
using zirvel::HttpDownLoad;

namespace {

class DownloadQueueTest : public ::testing::Test {
protected:
    testkit::LoopbackServer server;
    testkit::GameHarness h;
    DownloadManager* manager = nullptr;
    std::vector<std::string> succeeded;
    std::vector<std::string> failed;

    void SetUp() override {
        manager = engine::GameObject::Create("GameZirvel")->AddComponent<DownloadManager>();
        manager->RegisterDownloadCallbacks([this](HttpDownLoad& d) { succeeded.push_back(d.key); },
                                           [this](HttpDownLoad& d) { failed.push_back(d.key); },
                                           [](HttpDownLoad&) { ADD_FAILURE() << "progress is never raised"; });
    }

    std::string Cache(const std::string& rel) const { return h.persistentPath() + "/" + rel; }
    bool Idle() const { return manager->_downloadFiles.empty(); }
};

TEST_F(DownloadQueueTest, TemporaryNameAndPlacement) {
    server.Body("/ab/x/y.ab", "bundle bytes");
    WriteFile(Cache("ab/x/y.ab"), "an older, longer bundle file");
    manager->DownloadFile(server.Url("/ab/x/y.ab"), "ab/x/y.ab", "ab/x/y.ab");
    const HttpDownLoad& d = *manager->_downloadFiles.at(0);
    EXPECT_EQ(d.key, "ab/x/y.ab");
    EXPECT_EQ(d.filePath, h.persistentPath() + "/ab/x/y.ab");
    EXPECT_EQ(d.tempPath, h.persistentPath() + "/Temp/ab_x_y.ab");
    EXPECT_EQ(d._manager.get(), manager);
    ASSERT_TRUE(h.WaitUntil([&] { return Idle(); }));
    EXPECT_EQ(succeeded, std::vector<std::string>{"ab/x/y.ab"});
    EXPECT_TRUE(failed.empty());
    EXPECT_EQ(ReadFile(Cache("ab/x/y.ab")), "bundle bytes");
    EXPECT_FALSE(engine::FileUtil::Exists(Cache("Temp/ab_x_y.ab")));
    EXPECT_TRUE(h.log().Contains(engine::LogType::Log,
                                 "File successfully downloaded and saved to " + h.persistentPath() + "/Temp/ab_x_y.ab"));
}

TEST_F(DownloadQueueTest, StrictlyOneAtATimeInQueueOrder) {
    testkit::LoopbackRoute slow;
    slow.body = std::make_shared<std::string>(Pattern(60000));
    slow.blockSize = 10000;
    slow.pauseMs = 20;
    server.Route("/one", slow);
    server.Body("/two", "two");
    server.Body("/three", "three");
    manager->DownloadFile(server.Url("/one"), "one.bin", "one.bin");
    manager->DownloadFile(server.Url("/two"), "two.bin", "two.bin");
    manager->DownloadFile(server.Url("/three"), "three.bin", "three.bin");
    std::vector<std::shared_ptr<HttpDownLoad>> d = manager->_downloadFiles;

    // Frame numbers at which each was started, finished and left the queue.
    int frame = 0;
    int started[3] = {-1, -1, -1}, done[3] = {-1, -1, -1}, removed[3] = {-1, -1, -1};
    auto inQueue = [&](int i) {
        for (const auto& q : manager->_downloadFiles)
            if (q == d[static_cast<size_t>(i)]) return true;
        return false;
    };
    ASSERT_TRUE(h.WaitUntil([&] {
        ++frame;
        int running = 0;
        for (int i = 0; i < 3; ++i) {
            if (started[i] < 0 && d[static_cast<size_t>(i)]->isStart) started[i] = frame;
            if (done[i] < 0 && d[static_cast<size_t>(i)]->isDone) done[i] = frame;
            if (removed[i] < 0 && !inQueue(i)) removed[i] = frame;
            if (d[static_cast<size_t>(i)]->isStart && !d[static_cast<size_t>(i)]->isDone) ++running;
        }
        EXPECT_LE(running, 1) << "frame " << frame;
        return Idle();
    }));
    EXPECT_EQ(succeeded, (std::vector<std::string>{"one.bin", "two.bin", "three.bin"}));
    for (int i = 1; i < 3; ++i) {
        EXPECT_LT(done[i - 1], started[i]) << i;
        // The next starts in the frame in which the one before leaves the queue.
        EXPECT_EQ(started[i], removed[i - 1]) << i;
    }
    auto all = server.requests();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].path, "/one");
    EXPECT_EQ(all[1].path, "/two");
    EXPECT_EQ(all[2].path, "/three");
    EXPECT_TRUE(SameBytes(ReadFile(Cache("one.bin")), Pattern(60000)));
}

TEST_F(DownloadQueueTest, FailedDownloadReportsItsKeyAndTheNextStarts) {
    server.Body("/missing", "error page", 404);
    server.Body("/ok", "fine");
    manager->DownloadFile(server.Url("/missing"), "a/missing.ab", "a/missing.ab");
    manager->DownloadFile("http://127.0.0.1:1/refused", "b.ab", "b.ab");
    manager->DownloadFile(server.Url("/ok"), "ok.ab", "ok.ab");
    ASSERT_TRUE(h.WaitUntil([&] { return Idle(); }));
    EXPECT_EQ(failed, (std::vector<std::string>{"a/missing.ab", "b.ab"}));
    EXPECT_EQ(succeeded, std::vector<std::string>{"ok.ab"});
    // Nothing is retried and the temporary file stays where it is.
    EXPECT_EQ(ReadFile(Cache("Temp/a_missing.ab")), "error page");
    EXPECT_FALSE(engine::FileUtil::Exists(Cache("a/missing.ab")));
    EXPECT_EQ(server.requestsTo("/missing").size(), 1u);
}

TEST_F(DownloadQueueTest, AFileThatCannotBePlacedIsAFailure) {
    server.Body("/f", "payload");
    WriteFile(Cache("blocked.ab/inside.txt"), "a folder holds the target's name");
    manager->DownloadFile(server.Url("/f"), "blocked.ab", "blocked.ab");
    ASSERT_TRUE(h.WaitUntil([&] { return Idle(); }));
    EXPECT_EQ(failed, std::vector<std::string>{"blocked.ab"});
    EXPECT_TRUE(succeeded.empty());
    EXPECT_EQ(ReadFile(Cache("blocked.ab/inside.txt")), "a folder holds the target's name");
    EXPECT_TRUE(h.log().Contains(engine::LogType::Error, "DownloadManager, can not move"));
}

TEST_F(DownloadQueueTest, AFailedMoveKeepsTheOlderFile) {
    // The temporary file vanishes while the body still arrives, so the finished download has
    // nothing to move.
    testkit::LoopbackRoute slow;
    slow.body = std::make_shared<std::string>(Pattern(50000));
    slow.blockSize = 10000;
    slow.pauseMs = 30;
    server.Route("/f", slow);
    WriteFile(Cache("kept.ab"), "the older bundle");
    manager->DownloadFile(server.Url("/f"), "kept.ab", "kept.ab");
    const std::string temp = manager->_downloadFiles.at(0)->tempPath;
    bool removed = false;
    ASSERT_TRUE(h.WaitUntil([&] {
        if (!removed && engine::FileUtil::FileExists(temp)) removed = engine::FileUtil::DeleteFile(temp);
        return Idle();
    }));
    ASSERT_TRUE(removed);
    EXPECT_EQ(failed, std::vector<std::string>{"kept.ab"});
    EXPECT_TRUE(succeeded.empty());
    EXPECT_EQ(ReadFile(Cache("kept.ab")), "the older bundle");
    EXPECT_TRUE(h.log().Contains(engine::LogType::Error, "DownloadManager, can not move"));
}

TEST_F(DownloadQueueTest, EmptyKeyLeavesTheFileInItsTemporaryPlace) {
    server.Body("/f", "payload");
    manager->DownloadFile(server.Url("/f"), "", "idx/new.dep");
    EXPECT_EQ(manager->_downloadFiles.at(0)->filePath, "");
    ASSERT_TRUE(h.WaitUntil([&] { return Idle(); }));
    EXPECT_EQ(succeeded, std::vector<std::string>{""});
    EXPECT_EQ(ReadFile(Cache("Temp/idx_new.dep")), "payload");
}

TEST_F(DownloadQueueTest, RefusedTargetsFailWithoutARequest) {
    server.Body("/f", "payload");
    struct Case {
        std::string key;
        std::string keyPath;
    };
    const Case cases[] = {
        {"../escape.ab", "ok.ab"},
        {"/tmp/abs.ab", "ok.ab"},
        {"a\\b.ab", "ok.ab"},
        {"C:x.ab", "ok.ab"},
        {"ok.ab", "../x.ab"},
        {"ok.ab", "/abs.ab"},
        {"ok.ab", ""},
        {"ok.ab", ".."},
        {"ok.ab", std::string("n\0l", 3)},
    };
    for (const Case& c : cases) manager->DownloadFile(server.Url("/f"), c.key, c.keyPath);
    manager->DownloadFile(server.Url("/f"), "good.ab", "good.ab");
    ASSERT_TRUE(h.WaitUntil([&] { return Idle(); }));
    EXPECT_EQ(failed.size(), std::size(cases));
    EXPECT_EQ(succeeded, std::vector<std::string>{"good.ab"});
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(h.log().Count(engine::LogType::Error, "DownloadManager, refused download target"), std::size(cases));
    EXPECT_FALSE(engine::FileUtil::Exists(h.persistentPath() + "/../escape.ab"));
    EXPECT_FALSE(engine::FileUtil::Exists("/tmp/abs.ab"));
    EXPECT_FALSE(engine::FileUtil::Exists(h.persistentPath() + "/x.ab"));
}

TEST_F(DownloadQueueTest, SameTargetTwiceAndCallbacksReplacedOrMissing) {
    server.Body("/v1", "first");
    server.Body("/v2", "second");
    manager->DownloadFile(server.Url("/v1"), "same.ab", "same.ab");
    manager->DownloadFile(server.Url("/v2"), "same.ab", "same.ab");
    std::vector<std::string> replaced;
    manager->RegisterDownloadCallbacks([&](HttpDownLoad& d) { replaced.push_back(d.url); }, nullptr, nullptr);
    ASSERT_TRUE(h.WaitUntil([&] { return Idle(); }));
    EXPECT_TRUE(succeeded.empty());
    EXPECT_EQ(replaced, (std::vector<std::string>{server.Url("/v1"), server.Url("/v2")}));
    EXPECT_EQ(ReadFile(Cache("same.ab")), "second");

    // Without callbacks a failure is just skipped.
    manager->RegisterDownloadCallbacks(nullptr, nullptr, nullptr);
    manager->DownloadFile(server.Url("/nothing"), "n.ab", "n.ab");
    ASSERT_TRUE(h.WaitUntil([&] { return Idle(); }));
}

TEST_F(DownloadQueueTest, FieldsThatAreNotMeasuredStayZero) {
    server.Body("/f", std::string(5000, 'z'));
    manager->DownloadFile(server.Url("/f"), "f.ab", "f.ab");
    std::shared_ptr<HttpDownLoad> d = manager->_downloadFiles.at(0);
    ASSERT_TRUE(h.WaitUntil([&] { return Idle(); }));
    EXPECT_TRUE(d->isStart);
    EXPECT_TRUE(d->isDone);
    EXPECT_EQ(d->progress, 0.0f);
    EXPECT_EQ(d->fileLength, 0);
    EXPECT_EQ(d->totalLength, 0);
}

}  // namespace
