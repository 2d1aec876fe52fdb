/*
 * Compares Digest with known MD5, SHA-1 and SHA-256 results through its text, byte, stream, file
 * and incremental forms. Inputs for the file form go into a temporary folder named after the
 * process id, which each test using it removes after its checks.
 */
#include "engine/io/Digest.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using engine::Digest;
using engine::DigestAlgorithm;

namespace {

struct Vector {
    DigestAlgorithm algorithm;
    std::string input;
    std::string hex;
};

const std::vector<Vector> kVectors = {
    {DigestAlgorithm::MD5, "", "d41d8cd98f00b204e9800998ecf8427e"},
    {DigestAlgorithm::MD5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
    {DigestAlgorithm::SHA1, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
    {DigestAlgorithm::SHA1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
    {DigestAlgorithm::SHA256, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {DigestAlgorithm::SHA256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
};

// 256,000 bytes: larger than one read block, so the streamed paths must join blocks.
std::string LargeInput() {
    std::string s;
    // Each byte value occurs, zero included, so a form that stopped at a zero byte would give
    // another digest.
    for (int k = 0; k < 1000; ++k)
        for (int i = 0; i < 256; ++i) s.push_back(static_cast<char>(i));
    return s;
}

// The input field stays empty because the data comes from LargeInput; only the algorithm and the
// digest are used.
const std::vector<Vector> kLargeVectors = {
    {DigestAlgorithm::MD5, "", "1da708a75e25110b1341d16814feb52d"},
    {DigestAlgorithm::SHA1, "", "4db96121b29822369e89d5e17ff2582fc47e10a2"},
    {DigestAlgorithm::SHA256, "", "b57b64b198d5d59ce5a22a9b9f25e72a7d081476d432051aa923f3dbebb90934"},
};

std::filesystem::path TempFile(const std::string& name, const std::string& content) {
    auto dir = std::filesystem::temp_directory_path() / ("zirvel_digest_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto path = dir / name;
    // The unnamed stream is destroyed at the end of this statement, so the content is flushed and
    // the file closed before the path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

}  // namespace

TEST(Digest, KnownVectorsForTextBytesStreamAndFile) {
    for (const Vector& v : kVectors) {
        SCOPED_TRACE(v.hex);
        EXPECT_EQ(Digest::Of(v.algorithm, v.input), v.hex);
        std::vector<uint8_t> bytes(v.input.begin(), v.input.end());
        EXPECT_EQ(Digest::Of(v.algorithm, std::span<const uint8_t>(bytes)), v.hex);
        std::istringstream in(v.input);
        EXPECT_EQ(Digest::OfStream(v.algorithm, in), v.hex);
        auto path = TempFile("vector.bin", v.input);
        EXPECT_EQ(Digest::OfFile(v.algorithm, path), v.hex);
        Digest incremental(v.algorithm);
        // One byte per call shows that state carries over between updates. For the empty input,
        // FinishHex runs without any Update before it.
        for (char c : v.input) incremental.Update(&c, 1);
        EXPECT_EQ(incremental.FinishHex(), v.hex);
        // The next round's TempFile creates the folder again.
        std::filesystem::remove_all(path.parent_path());
    }
}

TEST(Digest, MultiBlockInputsAgreeAcrossForms) {
    const std::string input = LargeInput();
    const auto path = TempFile("large.bin", input);
    for (const Vector& v : kLargeVectors) {
        SCOPED_TRACE(v.hex);
        EXPECT_EQ(Digest::Of(v.algorithm, input), v.hex);
        // A new stream for each algorithm, since OfStream reads it to the end.
        std::istringstream in(input);
        EXPECT_EQ(Digest::OfStream(v.algorithm, in), v.hex);
        EXPECT_EQ(Digest::OfFile(v.algorithm, path), v.hex);
    }
    std::filesystem::remove_all(path.parent_path());
}

TEST(Digest, UnreadableFileGivesNone) {
    EXPECT_FALSE(Digest::OfFile(DigestAlgorithm::SHA1, "/nonexistent/zirvel/file"));
    // A directory exists, and on Linux opening it can succeed while reading fails, so this can
    // reach a different failure from the missing path above.
    EXPECT_FALSE(Digest::OfFile(DigestAlgorithm::SHA1, std::filesystem::temp_directory_path()));
}

TEST(Digest, HexIsLowerCaseInByteOrder) {
    // 0x00 and 0x0f need their leading zero digit kept, and 0xa0 shows that the high digit comes
    // first.
    const uint8_t bytes[] = {0x00, 0x0f, 0xa0, 0xff};
    EXPECT_EQ(Digest::ToHex(bytes, 4), "000fa0ff");
}
