/*
 * Checks BinaryReader against bytes made by BinaryWriter and against hand-written byte lists. The
 * tests pin down the byte order, the limits of variable-length integers and length-prefixed
 * strings, and what a failed read leaves behind: an unchanged output and position, and a reader
 * that stays failed.
 */
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using engine::BinaryReader;
using engine::BinaryWriter;

TEST(BinaryReader, RoundTripsEveryTypeLittleEndian) {
    BinaryWriter w;
    w.WriteU8(0xAB);
    w.WriteI16(-2);
    w.WriteU16(0xBEEF);
    w.WriteI32(std::numeric_limits<int32_t>::min());
    w.WriteU32(0x01020304);
    w.WriteI64(-1234567890123456789LL);
    w.WriteU64(0xFEDCBA9876543210ULL);
    w.WriteFloat(-1.5f);
    // The smallest subnormal has only its lowest bit set, so it would vanish if the value passed
    // through a float on the way.
    w.WriteDouble(std::numeric_limits<double>::denorm_min());
    // In UTF-8 the é takes two bytes, so the string is 6 bytes long, not 5.
    w.WriteString("héllo");
    const auto& b = w.bytes();
    // 0x01020304 sits after u8, i16, u16, i32: low byte first.
    ASSERT_GE(b.size(), 13u);
    // The offset is 1 + 2 + 2 + 4 = 9, so the value fills bytes 9 to 12.
    EXPECT_EQ(b[9], 0x04);
    EXPECT_EQ(b[12], 0x01);

    BinaryReader r(b);
    uint8_t u8;
    int16_t i16;
    uint16_t u16;
    int32_t i32;
    uint32_t u32;
    int64_t i64;
    uint64_t u64;
    float f;
    double d;
    std::string s;
    // Reads must follow the order of the writes. The assertion ends the test on a failure, before
    // variables that were never filled are compared.
    ASSERT_TRUE(r.ReadU8(u8) && r.ReadI16(i16) && r.ReadU16(u16) && r.ReadI32(i32) && r.ReadU32(u32) &&
                r.ReadI64(i64) && r.ReadU64(u64) && r.ReadFloat(f) && r.ReadDouble(d) && r.ReadString(s));
    EXPECT_EQ(u8, 0xAB);
    EXPECT_EQ(i16, -2);
    EXPECT_EQ(u16, 0xBEEF);
    EXPECT_EQ(i32, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(u32, 0x01020304u);
    EXPECT_EQ(i64, -1234567890123456789LL);
    EXPECT_EQ(u64, 0xFEDCBA9876543210ULL);
    EXPECT_EQ(f, -1.5f);
    EXPECT_EQ(d, std::numeric_limits<double>::denorm_min());
    EXPECT_EQ(s, "héllo");
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(r.remaining(), 0u);
    EXPECT_EQ(r.position(), r.length());
    EXPECT_FALSE(r.failed());
}

TEST(BinaryReader, VarUInt32Bounds) {
    struct Case {
        std::vector<uint8_t> bytes;
        bool ok;
        uint32_t value;
        size_t consumed;
    };
    // Seven bits per byte, lowest group first, with the high bit announcing another byte: 0x80
    // 0x01 is 0 + (1 << 7) = 128. Four bytes give 28 bits, so a fifth may add only four, which is
    // why 0x0F passes and 0x10 fails. Padded forms of small values are accepted.
    const std::vector<Case> cases = {
        {{0x00}, true, 0, 1},
        {{0x7F}, true, 127, 1},
        {{0x80, 0x01}, true, 128, 2},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, true, UINT32_MAX, 5},
        {{0x80, 0x80, 0x80, 0x80, 0x00}, true, 0, 5},
        {{0x81, 0x00, 0x55}, true, 1, 2},                    // stops at the first byte without the high bit
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x10}, false, 0, 0},       // above the 32-bit range
        {{0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, false, 0, 0}, // six bytes
        {{0x80}, false, 0, 0},                               // cut off
        {{0xFF, 0xFF}, false, 0, 0},
        {{}, false, 0, 0},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        BinaryReader r(c.bytes);
        // A marker value that a failed read must leave in place.
        uint32_t v = 12345;
        EXPECT_EQ(r.ReadVarUInt32(v), c.ok);
        EXPECT_EQ(r.failed(), !c.ok);
        EXPECT_EQ(v, c.ok ? c.value : 12345u);
        EXPECT_EQ(r.position(), c.consumed);
    }
    BinaryWriter w;
    // Pairs on both sides of a length change: 127 needs one byte and 128 two, 16383 two and 16384
    // three, 0x0FFFFFFF four and 0x10000000 five.
    for (uint32_t v : {0u, 127u, 128u, 16383u, 16384u, 0x0FFFFFFFu, 0x10000000u, UINT32_MAX}) w.WriteVarUInt32(v);
    BinaryReader r(w.bytes());
    for (uint32_t v : {0u, 127u, 128u, 16383u, 16384u, 0x0FFFFFFFu, 0x10000000u, UINT32_MAX}) {
        uint32_t got;
        ASSERT_TRUE(r.ReadVarUInt32(got));
        EXPECT_EQ(got, v);
    }
}

