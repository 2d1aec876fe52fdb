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
#include "core/lua/LuaManager.h"
#include "core/root/tests/BootFixture.h"
#include "engine/base/Files.h"
#include "engine/io/Digest.h"
#include "engine/io/Zip.h"
#include "engine/lua/State.h"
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

}  // namespace
