// The hot update as a game script drives it through the facade, against indexes and packages a
// broken or hostile server could send, over real files and a real HTTP server.

#include <gtest/gtest.h>

#include <ifaddrs.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "core/base/GameSettings.h"
#include "core/bridge/NetworkManager.h"
#include "core/lua/LuaManager.h"
#include "core/root/GameZirvel.h"
#include "core/root/tests/BootFixture.h"
#include "engine/base/Files.h"
#include "engine/io/Digest.h"
#include "engine/io/Zip.h"
#include "engine/lua/State.h"
#include "engine/net/HttpClient.h"
#include "resources/DownloadManager.h"
#include "resources/AssetBundleDataReader.h"
#include "resources/AssetBundleDataWriter.h"
#include "testkit/LoopbackServer.h"

namespace fs = std::filesystem;
using engine::FileUtil;
using zirvel::GameZirvel;

namespace {

// Texts the facade's callbacks receive, by the name given to Keep.
const char* kMain = R"(
heard = {}
function Keep(name)
  heard[name] = {}
  return function(...)
    local parts = {}
    for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end
    table.insert(heard[name], table.concat(parts, ' '))
  end
end
function Heard(name) return table.concat(heard[name] or {}, '\n') end
function Last(name) local l = heard[name] return l and l[#l] or '' end
function Main() started = (started or 0) + 1 end
)";

class HotUpdateScriptTest : public boottest::BootFixture {
protected:
    void TearDown() override { zirvel::GameSettings::Current().ClearOverrides(); }

    GameZirvel* Boot() {
        Content(kMain);
        content.Text("Assets/GameRes/notes/hello.txt", "hello");
        Pack();
        return StartGame();
    }
    GameZirvel* StartGame() {
        GameZirvel* root = GameZirvel::game();
        EXPECT_NE(root, nullptr);
        EXPECT_TRUE(root && root->luaManager);
        return root;
    }
    engine::lua::State& lua() { return *GameZirvel::game()->luaManager->lua(); }
    std::string Do(const std::string& chunk) {
        auto r = lua().DoString(chunk);
        return r.empty() ? std::string() : r.front().AsString();
    }
    std::string Cache() const { return harness.persistentPath() + "/"; }