TEST(BinaryReader, StringsAreBoundedByWhatRemains) {
    struct Case {
        std::vector<uint8_t> bytes;
        bool ok;
        std::string value;
    };
    const std::vector<Case> cases = {
        {{0x00}, true, ""},
        {{0x03, 'a', 'b', 'c'}, true, "abc"},
        {{0x04, 'a', 'b', 'c'}, false, ""},                         // one byte short
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 'a'}, false, ""},           // 4 GiB claimed
        {{0x80, 0x80, 0x80, 0x80, 0x80, 0x01, 'a'}, false, ""},     // six-byte length
        {{0x80}, false, ""},                                        // cut-off length
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        BinaryReader r(cases[i].bytes);
        std::string s = "untouched";
        EXPECT_EQ(r.ReadString(s), cases[i].ok);
        if (cases[i].ok) {
            EXPECT_EQ(s, cases[i].value);
            EXPECT_TRUE(r.atEnd());
        } else {
            EXPECT_EQ(s, "untouched");
            // Even where the length itself was readable, as in the 0x04 case, the reader must go
            // back to the start.
            EXPECT_EQ(r.position(), 0u);
        }
    }
}

TEST(BinaryReader, AFailedReadStaysFailedAndNeverPassesTheEnd) {
    const std::vector<uint8_t> bytes = {1, 2, 3};
    BinaryReader r(bytes);
    int32_t i32 = 7;
    EXPECT_FALSE(r.ReadI32(i32));
    EXPECT_EQ(i32, 7);
    EXPECT_EQ(r.position(), 0u);
    uint8_t u8;
    EXPECT_FALSE(r.ReadU8(u8));  // sticky: a parser may check once at the end
    EXPECT_TRUE(r.failed());

    // A failure sticks, so each of the following checks gets a fresh reader.
    BinaryReader s(bytes);
    EXPECT_TRUE(s.Skip(3));
    EXPECT_FALSE(s.Skip(1));
    BinaryReader t(bytes);
    // Seeking to the length is allowed and means the end; one further is refused.
    EXPECT_TRUE(t.Seek(3));
    EXPECT_TRUE(t.atEnd());
    EXPECT_FALSE(t.Seek(4));
    BinaryReader u(bytes);
    std::span<const uint8_t> out;
    // A pointer plus SIZE_MAX can wrap to just before the data and seem in bounds, so the count
    // has to be held against the bytes left.
    EXPECT_FALSE(u.ReadBytes(SIZE_MAX, out));

    BinaryReader empty;
    double d;
    float f;
    uint64_t u64;
    EXPECT_FALSE(empty.ReadDouble(d));
    EXPECT_FALSE(BinaryReader().ReadFloat(f));
    EXPECT_FALSE(BinaryReader().ReadU64(u64));
}
