// Runs every kept input of one fuzz target (its regressions and seeds, the folders listed in
// ZIRVEL_FUZZ_KEPT) through the target's entry function; the sanitizers and the target's own
// checks fail the test.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Feeds a sorted list of files to the linked target in one test and one process, so state the
// target keeps in statics carries over from file to file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Weak, so a target without an initializer still links and the address is then null.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

std::vector<std::filesystem::path> KeptInputs() {
    std::vector<std::filesystem::path> files;
    const char* list = std::getenv("ZIRVEL_FUZZ_KEPT");
    std::string folders = list ? list : "";
    size_t start = 0;
    // With "a:b", end is 1 and start becomes 2; the last folder ends at size 3, and start 4 stops
    // the loop.
    while (start < folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        std::filesystem::path dir = folders.substr(start, end - start);
        start = end + 1;
        std::error_code ec;
        // With ec, a folder that cannot be opened gives no entries instead of throwing.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, ec)) {
            if (entry.is_regular_file()) files.push_back(entry.path());
        }
    }
    // Directory order is unspecified; sorting makes runs repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

TEST(FuzzReplay, EveryKeptInputRunsClean) {
    if (LLVMFuzzerInitialize) {
        int argc = 0;
        char** argv = nullptr;
        LLVMFuzzerInitialize(&argc, &argv);
    }
    const std::vector<std::filesystem::path> files = KeptInputs();
    // Without this, an unset variable or wrong folder would pass with nothing run.
    ASSERT_FALSE(files.empty()) << "no kept inputs in ZIRVEL_FUZZ_KEPT";
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        std::ifstream in(file, std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);
    }
}

}  // namespace
