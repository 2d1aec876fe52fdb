/*
 * Writes bundles in memory, opens them again and compares the result, or damages the bytes first
 * and expects a particular refusal. The damaging tests share one pattern: build a good bundle,
 * overwrite fields at known offsets, renew the digest with Reseal when the edit lies under it,
 * then read the message through OpenError. Skipping the Reseal step would make such an edit stop
 * at the digest and leave the check behind it untested. The last tests cover keys, nonces and
 * reproducible output.
 */
#include "engine/assets/BundleFile.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <unistd.h>

using engine::BundleAssetKind;
using engine::BundleEntry;
using engine::BundleFile;
using engine::BundleFileWriter;
using engine::BundleKey;

namespace {

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// Other tests depend on the order and number of these entries: the first path fixes the table
// offsets below, entry 1 has the texture metadata, entry 3 has a value containing "=", and the
// corrupt counts 3 and 5 lie on either side of the real 4. The third entry covers an empty
// payload.
std::vector<BundleEntry> SampleEntries() {
    std::vector<BundleEntry> e;
    e.push_back({"Assets/GameRes/db/appearance.json", BundleAssetKind::Text, {}, Bytes("{\"a\":1}")});
    e.push_back({"Assets/GameRes/tex/hero.png", BundleAssetKind::Texture,
                 {{"width", "2"}, {"height", "1"}, {"format", "RGBA32"}},
                 {1, 2, 3, 4, 5, 6, 7, 8}});
    e.push_back({"Assets/GameRes/empty.bytes", BundleAssetKind::Text, {}, {}});
    e.push_back({"Assets/GameRes/ui/Main_gkui.bytes", BundleAssetKind::UIPackage, {{"note", "a=b c"}},
                 Bytes("{\"id\":\"x\"}")});
    return e;
}

std::vector<uint8_t> Build(const std::vector<BundleEntry>& entries, const BundleKey* key = nullptr) {
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(BundleFileWriter::Write(entries, out, error, key)) << error;
    return out;
}

std::string Text(std::span<const uint8_t> s) { return {s.begin(), s.end()}; }

// Reads four bytes, lowest first, so 1, 2, 0, 0 gives 513. Like the setters below it checks no
// bounds: the caller makes sure the field lies inside the buffer.
uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | b[at + i];
    return v;
}
void SetU16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void SetU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void SetU64(std::vector<uint8_t>& b, size_t at, uint64_t v) {
    for (int i = 0; i < 8; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Writes a fresh check digest so that a crafted table reaches the table checks instead of
// failing the digest (what a deliberately malformed file would do).
void Reseal(std::vector<uint8_t>& b) {
    // The table length is read from the header, where a test may just have put nonsense. It is
    // therefore cut to the bytes that really follow the 64-byte header before anything is hashed.
    uint32_t table = U32At(b, 28);
    size_t tableLen = std::min<size_t>(table, b.size() > 64 ? b.size() - 64 : 0);
    unsigned int len = 0;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr);
    // The digest covers the first 32 header bytes and the table, but not itself: it is stored in
    // bytes 32 to 63, between the two. Payloads are outside it as well. The buffer needs room for
    // the full header, or the write runs past its end.
    EVP_DigestUpdate(ctx, b.data(), 32);
    EVP_DigestUpdate(ctx, b.data() + 64, tableLen);
    EVP_DigestFinal_ex(ctx, b.data() + 32, &len);
    EVP_MD_CTX_free(ctx);
}

// An empty result means the bundle opened. On a refusal it also checks that nothing half-read
// stays behind: the file is closed and has no assets.
std::string OpenError(std::vector<uint8_t> bytes, const BundleKey* key = nullptr) {
    BundleFile f;
    std::string error;
    bool ok = f.Open(std::move(bytes), error, key);
    if (ok) return "";
    EXPECT_FALSE(f.isOpen());
    EXPECT_EQ(f.count(), 0u);
    return error;
}

// Offsets inside the sample bundle's first table entry.
constexpr size_t kFirstEntry = 64;
const size_t kFirstPathLen = std::string("Assets/GameRes/db/appearance.json").size();
// An entry is a two-byte path length, the path, one byte of kind, eight of payload offset, eight
// of size, four of metadata length, and the metadata. With a 33-character path the kind is at 64 +
// 2 + 33 = 99, the offset at 100, the size at 108 and the metadata length at 116.
size_t FirstKindAt() { return kFirstEntry + 2 + kFirstPathLen; }
size_t FirstOffsetAt() { return FirstKindAt() + 1; }
size_t FirstSizeAt() { return FirstOffsetAt() + 8; }
size_t FirstMetaLenAt() { return FirstSizeAt() + 8; }

}  // namespace

