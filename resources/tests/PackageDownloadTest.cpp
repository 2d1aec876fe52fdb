// Update-package downloads against a real loopback server: resume, digest check, server
// faults, pause, shutdown, the progress texts and the names the scripts may give.
#include <gtest/gtest.h>

#include <regex>

#include "engine/base/Format.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "resources/AsyncHttpDownload.h"
#include "resources/UpdateFolders.h"
#include "resources/tests/UpdateTestSupport.h"

using namespace updatetest;
using zirvel::AsyncHttpDownload;

namespace {

// GoogleTest builds a new fixture for each TEST_F, so the server, the harness and the collected
// texts start anew per test. A loop inside one test shares them, which is why such loops call
// lua.Clear() before each pass. Members are destroyed in reverse order, so the server outlives the
// harness and whatever still runs in it.
class PackageDownloadTest : public ::testing::Test {
protected:
    testkit::LoopbackServer server;
    testkit::GameHarness h;
    ScriptTexts lua;

    // What the resource manager's package download does: a "downloader" object with the
    // component and its fields.
    engine::Ref<AsyncHttpDownload> Start(const std::string& name, const std::string& md5, int32_t size,
                                         const std::string& dir = "") {
        // The fields are filled only after AddComponent has returned, so the component must not
        // read them before a later frame. A test may still change a field between Start() and the
        // first frame, as the one with the failing callback does.
        auto* go = engine::GameObject::Create("downloader");
        auto* d = go->AddComponent<AsyncHttpDownload>();
        d->m_downUrl = server.Url("/files");
        d->m_downFileName = name;
        d->m_md5 = md5;
        d->m_downFileSize = size;
        d->m_downDir = dir;
        d->m_luaCallback = lua.function();
        return d;
    }

    // Runs until the downloader is gone; its texts.
    std::vector<std::string> RunToEnd(const engine::Ref<AsyncHttpDownload>& d) {
        // The downloader destroys its own object once it has sent its last text, and the Ref then
        // tests false. EXPECT is needed here because ASSERT does not compile in a function that
        // returns a value; after a timeout the texts so far are still returned.
        EXPECT_TRUE(h.WaitUntil([&] { return !d; })) << h.log().Dump();
        return lua.texts();
    }

    // The finished file lies at Cache(name) and the partial one at Cache(name + ".temp"). The path
    // is joined as it stands, with no check or clean-up.
    std::string Cache(const std::string& rel) const { return h.persistentPath() + "/" + rel; }

