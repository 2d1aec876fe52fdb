/*
 * Decodes a binary bundle index after reading the rest of the stream into memory: a four-byte
 * mark, a table of names, then records until the bytes run out. Table names are copied into the
 * reader's storage and hashed once; records refer to them by position, for their own full name and
 * for their dependencies. Each record goes through NewRecord, RegisterShortName and StoreRecord in
 * that order. The byte buffer dies when Read returns, so every text that a record keeps must be a
 * copy.
 */
#include "resources/AssetBundleDataBinaryReader.h"

#include "engine/io/BinaryReader.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <vector>

namespace zirvel {

namespace {

constexpr size_t kBlock = 64 * 1024;

// The rest of the stream: in one piece when the stream can tell its length, else block by
// block.
std::vector<uint8_t> ReadRest(std::istream& stream) {
    std::vector<uint8_t> bytes;
    // A stream already in a failed state yields no bytes, which Read then reports as a missing
    // mark.
    std::streambuf* buf = stream ? stream.rdbuf() : nullptr;
    if (buf == nullptr) return bytes;
    std::streamoff here = buf->pubseekoff(0, std::ios::cur, std::ios::in);
    std::streamoff end = here >= 0 ? std::streamoff(buf->pubseekoff(0, std::ios::end, std::ios::in)) : -1;
    // Finding the end moved the read position, so it has to go back before anything is read.
    if (here >= 0 && end >= here && buf->pubseekpos(here, std::ios::in) == here) {
        const size_t expected = static_cast<size_t>(end - here);
        bytes.resize(expected);
        std::streamsize got = buf->sgetn(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(expected));
        bytes.resize(static_cast<size_t>(got > 0 ? got : 0));
        // Fewer bytes than announced means the data has ended, so there is nothing left to read by
        // blocks.
        if (bytes.size() < expected) return bytes;
        // Whatever the stream holds beyond what it told follows by blocks.
    }
    for (;;) {
        size_t at = bytes.size();
        bytes.resize(at + kBlock);
        std::streamsize got = buf->sgetn(reinterpret_cast<char*>(bytes.data() + at), static_cast<std::streamsize>(kBlock));
        bytes.resize(at + static_cast<size_t>(got > 0 ? got : 0));
        // sgetn comes up short only when the source has no more to give, so a partly filled block
        // is the last.
        if (got < static_cast<std::streamsize>(kBlock)) break;
    }
    return bytes;
}

}  // namespace

bool AssetBundleDataBinaryReader::Read(std::istream& stream) {
    ClearError();
    std::vector<uint8_t> bytes = ReadRest(stream);
    engine::BinaryReader in(bytes);

    std::span<const uint8_t> magic;
    if (!in.ReadBytes(4, magic) || std::memcmp(magic.data(), "ABDB", 4) != 0)
        return Fail("not a binary bundle index: it does not begin with \"ABDB\"");

    auto at = [&](size_t offset) { return "byte " + std::to_string(offset) + ": "; };

    int32_t tableSize;
    if (!in.ReadI32(tableSize)) return Fail(at(in.position()) + "the name table's size is missing");
    // Every name takes at least its one length byte.
    if (tableSize < 0 || static_cast<uint64_t>(tableSize) > in.remaining())
        return Fail(at(4) + "name table size " + std::to_string(tableSize) + " does not fit the index");
    // Reserving waits until the size has been checked against the remaining bytes, so a damaged
    // size cannot ask for an arbitrary amount of memory.
    std::vector<std::string_view> table;
    std::vector<uint32_t> tableHashes;  // hashed in one pass while the names are at hand
    table.reserve(static_cast<size_t>(tableSize));
    tableHashes.reserve(static_cast<size_t>(tableSize));
    for (int32_t i = 0; i < tableSize; ++i) {
        size_t offset = in.position();
        std::string_view name;
        if (!in.ReadStringView(name)) return Fail(at(offset) + "name " + std::to_string(i) + " of the table is cut off");
        table.push_back(CopyText(name));
        tableHashes.push_back(bundleindex::HashName(name));
    }
    // A bundle's name is normally in the table once: the table's size is the expected number of
    // records, bounded by the smallest record (15 bytes) in what remains.
    ReserveRecords(std::min<size_t>(table.size(), in.remaining() / 15));

    // Sets the error itself, so callers return false directly; calling cut() as well would replace
    // the message. The view it hands out is of the reader's own copy and needs no further copying.
    auto name = [&](size_t offset, int32_t index, std::string_view& out) {
        if (index < 0 || index >= tableSize) {
            Fail(at(offset) + "name table index " + std::to_string(index) + " is outside the table of " +
                 std::to_string(tableSize));
            return false;
        }
        out = table[static_cast<size_t>(index)];
        return true;
    };

    std::vector<std::string_view> deps;
    // A record holds the debug name, the full name's table index, the short name, the hash, the
    // category and the dependency count, then one index per dependency. Three length bytes and
    // three 4-byte numbers make the minimum of 15. An index without records is valid.
    while (!in.atEnd()) {
        size_t recordStart = in.position();
        auto cut = [&]() { return Fail(at(recordStart) + "the index ends inside a record"); };
        uint32_t slot;
        AssetBundleData& r = NewRecord(slot);
        std::string_view text;
        int32_t fullIndex = 0;
        int32_t category = 0;
        if (!in.ReadStringView(text)) return cut();
        r.debugName = CopyText(text);
        // Taken before the read, so that an error points at the index itself and not past it.
        size_t indexAt = in.position();
        if (!in.ReadI32(fullIndex)) return cut();
        if (!name(indexAt, fullIndex, text)) return false;
        r.fullName = text;
        if (!in.ReadStringView(text)) return cut();
        r.shortName = CopyText(text);
        if (!in.ReadStringView(text)) return cut();
        r.hash = CopyText(text);
        if (!in.ReadI32(category)) return cut();
        r.compositeType = static_cast<AssetBundleExportType>(category);
        // Needs shortName to be set. On duplicates the first record keeps the short name, while
        // StoreRecord lets the last one take the full name.
        RegisterShortName(slot);

        int32_t count = 0;
        size_t countAt = in.position();
        if (!in.ReadI32(count)) return cut();
        if (count < 0) return Fail(at(countAt) + "negative dependency count " + std::to_string(count));
        // Multiplied in 64 bits: a count of 1073741824 times 4 would wrap to 0 in 32 bits and
        // pass.
        if (static_cast<uint64_t>(count) * 4 > in.remaining()) return cut();
        deps.clear();
        for (int32_t i = 0; i < count; ++i) {
            int32_t dep;
            size_t depAt = in.position();
            if (!in.ReadI32(dep)) return cut();
            if (!name(depAt, dep, text)) return false;
            deps.push_back(text);
        }
        // deps is reused for the next record, so the record gets its own copy of the list.
        r.dependencies = CopyDependencies(deps);
        // Comes last, so a record cut off midway is never found by its full name. The range check
        // on fullIndex above also covers this look-up of the hash.
        StoreRecord(slot, tableHashes[static_cast<size_t>(fullIndex)]);
    }
    return true;
}

}  // namespace zirvel