    // Steps, pausing a little each frame for the real transfers, until the script's list
    // `name` holds a final text ("finish" or "error"), at most about 20 s.
    bool AwaitEnd(const std::string& name) {
        return StepWithPause([&] {
            std::string last = Do("return Last('" + name + "')");
            return last.find("\"state\":\"finish\"") != std::string::npos ||
                   last.find("\"state\":\"error\"") != std::string::npos;
        });
    }
    bool AwaitHeard(const std::string& name) {
        return StepWithPause([&] { return !Do("return Last('" + name + "')").empty(); });
    }
    bool StepWithPause(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            if (done()) return true;
            harness.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    // The packaged index's records, edited and written in the text form.
    struct Index {
        std::vector<zirvel::AssetBundleData> records;
        std::deque<std::string> texts;
        std::deque<std::vector<std::string_view>> lists;
        std::string_view Keep(std::string s) { return texts.emplace_back(std::move(s)); }
        std::span<const std::string_view> List(std::vector<std::string_view> l) { return lists.emplace_back(std::move(l)); }
    };
    std::unique_ptr<zirvel::AssetBundleDataReader> ReadPackagedIndex(Index& index) {
        std::ifstream in(harness.packagedPath() + "/AssetBundles/dep.all", std::ios::binary);
        zirvel::BundleIndexReadResult read = zirvel::ReadBundleIndex(in);
        EXPECT_TRUE(read.reader && read.ok) << read.error;
        if (read.reader) index.records.assign(read.reader->infoMap().begin(), read.reader->infoMap().end());
        return std::move(read.reader);
    }
    static std::string WriteIndex(const Index& index, const std::string& version) {
        zirvel::AssetBundleDataWriter writer;
        auto text = writer.WriteText(index.records, *zirvel::ResVersion::Parse(version));
        EXPECT_TRUE(text) << writer.error();
        return text.value_or("");
    }
    static std::string Md5(const std::string& bytes) { return engine::Digest::MD5(bytes); }
};

// A downloaded index can make the game's script bundle depend on a chain of bundles far longer
// than a call stack; the update completes, the next start runs Main, and the repair works.
TEST_F(HotUpdateScriptTest, AnIndexWithALongDependencyChainStillLetsTheNextStartRunMain) {
    ASSERT_TRUE(Boot());
    constexpr int kLinks = 200000;
    Index index;
    auto reader = ReadPackagedIndex(index);
    ASSERT_TRUE(reader);
    auto link = [](int i) { return engine::Digest::SHA1("chain " + std::to_string(i)) + ".ab"; };
    bool found = false;
    for (auto& r : index.records) {
        if (r.shortName != "assets/lua/main/main.lua.bytes") continue;
        std::vector<std::string_view> deps(r.dependencies.begin(), r.dependencies.end());
        deps.push_back(index.Keep(link(0)));
        r.dependencies = index.List(deps);
        found = true;
    }
    ASSERT_TRUE(found);
    for (int i = 0; i < kLinks; ++i) {
        zirvel::AssetBundleData& r = index.records.emplace_back();
        r.debugName = index.Keep("chain");
        r.fullName = index.Keep(link(i));
        r.shortName = index.Keep("chain/" + std::to_string(i));
        r.hash = index.Keep("h");
        if (i + 1 < kLinks) r.dependencies = index.List({index.Keep(link(i + 1))});
    }
    ASSERT_TRUE(FileUtil::WriteText(Cache() + "new.dep", WriteIndex(index, "2.0.0")));

    Do("assert(Zirvel.CoreUtil.LoadLocalDepFile()) "
       "assert(Zirvel.CoreUtil.LoadNewDepFile('new.dep')) "
       "changed = #Zirvel.CoreUtil.GetUpdateFileList() "
       "assert(Zirvel.CoreUtil.CompleteHotUpdate('new.dep'))");
    EXPECT_EQ(lua().GetGlobal<int>("changed"), kLinks);

    // The next start reads the new index and loads the script bundle through the whole chain.
    harness.Restart();
    ASSERT_TRUE(StartGame());
    EXPECT_EQ(lua().GetGlobal<int>("started"), 1);
    Do("assert(Zirvel.CoreUtil.LoadLocalDepFile())");
    EXPECT_EQ(Do("return Zirvel.CoreUtil.GetResourceVersion()"), "2.0.0");
    Do("Zirvel.CoreUtil.RepairHotUpdate()");
    EXPECT_EQ(Do("return Zirvel.CoreUtil.GetResourceVersion()"), "1.0.0");
    EXPECT_FALSE(FileUtil::Exists(Cache() + "AssetBundles/dep.all"));
}

// A script that downloaded the index straight to its final place completes the update with it.
TEST_F(HotUpdateScriptTest, CompleteHotUpdateKeepsAnIndexAlreadyInItsFinalPlace) {
    ASSERT_TRUE(Boot());
    Index index;
    auto reader = ReadPackagedIndex(index);
    ASSERT_TRUE(reader);
    const std::string text = WriteIndex(index, "3.1.0");
    ASSERT_TRUE(FileUtil::EnsureDirectory(Cache() + "AssetBundles"));
    ASSERT_TRUE(FileUtil::WriteText(Cache() + "AssetBundles/dep.all", text));
    Do("assert(Zirvel.CoreUtil.LoadLocalDepFile()) "
       "assert(Zirvel.CoreUtil.LoadNewDepFile('AssetBundles/dep.all')) "
       "done = Zirvel.CoreUtil.CompleteHotUpdate('AssetBundles/dep.all')");
    EXPECT_TRUE(lua().GetGlobal<bool>("done"));
    EXPECT_EQ(FileUtil::ReadText(Cache() + "AssetBundles/dep.all").value_or("<gone>"), text);
    EXPECT_EQ(Do("return Zirvel.CoreUtil.GetResourceVersion()"), "3.1.0");
    // The readers were dropped: a second completion has nothing to complete.
    EXPECT_FALSE(lua().DoString("return Zirvel.CoreUtil.CompleteHotUpdate('AssetBundles/dep.all')").front().AsBool());
    EXPECT_EQ(FileUtil::ReadText(Cache() + "AssetBundles/dep.all").value_or("<gone>"), text);
}

// A damaged cached index is replaced in one step: the file is never rewritten in place, so a
// crash in the middle leaves the old file or the whole new one.
TEST_F(HotUpdateScriptTest, TheRepairOfADamagedCachedIndexReplacesTheFileInOneStep) {
    ASSERT_TRUE(Boot());
    const std::string cached = Cache() + "AssetBundles/dep.all";
    ASSERT_TRUE(FileUtil::EnsureDirectory(Cache() + "AssetBundles"));
    ASSERT_TRUE(FileUtil::WriteText(cached, "ABDT\nnot a version\n"));
    // A second name for the damaged file: an in-place rewrite would show through it.
    fs::create_hard_link(cached, Cache() + "damaged.keep");
    Do("assert(Zirvel.CoreUtil.LoadLocalDepFile())");
    EXPECT_EQ(FileUtil::ReadBytes(cached), FileUtil::ReadBytes(harness.packagedPath() + "/AssetBundles/dep.all"));
    EXPECT_EQ(FileUtil::ReadText(Cache() + "damaged.keep").value_or(""), "ABDT\nnot a version\n");
    EXPECT_FALSE(fs::equivalent(cached, Cache() + "damaged.keep"));
}


// An update package as a script fetches and unpacks it with the folders the facade itself
// gives: the cache folder for the download, the package folder for its contents.
TEST_F(HotUpdateScriptTest, DownloadsAndExtractionTakeTheFoldersTheFacadeGives) {
    ASSERT_TRUE(Boot());
    testkit::LoopbackServer server;
    engine::ZipWriter zip;
    ASSERT_TRUE(zip.AddText("AssetBundles/x.ab", "bundle x"));
    const std::string archive = harness.persistentPath() + "/../update.zip";
    ASSERT_TRUE(zip.WriteTo(archive));
    const std::string package = FileUtil::ReadText(archive).value_or("");
    server.Body("/files/update.zip", package);
    server.Body("/files/single.ab", "single");
    lua().SetGlobal("url", server.Url("/files"));
    lua().SetGlobal("md5", Md5(package));
    lua().SetGlobal("size", static_cast<double>(package.size()));

    Do("cache = Zirvel.CoreUtil.GetBundleCacheDir() pack = Zirvel.CoreUtil.GetPackageDir() "
       "Zirvel.CoreUtil.StartDownloadPack(url, 'update.zip', md5, size, cache, Keep('download'))");
    ASSERT_TRUE(AwaitEnd("download"));
    EXPECT_NE(Do("return Last('download')").find("\"state\":\"finish\""), std::string::npos) << Do("return Heard('download')");
    EXPECT_TRUE(FileUtil::FileExists(Cache() + "update.zip"));

    Do("Zirvel.CoreUtil.StartUncompress('update.zip', cache .. 'update.zip', pack, Keep('unpack'))");
    ASSERT_TRUE(AwaitEnd("unpack"));
    EXPECT_NE(Do("return Last('unpack')").find("\"state\":\"finish\""), std::string::npos) << Do("return Heard('unpack')");
    EXPECT_EQ(FileUtil::ReadText(Cache() + "pack/AssetBundles/x.ab").value_or(""), "bundle x");
    EXPECT_TRUE(FileUtil::FileExists(Cache() + "pack/update.zip.uncompress"));

    // The download queue takes a target inside the package folder as well.
    GameZirvel::game()->downloadManager = GameZirvel::game()->gameObject()->AddComponent<zirvel::DownloadManager>();
    Do("Zirvel.CoreUtil.RegisterDownloadCallbacks(Keep('ok'), Keep('fail'), nil) "
       "Zirvel.CoreUtil.DownloadFile(url .. '/single.ab', pack .. 'AssetBundles/single.ab', 'single.ab')");
    ASSERT_TRUE(StepWithPause([&] { return !Do("return Last('ok') .. Last('fail')").empty(); }));
    EXPECT_EQ(Do("return Last('ok')"), "pack/AssetBundles/single.ab");
    EXPECT_EQ(FileUtil::ReadText(Cache() + "pack/AssetBundles/single.ab").value_or(""), "single");
    fs::remove(archive);
}

// Paths outside the persistent folder, also through a link inside it, are refused as before; a
// missing archive is error 4 wherever its path points.
TEST_F(HotUpdateScriptTest, PathsOutsideThePersistentFolderAreRefused) {
    ASSERT_TRUE(Boot());
    testkit::LoopbackServer server;
    server.Body("/files/p.zip", "data");
    const std::string outside = harness.persistentPath() + "/../outside";
    ASSERT_TRUE(FileUtil::EnsureDirectory(outside));
    fs::create_directory_symlink(outside, Cache() + "away");
    lua().SetGlobal("url", server.Url("/files"));
    lua().SetGlobal("md5", Md5("data"));
    struct Case {
        std::string dir;
    };
    const Case downloads[] = {{"/tmp"}, {outside}, {Cache() + "away"}, {Cache() + "../outside"}};
    for (const Case& c : downloads) {
        lua().SetGlobal("dir", c.dir);
        Do("Zirvel.CoreUtil.StartDownloadPack(url, 'p.zip', md5, 4, dir, Keep('refused'))");
        ASSERT_TRUE(AwaitEnd("refused")) << c.dir;
        EXPECT_NE(Do("return Last('refused')").find("\"state\":\"error\",\"fpercent\":0,\"nstate\":-10000"),
                  std::string::npos)
            << c.dir << ": " << Do("return Last('refused')");
    }
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_TRUE(fs::is_empty(outside));

    ASSERT_TRUE(FileUtil::WriteText(Cache() + "p.zip", "not read"));
    struct Unpack {
        std::string archive;
        std::string out;
        int code;
    };
    const Unpack unpacks[] = {
        {Cache() + "missing.zip", Cache() + "pack/", 4},
        {outside + "/p.zip", Cache() + "pack/", 4},
        {Cache() + "away/p.zip", Cache() + "pack/", 4},
        {Cache() + "p.zip", outside + "/", 5},
        {Cache() + "p.zip", Cache() + "away/", 5},
    };
    for (const Unpack& u : unpacks) {
        lua().SetGlobal("archive", u.archive);
        lua().SetGlobal("out", u.out);
        Do("Zirvel.CoreUtil.StartUncompress('p.zip', archive, out, Keep('unpack'))");
        ASSERT_TRUE(AwaitEnd("unpack"));
        EXPECT_EQ(Do("return Last('unpack')"),
                  "{\"state\":\"error\",\"totalFileNum\":0,\"uncompressFileCount\":0,\"errorCode\":" +
                      std::to_string(u.code) + ",\"errorMessage\":\"\"}")
            << u.archive << " " << u.out;
    }
    EXPECT_TRUE(fs::is_empty(outside));
    fs::remove_all(outside);
}

// A package name is a file name: blanks and other characters reach the server escaped, and the
// file is stored under the name as given.
TEST_F(HotUpdateScriptTest, PackageNamesWithBlanksAndChineseAreEscapedForTheRequest) {
    ASSERT_TRUE(Boot());
    testkit::LoopbackServer server;
    const std::string names[] = {"a b.zip", "更新 包.zip", "50%#1.zip"};
    for (const std::string& name : names) server.Body("/files/" + name, "content of " + name);
    lua().SetGlobal("url", server.Url("/files"));
    for (const std::string& name : names) {
        const std::string body = "content of " + name;
        lua().SetGlobal("name", name);
        lua().SetGlobal("md5", Md5(body));
        lua().SetGlobal("size", static_cast<double>(body.size()));
        Do("Zirvel.CoreUtil.StartDownloadPack(url, name, md5, size, '', Keep('named'))");
        ASSERT_TRUE(AwaitEnd("named")) << name;
        EXPECT_NE(Do("return Last('named')").find("\"state\":\"finish\""), std::string::npos)
            << name << ": " << Do("return Last('named')") << harness.log().Dump();
        EXPECT_EQ(FileUtil::ReadText(Cache() + name).value_or(""), body) << name;
    }
    EXPECT_EQ(server.requestsTo("/files/a b.zip").size(), 1u);
}

// The download component is a script object: its fields can be read and changed before it
// starts, and PendingDownload pauses and resumes it.
TEST_F(HotUpdateScriptTest, ScriptsReadAndSetTheDownloadsFieldsAndPauseIt) {
    ASSERT_TRUE(Boot());
    testkit::LoopbackServer server;
    std::string body(64 * 1024, 'x');
    testkit::LoopbackRoute slow;
    slow.body = std::make_shared<std::string>(body);
    slow.blockSize = 4096;
    slow.pauseMs = 5;
    server.Route("/files/big.zip", slow);
    lua().SetGlobal("url", server.Url("/files"));
    lua().SetGlobal("md5", Md5(body));
    ASSERT_TRUE(FileUtil::EnsureDirectory(Cache() + "packs"));
    Do("d = Zirvel.CoreUtil.StartDownloadPack(url, 'big.zip', 'wrong', 1, 'dl', Keep('big')) "
       "seen = d.m_downUrl .. ' ' .. d.m_downFileName .. ' ' .. d.m_downFileSize .. ' ' .. d.m_md5 .. ' ' .. d.m_downDir "
       "d.m_md5 = md5 d.m_downFileSize = " + std::to_string(body.size()) + " d.m_downDir = 'packs'");
    EXPECT_EQ(Do("return seen"), server.Url("/files") + " big.zip 1 wrong dl");
    EXPECT_EQ(Do("return tostring(d.isDownLoadUpdate)"), "false");
    // Before the start there is nothing to pause.
    Do("d:PendingDownload(true)");
    ASSERT_TRUE(StepWithPause([&] { return Do("return Heard('big')").find("onProgress") != std::string::npos; }))
        << Do("return Heard('big')") << harness.log().Dump();
    Do("d:PendingDownload(true)");
    const std::string paused = Do("return Heard('big')");
    EXPECT_EQ(Do("return tostring(d.isDownLoadUpdate)"), "false");
    harness.Step(5);
    EXPECT_EQ(Do("return Heard('big')"), paused);
    Do("d:PendingDownload(false)");
    ASSERT_TRUE(AwaitEnd("big"));
    EXPECT_NE(Do("return Last('big')").find("\"state\":\"finish\""), std::string::npos) << Do("return Heard('big')");
    EXPECT_EQ(FileUtil::ReadText(Cache() + "packs/big.zip").value_or(""), body);
}

// A never-answering server and an answer too large to keep both end a script's request with an
// error its callback hears; the bounds are the game's settings.
TEST_F(HotUpdateScriptTest, ScriptRequestsEndOnTheTimeOutAndTheBodyCap) {
    GameZirvel* root = Boot();
    ASSERT_TRUE(root);
    root->netManager = root->gameObject()->AddComponent<zirvel::NetworkManager>();
    zirvel::GameSettings& settings = zirvel::GameSettings::Current();
    settings.SetOverride("httpTimeoutSeconds", "1");
    settings.SetOverride("httpMaxResponseBytes", "1000");
    // Accepts connections (the kernel does) and never answers.
    int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(silent, 8), 0);
    socklen_t len = sizeof addr;
    ::getsockname(silent, reinterpret_cast<sockaddr*>(&addr), &len);
    lua().SetGlobal("silent", "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/never");
    testkit::LoopbackServer server;
    server.Body("/big", std::string(5000, 'b'));
    server.Body("/fits", std::string(1000, 'f'));
    lua().SetGlobal("base", server.Url(""));

