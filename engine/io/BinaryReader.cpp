/*
 * Decodes integers, floats, varints and strings from a byte span without copying it. The
 * fixed-size reads, strings, byte runs and skips claim their bytes through Take, which checks the
 * bound and moves the position; the varint read walks the bytes itself and moves the position only
 * on success. Signed and floating-point reads reuse the unsigned read of the same width, so bounds
 * and byte order are settled in one place.
 */
#include "engine/io/BinaryReader.h"

#include <bit>
#include <cstring>

namespace engine {

namespace {

// Builds the value by shifts, so the host's byte order and alignment don't matter: bytes 34 12
// give 0x1234. Each byte is widened to U before the shift, which reaches 56 bits for a 64-bit
// value.
template <typename U>
U LoadLittle(const uint8_t* p) {
    U v = 0;
    for (size_t i = 0; i < sizeof(U); ++i) v |= static_cast<U>(static_cast<U>(p[i]) << (8 * i));
    return v;
}

}  // namespace

bool BinaryReader::Fail() {
    failed_ = true;
    return false;
}

bool BinaryReader::Take(size_t count, const uint8_t*& at) {
    // Compares with what remains instead of adding to the position, which could overflow. The
    // position never passes the size, so the subtraction can't wrap: at 8 of 10 bytes, a count of
    // 3 fails against 2.
    if (failed_ || count > size_ - pos_) return Fail();
    at = data_ + pos_;
    pos_ += count;
    return true;
}

bool BinaryReader::ReadU8(uint8_t& out) {
    const uint8_t* p;
    if (!Take(1, p)) return false;
    out = *p;
    return true;
}

bool BinaryReader::ReadU16(uint16_t& out) {
    const uint8_t* p;
    if (!Take(2, p)) return false;
    out = LoadLittle<uint16_t>(p);
    return true;
}

bool BinaryReader::ReadI16(int16_t& out) {
    uint16_t u;
    if (!ReadU16(u)) return false;
    // Keeps the bit pattern, so 0xFFFF becomes -1.
    out = static_cast<int16_t>(u);
    return true;
}

bool BinaryReader::ReadU32(uint32_t& out) {
    const uint8_t* p;
    if (!Take(4, p)) return false;
    out = LoadLittle<uint32_t>(p);
    return true;
}

bool BinaryReader::ReadI32(int32_t& out) {
    uint32_t u;
    if (!ReadU32(u)) return false;
    out = static_cast<int32_t>(u);
    return true;
}

bool BinaryReader::ReadU64(uint64_t& out) {
    const uint8_t* p;
    if (!Take(8, p)) return false;
    out = LoadLittle<uint64_t>(p);
    return true;
}

bool BinaryReader::ReadI64(int64_t& out) {
    uint64_t u;
    if (!ReadU64(u)) return false;
    out = static_cast<int64_t>(u);
    return true;
}

bool BinaryReader::ReadFloat(float& out) {
    uint32_t u;
    if (!ReadU32(u)) return false;
    out = std::bit_cast<float>(u);
    return true;
}

bool BinaryReader::ReadDouble(double& out) {
    uint64_t u;
    if (!ReadU64(u)) return false;
    out = std::bit_cast<double>(u);
    return true;
}

bool BinaryReader::ReadVarUInt32(uint32_t& out) {
    if (failed_) return false;
    uint32_t value = 0;
    // A local cursor, so that a number cut short leaves the position untouched.
    size_t p = pos_;
    for (int i = 0; i < 5; ++i) {
        if (p >= size_) return Fail();
        uint8_t b = data_[p++];
        // The fifth byte carries bits 28..31 only and must end the number.
        if (i == 4 && b > 0x0F) return Fail();
        // Bytes AC 02 give 0x2C + (2 << 7) = 44 + 256 = 300.
        value |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
        if ((b & 0x80) == 0) {
            pos_ = p;
            out = value;
            return true;
        }
    }
    return Fail();
}

bool BinaryReader::ReadStringView(std::string_view& out) {
    size_t start = pos_;
    uint32_t length;
    if (!ReadVarUInt32(length)) return false;
    const uint8_t* p;
    if (!Take(length, p)) {
        // The length was already consumed; going back to the start keeps the position unmoved for
        // the string as a whole. The failed flag stays set.
        pos_ = start;
        return false;
    }
    out = std::string_view(reinterpret_cast<const char*>(p), length);
    return true;
}

bool BinaryReader::ReadString(std::string& out) {
    std::string_view view;
    if (!ReadStringView(view)) return false;
    // Copies the bytes, so the result may outlive the span.
    out.assign(view);
    return true;
}

bool BinaryReader::ReadBytes(size_t count, std::span<const uint8_t>& out) {
    const uint8_t* p;
    if (!Take(count, p)) return false;
    out = std::span<const uint8_t>(p, count);
    return true;
}

bool BinaryReader::Skip(size_t count) {
    const uint8_t* p;
    return Take(count, p);
}

bool BinaryReader::Seek(size_t position) {
    // Moving can't clear an earlier failure.
    if (failed_ || position > size_) return Fail();
    pos_ = position;
    return true;
}

}  // namespace engine