    // The path has to match what the component asks for: m_downUrl ends in "/files" and the file
    // name follows after a slash. Serving a name again replaces the earlier answer, which lets a
    // second attempt meet a healthy server.
    void Serve(const std::string& name, const std::string& content) { server.Body("/files/" + name, content); }
};

// Doubled braces are the formatter's escape for single ones. The percent comes in as text, so the
// caller spells out the expected digits and no float formatting here can hide a difference.
std::string Text(const char* state, const std::string& percent, int nstate, int all, int now, int code) {
    return engine::Format(
        "{{\"state\":\"{0}\",\"fpercent\":{1},\"nstate\":{2},\"allLength\":{3},\"nowLength\":{4},\"errorCode\":{5},"
        "\"errorMessage\":\"\"}}",
        state, percent, nstate, all, now, code);
}

TEST(PackageDownloadTexts, PercentsArePlainDecimalsOfSevenDigits) {
    struct Case {
        float value;
        const char* text;
    };
    // The values are rounded to seven significant digits, trailing zeros are dropped, and no
    // exponent may appear however small the value is. For example 8192 of 209715200 bytes is
    // 1/25600, so 0.00390625 percent, and 1 of 2147483647 gives 4.656613e-8, written out with all
    // its zeros. The last case shows that values above 100 are not clamped.
    const Case cases[] = {
        {0.0f, "0"},
        {12.5f, "12.5"},
        {100.0f / 3.0f, "33.33333"},
        {100.0f, "100"},
        {99.99999f, "99.99999"},
        {8192.0f / 209715200.0f * 100.0f, "0.00390625"},
        {1.0f / 2147483647.0f * 100.0f, "0.00000004656613"},
        {0.0001f, "0.0001"},
        {0.00001f, "0.00001"},
        {66.666664f, "66.66666"},
        {150.0f, "150"},
    };
    for (const Case& c : cases) EXPECT_EQ(AsyncHttpDownload::PercentText(c.value), c.text) << c.value;
}

TEST_F(PackageDownloadTest, ProgressTextHasFixedKeyOrderAndNoBlanks) {
    auto d = Start("a.zip", "", 3);
    // No frame runs in this test, so the component has not made its own data yet and the test has
    // to supply it before ProgressText() can read it.
    d->m_asyncData = std::make_shared<zirvel::AsyncData>();
    d->m_asyncData->fpercent = 100.0f / 3.0f;
    d->m_asyncData->nstate = AsyncHttpDownload::UPDATE_STATE_DOWNLOADING;
    d->m_asyncData->allLength = 3;
    d->m_asyncData->nowLength = 1;
    // This text is written out in full rather than built with Text(), so the key order is checked
    // once against a plain literal.
    EXPECT_EQ(d->ProgressText("onProgress"),
              "{\"state\":\"onProgress\",\"fpercent\":33.33333,\"nstate\":20000,\"allLength\":3,\"nowLength\":1,"
              "\"errorCode\":0,\"errorMessage\":\"\"}");
    // A value this small is printed with an exponent by the usual float formatting; the script
    // must get 0.000001.
    d->m_asyncData->fpercent = 1.0e-6f;
    d->m_asyncData->nstate = AsyncHttpDownload::UPDATE_STATE_DOWNLOAD_NETERROR;
    d->m_asyncData->errorCode = AsyncHttpDownload::UPDATE_STATE_DOWNLOAD_NETERROR;
    EXPECT_EQ(d->ProgressText("error"), Text("error", "0.000001", -10000, 3, 1, -10000));
}

TEST_F(PackageDownloadTest, ResultAlreadyPresentIsOnlyVerified) {
    const std::string content = Pattern(40000);
    WriteFile(Cache("pkg.zip"), content);
    auto d = Start("pkg.zip", Md5(content), 40000);
    // One frame is enough for the component to move its object to the persistent scene. The object
    // must still be alive at this point, or its scene could not be read.
    h.Step();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->gameObject()->scene(), engine::SceneManager::persistentScene());
    auto texts = RunToEnd(d);
    // Nothing was transferred, so the percent and both lengths are still 0 in a successful finish.
    // A script cannot take 100 percent as the sign of success.
    EXPECT_EQ(texts, std::vector<std::string>{Text("finish", "0", 30000, 0, 0, 0)});
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_TRUE(SameBytes(ReadFile(Cache("pkg.zip")), content));
}

