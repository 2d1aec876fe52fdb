#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Little-endian writer, the counterpart of BinaryReader.
class BinaryWriter {
public:
    void WriteU8(uint8_t v) { bytes_.push_back(v); }
    void WriteI16(int16_t v) { WriteU16(static_cast<uint16_t>(v)); }
    void WriteU16(uint16_t v) { WriteLittle(v, 2); }
    void WriteI32(int32_t v) { WriteU32(static_cast<uint32_t>(v)); }
    void WriteU32(uint32_t v) { WriteLittle(v, 4); }
    void WriteI64(int64_t v) { WriteU64(static_cast<uint64_t>(v)); }
    void WriteU64(uint64_t v) { WriteLittle(v, 8); }
    void WriteFloat(float v);
    void WriteDouble(double v);
    void WriteVarUInt32(uint32_t v);
    // Byte length as a 7-bit varint, then the bytes. A text of 4 GiB or more does not fit the
    // form: nothing is written and the answer is false.
    bool WriteString(std::string_view text);
    void WriteBytes(std::span<const uint8_t> bytes);
    void WriteBytes(const void* data, size_t size);

    size_t size() const { return bytes_.size(); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    void WriteLittle(uint64_t v, int count);

    std::vector<uint8_t> bytes_;
};

}  // namespace engine