    Do("Zirvel.CoreUtil.SendRequest(silent, '', Keep('silent')) "
       "Zirvel.CoreUtil.SendRequest(base .. '/big', '', Keep('big')) "
       "Zirvel.CoreUtil.SendRequest(base .. '/fits', '', Keep('fits'))");
    ASSERT_TRUE(StepWithPause([&] {
        return !Do("return Last('silent')").empty() && !Do("return Last('big')").empty() && !Do("return Last('fits')").empty();
    }));
    EXPECT_EQ(Do("return Last('silent')").rfind("-1 ", 0), 0u) << Do("return Last('silent')");
    EXPECT_EQ(Do("return Last('big')"), "-1 The answer is larger than 1000 bytes");
    EXPECT_EQ(Do("return Last('fits')"), "200 " + std::string(1000, 'f'));

    // A queued single-file download from the silent server fails as well.
    GameZirvel::game()->downloadManager = GameZirvel::game()->gameObject()->AddComponent<zirvel::DownloadManager>();
    Do("Zirvel.CoreUtil.RegisterDownloadCallbacks(Keep('ok'), Keep('fail'), nil) "
       "Zirvel.CoreUtil.DownloadFile(silent, 'never.ab', 'never.ab')");
    ASSERT_TRUE(StepWithPause([&] { return !Do("return Last('ok') .. Last('fail')").empty(); }));
    EXPECT_EQ(Do("return Last('fail')"), "never.ab");
    ::close(silent);
}

// This machine's first IPv4 address other than the loopback one, or "".
std::string OtherAddress() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return "";
    std::string found;
    for (ifaddrs* a = list; a && found.empty(); a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
        auto* in = reinterpret_cast<sockaddr_in*>(a->ifa_addr);
        if ((ntohl(in->sin_addr.s_addr) >> 24) == 127) continue;
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
        found = text;
    }
    ::freeifaddrs(list);
    return found;
}