TEST_F(PackageDownloadTest, StalePartialBesideAVerifiedResultIsDeletedNotRenamedOverIt) {
    const std::string content = Pattern(40000);
    WriteFile(Cache("pkg.zip"), content);
    // The partial differs in both length and bytes from the good result, so renaming it over
    // pkg.zip would show up in the byte comparison below.
    WriteFile(Cache("pkg.zip.temp"), Pattern(12000, 7));
    auto d = Start("pkg.zip", Md5(content), 40000);
    auto texts = RunToEnd(d);
    // Terminal() drops the progress texts. It is used where their number depends on timing and
    // only the closing text is fixed.
    EXPECT_EQ(Terminal(texts), std::vector<std::string>{Text("finish", "0", 30000, 0, 0, 0)});
    EXPECT_TRUE(SameBytes(ReadFile(Cache("pkg.zip")), content));
    EXPECT_FALSE(engine::FileUtil::Exists(Cache("pkg.zip.temp")));
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(PackageDownloadTest, CompletePartialIsVerifiedAndRenamedWithoutARequest) {
    const std::string content = Pattern(30000);
    // The partial already has the full declared length. Asking for the rest would mean a range
    // starting at byte 30000 of a 30000-byte file, which no server can satisfy, so only the digest
    // check and the rename are left to do.
    WriteFile(Cache("pkg.zip.temp"), content);
    auto d = Start("pkg.zip", Md5(content), 30000);
    auto texts = RunToEnd(d);
    EXPECT_EQ(texts, std::vector<std::string>{Text("finish", "0", 30000, 0, 0, 0)});
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_TRUE(SameBytes(ReadFile(Cache("pkg.zip")), content));
    EXPECT_FALSE(engine::FileUtil::Exists(Cache("pkg.zip.temp")));
}

TEST_F(PackageDownloadTest, FreshDownloadReportsProgressThenFinish) {
    const std::string content = Pattern(300000);
    testkit::LoopbackRoute slow;
    slow.body = std::make_shared<std::string>(content);
    // 300000 bytes in blocks of 16384 make 19 blocks, so with 3 ms between them the transfer lasts
    // long enough for several frames to see it under way.
    slow.blockSize = 16384;
    slow.pauseMs = 3;
    server.Route("/files/pkg.zip", slow);
    auto d = Start("pkg.zip", Md5(content), 300000);
    auto texts = RunToEnd(d);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts.back(), Text("finish", "100", 30000, 300000, 300000, 0));
    // The integer part has at most two digits and no exponent is allowed, so a progress text
    // claiming 100 percent fails the match. That value is kept for the closing text.
    std::regex progress(
        "\\{\"state\":\"onProgress\",\"fpercent\":(0|[1-9][0-9]?)(\\.[0-9]+)?,\"nstate\":20000,\"allLength\":300000,"
        "\"nowLength\":[0-9]+,\"errorCode\":0,\"errorMessage\":\"\"\\}");
    double lastNow = 0;
    // The last text is the finish and is left out. Equal lengths in a row are allowed, since two
    // texts may fall between two blocks, but the count must not go back, and no text may be sent
    // while the percent is still 0.
    for (size_t i = 0; i + 1 < texts.size(); ++i) {
        EXPECT_TRUE(std::regex_match(texts[i], progress)) << texts[i];
        double now = Field(texts[i], "nowLength");
        EXPECT_GE(now, lastNow);
        EXPECT_GT(Field(texts[i], "fpercent"), 0.0);
        EXPECT_LT(Field(texts[i], "fpercent"), 100.0);
        lastNow = now;
    }
    EXPECT_TRUE(SameBytes(ReadFile(Cache("pkg.zip")), content));
    EXPECT_FALSE(engine::FileUtil::Exists(Cache("pkg.zip.temp")));
    auto got = server.requestsTo("/files/pkg.zip");
    ASSERT_EQ(got.size(), 1u);
    // Without a partial file the request must be a plain one; a Range header belongs to resumed
    // downloads only.
    EXPECT_FALSE(got[0].HasHeader("Range"));
    EXPECT_EQ(got[0].Header("Connection"), "close");
}

TEST_F(PackageDownloadTest, ResumeAsksForTheRestAndReportsAfterTheFirstBlock) {
    const std::string content = Pattern(200000);
    // The partial has to be a true prefix of the content, because the digest covers the whole
    // file, including the bytes that were there before this run.
    WriteFile(Cache("pkg.zip.temp"), content.substr(0, 70000));
    testkit::LoopbackRoute slow;
    slow.body = std::make_shared<std::string>(content);
    slow.blockSize = 16384;
    slow.pauseMs = 3;
    server.Route("/files/pkg.zip", slow);
    auto d = Start("pkg.zip", Md5(content), 200000);
    auto texts = RunToEnd(d);
    EXPECT_EQ(Terminal(texts), std::vector<std::string>{Text("finish", "100", 30000, 200000, 200000, 0)});
    // The first progress text shows a block written after the resume point.
    ASSERT_GE(texts.size(), 2u);
    EXPECT_GT(Field(texts[0], "nowLength"), 70000.0);
    auto got = server.requestsTo("/files/pkg.zip");
    ASSERT_EQ(got.size(), 1u);
    // The start of the range is the length of the partial file: its 70000 bytes have the offsets 0
    // to 69999, so the first one still wanted is 70000. The end is left open.
    EXPECT_EQ(got[0].Header("Range"), "bytes=70000-");
    EXPECT_TRUE(SameBytes(ReadFile(Cache("pkg.zip")), content));
}

