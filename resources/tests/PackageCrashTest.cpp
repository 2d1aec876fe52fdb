// A package download and an extraction killed (SIGKILL) at random points and restarted: each
// restart must go on from what the killed one left, the end result must equal the source,
// the scripts must hear exactly one terminal message, and no file where a loader reads may
// ever be torn.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

#include "resources/tests/UpdateTestSupport.h"

using namespace updatetest;

extern char** environ;

namespace {

constexpr int kKills = 20;

class TempRoot {
public:
    TempRoot() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zirvel-crash-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
        std::filesystem::create_directories(persistent());
        std::filesystem::create_directories(packaged());
    }
    ~TempRoot() { std::filesystem::remove_all(m_path); }
    std::string persistent() const { return m_path + "/persistent"; }
    std::string packaged() const { return m_path + "/packaged"; }
    std::string path() const { return m_path; }

private:
    std::string m_path;
};

// The killed process is a program of its own (zirvel-crash-child beside this one): a forked
// copy of this test program could inherit locks that other threads held at the fork.
std::string ChildProgram() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "zirvel-crash-child").string();
}

pid_t Spawn(std::vector<std::string> args) {
    args.insert(args.begin(), ChildProgram());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

// Waits for the child; false when it is still running after `seconds` (then it is killed).
bool WaitExit(pid_t pid, double seconds, int& status) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) return true;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void Kill(pid_t pid) {
    int status = 0;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
}

std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> out;
    std::string all = ReadFile(path);
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        out.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

int64_t FileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

unsigned Seed() {
    unsigned seed = std::random_device{}();
    std::printf("kill points seeded with %u\n", seed);
    return seed;
}

