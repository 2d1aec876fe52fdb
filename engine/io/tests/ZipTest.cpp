/*
 * Checks zip writing and reading by building real archives in a scratch folder and reading them
 * back through GoogleTest cases. Most cases follow one path: a writer collects entries, WriteTo
 * puts them on disk, and a reader opens the result and is compared with the input. Other cases
 * damage the bytes, use entry names that point outside the target folder, or remove a source file
 * before writing, and expect a failure with an error text. The fixture gives each test a folder of
 * its own and deletes it afterwards, so the tests share no files.
 */
#include "engine/io/Zip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using engine::ZipCompression;
using engine::ZipReader;
using engine::ZipWriter;

namespace {

class ZipTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep test processes running at the same time,
        // and tests within one process, out of each other's folder.
        dir_ = fs::temp_directory_path() /
               ("zirvel_zip_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that died before TearDown can leave a folder behind, and process ids are reused,
        // so old content is cleared first.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    static std::string ReadFile(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        // The empty braces make the end-of-stream iterator. A file that cannot be opened gives an
        // empty string, not an error.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The temporary stream is closed at the end of the statement, so the whole content is on disk
    // before the caller opens the file again.
    static void WriteFile(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }
    static std::string AsText(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

    // Bytes that do not compress to nothing, larger than several read blocks.
    static std::string Large() {
        std::string s;
        // The fixed seed makes the same 300000 letters on every run. The letter comes from the
        // bits above the low 16, because the low bits of such a generator repeat quickly. With
        // only 26 letters a byte carries under five bits of information, so deflate can still
        // shrink the data.
        uint32_t x = 12345;
        for (int i = 0; i < 300000; ++i) {
            x = x * 1103515245u + 12345u;
            s.push_back(static_cast<char>('a' + (x >> 16) % 26));
        }
        return s;
    }

    fs::path dir_;
};

}  // namespace

TEST_F(ZipTest, RoundTripKeepsOrderNamesFoldersAndData) {
    const std::string large = Large();
    WriteFile(dir_ / "large.src", large);
    ZipWriter w;
    // Added without a slash and read back below as "AssetBundles/", while the other folder is
    // added with its slash and must not gain a second one.
    ASSERT_TRUE(w.AddFolder("AssetBundles"));
    ASSERT_TRUE(w.AddText("AssetBundles/dep.all", "ABDT\n1.0\n"));
    ASSERT_TRUE(w.AddText("剧情/对话 一.txt", "abc", ZipCompression::Store));
    ASSERT_TRUE(w.AddFolder("剧情/空/"));
    ASSERT_TRUE(w.AddFile("AssetBundles/big.ab", dir_ / "large.src"));
    ASSERT_TRUE(w.AddText("empty.txt", ""));
    ASSERT_TRUE(w.WriteTo(dir_ / "out.zip")) << w.error();

    ZipReader file;
    ASSERT_TRUE(file.OpenFile(dir_ / "out.zip")) << file.error();
    std::ifstream raw(dir_ / "out.zip", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(raw)), {});
    ZipReader memory;
    ASSERT_TRUE(memory.OpenMemory(std::move(bytes))) << memory.error();