TEST_F(PackageDownloadTest, DigestMismatchDeletesBothFilesAndReportsError) {
    const std::string content = Pattern(50000);
    Serve("pkg.zip", content);
    auto d = Start("pkg.zip", std::string(32, '0'), 50000);
    auto texts = RunToEnd(d);
    // The transfer itself succeeded, so the percent is 100, nstate is 30000 and errorCode is 0,
    // just as in a finish. Only the state word tells the two apart, so a script has to look at
    // that and not at the error code.
    EXPECT_EQ(Terminal(texts), std::vector<std::string>{Text("error", "100", 30000, 50000, 50000, 0)});
    // Both files must go. A full-length partial left behind would be taken as complete by the next
    // attempt, which would fail on the same bytes again without asking the server.
    EXPECT_FALSE(engine::FileUtil::Exists(Cache("pkg.zip")));
    EXPECT_FALSE(engine::FileUtil::Exists(Cache("pkg.zip.temp")));
    EXPECT_TRUE(h.log().Contains(engine::LogType::Warning,
                                 "AsyncHttpDownload.CompareMD5, this.m_md5=" + std::string(32, '0') +
                                     ", this.m_computedMd5=" + Md5(content)));

    // Case matters: an upper-case digest of the right file is a mismatch too.
    std::string upper = Md5(content);
    // The cast to unsigned char is required because toupper is undefined for negative values,
    // which a plain char may hold.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    lua.Clear();
    // The first run deleted its files, so this one fetches everything again, and its text
    // therefore shows the full lengths too.
    auto again = Start("pkg.zip", upper, 50000);
    EXPECT_EQ(Terminal(RunToEnd(again)), std::vector<std::string>{Text("error", "100", 30000, 50000, 50000, 0)});
}

TEST_F(PackageDownloadTest, ErrorStatusesFailAndKeepThePartial) {
    server.Body("/files/missing.zip", "no such file", 404);
    server.Body("/files/broken.zip", "server fault", 500);
    struct Case {
        const char* name;
        const char* statusName;
    };
    const Case cases[] = {{"missing.zip", "NotFound"}, {"broken.zip", "InternalServerError"}};
    for (const Case& c : cases) {
        lua.Clear();
        const std::string partial = Cache(std::string(c.name) + ".temp");
        WriteFile(partial, "0123456789");
        auto d = Start(c.name, std::string(32, 'a'), 1000);
        auto texts = RunToEnd(d);
        // The lengths are known, 10 bytes present of 1000, but the percent is still 0 rather than
        // 1, because no block was written in this run.
        EXPECT_EQ(texts, std::vector<std::string>{Text("error", "0", -10000, 1000, 10, -10000)}) << c.name;
        // The body of the error answer must not be appended to the partial, or the next resume
        // would start from a wrong offset with foreign bytes in the file.
        EXPECT_EQ(ReadFile(partial), "0123456789") << c.name;
        EXPECT_TRUE(h.log().Contains(engine::LogType::Error,
                                     std::string("AsyncHttpDownload.Download, httpCode=") + c.statusName))
            << h.log().Dump();
        EXPECT_EQ(server.requestsTo(std::string("/files/") + c.name).back().Header("Range"), "bytes=10-");
    }
}

TEST_F(PackageDownloadTest, CutBodyFailsKeepsWhatCameAndTheNextAttemptResumes) {
    const std::string content = Pattern(120000);
    testkit::LoopbackRoute cut;
    cut.body = std::make_shared<std::string>(content);
    // The server breaks off after five blocks of 10000 bytes, although the whole body is 120000
    // bytes long.
    cut.cutAfter = 50000;
    cut.blockSize = 10000;
    server.Route("/files/pkg.zip", cut);
    auto d = Start("pkg.zip", Md5(content), 120000);
    auto texts = RunToEnd(d);
    ASSERT_EQ(Terminal(texts).size(), 1u);
    // In float, 50000 / 120000 * 100 comes to about 41.666664 and prints as 41.66666. The exact
    // quotient would round to 41.66667, so changing the order or the precision of the arithmetic
    // changes this text.
    EXPECT_EQ(Terminal(texts)[0], Text("error", "41.66666", -10000, 120000, 50000, -10000));
    EXPECT_TRUE(SameBytes(ReadFile(Cache("pkg.zip.temp")), content.substr(0, 50000)));
    EXPECT_TRUE(h.log().Contains(engine::LogType::Warning, "AsyncHttpDownload stream read error! ")) << h.log().Dump();

    Serve("pkg.zip", content);
    lua.Clear();
    auto again = Start("pkg.zip", Md5(content), 120000);
    EXPECT_EQ(Terminal(RunToEnd(again)), std::vector<std::string>{Text("finish", "100", 30000, 120000, 120000, 0)});
    // The first attempt's request is recorded as well, so back() is needed to look at the second
    // one. Its offset is the length that the cut transfer left on disk.
    EXPECT_EQ(server.requestsTo("/files/pkg.zip").back().Header("Range"), "bytes=50000-");
    EXPECT_TRUE(SameBytes(ReadFile(Cache("pkg.zip")), content));
}