TEST(PackageCrashTest, DownloadKilledAtRandomPointsResumesToTheSameFile) {
    ::signal(SIGPIPE, SIG_IGN);
    const int32_t size = 4 * 1024 * 1024;
    const std::string content = Pattern(static_cast<size_t>(size), 77);
    const std::string md5 = Md5(content);
    testkit::LoopbackServer server;
    testkit::LoopbackRoute slow;
    slow.body = std::make_shared<std::string>(content);
    slow.blockSize = 32 * 1024;
    slow.pauseMs = 2;
    server.Route("/files/pkg.zip", slow);

    TempRoot root;
    const std::string result = root.persistent() + "/pkg.zip";
    const std::string partial = result + ".temp";
    auto child = [&](const std::string& messages) {
        return Spawn({"download", root.path(), messages, server.Url("/files/pkg.zip"), md5, std::to_string(size)});
    };

    std::mt19937 rng(Seed());
    std::vector<int64_t> points;
    for (int i = 0; i < kKills; ++i) points.push_back(std::uniform_int_distribution<int64_t>(0, size - 1)(rng));
    std::sort(points.begin(), points.end());

    int kills = 0;
    int runs = 0;
    std::vector<int64_t> leftAtKill;
    std::vector<std::string> finalTexts;
    for (;;) {
        const std::string messages = root.path() + "/run" + std::to_string(runs++) + ".txt";
        pid_t pid = child(messages);
        ASSERT_GT(pid, 0) << ChildProgram();
        int status = 0;
        bool exited = false;
        if (kills < kKills) {
            const int64_t point = points[static_cast<size_t>(kills)];
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (FileSize(partial) < point) {
                if (::waitpid(pid, &status, WNOHANG) == pid) {
                    exited = true;
                    break;
                }
                if (std::chrono::steady_clock::now() > deadline) {
                    Kill(pid);
                    FAIL() << "run " << runs << " made no progress";
                }
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
            if (!exited) {
                Kill(pid);
                ++kills;
                leftAtKill.push_back(std::max<int64_t>(FileSize(partial), 0));
            }
        } else {
            ASSERT_TRUE(WaitExit(pid, 60, status)) << "the last run did not end";
            exited = true;
        }

        // After every run: a result only when it is the verified file, and a partial that is
        // always a clean prefix of the source.
        if (FileSize(result) >= 0) {
            ASSERT_TRUE(SameBytes(ReadFile(result), content)) << "run " << runs;
        }
        if (FileSize(partial) >= 0) {
            std::string p = ReadFile(partial);
            ASSERT_LE(p.size(), content.size());
            ASSERT_TRUE(SameBytes(p, content.substr(0, p.size()))) << "run " << runs;
        }
        std::vector<std::string> texts = Lines(messages);
        std::vector<std::string> terminal = Terminal(texts);
        if (!exited) {
            // A killed run may have got as far as finishing; nothing else may end it.
            for (const auto& t : terminal) ASSERT_EQ(t.substr(0, 18), "{\"state\":\"finish\",") << t;
            if (terminal.empty()) continue;
        } else {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "run " << runs << " status " << status;
        }
        finalTexts = texts;
        break;
    }

    std::vector<std::string> terminal = Terminal(finalTexts);
    ASSERT_EQ(terminal.size(), 1u);
    // The last run resumed the file to its end, or found it complete (a kill after the last
    // block) and only verified it.
    const std::string resumed = "{\"state\":\"finish\",\"fpercent\":100,\"nstate\":30000,\"allLength\":4194304,"
                                "\"nowLength\":4194304,\"errorCode\":0,\"errorMessage\":\"\"}";
    const std::string verified = "{\"state\":\"finish\",\"fpercent\":0,\"nstate\":30000,\"allLength\":0,"
                                 "\"nowLength\":0,\"errorCode\":0,\"errorMessage\":\"\"}";
    EXPECT_TRUE(terminal[0] == resumed || terminal[0] == verified) << terminal[0];
    EXPECT_EQ(finalTexts.back(), terminal[0]);
    EXPECT_TRUE(SameBytes(ReadFile(result), content));
    EXPECT_EQ(FileSize(partial), -1);
    // Several requests asked for the rest of the file.
    size_t ranged = 0;
    for (const auto& r : server.requestsTo("/files/pkg.zip"))
        if (r.HasHeader("Range")) ++ranged;
    std::printf("download: %d kills in %d runs, %zu ranged requests, bytes at each kill:", kills, runs, ranged);
    for (int64_t b : leftAtKill) std::printf(" %lld", static_cast<long long>(b));
    std::printf("\n");
    EXPECT_EQ(kills, kKills);
    EXPECT_GE(ranged, 5u);
}

TEST(PackageCrashTest, ExtractionKilledAtRandomPointsNeverLeavesATornFile) {
    TempRoot root;
    const std::string pack = root.persistent() + "/pack/";
    const int kEntries = 300;
    std::map<std::string, std::string> fresh;  // entry name -> new content
    std::map<std::string, std::string> old;    // what the folder held before
    std::vector<RawEntry> entries;
    std::mt19937 sizes(5);
    for (int i = 0; i < kEntries; ++i) {
        std::string name = "AssetBundles/g" + std::to_string(i % 7) + "/b" + std::to_string(i) + ".ab";
        size_t n = 1000 + sizes() % 40000;
        fresh[name] = Pattern(n, static_cast<unsigned>(i) + 1000);
        entries.push_back({name, fresh[name]});
        if (i % 3 == 0) {
            old[name] = Pattern(n + 5000, static_cast<unsigned>(i) + 5000);
            WriteFile(pack + name, old[name]);
        }
    }
    ASSERT_TRUE(WriteRawZip(root.persistent() + "/pkg.zip", entries));

    auto child = [&](const std::string& messages) { return Spawn({"extract", root.path(), messages}); };
    // What a loader would read: every entry's final name holds the old file, the new one, or
    // nothing; never a part.
    auto checkNoTornFile = [&](int run) {
        int newer = 0;
        for (const auto& [name, content] : fresh) {
            int64_t sz = FileSize(pack + name);
            if (sz < 0) {
                EXPECT_EQ(old.count(name), 0u) << "run " << run << ": " << name << " vanished";
                continue;
            }
            std::string now = ReadFile(pack + name);
            bool isNew = now == content;
            bool isOld = old.count(name) && now == old[name];
            EXPECT_TRUE(isNew || isOld) << "run " << run << ": " << name << " is torn (" << sz << " bytes)";
            newer += isNew;
        }
        if (FileSize(pack + "pkg.zip.uncompress") >= 0) {
            EXPECT_EQ(newer, kEntries) << "signed before the end";
        }
    };

    std::mt19937 rng(Seed());
    int kills = 0;
    int runs = 0;
    std::vector<int> countsAtKill;
    std::vector<std::string> finalTexts;
    for (;;) {
        const std::string messages = root.path() + "/run" + std::to_string(runs++) + ".txt";
        pid_t pid = child(messages);
        ASSERT_GT(pid, 0) << ChildProgram();
        int status = 0;
        bool exited = false;
        if (kills < kKills) {
            // Killed once the scripts were told of this many entries (a frame behind the worker).
            const int point = std::uniform_int_distribution<int>(0, kEntries - 60)(rng);
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            int seen = 0;
            for (;;) {
                if (::waitpid(pid, &status, WNOHANG) == pid) {
                    exited = true;
                    break;
                }
                if (std::chrono::steady_clock::now() > deadline) {
                    Kill(pid);
                    FAIL() << "run " << runs << " made no progress";
                }
                std::vector<std::string> texts = Lines(messages);
                if (!texts.empty() && texts.back().find("uncompressFileCount") != std::string::npos)
                    seen = static_cast<int>(Field(texts.back(), "uncompressFileCount"));
                if (seen >= point) break;
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
            if (!exited) {
                Kill(pid);
                ++kills;
                countsAtKill.push_back(seen);
            }
        } else {
            ASSERT_TRUE(WaitExit(pid, 60, status)) << "the last run did not end";
            exited = true;
        }
        checkNoTornFile(runs);
        std::vector<std::string> texts = Lines(messages);
        std::vector<std::string> terminal = Terminal(texts);
        if (!exited) {
            for (const auto& t : terminal) ASSERT_EQ(t.substr(0, 18), "{\"state\":\"finish\",") << t;
            if (terminal.empty()) continue;
        } else {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "run " << runs << " status " << status;
        }
        finalTexts = texts;
        break;
    }

    std::vector<std::string> terminal = Terminal(finalTexts);
    ASSERT_EQ(terminal.size(), 1u);
    EXPECT_EQ(terminal[0], "{\"state\":\"finish\",\"totalFileNum\":300,\"uncompressFileCount\":300,\"errorCode\":0,"
                           "\"errorMessage\":\"\"}");
    for (const auto& [name, content] : fresh) EXPECT_TRUE(SameBytes(ReadFile(pack + name), content)) << name;
    EXPECT_EQ(ReadFile(pack + "pkg.zip.uncompress"), std::string(1, '\x01'));
    EXPECT_EQ(FileSize(root.persistent() + "/pkg.zip"), -1);
    // No temporary file is left behind once the package is complete.
    for (const std::string& f : engine::FileUtil::ListFiles(pack, true))
        EXPECT_EQ(f.find(".unzip~"), std::string::npos) << f;
    std::printf("extraction: %d kills in %d runs, entries reported at each kill:", kills, runs);
    for (int c : countsAtKill) std::printf(" %d", c);
    std::printf("\n");
    EXPECT_EQ(kills, kKills);
}

}  // namespace