// Plain HTTP reaches a host other than the loopback address only when the game allows it.
TEST_F(HotUpdateScriptTest, PlainHttpToOtherHostsOnlyWithAllowInsecureHttp) {
    const std::string address = OtherAddress();
    if (address.empty()) GTEST_SKIP() << "this machine has no address besides the loopback one";
    testkit::LoopbackServer server(address);
    server.Body("/hello", "over plain http");
    Content(kMain);
    Pack();
    for (bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        harness.Restart();
        if (allowed) zirvel::GameSettings::Current().SetOverride("allowInsecureHttp", "true");
        GameZirvel* root = StartGame();
        ASSERT_TRUE(root);
        root->netManager = root->gameObject()->AddComponent<zirvel::NetworkManager>();
        lua().SetGlobal("url", server.Url("/hello"));
        Do("Zirvel.CoreUtil.SendRequest(url, '', Keep('plain'))");
        ASSERT_TRUE(AwaitHeard("plain"));
        EXPECT_EQ(Do("return Last('plain')"), allowed ? "200 over plain http" : "-1 Insecure connection not allowed");
    }
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST(HttpTransportRule, RedirectsNeverLeaveHttps) {
    struct Case {
        const char* from;
        const char* to;
        bool allowInsecure;
        bool followed;
    };
    const Case cases[] = {
        {"https://a.example/x", "http://a.example/x", true, false},
        {"https://a.example/x", "http://127.0.0.1/x", true, false},
        {"https://a.example/x", "https://b.example/x", false, true},
        {"http://127.0.0.1/x", "https://b.example/x", false, true},
        {"http://127.0.0.1/x", "http://b.example/x", false, false},
        {"http://127.0.0.1/x", "http://b.example/x", true, true},
        {"HTTPS://a.example/x", "Http://a.example/x", true, false},
    };
    testkit::GameHarness harness;
    for (const Case& c : cases) {
        engine::net::HttpClient::set_allowInsecureHttp(c.allowInsecure);
        std::string why;
        EXPECT_EQ(engine::net::HttpClient::CheckRedirect(c.from, c.to, why), c.followed) << c.from << " -> " << c.to;
        EXPECT_EQ(why.empty(), c.followed) << why;
    }
}

}  // namespace