// Files of several megabytes: the digest and the file writes take the bytes in large pieces,
// and a resumed or restarted file must still come out whole with its digest.
TEST_F(PackageDownloadTest, LargeFilesArriveWholeFreshResumedAndRestarted) {
    // The size is 3158073, an odd number, so the file cannot end on the edge of an even-sized
    // buffer and the last short piece is exercised too.
    const std::string content = Pattern(3 * 1024 * 1024 + 12345);
    const int32_t size = static_cast<int32_t>(content.size());
    struct Case {
        const char* name;
        size_t partial;      // bytes of the right content already in the partial file
        bool honourRange;
    };
    // The three ways a file can come in: from nothing, from a right prefix with the rest appended,
    // and from a right prefix that is thrown away because the server sends everything again.
    const Case cases[] = {
        {"fresh.zip", 0, true},
        {"resumed.zip", 1024 * 1024 + 7, true},
        {"restarted.zip", 700 * 1024 + 3, false},
    };
    for (const Case& c : cases) {
        lua.Clear();
        testkit::LoopbackRoute route;
        route.body = std::make_shared<std::string>(content);
        route.honourRange = c.honourRange;
        server.Route(std::string("/files/") + c.name, route);
        // With a length of 0 no partial file is made at all, so the fresh case does not start from
        // an empty one.
        if (c.partial > 0) WriteFile(Cache(std::string(c.name) + ".temp"), content.substr(0, c.partial));
        auto d = Start(c.name, Md5(content), size);
        EXPECT_EQ(Terminal(RunToEnd(d)), std::vector<std::string>{Text("finish", "100", 30000, size, size, 0)}) << c.name;
        EXPECT_TRUE(SameBytes(ReadFile(Cache(c.name)), content)) << c.name;
    }
}

TEST_F(PackageDownloadTest, ServerIgnoringTheRangeRestartsTheFileInsteadOfAppending) {
    const std::string content = Pattern(90000);
    // The partial even holds wrong bytes: a whole answer replaces it.
    WriteFile(Cache("pkg.zip.temp"), Pattern(30000, 99));
    testkit::LoopbackRoute ignoring;
    ignoring.body = std::make_shared<std::string>(content);
    ignoring.honourRange = false;
    server.Route("/files/pkg.zip", ignoring);
    auto d = Start("pkg.zip", Md5(content), 90000);
    auto texts = RunToEnd(d);
    EXPECT_EQ(Terminal(texts), std::vector<std::string>{Text("finish", "100", 30000, 90000, 90000, 0)});
    // The client did ask for the rest and has to see from the answer that it got the whole file.
    // Appending it would leave 30000 + 90000 = 120000 bytes and a wrong digest.
    EXPECT_EQ(server.requestsTo("/files/pkg.zip").at(0).Header("Range"), "bytes=30000-");
    EXPECT_TRUE(SameBytes(ReadFile(Cache("pkg.zip")), content));
}