    // Both readers hold the same archive, one from disk and one from memory, so a single set of
    // expectations shows that the two sources behave alike.
    for (ZipReader* r : {&file, &memory}) {
        const auto& e = r->entries();
        ASSERT_EQ(e.size(), 6u);
        const char* names[] = {"AssetBundles/", "AssetBundles/dep.all", "剧情/对话 一.txt", "剧情/空/",
                               "AssetBundles/big.ab", "empty.txt"};
        for (size_t i = 0; i < 6; ++i) EXPECT_EQ(e[i].name, names[i]);
        EXPECT_TRUE(e[0].isFolder);
        EXPECT_TRUE(e[3].isFolder);
        EXPECT_FALSE(e[1].isFolder);
        EXPECT_EQ(e[2].size, 3u);
        // The CRC-32 of the three bytes "abc", written as a constant so that the writer and reader
        // cannot agree on a wrong value.
        EXPECT_EQ(e[2].crc, 0x352441c2u);
        EXPECT_FALSE(e[2].deflated);
        EXPECT_TRUE(e[4].deflated);
        EXPECT_EQ(e[4].size, large.size());
        EXPECT_LT(e[4].compressedSize, large.size());

        EXPECT_EQ(AsText(*r->ReadEntry(1)), "ABDT\n1.0\n");
        EXPECT_EQ(AsText(*r->ReadEntry(2)), "abc");
        EXPECT_EQ(AsText(*r->ReadEntry(5)), "");
        EXPECT_EQ(r->IndexOf("剧情/对话 一.txt"), 2u);
        EXPECT_FALSE(r->IndexOf("missing"));

        std::string streamed;
        size_t blocks = 0;
        ASSERT_TRUE(r->ReadEntryBlocks(4, 4096, [&](std::span<const uint8_t> b) {
            EXPECT_LE(b.size(), 4096u);
            streamed.append(b.begin(), b.end());
            ++blocks;
            return true;
        }));
        EXPECT_EQ(streamed, large);
        // 300000 / 4096 rounds down to 73. Since no block may exceed 4096 bytes, fewer blocks
        // could not carry the data.
        EXPECT_GE(blocks, large.size() / 4096);
    }
}