TEST(BundleFile, RoundTripKeepsOrderKindsMetadataAndPayloads) {
    auto entries = SampleEntries();
    auto bytes = Build(entries);
    BundleFile f;
    std::string error;
    ASSERT_TRUE(f.Open(bytes, error)) << error;
    EXPECT_FALSE(f.encrypted());
    ASSERT_EQ(f.count(), entries.size());
    std::vector<std::string> expectNames;
    for (const auto& e : entries) expectNames.push_back(e.path);
    EXPECT_EQ(f.AssetNames(), expectNames);
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& a = f.assets()[i];
        EXPECT_EQ(a.kind, entries[i].kind);
        EXPECT_EQ(a.meta, entries[i].meta);
        auto payload = f.Payload(i);
        EXPECT_EQ(std::vector<uint8_t>(payload.begin(), payload.end()), entries[i].data);
        EXPECT_EQ(f.Find(entries[i].path), static_cast<int>(i));
    }
    EXPECT_EQ(f.assets()[1].Meta("width"), "2");
    EXPECT_EQ(f.assets()[3].Meta("note"), "a=b c");
    EXPECT_FALSE(f.assets()[1].Meta("depth").has_value());
    // Unlike the resource lookup, this one is exact about case and gives -1 for a path that is not
    // there.
    EXPECT_EQ(f.Find("assets/gameres/db/appearance.json"), -1);
    std::span<const uint8_t> p;
    EXPECT_TRUE(f.Payload("Assets/GameRes/db/appearance.json", p));
    EXPECT_EQ(Text(p), "{\"a\":1}");
    // The failed lookup also clears the span, which still pointed at the first payload. A caller
    // that ignores the result does not read the wrong asset.
    EXPECT_FALSE(f.Payload("nope", p));
    EXPECT_TRUE(p.empty());
    EXPECT_TRUE(f.Payload(99).empty());
}

TEST(BundleFile, EmptyBundleAndFileRead) {
    auto bytes = Build({});
    // With no entries there is no table and no payload, so the header is the whole file.
    EXPECT_EQ(bytes.size(), 64u);
    // The process id in the folder name keeps test runs at the same time from writing over each
    // other.
    auto dir = std::filesystem::temp_directory_path() / ("bundlefile-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto path = (dir / "x.ab").string();
    auto full = Build(SampleEntries());
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // OpenFile reads the path.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(full.data()),
                                                static_cast<std::streamsize>(full.size()));
    BundleFile f;
    std::string error;
    ASSERT_TRUE(f.Open(bytes, error)) << error;
    EXPECT_EQ(f.count(), 0u);
    ASSERT_TRUE(f.OpenFile(path, error)) << error;
    EXPECT_EQ(f.count(), 4u);
    EXPECT_EQ(f.fileSize(), full.size());
    // A failed OpenFile also gives up the bundle that was open before it, so the object never goes
    // on serving old contents under a new path.
    EXPECT_FALSE(f.OpenFile((dir / "missing.ab").string(), error));
    EXPECT_NE(error.find("missing.ab"), std::string::npos);
    EXPECT_FALSE(f.isOpen());
    std::filesystem::remove_all(dir);
}