TEST_F(PackageDownloadTest, PausedDownloadSendsNothingAndGoesOnWhenResumed) {
    const std::string content = Pattern(400000);
    testkit::LoopbackRoute slow;
    slow.body = std::make_shared<std::string>(content);
    slow.blockSize = 8192;
    slow.pauseMs = 5;
    server.Route("/files/pkg.zip", slow);
    auto d = Start("pkg.zip", Md5(content), 400000);
    d->PendingDownload(true);  // before the start: nothing
    // The data object is made when the download starts, so PendingDownload() must cope with its
    // absence.
    EXPECT_FALSE(d->m_asyncData);
    ASSERT_TRUE(h.WaitUntil([&] { return !lua.texts().empty(); })) << h.log().Dump();

    d->PendingDownload(true);
    EXPECT_FALSE(d->isDownLoadUpdate);
    // No frame runs between the pause and this count, so a text sent after the pause would show up
    // as a difference.
    size_t before = lua.texts().size();
    RunFor(h, 0.05);  // a block read before the pause may still be written
    int32_t held = d->m_asyncData->nowLength;
    // Unpaused, the whole file takes about 49 blocks of 5 ms, or 0.25 seconds. This wait is longer
    // than that, so a worker that ignored the pause would have moved the length well past the held
    // value.
    RunFor(h, 0.3);
    EXPECT_EQ(lua.texts().size(), before);
    EXPECT_EQ(d->m_asyncData->nowLength.load(), held);
    // This makes sure that the length stood still because of the pause and not because the file
    // was already complete.
    EXPECT_LT(held, 400000);

    d->PendingDownload(false);
    auto texts = RunToEnd(d);
    // At least two more texts must follow the resume: one or more of progress and then the finish.
    EXPECT_GT(texts.size(), before + 1);
    EXPECT_EQ(texts.back(), Text("finish", "100", 30000, 400000, 400000, 0));
    EXPECT_TRUE(SameBytes(ReadFile(Cache("pkg.zip")), content));
}

TEST_F(PackageDownloadTest, ManyQuickDownloadsAllFinish) {
    // The main thread's progress mark races with the worker's final state; a good download
    // must never come out as an error.
    for (int i = 0; i < 25; ++i) {
        std::string name = "p" + std::to_string(i) + ".zip";
        // Sizes run from 20000 to 92024 bytes, so the end of the transfer falls at different
        // points of a frame. Each file has its own pattern, so mixing up two of them would be
        // noticed.
        std::string content = Pattern(20000 + static_cast<size_t>(i) * 3001, static_cast<unsigned>(i));
        Serve(name, content);
        lua.Clear();
        auto d = Start(name, Md5(content), static_cast<int32_t>(content.size()));
        auto terminal = Terminal(RunToEnd(d));
        ASSERT_EQ(terminal.size(), 1u) << name;
        // The first 18 characters are the opening brace, the state key, its value and the comma.
        // Only the state is compared here, not the numbers.
        EXPECT_EQ(terminal[0].substr(0, 18), "{\"state\":\"finish\",") << terminal[0];
        EXPECT_TRUE(SameBytes(ReadFile(Cache(name)), content));
    }
}

TEST_F(PackageDownloadTest, TargetsInSubfoldersOfTheCache) {
    const std::string content = Pattern(5000);
    // The folder is created beforehand, so this test does not show whether a download would create
    // it. The subfolder takes part only in the local path; the request still goes to
    // /files/pkg.zip.
    engine::FileUtil::EnsureDirectory(Cache("packs/v2"));
    Serve("pkg.zip", content);
    auto d = Start("pkg.zip", Md5(content), 5000, "packs/v2");
    EXPECT_EQ(Terminal(RunToEnd(d)), std::vector<std::string>{Text("finish", "100", 30000, 5000, 5000, 0)});
    EXPECT_TRUE(SameBytes(ReadFile(Cache("packs/v2/pkg.zip")), content));
}

TEST_F(PackageDownloadTest, RefusedNamesFailWithoutRequestOrFiles) {
    struct Case {
        const char* dir;
        std::string name;
    };
    // The name is a std::string with an explicit length because of the case with a zero byte:
    // built from the literal alone it would end after the "x". The last four cases have a harmless
    // name and must be refused for their folder.
    const Case cases[] = {
        {"", "../escape.zip"},
        {"", "/tmp/abs.zip"},
        {"", "a\\b.zip"},
        {"", "C:pkg.zip"},
        {"", std::string("x\0y.zip", 7)},
        {"", ""},
        {"..", "pkg.zip"},
        {"/tmp", "pkg.zip"},
        {"a/../..", "pkg.zip"},
        {"sub\\..\\..", "pkg.zip"},
    };
    // The server does have pkg.zip with the right size and digest, so a folder that slipped
    // through would end in a finish and not in some other error.
    Serve("pkg.zip", "data");
    for (const Case& c : cases) {
        lua.Clear();
        h.log().Clear();
        auto d = Start(c.name, Md5("data"), 4, c.dir);
        // The refusal comes before any length is recorded, so allLength is 0 although the size was
        // given as 4. Comparing the whole list also shows that no progress text came first.
        EXPECT_EQ(RunToEnd(d), std::vector<std::string>{Text("error", "0", -10000, 0, 0, -10000)}) << c.name;
        EXPECT_TRUE(h.log().Contains(engine::LogType::Error, "AsyncHttpDownload Error: refused download target"));
    }
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_FALSE(engine::FileUtil::Exists(h.persistentPath() + "/../escape.zip"));
    EXPECT_FALSE(engine::FileUtil::Exists(h.persistentPath() + "/../escape.zip.temp"));
    EXPECT_FALSE(engine::FileUtil::Exists("/tmp/abs.zip.temp"));
    EXPECT_FALSE(engine::FileUtil::Exists(h.persistentPath() + "/../pkg.zip.temp"));
}

