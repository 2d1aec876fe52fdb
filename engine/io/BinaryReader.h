#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// Little-endian reader over a byte span for the binary formats we read, which may come from a
// download. Every read checks what remains first; a failed read leaves the position where it
// was and sets the failed flag, after which every read fails (so a parser may check once at
// the end). Nothing is ever allocated from a size read out of the data before that size was
// checked against the bytes that remain.
class BinaryReader {
public:
    BinaryReader() = default;
    explicit BinaryReader(std::span<const uint8_t> bytes) : data_(bytes.data()), size_(bytes.size()) {}
    BinaryReader(const void* data, size_t size) : data_(static_cast<const uint8_t*>(data)), size_(size) {}

    size_t position() const { return pos_; }
    size_t length() const { return size_; }
    size_t remaining() const { return size_ - pos_; }
    bool atEnd() const { return pos_ == size_; }
    bool failed() const { return failed_; }

    bool ReadU8(uint8_t& out);
    bool ReadI16(int16_t& out);
    bool ReadU16(uint16_t& out);
    bool ReadI32(int32_t& out);
    bool ReadU32(uint32_t& out);
    bool ReadI64(int64_t& out);
    bool ReadU64(uint64_t& out);
    bool ReadFloat(float& out);
    bool ReadDouble(double& out);

    // Unsigned 7 bits per byte, low bits first, the high bit set on all bytes but the last.
    // Fails on more than 5 bytes or a value above the 32-bit range.
    bool ReadVarUInt32(uint32_t& out);

    // A string whose byte length comes first as a 7-bit varint. The bytes are taken as they
    // are (UTF-8 by convention); the view points into the underlying span.
    bool ReadStringView(std::string_view& out);
    bool ReadString(std::string& out);

    bool ReadBytes(size_t count, std::span<const uint8_t>& out);
    bool Skip(size_t count);
    // Moves to an absolute position within the span (length included).
    bool Seek(size_t position);

private:
    bool Take(size_t count, const uint8_t*& at);
    bool Fail();

    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t pos_ = 0;
    bool failed_ = false;
};

}  // namespace engine