TEST_F(ZipTest, EntryStreamReadsInPiecesAndStopsAtTheEnd) {
    ZipWriter w;
    ASSERT_TRUE(w.AddText("a.txt", "0123456789"));
    ASSERT_TRUE(w.WriteTo(dir_ / "a.zip"));
    ZipReader r;
    ASSERT_TRUE(r.OpenFile(dir_ / "a.zip"));
    auto s = r.OpenEntry(0);
    ASSERT_TRUE(s);
    // Four bytes do not divide the ten bytes of the entry, so the last read has to come back
    // short.
    char buf[4];
    std::string got;
    int64_t n;
    while ((n = s->Read(buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
    // The loop also ends on a negative count, so this tells a normal end from a failed read.
    EXPECT_EQ(n, 0);
    EXPECT_EQ(got, "0123456789");
    EXPECT_FALSE(r.OpenEntry(1));
    EXPECT_FALSE(r.ReadEntry(7));
}

TEST_F(ZipTest, CorruptDataFailsTheRead) {
    ZipWriter w;
    // Stored without compression, so the text can be found in the archive bytes and changed in
    // place.
    ASSERT_TRUE(w.AddText("a.txt", "the quick brown fox", ZipCompression::Store));
    ASSERT_TRUE(w.WriteTo(dir_ / "a.zip"));
    std::string bytes = ReadFile(dir_ / "a.zip");
    size_t at = bytes.find("quick");
    ASSERT_NE(at, std::string::npos);
    // One letter is swapped for another of the same length. Sizes and offsets still hold, so
    // opening succeeds and only reading the data can notice the damage.
    bytes[at] = 'Q';
    WriteFile(dir_ / "a.zip", bytes);
    ZipReader r;
    ASSERT_TRUE(r.OpenFile(dir_ / "a.zip"));
    EXPECT_FALSE(r.ReadEntry(0));
    EXPECT_FALSE(r.error().empty());

    WriteFile(dir_ / "junk.zip", "this is not an archive at all");
    ZipReader j;
    EXPECT_FALSE(j.OpenFile(dir_ / "junk.zip"));
    EXPECT_FALSE(j.error().empty());
    EXPECT_FALSE(j.OpenFile(dir_ / "absent.zip"));
    EXPECT_FALSE(j.OpenMemory({1, 2, 3}));
}

TEST_F(ZipTest, ExtractionStaysInsideTheFolder) {
    ZipWriter w;
    ASSERT_TRUE(w.AddFolder("sub"));
    ASSERT_TRUE(w.AddText("sub/deep/file.txt", "new"));
    // The writer takes these names as they are; the refusal is expected from the reader when it
    // extracts.
    ASSERT_TRUE(w.AddText("../escape.txt", "bad"));
    ASSERT_TRUE(w.AddText("sub/../../escape2.txt", "bad"));
    ASSERT_TRUE(w.AddText("/abs.txt", "bad"));
    ASSERT_TRUE(w.WriteTo(dir_ / "p.zip"));
    fs::path out = dir_ / "out";
    fs::create_directories(out / "sub" / "deep");
    // Longer than the new content, so a file that was overwritten without being cut to length
    // would still show its old tail.
    WriteFile(out / "sub" / "deep" / "file.txt", "an older and much longer content");

    ZipReader r;
    ASSERT_TRUE(r.OpenFile(dir_ / "p.zip"));
    ASSERT_EQ(r.entries().size(), 5u);
    EXPECT_TRUE(r.ExtractEntryTo(0, out));
    EXPECT_TRUE(fs::is_directory(out / "sub"));
    EXPECT_TRUE(r.ExtractEntryTo(1, out));
    EXPECT_EQ(ReadFile(out / "sub" / "deep" / "file.txt"), "new");
    for (size_t i = 2; i < 5; ++i) {
        SCOPED_TRACE(r.entries()[i].name);
        EXPECT_FALSE(r.ExtractEntryTo(i, out));
        EXPECT_FALSE(r.error().empty());
    }
    EXPECT_FALSE(fs::exists(dir_ / "escape.txt"));
    // From out, "sub/../../escape2.txt" climbs to the parent folder, which is dir_, so that is
    // where an escaped file would appear.
    EXPECT_FALSE(fs::exists(dir_ / "escape2.txt"));
    EXPECT_FALSE(fs::exists("/abs.txt"));
}

TEST(ZipNames, SafeEntryNames) {
    struct Case {
        const char* name;
        bool safe;
    };
    // Only a whole ".." component is refused: "..a/b" and "a/b..c" pass. Backslashes count as
    // separators too, and a drive prefix is refused even without a slash, as in "c:x".
    const Case cases[] = {
        {"a.txt", true},        {"a/b/c.ab", true},    {"a/", true},         {"..a/b", true},
        {"a/b..c", true},       {"./a", true},         {"", false},          {"..", false},
        {"../a", false},        {"a/../b", false},     {"a/..", false},      {"a\\..\\b", false},
        {"/etc/passwd", false}, {"\\server\\x", false}, {"C:/x", false},     {"c:x", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ZipReader::IsSafeEntryName(c.name), c.safe) << c.name;
}

TEST_F(ZipTest, WritingReplacesTheTargetOnlyWhenComplete) {
    WriteFile(dir_ / "p.zip", "old archive");
    WriteFile(dir_ / "src.bin", "data");
    ZipWriter bad;
    // Adding succeeds while the file exists; its absence is first noticed in WriteTo.
    ASSERT_TRUE(bad.AddFile("src.bin", dir_ / "src.bin"));
    fs::remove(dir_ / "src.bin");  // gone by the time the archive is written
    EXPECT_FALSE(bad.WriteTo(dir_ / "p.zip"));
    EXPECT_FALSE(bad.error().empty());
    EXPECT_EQ(ReadFile(dir_ / "p.zip"), "old archive");
    size_t files = 0;
    for (auto& e : fs::directory_iterator(dir_)) {
        (void)e;
        ++files;
    }
    // The source was removed above, so the untouched p.zip is the only file that may remain.
    EXPECT_EQ(files, 1u);  // no temporary left behind

    ZipWriter dup;
    ASSERT_TRUE(dup.AddText("x", "1"));
    EXPECT_FALSE(dup.AddText("x", "2"));
    EXPECT_FALSE(dup.AddFile("y", dir_ / "missing"));

    // An archive without entries is valid, and writing it replaces the old text file.
    ZipWriter empty;
    ASSERT_TRUE(empty.WriteTo(dir_ / "p.zip")) << empty.error();
    ZipReader r;
    ASSERT_TRUE(r.OpenFile(dir_ / "p.zip")) << r.error();
    EXPECT_TRUE(r.entries().empty());
}
