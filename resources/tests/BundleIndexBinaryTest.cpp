/*
 * Feeds hand-made byte sequences to the binary index reader and checks what it accepts and what it
 * still holds after a failure. Builder writes the magic, a table of full names and then records
 * that refer to files by their index in that table. Read runs a fresh reader over the bytes and
 * returns it with its result and error text. A bad record ends the read, while the records before
 * it stay in infoMap.
 */
#include "resources/AssetBundleDataBinaryReader.h"

#include "engine/io/BinaryWriter.h"
#include "engine/io/MemoryStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zirvel;

namespace {

// Builds binary indexes by hand and remembers where each record ends.
struct Builder {
    engine::BinaryWriter w;
    // Entry 0 is the end of the name table and entry k the end of the k-th record, so the list
    // ascends and is one longer than the number of records.
    std::vector<size_t> recordEnds;

    explicit Builder(const std::vector<std::string>& table) {
        w.WriteBytes("ABDB", 4);
        w.WriteI32(static_cast<int32_t>(table.size()));
        for (const std::string& n : table) w.WriteString(n);
        recordEnds.push_back(w.size());
    }
    // Indexes are written without a range check, so a test can point outside the table.
    Builder& Record(const std::string& debug, int32_t full, const std::string& shortName, const std::string& hash,
                    int32_t type, std::vector<int32_t> deps) {
        w.WriteString(debug);
        w.WriteI32(full);
        w.WriteString(shortName);
        w.WriteString(hash);
        w.WriteI32(type);
        w.WriteI32(static_cast<int32_t>(deps.size()));
        for (int32_t d : deps) w.WriteI32(d);
        recordEnds.push_back(w.size());
        return *this;
    }
    std::vector<uint8_t> Bytes() const { return w.bytes(); }
};

struct Outcome {
    bool ok;
    std::string error;
    std::unique_ptr<AssetBundleDataBinaryReader> reader;
};

// The stream is gone when this returns, but the tests go on reading records through the returned
// reader, so those must not depend on the stream.
Outcome Read(const std::vector<uint8_t>& bytes) {
    Outcome o{false, "", std::make_unique<AssetBundleDataBinaryReader>()};
    engine::MemoryStream in(bytes);
    o.ok = o.reader->Read(in);
    o.error = o.reader->error();
    return o;
}

std::vector<std::string> Names(const AssetBundleDataReader& r) {
    std::vector<std::string> out;
    for (const AssetBundleData& d : r.infoMap()) out.emplace_back(d.fullName);
    return out;
}

}  // namespace

TEST(BundleIndexBinary, EveryTruncationFailsUnlessAtARecordEnd) {
    Builder b({"a.ab", "b.ab", "c.ab"});
    b.Record("A", 0, "s/a", "ha", 1, {1, 2}).Record("B", 1, "s/b", "hb", 2, {}).Record("C", 2, "s/c", "hc", 4, {1});
    const std::vector<uint8_t> full = b.Bytes();
    const std::vector<std::string> all = {"a.ab", "b.ab", "c.ab"};
    // With one-byte length prefixes the table ends at byte 23 and the records at 52, 73 and 98. A
    // cut at 52 succeeds with a.ab, a cut at 60 fails but still holds a.ab, and a cut at 23 is a
    // valid index without records.
    for (size_t cut = 0; cut <= full.size(); ++cut) {
        SCOPED_TRACE(cut);
        auto o = Read(std::vector<uint8_t>(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut)));
        size_t complete = 0;
        bool atEnd = false;
        for (size_t k = 0; k < b.recordEnds.size(); ++k) {
            if (b.recordEnds[k] <= cut) complete = k;
            if (b.recordEnds[k] == cut) atEnd = true;
        }
        EXPECT_EQ(o.ok, atEnd) << o.error;
        EXPECT_EQ(o.error.empty(), o.ok);
        EXPECT_EQ(Names(*o.reader), std::vector<std::string>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(complete)));
        EXPECT_FALSE(o.reader->resVersion());
    }
}

