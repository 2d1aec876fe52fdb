// Update packages against the command-line tools doing the same work: a 200 MB download from
// the loopback server (ours: the download component, with its partial file, resume state,
// MD5 check and rename, run through engine frames; baseline: curl writing the same file), the MD5 check of a 500 MB file (openssl md5) and the extraction of a
// 10,000-entry, 200 MB package into an empty folder (ours: the extraction component run
// through engine frames; baseline: unzip -o -q). Then the peak memory of the real download
// and extraction components.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "BenchRatio.h"
#include "ScratchFolder.h"
#include "engine/base/Debug.h"
#include "engine/io/Zip.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "resources/AsyncHttpDownload.h"
#include "resources/AsyncUnCompress.h"
#include "testkit/LoopbackServer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr uint64_t kDownloadBytes = 200ull << 20;
constexpr uint64_t kMd5Bytes = 500ull << 20;
constexpr int kEntries = 10000;
constexpr int kFolders = 50;
constexpr uint64_t kPackageBytes = 200ull << 20;
constexpr int kRounds = 3;

void WriteRandomFile(const std::string& path, uint64_t size, unsigned seed) {
    std::mt19937_64 rng(seed);
    std::vector<uint64_t> block(1 << 17);  // 1 MB
    std::ofstream out(path, std::ios::binary);
    for (uint64_t done = 0; done < size; done += block.size() * 8) {
        for (auto& w : block) w = rng();
        uint64_t n = std::min<uint64_t>(block.size() * 8, size - done);
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(n));
    }
}

// Runs a program and waits; its output goes to /dev/null.
bool Run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Fixture {
    std::string root;
    std::string persistent;
    std::string served;   // the 200 MB download
    std::string md5File;  // the 500 MB file
    std::string package;  // the 10,000-entry package, kept aside
    std::string servedMd5;
    testkit::LoopbackServer server;

    Fixture() {
        root = bench::MakeScratchFolder("netbench");
        persistent = root + "/persistent";
        fs::create_directories(persistent);
        fs::create_directories(root + "/packaged");
        served = root + "/served.bin";
        md5File = root + "/md5.bin";
        package = root + "/package.zip";
        WriteRandomFile(served, kDownloadBytes, 1);
        WriteRandomFile(md5File, kMd5Bytes, 2);
        servedMd5 = *zirvel::AsyncHttpDownload::FileMd5(served);
        testkit::LoopbackRoute route;
        route.filePath = served;
        route.blockSize = 256 * 1024;
        server.Route("/files/served.bin", route);
        MakePackage();
        engine::Debug::SetConsoleOutput(false);
        engine::Engine::Initialize({root + "/packaged", persistent, ""});
    }
    ~Fixture() {
        engine::Engine::Shutdown();
        engine::Engine::Reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Bundles compress about as well as already-compressed data with some structure does.
    void MakePackage() {
        engine::ZipWriter zip;
        std::mt19937 rng(3);
        const uint64_t perFile = kPackageBytes / (kEntries - kFolders);
        for (int f = 0; f < kFolders; ++f) zip.AddFolder("AssetBundles/d" + std::to_string(f));
        std::vector<uint8_t> data;
        for (int i = 0; i < kEntries - kFolders; ++i) {
            size_t n = static_cast<size_t>(perFile / 2 + rng() % perFile);
            data.resize(n);
            for (size_t k = 0; k < n; ++k) data[k] = static_cast<uint8_t>((rng() & 0x0f) * 17);
            zip.AddBytes("AssetBundles/d" + std::to_string(i % kFolders) + "/b" + std::to_string(i) + ".ab", data);
        }
        if (!zip.WriteTo(package)) {
            std::fprintf(stderr, "cannot write the package: %s\n", zip.error().c_str());
            std::abort();
        }
    }

    std::string Url() const { return server.Url("/files/served.bin"); }
};

Fixture* g_fixture = nullptr;
Fixture& F() {
    if (!g_fixture) g_fixture = new Fixture();
    return *g_fixture;
}

// ---- the work of each side ----

// Runs the component until its object is gone, stepping frames a millisecond apart.
void RunComponent(engine::Behaviour* component) {
    engine::Ref<engine::Behaviour> ref(component);
    while (ref) {
        engine::Engine::Step(1.0 / 30.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}


std::string DownloadedPath() { return F().persistent + "/served.bin"; }

// Each round downloads afresh: no result and no partial file left by the one before.
void PrepareDownload() {
    std::error_code ec;
    fs::remove(DownloadedPath(), ec);
    fs::remove(DownloadedPath() + ".temp", ec);
}

// The game's download component: the transfer into its partial file with the resume state it
// keeps, the MD5 check and the rename, run through engine frames until its object is gone.
void RunDownloader() {
    Fixture& f = F();
    auto* d = engine::GameObject::Create("downloader")->AddComponent<zirvel::AsyncHttpDownload>();
    d->m_downUrl = f.server.Url("/files");
    d->m_downFileName = "served.bin";
    d->m_md5 = f.servedMd5;
    d->m_downFileSize = static_cast<int32_t>(kDownloadBytes);
    RunComponent(d);
}

void OurDownload() {
    RunDownloader();
    if (fs::file_size(DownloadedPath()) != kDownloadBytes) std::abort();
}

void CurlDownload() {
    Fixture& f = F();
    if (!Run({"curl", "-s", "-f", "-o", f.root + "/curl.bin", f.Url()})) std::abort();
}

void OurMd5() {
    if (!zirvel::AsyncHttpDownload::FileMd5(F().md5File)) std::abort();
}

void OpensslMd5() {
    if (!Run({"openssl", "md5", F().md5File})) std::abort();
}

std::string PackDir() { return F().persistent + "/pack"; }

void PrepareExtraction() {
    std::error_code ec;
    fs::remove_all(PackDir(), ec);
    fs::remove(F().persistent + "/pkg.zip", ec);
    // The component deletes its archive when done: it gets a second name of the same file.
    fs::create_hard_link(F().package, F().persistent + "/pkg.zip");
}

void OurExtraction() {
    auto* u = engine::GameObject::Create("uncompressor")->AddComponent<zirvel::AsyncUnCompress>();
    u->m_filePath = "pkg.zip";
    RunComponent(u);
    if (!fs::exists(PackDir() + "/pkg.zip.uncompress")) std::abort();
}

void PrepareUnzip() {
    std::error_code ec;
    fs::remove_all(F().root + "/unzipped", ec);
    fs::create_directories(F().root + "/unzipped");
}

void Unzip() {
    if (!Run({"unzip", "-o", "-q", F().package, "-d", F().root + "/unzipped"})) std::abort();
}

// ---- pairs measured alternately: the best of a few rounds of each ----

struct Pair {
    std::function<void()> prepareOurs, ours, prepareBaseline, baseline;
    double bestOurs = 0, bestBaseline = 0;
    bool measured = false;

    void Measure() {
        if (measured) return;
        measured = true;
        auto time = [](const std::function<void()>& prepare, const std::function<void()>& work) {
            if (prepare) prepare();
            auto t0 = Clock::now();
            work();
            return std::chrono::duration<double>(Clock::now() - t0).count();
        };
        // One untimed round each warms the page cache and the connections' code paths.
        time(prepareOurs, ours);
        time(prepareBaseline, baseline);
        bestOurs = bestBaseline = 1e30;
        for (int r = 0; r < kRounds; ++r) {
            bestOurs = std::min(bestOurs, time(prepareOurs, ours));
            bestBaseline = std::min(bestBaseline, time(prepareBaseline, baseline));
        }
    }
};

Pair g_download{PrepareDownload, OurDownload, nullptr, CurlDownload};
Pair g_md5{nullptr, OurMd5, nullptr, OpensslMd5};
Pair g_extraction{PrepareExtraction, OurExtraction, PrepareUnzip, Unzip};

template <Pair* pair, bool reportOurs>
void Report(benchmark::State& st) {
    pair->Measure();
    for (auto _ : st) st.SetIterationTime(reportOurs ? pair->bestOurs : pair->bestBaseline);
}

BENCHMARK(Report<&g_download, true>)->Name("Download")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Report<&g_download, false>)->Name("CurlDownload")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Report<&g_md5, true>)->Name("Md5Check")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Report<&g_md5, false>)->Name("OpensslMd5")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Report<&g_extraction, true>)->Name("Extraction")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Report<&g_extraction, false>)->Name("Unzip")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- peak memory of the real components ----

long StatusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    size_t n = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, n, key) == 0) return std::atol(line.c_str() + n + 1);
    return -1;
}

// The growth of the peak resident size over the resident size before `work`, in MB.
double PeakGrowthMb(const std::function<void()>& work) {
    std::ofstream("/proc/self/clear_refs") << "5";  // resets the peak to the current size
    long before = StatusKb("VmRSS:");
    work();
    long peak = StatusKb("VmHWM:");
    return static_cast<double>(peak - before) / 1024.0;
}

void MeasureMemory() {
    PrepareDownload();
    double download = PeakGrowthMb(RunDownloader);
    if (!fs::exists(DownloadedPath())) std::abort();
    PrepareDownload();
    PrepareExtraction();
    double extraction = PeakGrowthMb(OurExtraction);
    std::printf("download peak memory growth: %.1f MB (target <= 32)\n", download);
    std::printf("extraction peak memory growth: %.1f MB (target <= 32)\n", extraction);
}

}  // namespace

int main(int argc, char** argv) {
    int status = bench::RunWithRatios(argc, argv,
                                      {{"loopback download", "Download/iterations:1/manual_time",
                                        "CurlDownload/iterations:1/manual_time", 1.25},
                                       {"md5 check", "Md5Check/iterations:1/manual_time",
                                        "OpensslMd5/iterations:1/manual_time", 1.1},
                                       {"package extraction", "Extraction/iterations:1/manual_time",
                                        "Unzip/iterations:1/manual_time", 1.2}});
    if (g_fixture) MeasureMemory();
    delete g_fixture;
    return status;
}