TEST(BundleFile, WriterRefusesBadEntries) {
    struct Case {
        const char* name;
        std::vector<BundleEntry> entries;
        const char* message;
    };
    // These are the entries the format cannot express. A path length has two bytes, so 70000
    // characters do not fit under 65535. Metadata is stored as name=value lines, so a name cannot
    // contain "=" and a value cannot contain a line break. The NUL case passes its length of 3
    // because a plain literal would end after "a".
    std::vector<Case> cases = {
        {"empty path", {{"", BundleAssetKind::Text, {}, {}}}, "bad asset path length"},
        {"twice", {{"a", BundleAssetKind::Text, {}, {}}, {"a", BundleAssetKind::Font, {}, {}}}, "asset given twice: a"},
        {"nul", {{std::string("a\0b", 3), BundleAssetKind::Text, {}, {}}}, "NUL"},
        {"meta name", {{"a", BundleAssetKind::Text, {{"x=y", "1"}}, {}}}, "bad metadata name"},
        {"meta empty name", {{"a", BundleAssetKind::Text, {{"", "1"}}, {}}}, "bad metadata name"},
        {"meta value", {{"a", BundleAssetKind::Text, {{"x", "1\n2"}}, {}}}, "line break"},
        {"long path", {{std::string(70000, 'a'), BundleAssetKind::Text, {}, {}}}, "bad asset path length"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_FALSE(BundleFileWriter::Write(c.entries, out, error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
        // A refusal leaves the output empty, so no partial bundle can be saved by mistake.
        EXPECT_TRUE(out.empty()) << c.name;
    }
}

TEST(BundleFile, EveryCorruptionIsRefused) {
    const auto good = Build(SampleEntries());
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> mutate;
        const char* message;
    };
    // Cases without Reseal are caught before the digest is compared, or lie outside it, like the
    // shortened payload. The huge count is refused against the table size at that early stage. In
    // "size wraps", adding the size 2^64 - 1 to the offset wraps round to offset - 1, which looks
    // valid, so the range check must not rely on that sum.
    std::vector<Case> cases = {
        {"bad magic", [](auto& b) { b[0] = 'X'; }, "bad magic"},
        {"shorter than header", [](auto& b) { b.resize(40); }, "shorter than its header"},
        {"unknown version", [](auto& b) { SetU16(b, 4, 2); }, "unknown format version 2"},
        {"unknown flags", [](auto& b) { SetU16(b, 6, 4); }, "unknown flags"},
        {"table past end", [](auto& b) { SetU32(b, 28, static_cast<uint32_t>(b.size())); }, "table past the end"},
        {"huge count", [](auto& b) { SetU32(b, 24, 0xFFFFFFFFu); }, "asset count larger than the table"},
        {"table digest", [](auto& b) { b[FirstKindAt()] ^= 1; }, "table check failed"},
        {"count larger than entries", [](auto& b) { SetU32(b, 24, 5); Reseal(b); }, "table truncated"},
        {"count smaller than entries", [](auto& b) { SetU32(b, 24, 3); Reseal(b); }, "table longer than its entries"},
        {"table cut short", [](auto& b) { SetU32(b, 28, U32At(b, 28) - 3); Reseal(b); }, "table truncated"},
        {"path past table", [](auto& b) { SetU16(b, kFirstEntry, 0xFFFF); Reseal(b); }, "table truncated"},
        {"empty path", [](auto& b) { SetU16(b, kFirstEntry, 0); Reseal(b); }, "empty path"},
        {"unknown kind", [](auto& b) { b[FirstKindAt()] = 200; Reseal(b); }, "unknown kind 200"},
        {"kind zero", [](auto& b) { b[FirstKindAt()] = 0; Reseal(b); }, "unknown kind 0"},
        {"offset into the table", [](auto& b) { SetU64(b, FirstOffsetAt(), 10); Reseal(b); }, "payload outside the file"},
        {"offset past end", [](auto& b) { SetU64(b, FirstOffsetAt(), b.size() + 1); Reseal(b); }, "payload outside the file"},
        {"size past end", [](auto& b) { SetU64(b, FirstSizeAt(), b.size()); Reseal(b); }, "payload outside the file"},
        {"size wraps", [](auto& b) { SetU64(b, FirstSizeAt(), ~uint64_t{0}); Reseal(b); }, "payload outside the file"},
        {"metadata past table", [](auto& b) { SetU32(b, FirstMetaLenAt(), 0x7FFFFFFF); Reseal(b); }, "table truncated"},
        {"payload cut short", [](auto& b) { b.resize(b.size() - 1); }, "payload outside the file"},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh copy, so damage does not add up.
        auto b = good;
        c.mutate(b);
        std::string error = OpenError(b);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": got \"" << error << "\"";
    }
}

TEST(BundleFile, PathGivenTwiceIsRefused) {
    auto b = Build({{"aa", BundleAssetKind::Text, {}, {}}, {"ab", BundleAssetKind::Text, {}, {}}});
    // The writer refuses duplicates, so two different paths are written and one is patched. The
    // first entry takes 25 bytes, the second starts at 89, and its path at 91. Changing the byte
    // at 92 from "b" to "a" makes both paths "aa".
    size_t second = 64 + (2 + 2 + 1 + 8 + 8 + 4) + 2;
    ASSERT_EQ(b[second + 1], 'b');
    b[second + 1] = 'a';
    Reseal(b);
    EXPECT_NE(OpenError(b).find("path given twice"), std::string::npos);
}

TEST(BundleFile, MetadataThatIsNotLinesIsRefused) {
    // Each text breaks one rule: no "=", an empty name, no line end after the last line, and a
    // carriage return in the value.
    for (std::string meta : {"novalue\n", "=x\n", "a=1", "a=1\r\n"}) {
        auto b = Build({{"a", BundleAssetKind::Text, {}, {}}});
        // Splice the metadata text into the only entry.
        size_t metaLenAt = 64 + 2 + 1 + 1 + 8 + 8;
        // The length field is at 84 and the text goes in right after it, at 88. The table length
        // in the header grows by the same amount, or the reader would stop inside the entry.
        SetU32(b, metaLenAt, static_cast<uint32_t>(meta.size()));
        b.insert(b.begin() + metaLenAt + 4, meta.begin(), meta.end());
        SetU32(b, 28, U32At(b, 28) + static_cast<uint32_t>(meta.size()));
        // The payload offset moved with the table.
        SetU64(b, 64 + 2 + 1 + 1, b.size());
        // Resealing comes last because the digest covers the entry and the table length changed
        // above. The payload is empty, so an offset equal to the new file size is valid and the
        // metadata is the only thing left to refuse.
        Reseal(b);
        EXPECT_NE(OpenError(b).find("bad metadata"), std::string::npos) << meta;
    }
}

TEST(BundleFile, EveryTruncationAndByteFlipIsRefusedWithoutOverrun) {
    const auto good = Build(SampleEntries());
    // Even a file missing just its last byte is refused, because the final payload then reaches
    // past the end.
    for (size_t n = 0; n < good.size(); ++n) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(OpenError(cut).empty()) << "length " << n;
    }
    // Flips inside header and table must fail; flips in payloads go unnoticed by design (the
    // index hash covers whole files), but must never crash.
    const size_t tableEnd = 64 + U32At(good, 28);
    for (size_t i = 0; i < good.size(); ++i) {
        auto b = good;
        // XOR with a non-zero value changes the byte whatever it was, so each round really does
        // test a damaged file.
        b[i] ^= 0x5A;
        std::string error = OpenError(b);
        if (i < tableEnd) {
            EXPECT_FALSE(error.empty()) << "byte " << i;
        }
    }
    // Resealed random tables reach the parser: it must refuse or accept without overrun.
    std::mt19937 rng(7);
    for (int round = 0; round < 2000; ++round) {
        auto b = good;
        int flips = 1 + static_cast<int>(rng() % 4);
        // Changes start at byte 24, which leaves the magic, version, flags and nonce intact and
        // aims at the count, table length and table. Hits in the digest are undone by Reseal.
        for (int k = 0; k < flips; ++k) b[24 + rng() % (tableEnd - 24)] = static_cast<uint8_t>(rng());
        Reseal(b);
        BundleFile f;
        std::string error;
        if (f.Open(b, error)) {
            for (size_t i = 0; i < f.count(); ++i) {
                auto p = f.Payload(i);
                // A random table may happen to be valid. What must hold then is that each payload
                // ends within the file.
                EXPECT_LE(f.assets()[i].offset + p.size(), b.size());
            }
        }
    }
}

TEST(BundleFile, EncryptedBundleNeedsTheRightKey) {
    const BundleKey key = engine::DeriveBundleKey("k3y0123456789abc");
    const BundleKey other = engine::DeriveBundleKey("k3y0123456789abd");
    auto plain = Build(SampleEntries());
    auto enc = Build(SampleEntries(), &key);
    // Encryption adds no padding, so both files have the same size and offsets. Bit 0 of the flags
    // at byte 6 marks the encrypted one.
    ASSERT_EQ(enc.size(), plain.size());
    EXPECT_EQ(enc[6] & 1, 1);
    // Neither paths nor payloads appear in clear.
    std::string path = "Assets/GameRes/db/appearance.json";
    EXPECT_EQ(std::search(enc.begin(), enc.end(), path.begin(), path.end()), enc.end());

    BundleFile f;
    std::string error;
    ASSERT_TRUE(f.Open(enc, error, &key)) << error;
    EXPECT_TRUE(f.encrypted());
    EXPECT_EQ(Text(f.Payload(0)), "{\"a\":1}");
    EXPECT_EQ(f.assets()[1].Meta("format"), "RGBA32");

    // A wrong key and a damaged table give the same message, since either way the decrypted table
    // just fails its digest.
    EXPECT_EQ(OpenError(enc, &other), "wrong key or corrupt bundle");
    EXPECT_EQ(OpenError(enc), "encrypted bundle and no key set");
    auto flipped = enc;
    // Byte 70 lies in the first path, which starts at 66, so the digest notices the flip.
    flipped[70] ^= 1;
    EXPECT_EQ(OpenError(flipped, &key), "wrong key or corrupt bundle");
    // A plain bundle opens whether or not a key is set.
    EXPECT_TRUE(OpenError(plain, &key).empty());
}

TEST(BundleFile, OutputIsReproducibleAndNoncesFollowContent) {
    const BundleKey key = engine::DeriveBundleKey("abc");
    auto a = Build(SampleEntries(), &key);
    auto b = Build(SampleEntries(), &key);
    EXPECT_EQ(a, b);
    auto changed = SampleEntries();
    changed[1].data[0] = 9;
    auto c = Build(changed, &key);
    // Bytes 8 to 23 hold the nonce. It stays the same for equal input, which keeps builds
    // reproducible, and changes with a single payload byte. In counter mode, two different
    // contents under one key and nonce would share a keystream and reveal how they differ.
    EXPECT_FALSE(std::equal(a.begin() + 8, a.begin() + 24, c.begin() + 8));
    // Key derivation: first 16 bytes of SHA-256 of the text ("abc" has a well-known digest).
    const uint8_t expect[16] = {0xba, 0x78, 0x16, 0xbf, 0x8f, 0x01, 0xcf, 0xea,
                                0x41, 0x41, 0x40, 0xde, 0x5d, 0xae, 0x22, 0x23};
    EXPECT_EQ(std::memcmp(key.data(), expect, 16), 0);
    // An explicit nonce is written as given.
    std::array<uint8_t, 16> nonce{};
    nonce[15] = 0xFF;  // the counter carries into byte 14 after the first block
    std::vector<uint8_t> out;
    std::string error;
    ASSERT_TRUE(BundleFileWriter::Write(SampleEntries(), out, error, &key, &nonce));
    EXPECT_TRUE(std::equal(nonce.begin(), nonce.end(), out.begin() + 8));
    BundleFile f;
    ASSERT_TRUE(f.Open(out, error, &key)) << error;
    // The last entry lies furthest into the file, so reading it back covers blocks after the
    // counter's carry.
    EXPECT_EQ(Text(f.Payload(3)), "{\"id\":\"x\"}");
}
