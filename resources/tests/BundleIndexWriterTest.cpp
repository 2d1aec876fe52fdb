/*
 * Checks what the index writer refuses, how it builds the binary name table, and that large
 * outputs read back from a file and from a stream that cannot seek. Records only view their texts,
 * so each test keeps the strings and dependency arrays alive until the writer is done. The last
 * test covers the reader alone, on a record cut short.
 */
#include "resources/AssetBundleDataBinaryReader.h"
#include "resources/AssetBundleDataReader.h"
#include "resources/AssetBundleDataWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>
#include <unistd.h>
#include <vector>

using namespace zirvel;

namespace {

// Copies no text: the strings and the array behind deps must outlive the record. Size and type are
// fixed because these tests vary only the texts.
AssetBundleData Record(std::string_view debug, std::string_view full, std::string_view shortName, std::string_view hash,
                       std::span<const std::string_view> deps = {}) {
    AssetBundleData r;
    r.debugName = debug;
    r.fullName = full;
    r.shortName = shortName;
    r.hash = hash;
    r.dependencies = deps;
    r.size = 1;
    r.compositeType = AssetBundleExportType::Root;
    return r;
}

// A stream that cannot seek, as a socket or pipe would be.
class OneWayBuf : public std::streambuf {
public:
    // The whole string becomes the read area, so the inherited underflow reports the end after it.
    // Seeking is not overridden and fails by default. The read pointers refer to bytes_, so the
    // object must not be copied or moved.
    explicit OneWayBuf(std::string bytes) : bytes_(std::move(bytes)) { setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size()); }

private:
    std::string bytes_;
};

}  // namespace

TEST(BundleIndexWriter, RefusesTextsThatWouldBreakTheLines) {
    struct Case {
        const char* what;
        AssetBundleData record;
    };
    const std::string_view badDep[] = {"ok.ab", "bad\n.ab"};
    // A reader takes an empty debug name as the end of the records, and a line end inside a text
    // would shift the lines after it. The bad dependency comes second, so checking just the first
    // would miss it.
    const std::vector<Case> cases = {
        {"empty debug name", Record("", "a.ab", "a", "h")},
        {"line feed in a name", Record("d", "a\n.ab", "a", "h")},
        {"carriage return in a hash", Record("d", "a.ab", "a", "h\r")},
        {"line end in a dependency", Record("d", "a.ab", "a", "h", badDep)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AssetBundleDataWriter w;
        EXPECT_FALSE(w.WriteText(std::span(&c.record, 1), ResVersion{1, 0}));
        EXPECT_FALSE(w.error().empty());
    }
    AssetBundleDataWriter w;
    AssetBundleData ok = Record("d", "a.ab", "a", "h");
    // The first two parts are required, and an absent part must not be followed by a present one,
    // as the 4 after -1 would be.
    EXPECT_FALSE(w.WriteText(std::span(&ok, 1), ResVersion{1, -1}));
    EXPECT_FALSE(w.WriteText(std::span(&ok, 1), ResVersion{1, 0, -1, 4}));
    EXPECT_TRUE(w.WriteText(std::span(&ok, 1), ResVersion{1, 0, 0, 4}));
}

TEST(BundleIndexWriter, BinaryTableHoldsEachNameOnceInFirstOrder) {
    const std::string_view depsA[] = {"c.ab", "b.ab"};
    const std::string_view depsB[] = {"c.ab", "x.ab"};
    const AssetBundleData records[] = {Record("A", "a.ab", "a", "ha", depsA), Record("B", "b.ab", "b", "hb", depsB)};
    AssetBundleDataWriter w;
    auto bytes = w.WriteBinary(records);
    ASSERT_TRUE(bytes);
    // "ABDB", 4 names: a, c, b, x.
    ASSERT_GT(bytes->size(), 8u);
    EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 4), "ABDB");
    EXPECT_EQ((*bytes)[4], 4);
    // The names start after four bytes of magic and four of count, and each takes five: a length
    // byte and four characters. Record B adds only x.ab, since b.ab and c.ab came with record A.
    std::string table(bytes->begin() + 8, bytes->begin() + 8 + 4 * 5);
    EXPECT_EQ(table, std::string("\x04" "a.ab" "\x04" "c.ab" "\x04" "b.ab" "\x04" "x.ab"));
}

TEST(BundleIndexWriter, FilesAndOneWayStreamsReadBack) {
    std::vector<std::string> names, shorts;
    std::vector<std::vector<std::string_view>> deps(5000);
    for (int i = 0; i < 5000; ++i) {
        names.push_back(std::to_string(i) + ".ab");
        shorts.push_back("s" + std::to_string(i));
    }
    std::vector<AssetBundleData> records;
    // A second loop, because views taken while names and shorts still grow could dangle. The
    // dependencies form a ring: record 0 names 1.ab and record 4999 names 0.ab.
    for (int i = 0; i < 5000; ++i) {
        deps[static_cast<size_t>(i)] = {names[static_cast<size_t>((i + 1) % 5000)]};
        records.push_back(Record("debug", names[static_cast<size_t>(i)], shorts[static_cast<size_t>(i)], "h",
                                 deps[static_cast<size_t>(i)]));
    }
    AssetBundleDataWriter w;
    auto text = w.WriteText(records, ResVersion{3, 2, 1});
    auto binary = w.WriteBinary(records);
    ASSERT_TRUE(text && binary);
    ASSERT_GT(binary->size(), 64u * 1024u);  // more than one read block

    auto path = std::filesystem::temp_directory_path() / ("zirvel_dep_" + std::to_string(::getpid()) + ".all");
    // The temporary stream closes at the end of this statement, so the text is on disk before it
    // is read.
    std::ofstream(path, std::ios::binary) << *text;
    {
        std::ifstream in(path, std::ios::binary);
        auto result = ReadBundleIndex(in);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.reader->infoMap().size(), 5000u);
        EXPECT_EQ(result.reader->resVersion()->ToString(), "3.2.1");
    }
    std::filesystem::remove(path);

    OneWayBuf buf(std::string(binary->begin(), binary->end()));
    std::istream in(&buf);
    // Detection has to rewind the stream, which this one can't do, so the binary reader is used
    // directly.
    AssetBundleDataBinaryReader reader;
    ASSERT_TRUE(reader.Read(in)) << reader.error();
    ASSERT_EQ(reader.infoMap().size(), 5000u);
    EXPECT_EQ(reader.GetAssetBundleInfo("4999.ab")->dependencies[0], "0.ab");
    EXPECT_EQ(reader.GetFullName("s17"), "17.ab");
}

TEST(BundleIndexReader, MissingTextsAreAbsentAndEqualToEmpty) {
    AssetBundleDataReader reader;
    std::istringstream in("ABDT\n1.0\nD\nx.ab\ns");
    ASSERT_TRUE(reader.Read(in)) << reader.error();
    const AssetBundleData* r = reader.GetAssetBundleInfo("x.ab");
    ASSERT_NE(r, nullptr);
    // A hash that was never read has a null data pointer, yet compares equal to an empty text
    // because views compare by length and content. Code that hands data() on must allow for null.
    EXPECT_EQ(r->hash.data(), nullptr);
    EXPECT_EQ(r->hash, "");
    EXPECT_TRUE(r->dependencies.empty());
    EXPECT_EQ(r->ToShort().hash, "");
}
