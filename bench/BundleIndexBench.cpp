// Bundle index reading and bundle names against their baselines, and the growth of the resident
// size of a process while it loads a text index, against the index's file size.

#include "BenchRatio.h"

#include "engine/io/BinaryReader.h"
#include "engine/io/Digest.h"
#include "engine/io/MemoryStream.h"
#include "resources/AssetBundleDataBinaryReader.h"
#include "resources/AssetBundleDataReader.h"
#include "resources/AssetBundleDataWriter.h"
#include "resources/AssetBundleManager.h"

#include <openssl/evp.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace zirvel;

namespace {

constexpr int kRecords = 20000;
constexpr int kDeps = 4;
constexpr int kPaths = 100000;

std::string AssetPath(int i) {
    static const char* kinds[] = {"actor/role", "scene/level", "ui/panel", "effect/fx", "audio/voice"};
    static const char* exts[] = {".prefab", ".scene", "_gkui.bytes", ".asset", ".ogg"};
    return "Assets/GameRes/" + std::string(kinds[i % 5]) + "_" + std::to_string(i / 5 % 400) + "/Item " +
           std::to_string(i) + exts[i % 5];
}

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// An index as the content tool writes it: hashed file names, lower-cased short names, SHA-1
// hash texts, 4 dependencies per bundle.
struct Index {
    // The records view these.
    std::vector<std::string> fullNames, debugNames, shortNames, hashes;
    std::vector<std::vector<std::string_view>> deps;
    std::vector<AssetBundleData> records;
    std::string text;
    std::string binary;

    Index() {
        for (int i = 0; i < kRecords; ++i) {
            debugNames.push_back(AssetPath(i));
            fullNames.push_back(AssetBundleManager::GetHashABName(debugNames.back()));
            shortNames.push_back(Lower(debugNames.back()));
            hashes.push_back(engine::Digest::SHA1("content " + std::to_string(i)));
        }
        deps.resize(kRecords);
        uint32_t x = 7;
        for (size_t i = 0; i < kRecords; ++i) {
            AssetBundleData r;
            r.debugName = debugNames[i];
            r.fullName = fullNames[i];
            r.shortName = shortNames[i];
            r.hash = hashes[i];
            x = x * 1664525u + 1013904223u;
            r.size = 1000 + (x >> 12);
            r.compositeType = AssetBundleExportType::Asset;
            for (int d = 0; d < kDeps; ++d) {
                x = x * 1664525u + 1013904223u;
                deps[i].push_back(fullNames[x % kRecords]);
            }
            r.dependencies = deps[i];
            records.push_back(r);
        }
        AssetBundleDataWriter w;
        text = *w.WriteText(records, ResVersion{1, 0, 3, -1});
        auto b = *w.WriteBinary(records);
        binary.assign(b.begin(), b.end());
    }
};

const Index& TheIndex() {
    static Index index;
    return index;
}

void BM_TextIndexRead(benchmark::State& state) {
    const std::string& text = TheIndex().text;
    for (auto _ : state) {
        engine::MemoryStream in(text);
        AssetBundleDataReader reader;
        bool ok = reader.Read(in);
        if (!ok || reader.infoMap().size() != kRecords) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(reader.infoMap().size());
    }
}

// Reading the same stream and splitting it into lines with getline, for comparison only.
void BM_TextLineSplit(benchmark::State& state) {
    const std::string& text = TheIndex().text;
    for (auto _ : state) {
        engine::MemoryStream in(text);
        std::string line;
        size_t lines = 0, chars = 0;
        while (std::getline(in, line)) {
            ++lines;
            chars += line.size();
        }
        benchmark::DoNotOptimize(lines);
        benchmark::DoNotOptimize(chars);
    }
}

// The baseline of the reader: the same stream split with a block read and memchr into views (no
// copies), about the least any line reader can do.
void BM_TextLineSplitMemchr(benchmark::State& state) {
    const std::string& text = TheIndex().text;
    std::vector<char> block(64 * 1024);
    for (auto _ : state) {
        engine::MemoryStream in(text);
        size_t lines = 0, chars = 0;
        std::streamsize got;
        while ((got = in.rdbuf()->sgetn(block.data(), static_cast<std::streamsize>(block.size()))) > 0) {
            const char* p = block.data();
            const char* end = p + got;
            while (p < end) {
                const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
                if (nl == nullptr) nl = end;
                std::string_view line(p, static_cast<size_t>(nl - p));
                ++lines;
                chars += line.size();
                p = nl + 1;
            }
        }
        benchmark::DoNotOptimize(lines);
        benchmark::DoNotOptimize(chars);
    }
}

void BM_BinaryIndexRead(benchmark::State& state) {
    const std::string& bytes = TheIndex().binary;
    for (auto _ : state) {
        engine::MemoryStream in(bytes);
        AssetBundleDataBinaryReader reader;
        bool ok = reader.Read(in);
        if (!ok || reader.infoMap().size() != kRecords) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(reader.infoMap().size());
    }
}

// Reads the same stream's bytes and walks every string of the form: each length read and
// the string skipped, the integers between them read.
void BM_BinaryStringWalk(benchmark::State& state) {
    const std::string& bytes = TheIndex().binary;
    for (auto _ : state) {
        engine::MemoryStream in(bytes);
        std::vector<uint8_t> data;
        std::vector<char> block(64 * 1024);
        std::streamsize got;
        while ((got = in.rdbuf()->sgetn(block.data(), static_cast<std::streamsize>(block.size()))) > 0)
            data.insert(data.end(), block.data(), block.data() + got);
        engine::BinaryReader r(data);
        r.Skip(4);
        int32_t n = 0, v = 0;
        uint32_t length = 0;
        size_t sum = 0;
        r.ReadI32(n);
        for (int32_t i = 0; i < n; ++i) {
            r.ReadVarUInt32(length);
            r.Skip(length);
        }
        while (!r.atEnd() && !r.failed()) {
            r.ReadVarUInt32(length), r.Skip(length);
            r.ReadI32(v);
            r.ReadVarUInt32(length), r.Skip(length);
            r.ReadVarUInt32(length), r.Skip(length);
            r.ReadI32(v);
            r.ReadI32(n);
            for (int32_t i = 0; i < n; ++i) r.ReadI32(v), sum += static_cast<size_t>(v);
        }
        benchmark::DoNotOptimize(sum);
    }
}

std::vector<std::string>& Paths() {
    static std::vector<std::string> paths = [] {
        std::vector<std::string> p;
        for (int i = 0; i < kPaths; ++i) p.push_back(AssetPath(i));
        return p;
    }();
    return paths;
}

void BM_HashABName(benchmark::State& state) {
    const auto& paths = Paths();
    for (auto _ : state) {
        for (const std::string& p : paths) benchmark::DoNotOptimize(AssetBundleManager::GetHashABName(p));
    }
}

// OpenSSL's SHA-1 of the already converted names: the method fetched once and one context
// reused, the quickest way through its digest interface.
void BM_RawSha1(benchmark::State& state) {
    std::vector<std::string> converted;
    for (const std::string& p : Paths()) converted.push_back(AssetBundleManager::ConvertToABName(p));
    EVP_MD* sha1 = EVP_MD_fetch(nullptr, "SHA1", nullptr);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    for (auto _ : state) {
        for (const std::string& c : converted) {
            EVP_DigestInit_ex(ctx, sha1, nullptr);
            EVP_DigestUpdate(ctx, c.data(), c.size());
            EVP_DigestFinal_ex(ctx, out, &length);
            benchmark::DoNotOptimize(out);
        }
    }
    EVP_MD_CTX_free(ctx);
    EVP_MD_free(sha1);
}

// The one-shot call, for comparison.
void BM_RawSha1OneShot(benchmark::State& state) {
    std::vector<std::string> converted;
    for (const std::string& p : Paths()) converted.push_back(AssetBundleManager::ConvertToABName(p));
    EVP_MD* sha1 = EVP_MD_fetch(nullptr, "SHA1", nullptr);
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    for (auto _ : state) {
        for (const std::string& c : converted) {
            EVP_Digest(c.data(), c.size(), out, &length, sha1, nullptr);
            benchmark::DoNotOptimize(out);
        }
    }
    EVP_MD_free(sha1);
}

BENCHMARK(BM_TextIndexRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextLineSplit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextLineSplitMemchr)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinaryIndexRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinaryStringWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HashABName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSha1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSha1OneShot)->Unit(benchmark::kMillisecond);