TEST_F(PackageDownloadTest, NoSizeAndNoPartialIsAnError) {
    Serve("pkg.zip", "data");
    // The declared size and the bytes present are both 0 here. That must not pass for a complete
    // partial, which is otherwise recognised by its length matching the size.
    auto d = Start("pkg.zip", Md5("data"), 0);
    EXPECT_EQ(RunToEnd(d), std::vector<std::string>{Text("error", "0", -10000, 0, 0, -10000)});
    EXPECT_FALSE(engine::FileUtil::Exists(Cache("pkg.zip.temp")));
}

TEST_F(PackageDownloadTest, DestroyingTheDownloaderStopsItsWorker) {
    const std::string content = Pattern(2000000);
    testkit::LoopbackRoute slow;
    slow.body = std::make_shared<std::string>(content);
    slow.blockSize = 8192;
    slow.pauseMs = 20;  // about five seconds in all
    server.Route("/files/pkg.zip", slow);
    auto d = Start("pkg.zip", Md5(content), 2000000);
    // Waiting for the first text makes sure that the worker is running and has written at least
    // one block before the object is destroyed.
    ASSERT_TRUE(h.WaitUntil([&] { return !lua.texts().empty(); }));
    ASSERT_TRUE(d->workerRunning());
    engine::Object::DestroyImmediate(d->gameObject());
    EXPECT_FALSE(d);
    size_t texts = lua.texts().size();
    // Some more frames are run so that a text still on its way from the worker would be delivered
    // and counted.
    RunFor(h, 0.1);
    EXPECT_EQ(lua.texts().size(), texts);
    // What came so far stays for the next attempt.
    std::string partial = ReadFile(Cache("pkg.zip.temp"));
    EXPECT_GT(partial.size(), 0u);
    EXPECT_LT(partial.size(), content.size());
    // The partial must be an exact prefix, because the next attempt appends at its length without
    // fetching the earlier bytes again.
    EXPECT_TRUE(SameBytes(partial, content.substr(0, partial.size())));
}

TEST_F(PackageDownloadTest, EngineShutdownWithAPausedDownloadDoesNotHang) {
    const std::string content = Pattern(500000);
    testkit::LoopbackRoute slow;
    slow.body = std::make_shared<std::string>(content);
    slow.blockSize = 8192;
    slow.pauseMs = 10;
    server.Route("/files/pkg.zip", slow);
    auto d = Start("pkg.zip", Md5(content), 500000);
    ASSERT_TRUE(h.WaitUntil([&] { return !lua.texts().empty(); }));
    // A paused worker is waiting, not reading, so the shutdown has to end that wait as well. If it
    // did not, the next call would block and the test would hang instead of failing.
    d->PendingDownload(true);
    h.Restart();
    EXPECT_FALSE(d);
}

TEST_F(PackageDownloadTest, AFailingCallbackIsLoggedAndTheDownloaderStillEnds) {
    const std::string content = Pattern(1000);
    WriteFile(Cache("pkg.zip"), content);
    auto d = Start("pkg.zip", Md5(content), 1000);
    // This replaces the callback set by Start() before any frame has run. The chunk returns a
    // function, and that function raises an error each time it is called.
    d->m_luaCallback = lua.state().DoString("return function(t) error('script broke') end").at(0).AsFunction();
    // RunToEnd() would return no texts, since the collecting callback was replaced. What counts is
    // that the error does not keep the object from destroying itself.
    EXPECT_TRUE(h.WaitUntil([&] { return !d; }));
    EXPECT_TRUE(h.log().Contains(engine::LogType::Exception, "script broke")) << h.log().Dump();
}

}  // namespace