TEST(BundleIndexBinary, TableIndexesOutsideTheTableFail) {
    struct Case {
        const char* what;
        int32_t full;
        std::vector<int32_t> deps;
        bool shortRegistered;
    };
    const std::vector<Case> cases = {
        {"full name past the table", 2, {}, false},
        {"negative full name", -1, {}, false},
        {"dependency past the table", 1, {0, 2}, true},
        {"negative dependency", 1, {-5}, true},
        {"largest index", 1, {INT32_MAX}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Builder b({"a.ab", "b.ab"});
        b.Record("A", 0, "s/a", "ha", 1, {1}).Record("B", c.full, "s/b", "hb", 1, c.deps).Record("C", 1, "s/c", "hc", 1, {});
        auto o = Read(b.Bytes());
        EXPECT_FALSE(o.ok);
        EXPECT_NE(o.error.find("outside the table"), std::string::npos) << o.error;
        EXPECT_EQ(Names(*o.reader), std::vector<std::string>{"a.ab"});
        // The short name is entered after the full name is resolved but before the dependencies
        // are, so a bad dependency leaves s/b registered although b.ab has no record.
        EXPECT_EQ(o.reader->GetFullName("s/b").has_value(), c.shortRegistered);
        EXPECT_FALSE(o.reader->GetFullName("s/c"));
    }
}

TEST(BundleIndexBinary, CountsAndLengthsBeyondTheDataFailWithoutAllocating) {
    struct Case {
        const char* what;
        std::vector<uint8_t> tail;  // after "ABDB"
    };
    // Lowest byte first: 1 becomes 01 00 00 00 and -1 becomes FF FF FF FF.
    auto le = [](int32_t v) {
        auto u = static_cast<uint32_t>(v);
        return std::vector<uint8_t>{static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
                                    static_cast<uint8_t>(u >> 24)};
    };
    auto cat = [](std::vector<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> out;
        for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    // A name length takes seven bits from each byte, and a set high bit means another byte
    // follows. Five bytes are therefore enough for 32 bits: FF FF FF FF 0F sets exactly 32 bits,
    // while a last byte of 7F would set 35. In the dependency cases the table and the record's
    // first fields are valid, so only the count can fail.
    const std::vector<Case> cases = {
        {"huge table", cat({le(INT32_MAX), {0, 0}})},
        {"negative table", cat({le(-1)})},
        {"name longer than the rest", cat({le(1), {0x7F, 'a', 'b'}})},
        {"name length of six bytes", cat({le(1), {0x80, 0x80, 0x80, 0x80, 0x80, 0x01, 'a'}})},
        {"name length above 32 bits", cat({le(1), {0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}})},
        {"huge dependency count", cat({le(1), {1, 'a'}, {1, 'D'}, le(0), {1, 's'}, {1, 'h'}, le(1), le(INT32_MAX), le(0)})},
        {"negative dependency count", cat({le(1), {1, 'a'}, {1, 'D'}, le(0), {1, 's'}, {1, 'h'}, le(1), le(-1)})},
        {"debug name cut off", cat({le(1), {1, 'a'}, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 'D'}})},
        {"size field missing", {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = {'A', 'B', 'D', 'B'};
        bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
        auto o = Read(bytes);
        EXPECT_FALSE(o.ok);
        EXPECT_TRUE(o.reader->infoMap().empty());
    }
}

TEST(BundleIndexBinary, EmptyIndexesAndWrongMagic) {
    auto none = Read(Builder({}).Bytes());
    EXPECT_TRUE(none.ok) << none.error;
    EXPECT_TRUE(none.reader->infoMap().empty());
    // The last input would be a valid empty index but for its fourth byte, so it fails on the
    // magic alone.
    for (std::vector<uint8_t> bytes : {std::vector<uint8_t>{}, std::vector<uint8_t>{'A', 'B', 'D'},
                                       std::vector<uint8_t>{'A', 'B', 'D', 'T', 0, 0, 0, 0}}) {
        auto o = Read(bytes);
        EXPECT_FALSE(o.ok);
        EXPECT_TRUE(o.reader->infoMap().empty());
    }
}