// A field of /proc/self/status in KiB, -1 when missing.
long StatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':') return std::atol(line.c_str() + n + 1);
    return -1;
}

// Runs this program again to load the index from the file; answers the growth of its resident
// size during the read in KiB (-1 when not measured).
long ChildGrowth(const std::string& file) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        execl("/proc/self/exe", "bench", "--load-index", file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    char buf[64] = {};
    ssize_t n = read(pipeFds[0], buf, sizeof buf - 1);
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (n <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::atol(buf);
}

// The child: the resident size before the read, the peak reset to it (so that start-up's
// peak does not count), the index loaded, and the peak's growth above that size printed.
int ChildMain(const char* file) {
    {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
        if (!clear.flush()) return 2;
    }
    const long before = StatusKiB("VmRSS");
    std::ifstream in(file, std::ios::binary);
    AssetBundleDataReader reader;
    if (!reader.Read(in) || reader.infoMap().size() != kRecords) return 1;
    const long peak = StatusKiB("VmHWM");
    if (before < 0 || peak < 0) return 3;
    std::printf("%ld\n", peak > before ? peak - before : 0);
    return 0;
}

// True when the figure is within its target.
bool ReportMemory() {
    const Index& index = TheIndex();
    auto path = std::filesystem::temp_directory_path() / ("zirvel_bench_dep_" + std::to_string(getpid()) + ".all");
    std::ofstream(path, std::ios::binary) << index.text;
    long growth = ChildGrowth(path.string());
    std::filesystem::remove(path);
    double fileKiB = static_cast<double>(index.text.size()) / 1024.0;
    if (growth < 0) {
        std::printf("text index memory: not measured (target <= 3.0)\n");
        return false;
    }
    double ratio = static_cast<double>(growth) / fileKiB;
    std::printf("text index memory: %.2f (target <= 3.0); peak resident growth %ld KiB over a file of %.0f KiB\n",
                ratio, growth, fileKiB);
    return std::round(ratio * 100.0) / 100.0 <= 3.0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--load-index") == 0) return ChildMain(argv[2]);
    int rc = bench::RunWithRatios(argc, argv,
                                  {
                                      {"text index read", "BM_TextIndexRead", "BM_TextLineSplitMemchr", 3.0},
                                      {"binary index read", "BM_BinaryIndexRead", "BM_BinaryStringWalk", 3.0},
                                      {"bundle name hash", "BM_HashABName", "BM_RawSha1", 1.5},
                                  });
    if (!ReportMemory()) rc = 1;
    return rc;
}
